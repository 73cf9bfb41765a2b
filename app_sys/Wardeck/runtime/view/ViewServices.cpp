// The views' services in the running program: the main frame's settings, registries and user, and
// the application's splash text.
#include "view/ViewServices.h"

#include "shell/MainFrame.h"
#include "shell/WardeckApp.h"

namespace {

class MainFrameServices : public CViewServices {
 public:
  int AddView(CWardeckView* view) override { return g_pMainFrame != nullptr ? g_pMainFrame->AddView(view) : 0; }
  CString GetRootPath() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetRootPath() : ""; }
  CString GetIniPath() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetIniPath() : ""; }
  CString GetUserRole() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetRoleDescription() : CString(); }
  int AllocSubscriptionSlot() override { return g_pMainFrame != nullptr ? g_pMainFrame->AllocSubscriptionSlot() : -1; }
  void FreeSubscriptionSlot(int slot) override {
    if (g_pMainFrame != nullptr) g_pMainFrame->FreeSubscriptionSlot(slot);
  }
  const char* FindHotKeyDisplay(int virtualKey) override {
    return g_pMainFrame != nullptr ? g_pMainFrame->FindHotKeyDisplay(virtualKey) : nullptr;
  }
  int ShowWaitWindow() override { return Switch(wardeck::kShowWaitWindow); }
  int RecursiveDisplaySearch() override { return Switch(wardeck::kRecursiveDisplaySearch); }
  CRect GetMainArea() override {
    if (g_pMainFrame == nullptr) return CRect(0, 135, 1180, 985);
    const int* a = g_pMainFrame->GetSettings().mainArea;
    return CRect(a[0], a[1], a[2], a[3]);
  }
  int GetMoveStep() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetSettings().ui.moveStep : 0; }
  double GetZoomStep() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetSettings().ui.zoomStep : 0.1; }
  int PenWidthFollowsZoom() override {
    return g_pMainFrame != nullptr ? g_pMainFrame->GetSettings().ui.penWidthFollowsZoom : 0;
  }
  int NoPicturesInPrint() override {
    return g_pMainFrame != nullptr ? g_pMainFrame->GetSettings().ui.noPicturesInPrint : 0;
  }
  int NoLinesInPrint() override { return g_pMainFrame != nullptr ? g_pMainFrame->GetSettings().ui.noLinesInPrint : 0; }
  void ShowSplashText(const char* text) override { ::ShowSplashText(text); }

 private:
  static int Switch(int index) { return g_pMainFrame != nullptr ? g_pMainFrame->GetGlobalSwitch(index) : 0; }
};

}  // namespace

CViewServices* MainFrameViewServices() {
  static MainFrameServices services;
  return &services;
}
