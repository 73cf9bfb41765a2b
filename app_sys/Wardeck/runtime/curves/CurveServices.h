// What the curve, recall and device data windows take from the rest of the runtime: the main
// frame's window registry, subscription slots and subscription object, the measurement state
// texts, the point and device selector, the screens' views and the diagnosis entry. The main
// frame answers by default; tests install their own over real registries and services.
#pragma once

#include <cstdint>

#include "afxwin.h"

class CRdbSubScibe;
class CSelect;
class CWardeckView;
typedef HWND (*DiagnoseFunction)(const char* deviceCode);

namespace wardeck_curves {

// Window registry kinds of these windows (five of each at most).
constexpr int kTrendKind = 0;
constexpr int kDayCurveKind = 1;
constexpr int kDeviceDataKind = 2;
constexpr int kMaxWindowsPerKind = 5;

class CCurveServices {
 public:
  virtual ~CCurveServices() = default;

  // The registry index, -1 when the kind is full or there is no registry.
  virtual int RegisterWnd(CWnd* window, int kind);
  virtual void UnregisterWnd(CWnd* window, int kind);
  virtual int GetWndCount(int kind);
  // A subscription id no display window or other dialog holds; -1 when none is free.
  virtual int AllocSubscriptionSlot();
  virtual void FreeSubscriptionSlot(int slot);
  virtual CRdbSubScibe* Subscription();
  // Text of a measurement state (key: wardeck::MeasStateKey), null when none.
  virtual const char* FindMeasStateText(uint32_t key);
  // The shared selector; the holder releases it.
  virtual CSelect* GetSelector();
  virtual void SetSelector(CSelect* selector);
  virtual CWardeckView* GetScreenView(int n);
  virtual DiagnoseFunction GetDiagnose();
  // [全局定义] 统一控制界面: devices go to the device window instead of the data dialog (on by
  // default, as without a frame).
  virtual bool UnifiedControl();

  // The installed services (the main frame's when none was installed).
  static CCurveServices& Get();
  static void Set(CCurveServices* services);
};

}  // namespace wardeck_curves
