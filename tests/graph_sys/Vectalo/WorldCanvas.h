// What the drawing tests of display objects draw on: a square window whose world point (x, y) shows
// at client (x, size - y) through a CTransDriver, and a white surface of the same size with a DC on it.
// The paint flag of CGlobal is set for the test and restored afterwards.
#pragma once

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"

class WorldCanvas {
 public:
  WorldCanvas(int size, int paintFlag) : surface(size, size, 0xFFFFFF), savedPaintFlag_(CGlobal::m_IsPaintFlag) {
    window = CreateWindow(AfxRegisterWndClass(0), "canvas", WS_POPUP, 0, 0, size, size, nullptr, nullptr, nullptr,
                          nullptr);
    ready_ = window != nullptr && driver.AttachWnd(window) == 1 && driver.SetPage(nullptr) == 1 &&
             driver.SetPara(CFPoint(size / 2.0, size / 2.0), 1.0) == 1;
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, size, size}));
    CGlobal::m_IsPaintFlag = paintFlag;
  }
  ~WorldCanvas() {
    CGlobal::m_IsPaintFlag = savedPaintFlag_;
    DeleteDC(dc.Detach());
    if (window != nullptr && IsWindow(window)) DestroyWindow(window);
  }
  WorldCanvas(const WorldCanvas&) = delete;
  WorldCanvas& operator=(const WorldCanvas&) = delete;

  // False when the window or the mapping could not be set up.
  bool Ready() const { return ready_; }

  HWND window = nullptr;
  CTransDriver driver;
  compat::PixelSurface surface;
  CDC dc;

 private:
  int savedPaintFlag_;
  bool ready_ = false;
};
