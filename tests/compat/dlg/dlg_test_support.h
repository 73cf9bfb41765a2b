// Helpers of the dialog tests: a fixture with an owner window and a clean slate, message pumping
// with the dialog keyboard, and the log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afxdlg.h"

namespace dlgtest {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND owner_ = nullptr;
  CWnd* Owner() { return CWnd::FromHandle(owner_); }
};

// The screen point at the middle of a window.
POINT CenterOf(HWND window);
// Handles the thread's waiting messages as a program's loop does: keys pass the dialog first.
void Pump(HWND dialog);
// Keys as the user types them, each followed by a pump.
void Press(HWND dialog, int key, bool shift = false, bool alt = false);
// The trace lines written while `work` runs.
std::vector<std::string> Traced(const std::function<void()>& work);
int FocusId();

}  // namespace dlgtest
