// Helpers of the common control tests: a parent window that records its children's WM_NOTIFY
// and owner-draw requests and lets a test answer custom draw, and a fixture that leaves no
// window, capture or pressed key behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "compat/gdi/surface.h"

namespace cmntest {

struct Notice {
  UINT_PTR id = 0;
  UINT code = 0;
  HWND from = nullptr;
  int item = -1;  // iItem of list and header records
  int subItem = -1;
  UINT newState = 0;
  UINT oldState = 0;
  UINT changed = 0;
  DWORD stage = 0;  // custom-draw stage
  HTREEITEM treeItem = nullptr;  // itemNew of tree records
  UINT action = 0;
};

struct Log {
  std::vector<Notice> notices;
  std::vector<DRAWITEMSTRUCT> drawn;
  struct Scroll {
    UINT message;  // WM_HSCROLL or WM_VSCROLL
    int code;
    int position;
    HWND from;
  };
  std::vector<Scroll> scrolls;
  // Answers NM_CUSTOMDRAW; the record may be changed (colours, item state).
  std::function<LRESULT(NMLVCUSTOMDRAW&)> customDraw;
  int measuredHeight = 0;  // answered to WM_MEASUREITEM when not 0
  // Called for every WM_NOTIFY before it is recorded.
  std::function<void(NMHDR*)> onNotify;
  std::vector<Notice> Of(UINT code) const;
  std::vector<UINT> Codes() const;  // every code but custom draw, in order
  void Clear();
};
Log& Received();

HWND CreateParent(int width = 420, int height = 320);
HWND CreateControl(const char* className, DWORD style, RECT rect, HWND parent, int id);
POINT ScreenPoint(HWND window, int x, int y);
void Pump();
// A pixel of a control in a capture of its parent.
std::uint32_t PixelOf(const compat::PixelSurface& picture, HWND parent, HWND control, int x, int y);
std::uint32_t SysPixel(int sysColor);

class CommonTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace cmntest
