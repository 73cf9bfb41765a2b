// Helpers of the control tests: a parent window that records its children's notifications and
// owner-draw requests, and a fixture that leaves no window, capture or pressed key behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxcontrols.h"

namespace ctltest {

struct Notice {
  int id;
  int code;
};

// What the parent windows of the tests received.
struct Log {
  std::vector<Notice> notices;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<UINT> ctlColors;
  // Codes from the control with that id, in order.
  std::vector<int> CodesOf(int id) const;
  int Count(int id, int code) const;
  void Clear();
};
Log& Received();

// A visible top-level window at the screen's corner whose children are the controls.
HWND CreateParent(int width = 400, int height = 300);
HWND CreateControl(const char* className, const char* text, DWORD style, RECT rect, HWND parent, int id);
// The screen point of a client point of a window.
POINT ScreenPoint(HWND window, int x, int y);
std::string TextOf(HWND window);
void Pump();

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace ctltest
