// A headless window shown through a view controller: its paint handler copies from the view's
// images, as the display windows do. Pixels are read back from the window's own surface.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "compat/gdi/surface.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"

class ViewWindow {
 public:
  ViewWindow(int width, int height) {
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = &ViewWindow::Proc;
      wc.lpszClassName = "VectaloViewTestWindow";
      RegisterClass(&wc);
      return "VectaloViewTestWindow";
    }();
    m_hWnd = CreateWindow(kClass, "view", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                          nullptr);
    EXPECT_NE(m_hWnd, nullptr);
    Views()[m_hWnd] = &m_view;
    m_view.AttachWnd(m_hWnd);
  }
  ~ViewWindow() {
    m_view.Close();
    Views().erase(m_hWnd);
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  ViewWindow(const ViewWindow&) = delete;
  ViewWindow& operator=(const ViewWindow&) = delete;

  // Binds the document and makes the images from the window's own DC, as the display windows do.
  void Show(CVGGraph* graph) {
    m_view.AttachMap(graph);
    m_view.InitMemDC(nullptr);
  }
  // What the window shows once every pending paint is done.
  compat::PixelSurface Shot() {
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(m_hWnd, shot));
    return shot;
  }
  // The window's size changed: the window layer first, then the view (as a size handler does).
  void Resize(int width, int height) {
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    m_view.ReSize(width, height);
  }

  HWND m_hWnd = nullptr;
  CGraphGUI m_view;

 private:
  static std::map<HWND, CGraphGUI*>& Views() {
    static std::map<HWND, CGraphGUI*> views;
    return views;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
      PAINTSTRUCT paint;
      HDC hdc = BeginPaint(window, &paint);
      auto found = Views().find(window);
      if (found != Views().end()) {
        CDC dc;
        dc.Attach(hdc);
        found->second->BitBlt2DC(&dc, paint.rcPaint);
        dc.Detach();
      }
      EndPaint(window, &paint);
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }
};

inline COLORREF ColourAt(const compat::PixelSurface& shot, int x, int y) {
  return compat::PixelToColorRef(shot.GetPixel(x, y));
}

// Number of pixels that differ between two shots of the same size (the size must match).
inline int DifferentPixels(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return count;
}
