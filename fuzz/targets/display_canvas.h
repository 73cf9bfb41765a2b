// A small window-backed canvas on which the display-object entry points draw what they read, so
// that damaged geometry reaches the drawing code too. One per process: windows outlive inputs.
#pragma once

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/TransDriver.h"

namespace fuzz {

struct DisplayCanvas {
  static constexpr int kSize = 64;

  DisplayCanvas() : surface(kSize, kSize, 0xFFFFFF) {
    window = CreateWindow(AfxRegisterWndClass(0), "fuzz", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                          nullptr);
    ready = window != nullptr && driver.AttachWnd(window) == 1 && driver.SetPage(nullptr) == 1 &&
            driver.SetPara(CFPoint(kSize / 2.0, kSize / 2.0), 1.0) == 1;
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kSize, kSize}));
  }

  // The process's canvas, kept for the life of the process.
  static DisplayCanvas& Get() {
    static DisplayCanvas* canvas = new DisplayCanvas();
    return *canvas;
  }

  HWND window = nullptr;
  CTransDriver driver;
  compat::PixelSurface surface;
  CDC dc;
  bool ready = false;
};

}  // namespace fuzz
