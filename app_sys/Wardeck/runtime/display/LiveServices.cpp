// The host's answers to the display windows' live values (DisplayHost.h).
#include "display/LiveServices.h"

#include "Ostrum/Lookups.h"
#include "display/DisplayHost.h"
#include "view/WardeckView.h"

namespace {
// Passes the questions of the live values on to the display host, the limit lookup and the clock.
// Callers reach these methods through Get, so an object given to Set replaces the answers for all
// of them at once. Without host settings fixed defaults stand in; without a tag writer a reload
// request does nothing.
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
  if (const wardeck::RuntimeSettings* settings = DisplayHost().Settings()) return settings->ui;
  // Built once and kept, so the returned reference stays valid after the call.
  static const STRUCT_UISETTING defaults = DefaultUi();
  return defaults;
}

int CLiveServices::RefreshPeriod() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  return settings ? settings->ui.refreshInterval : 4;
}

bool CLiveServices::RunDisplayScripts() {
  const wardeck::RuntimeSettings* settings = DisplayHost().Settings();
  // Any non-zero switch counts as on; without settings scripts run.
  return settings ? settings->globalSwitch[wardeck::kRunDisplayScripts] != 0 : true;
}

CRdbSubScibe* CLiveServices::Subscription() { return DisplayHost().Subscription(); }

LogicFunction CLiveServices::GetLogicFunction(int index) { return DisplayHost().Logic(index); }

int CLiveServices::GetLogicCount() { return DisplayHost().LogicCount(); }

void CLiveServices::GetTagList(std::vector<STRUCT_TAGINFO>& list) {
  // Cleared first, so without a writer the caller gets an empty list, not its old entries.
  list.clear();
  if (CRdbWriter* writer = DisplayHost().Writer()) writer->GetTagList(list);
}

void CLiveServices::RequestTagReload() {
  if (CRdbWriter* writer = DisplayHost().Writer()) writer->RequestTagReload();
}

int CLiveServices::GetSelectedTrain() { return DisplayHost().SelectedTrain(); }

// The leading :: is needed: a plain GetYcLimit would find this method and recurse without end.
int CLiveServices::GetYcLimit(const char* code, double limits[4]) { return ::GetYcLimit(code, limits); }

void CLiveServices::GetClock(SKV_CLOCK& clock) { CKvTime::GetNow(clock); }

long CLiveServices::GetSeconds() { return CKvTime::GetNow(); }

bool CLiveServices::GetYesterday(SKV_DATE& date) { return CKvTime::GetYestoday(date); }

CScriptRunner* CLiveServices::Runner(CWardeckView* view) { return view ? &view->GetScriptRunner() : nullptr; }

CLiveServices& CLiveServices::Get() {
  static CLiveServices frameServices;
  return g_installed ? *g_installed : frameServices;
}

// The pointer is not owned: the object must outlive its installation, and null brings back the
// built-in services.
void CLiveServices::Set(CLiveServices* services) { g_installed = services; }
