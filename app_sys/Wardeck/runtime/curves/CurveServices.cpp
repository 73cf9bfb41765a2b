// The host's answers for the curve, recall and device data windows (DisplayHost.h).
#include "curves/CurveServices.h"

#include "display/DisplayHost.h"

namespace wardeck_curves {
namespace {
// Answers while no other services are installed; it keeps no data of its own and asks
// DisplayHost() afresh on each call.
CCurveServices g_FrameServices;
CCurveServices* g_pInstalled = nullptr;
}  // namespace

int CCurveServices::RegisterWnd(CWnd* window, int kind) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  // Without registries the caller gets -1, the same answer as for a full kind, so one test for a
  // negative index covers both.
  return registries ? registries->RegisterWnd(window, kind) : -1;
}
void CCurveServices::UnregisterWnd(CWnd* window, int kind) {
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->UnregisterWnd(window, kind);
}
int CCurveServices::GetWndCount(int kind) {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  // Zero without registries lets a caller's comparison with kMaxWindowsPerKind pass; the -1 from
  // RegisterWnd then turns the window away.
  return registries ? registries->GetWndCount(kind) : 0;
}
int CCurveServices::AllocSubscriptionSlot() {
  wardeck::Registries* registries = DisplayHost().HostRegistries();
  return registries ? registries->AllocSubscriptionSlot() : -1;
}
void CCurveServices::FreeSubscriptionSlot(int slot) {
  if (wardeck::Registries* registries = DisplayHost().HostRegistries()) registries->FreeSubscriptionSlot(slot);
}
CRdbSubScibe* CCurveServices::Subscription() { return DisplayHost().Subscription(); }
const char* CCurveServices::FindMeasStateText(uint32_t key) { return DisplayHost().MeasStateText(key); }
CSelect* CCurveServices::GetSelector() { return DisplayHost().Selector(); }
void CCurveServices::SetSelector(CSelect* selector) { DisplayHost().SetSelector(selector); }
CWardeckView* CCurveServices::GetScreenView(int n) { return DisplayHost().ScreenView(n); }
DiagnoseFunction CCurveServices::GetDiagnose() { return DisplayHost().Diagnose(); }

bool CCurveServices::UnifiedControl() { return DisplayHost().GlobalSwitch(wardeck::kUnifiedControl, 1) != 0; }

// A null g_pInstalled selects the default object, so the reference is valid even before the first
// Set.
CCurveServices& CCurveServices::Get() { return g_pInstalled ? *g_pInstalled : g_FrameServices; }
// Keeps the bare pointer without taking ownership: the services must outlive their use, and
// Set(nullptr) goes back to g_FrameServices.
void CCurveServices::Set(CCurveServices* services) { g_pInstalled = services; }

}  // namespace wardeck_curves
