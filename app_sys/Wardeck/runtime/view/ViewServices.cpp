// The views' services in the running program: the host's settings, registries and user
// (DisplayHost.h), and the application's splash text, which shows before the host is there.
#include "view/ViewServices.h"

#include "display/DisplayHost.h"

namespace {

// Stays null until SetSplashTextShower is called; until then ShowSplashText drops the text without
// an error. It is kept outside the display host because the splash shows before the host is there.
void (*g_showSplashText)(const char*) = nullptr;

// Holds no state of its own: each call asks DisplayHost() again, so settings or registries that
// arrive after start-up are seen by the next call. Getters that read the settings test them for
// null first and answer with a fixed value, so a view can ask before they are loaded.
class HostServices : public CViewServices {
 public:
  int AddView(CWardeckView* view) override { return DisplayHost().AddScreenView(view); }
  CString GetRootPath() override { return Settings() != nullptr ? Settings()->RootPath().c_str() : ""; }
  CString GetIniPath() override { return Settings() != nullptr ? DisplayHost().IniPath() : ""; }
  CString GetUserRole() override { return DisplayHost().RoleDescription(); }
  int AllocSubscriptionSlot() override {
    wardeck::Registries* registries = DisplayHost().HostRegistries();
    // Without registries the answer is the same -1 as when no slot is left, so callers need only
    // one test.
    return registries != nullptr ? registries->AllocSubscriptionSlot() : -1;
  }
  void FreeSubscriptionSlot(int slot) override {
    if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->FreeSubscriptionSlot(slot);
  }
  const char* FindHotKeyDisplay(int virtualKey) override {
    return Settings() != nullptr ? Settings()->FindHotKeyDisplay(virtualKey) : nullptr;
  }
  int ShowWaitWindow() override { return DisplayHost().GlobalSwitch(wardeck::kShowWaitWindow, 0); }
  int RecursiveDisplaySearch() override { return DisplayHost().GlobalSwitch(wardeck::kRecursiveDisplaySearch, 0); }
  CRect GetMainArea() override {
    // The same four numbers RuntimeSettings falls back to for 主窗口区域.
    if (Settings() == nullptr) return CRect(0, 135, 1180, 985);
    const int* a = Settings()->mainArea;
    return CRect(a[0], a[1], a[2], a[3]);
  }
  int GetMoveStep() override { return Settings() != nullptr ? Settings()->ui.moveStep : 0; }
  double GetZoomStep() override { return Settings() != nullptr ? Settings()->ui.zoomStep : 0.1; }
  int PenWidthFollowsZoom() override { return Settings() != nullptr ? Settings()->ui.penWidthFollowsZoom : 0; }
  int NoPicturesInPrint() override { return Settings() != nullptr ? Settings()->ui.noPicturesInPrint : 0; }
  int NoLinesInPrint() override { return Settings() != nullptr ? Settings()->ui.noLinesInPrint : 0; }
  void ShowSplashText(const char* text) override {
    if (g_showSplashText != nullptr) g_showSplashText(text);
  }

 private:
  static const wardeck::RuntimeSettings* Settings() { return DisplayHost().Settings(); }
};

}  // namespace

void SetSplashTextShower(void (*show)(const char* text)) { g_showSplashText = show; }

CViewServices* MainFrameViewServices() {
  // One object, built on the first call and shared by every caller; nobody may delete it.
  static HostServices services;
  return &services;
}
