// The controls' tests: a visible frame window at the screen's corner hosts the controls; input
// goes through compat's input driver, modal runs take queued answers, and nothing is left behind
// (windows, answers, pressed keys).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afxcontrols.h"
#include "afxwin.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

// The centre of a window on the screen, where a user clicks it.
inline POINT CentreOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
// Queues one step for the next modal dialog.
inline void Act(std::function<void(HWND)> action) { compat::modal::QueueAction(std::move(action)); }
// A user's step down a closed list: the list announces the change.
inline void StepDown(int id) {
  Act([id](HWND d) {
    SetFocus(GetDlgItem(d, id));
    compat::input::PressKey(VK_DOWN);
  });
}

// A frame that records the messages posted to it by the pop-ups.
class HostFrame : public CWnd {
 public:
  struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool popupAlive;  // whether the window in `watched` still existed when the message came
  };
  std::vector<Posted> posted;
  HWND watched = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_APP + 17 || message == WM_APP + 18) {
      // The pop-up that posted is gone when its message is handled.
      posted.push_back({message, wParam, lParam, watched != nullptr && IsWindow(watched) != FALSE});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::input::Reset();
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    frame_ = std::make_unique<HostFrame>();
    ASSERT_TRUE(frame_->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr));
  }
  void TearDown() override {
    if (frame_ && frame_->GetSafeHwnd()) frame_->DestroyWindow();
    frame_.reset();
    Pump();
    compat::modal::ClearAnswers();
    compat::input::Reset();
  }

  static void Pump() { compat::PumpPendingMessages(); }
  static POINT ScreenOf(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
  }
  static std::string PicturePath(const char* name) { return compat::ProgramFolder() + "/" + name; }

  std::unique_ptr<HostFrame> frame_;
};
