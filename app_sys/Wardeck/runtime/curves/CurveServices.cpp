// The main frame's answers for the curve, recall and device data windows.
#include "curves/CurveServices.h"

#include "shell/MainFrame.h"

namespace wardeck_curves {
namespace {
CCurveServices g_FrameServices;
CCurveServices* g_pInstalled = nullptr;
}  // namespace

int CCurveServices::RegisterWnd(CWnd* window, int kind) {
  return g_pMainFrame ? g_pMainFrame->RegisterWnd(window, kind) : -1;
}
void CCurveServices::UnregisterWnd(CWnd* window, int kind) {
  if (g_pMainFrame) g_pMainFrame->UnregisterWnd(window, kind);
}
int CCurveServices::GetWndCount(int kind) { return g_pMainFrame ? g_pMainFrame->GetWndCount(kind) : 0; }
int CCurveServices::AllocSubscriptionSlot() { return g_pMainFrame ? g_pMainFrame->AllocSubscriptionSlot() : -1; }
void CCurveServices::FreeSubscriptionSlot(int slot) {
  if (g_pMainFrame) g_pMainFrame->FreeSubscriptionSlot(slot);
}
CRdbSubScibe* CCurveServices::Subscription() { return g_pMainFrame ? g_pMainFrame->GetSubscription() : nullptr; }
const char* CCurveServices::FindMeasStateText(uint32_t key) {
  return g_pMainFrame ? g_pMainFrame->FindMeasStateText(key) : nullptr;
}
CSelect* CCurveServices::GetSelector() { return g_pMainFrame ? g_pMainFrame->GetSelector() : nullptr; }
void CCurveServices::SetSelector(CSelect* selector) {
  if (g_pMainFrame) g_pMainFrame->SetSelector(selector);
}
CWardeckView* CCurveServices::GetScreenView(int n) { return g_pMainFrame ? g_pMainFrame->GetScreenView(n) : nullptr; }
DiagnoseFunction CCurveServices::GetDiagnose() { return g_pMainFrame ? g_pMainFrame->GetDiagnose() : nullptr; }

bool CCurveServices::UnifiedControl() {
  return g_pMainFrame == nullptr || g_pMainFrame->GetGlobalSwitch(wardeck::kUnifiedControl) != 0;
}

CCurveServices& CCurveServices::Get() { return g_pInstalled ? *g_pInstalled : g_FrameServices; }
void CCurveServices::Set(CCurveServices* services) { g_pInstalled = services; }

}  // namespace wardeck_curves
