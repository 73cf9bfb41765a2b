// The main frame's answers to the display windows' live values.
#include "display/LiveServices.h"

#include "Ostrum/Lookups.h"
#include "shell/MainFrame.h"
#include "view/WardeckView.h"

namespace {
CLiveServices* g_installed = nullptr;

STRUCT_UISETTING DefaultUi() {
  STRUCT_UISETTING ui;
  for (int i = 0; i < 5; ++i) {
    ui.analogQualityBack[i] = RGB(192, 192, 192);
    ui.analogQualityBackOn[i] = 1;
    ui.digitalQualityFrame[i] = RGB(192, 192, 192);
    ui.digitalQualityFrameOn[i] = 1;
  }
  for (int i = 0; i < 8; ++i) {
    ui.deviceStateColor[i] = RGB(192, 192, 192);
    ui.deviceStateColorOn[i] = 1;
  }
  return ui;
}
}  // namespace

const STRUCT_UISETTING& CLiveServices::Ui() {
  if (g_pMainFrame) return g_pMainFrame->GetSettings().ui;
  static const STRUCT_UISETTING defaults = DefaultUi();
  return defaults;
}

int CLiveServices::RefreshPeriod() { return g_pMainFrame ? g_pMainFrame->GetSettings().ui.refreshInterval : 4; }

bool CLiveServices::RunDisplayScripts() {
  return g_pMainFrame ? g_pMainFrame->GetSettings().globalSwitch[wardeck::kRunDisplayScripts] != 0 : true;
}

CRdbSubScibe* CLiveServices::Subscription() { return g_pMainFrame ? g_pMainFrame->GetSubscription() : nullptr; }

LogicFunction CLiveServices::GetLogicFunction(int index) {
  return g_pMainFrame ? g_pMainFrame->GetLogicFunction(index) : nullptr;
}

int CLiveServices::GetLogicCount() { return g_pMainFrame ? g_pMainFrame->GetLogicCount() : 0; }

void CLiveServices::GetTagList(std::vector<STRUCT_TAGINFO>& list) {
  list.clear();
  if (g_pMainFrame) g_pMainFrame->GetTagList(list);
}

void CLiveServices::RequestTagReload() {
  if (g_pMainFrame) g_pMainFrame->RequestTagReload();
}

int CLiveServices::GetSelectedTrain() { return g_pMainFrame ? g_pMainFrame->GetSelectedTrain() : -1; }

int CLiveServices::GetYcLimit(const char* code, double limits[4]) { return ::GetYcLimit(code, limits); }

void CLiveServices::GetClock(SKV_CLOCK& clock) { CKvTime::GetNow(clock); }

long CLiveServices::GetSeconds() { return CKvTime::GetNow(); }

bool CLiveServices::GetYesterday(SKV_DATE& date) { return CKvTime::GetYestoday(date); }

CScriptRunner* CLiveServices::Runner(CWardeckView* view) { return view ? &view->GetScriptRunner() : nullptr; }

CLiveServices& CLiveServices::Get() {
  static CLiveServices frameServices;
  return g_installed ? *g_installed : frameServices;
}

void CLiveServices::Set(CLiveServices* services) { g_installed = services; }
