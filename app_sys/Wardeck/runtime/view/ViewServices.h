// What a per-monitor view asks of the program around it: its screen number, the settings the main
// frame read from the runtime ini, subscription slots, the single-key table, the splash text.
//
// The main frame serves every view through MainFrameViewServices (ViewServices.cpp); a test or a
// tool installs its own (CWardeckView::SetServices) built on real settings and registries, so a
// view works without the whole program around it.
#pragma once

#include "compat/cstring.h"
#include "compat/geometry.h"
#include "compat/wintypes.h"

class CWardeckView;

class CViewServices {
 public:
  virtual ~CViewServices() = default;

  // Enters the view into the frame's list of views; the position is the view's screen index.
  virtual int AddView(CWardeckView* view) = 0;
  virtual CString GetRootPath() = 0;
  virtual CString GetIniPath() = 0;
  // The logged-in user's role (may be empty).
  virtual CString GetUserRole() = 0;
  // The lowest free subscription slot (2 to 127), -1 when none is left.
  virtual int AllocSubscriptionSlot() = 0;
  virtual void FreeSubscriptionSlot(int slot) = 0;
  // Text bound to a virtual key in [单键调图], or null.
  virtual const char* FindHotKeyDisplay(int virtualKey) = 0;
  // [全局定义] 显示等待窗口, 画面递归查找 and 主窗口区域.
  virtual int ShowWaitWindow() = 0;
  virtual int RecursiveDisplaySearch() = 0;
  virtual CRect GetMainArea() = 0;
  // [界面设置] 移动步长, 缩放倍率, 缩放线宽变化, 打印屏蔽位图, 打印屏蔽GL.
  virtual int GetMoveStep() = 0;
  virtual double GetZoomStep() = 0;
  virtual int PenWidthFollowsZoom() = 0;
  virtual int NoPicturesInPrint() = 0;
  virtual int NoLinesInPrint() = 0;
  // The start-up splash text; null closes it.
  virtual void ShowSplashText(const char* text) = 0;
};

// The services of the running program: the display host's (DisplayHost.h) and the application's.
CViewServices* MainFrameViewServices();
// How those services show the splash text (the application's splash window, which is there before
// the host); the program's shell sets it once.
void SetSplashTextShower(void (*show)(const char* text));
