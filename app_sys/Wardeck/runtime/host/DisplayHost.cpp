// The host in force, and the answers a host gives unless it has its own: those of its settings,
// registries and writer, the built-in defaults without them, the user library's log-in, the
// model's limits, the system clock and the program's splash window.
#include "host/DisplayHost.h"

#include "Jonquel/Rbac.h"
#include "Ostrum/Lookups.h"

namespace {

// Not owned: nothing here deletes the host, so whoever installs one must clear it with
// SetDisplayHost(nullptr) before destroying it, or DisplayHost() hands out a dangling reference.
CDisplayHost* g_installedHost = nullptr;
CDisplayHost* (*g_findProgramHost)() = nullptr;
void (*g_showSplashText)(const char*) = nullptr;

// The local static gives the fallback one address for the whole process, which HasDisplayHost()
// relies on when it compares addresses.
CDisplayHost& NoHost() {
  static CDisplayHost none;
  return none;
}

// Sets only the quality and device-state colours and their flags; fields such as refreshInterval
// and moveStep keep what STRUCT_UISETTING's own construction gives them.
STRUCT_UISETTING BuiltInUi() {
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

// An installed host wins over the finder. The finder's answer is not cached, so it is asked again
// on each call, and a null from it falls through to the shared fallback.
CDisplayHost& DisplayHost() {
  if (g_installedHost != nullptr) return *g_installedHost;
  if (g_findProgramHost != nullptr) {
    if (CDisplayHost* host = g_findProgramHost()) return *host;
  }
  return NoHost();
}

bool HasDisplayHost() { return &DisplayHost() != &NoHost(); }

void SetDisplayHost(CDisplayHost* host) { g_installedHost = host; }

void SetProgramHostFinder(CDisplayHost* (*find)()) { g_findProgramHost = find; }

void SetSplashTextShower(void (*show)(const char* text)) { g_showSplashText = show; }

// The list is emptied first, so that without a writer the caller gets no tags rather than those of
// an earlier call.
void CDisplayHost::TagList(std::vector<STRUCT_TAGINFO>& list) {
  list.clear();
  if (CRdbWriter* writer = Writer()) writer->GetTagList(list);
}

void CDisplayHost::RequestTagReload() {
  if (CRdbWriter* writer = Writer()) writer->RequestTagReload();
}

int CDisplayHost::RegisterWnd(CWnd* window, int kind) {
  wardeck::Registries* registries = HostRegistries();
  return registries != nullptr ? registries->RegisterWnd(window, kind) : -1;
}

void CDisplayHost::UnregisterWnd(CWnd* window, int kind) {
  if (wardeck::Registries* registries = HostRegistries()) registries->UnregisterWnd(window, kind);
}

int CDisplayHost::WndCount(int kind) {
  wardeck::Registries* registries = HostRegistries();
  return registries != nullptr ? registries->GetWndCount(kind) : 0;
}

// Without registries the answer is -1, which is no usable slot, so callers must test for it.
int CDisplayHost::AllocSubscriptionSlot() {
  wardeck::Registries* registries = HostRegistries();
  return registries != nullptr ? registries->AllocSubscriptionSlot() : -1;
}

void CDisplayHost::FreeSubscriptionSlot(int slot) {
  if (wardeck::Registries* registries = HostRegistries()) registries->FreeSubscriptionSlot(slot);
}

// A result other than 1 gives an empty name, whatever the call left in the buffer.
CString CDisplayHost::UserName() {
  char user[32] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1) return CString();
  return CString(user);
}

// With settings present the reference points into them, so it must not outlive them; the built-in
// set is made once and lives until the program ends.
const STRUCT_UISETTING& CDisplayHost::Ui() {
  if (const wardeck::RuntimeSettings* settings = Settings()) return settings->ui;
  static const STRUCT_UISETTING builtIn = BuiltInUi();
  return builtIn;
}

int CDisplayHost::RefreshPeriod() { return Ui().refreshInterval; }

CString CDisplayHost::RootPath() {
  const wardeck::RuntimeSettings* settings = Settings();
  return settings != nullptr ? settings->RootPath().c_str() : "";
}

const char* CDisplayHost::HotKeyDisplay(int virtualKey) {
  const wardeck::RuntimeSettings* settings = Settings();
  return settings != nullptr ? settings->FindHotKeyDisplay(virtualKey) : nullptr;
}

// Both rectangles are left, top, right, bottom: the default is 1180 wide and 985 - 135 = 850 high.
CRect CDisplayHost::MainArea() {
  const wardeck::RuntimeSettings* settings = Settings();
  if (settings == nullptr) return CRect(0, 135, 1180, 985);
  const int* area = settings->mainArea;
  return CRect(area[0], area[1], area[2], area[3]);
}

int CDisplayHost::MoveStep() { return Ui().moveStep; }

// Not Ui(): without settings the step is exactly 0.1, not the float the settings keep.
double CDisplayHost::ZoomStep() {
  const wardeck::RuntimeSettings* settings = Settings();
  // A stored float is widened here: 0.1f comes back as about 0.1000000015, so don't test the step
  // for equality with 0.1.
  return settings != nullptr ? settings->ui.zoomStep : 0.1;
}

int CDisplayHost::PenWidthFollowsZoom() { return Ui().penWidthFollowsZoom; }

int CDisplayHost::NoPicturesInPrint() { return Ui().noPicturesInPrint; }

int CDisplayHost::NoLinesInPrint() { return Ui().noLinesInPrint; }

// The array bound is not enforced by the language; callers must supply room for four doubles.
int CDisplayHost::AnalogLimits(const char* code, double limits[4]) { return ::GetYcLimit(code, limits); }

void CDisplayHost::Now(SKV_CLOCK& clock) { CKvTime::GetNow(clock); }

long CDisplayHost::NowSeconds() { return CKvTime::GetNow(); }

bool CDisplayHost::Yesterday(SKV_DATE& date) { return CKvTime::GetYestoday(date); }

// Text sent before SetSplashTextShower() is dropped, not kept for later.
void CDisplayHost::SplashText(const char* text) {
  if (g_showSplashText != nullptr) g_showSplashText(text);
}
