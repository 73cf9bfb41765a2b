// A headless parent window that records what its children post and send to it, on the test's
// message clock, with compat's input driver for presses and keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afxwin.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace editorstest {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message in [first, last] that reaches the window is recorded.
class RecordingParent : public CWnd {
 public:
  RecordingParent(int width, int height, UINT first, UINT last) : first_(first), last_(last) {
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = "DraftonEditorsTestParent";
      RegisterClass(&wc);
      return "DraftonEditorsTestParent";
    }();
    CreateEx(0, kClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr);
  }
  ~RecordingParent() override {
    if (m_hWnd) DestroyWindow();
  }
  std::vector<Received> received;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= first_ && message <= last_) received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  UINT first_, last_;
};

class EditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    compat::input::Reset();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
  }
  void TearDown() override {
    compat::PumpPendingMessages();
    compat::modal::ClearAnswers();
    compat::input::Reset();
    compat::UseSteadyMessageClock();
  }
  static void Pump() { compat::PumpPendingMessages(); }
  static POINT Screen(HWND wnd, CPoint client) {
    POINT p{client.x, client.y};
    ::ClientToScreen(wnd, &p);
    return p;
  }
  // Presses far enough apart in time never make a double click.
  static void Click(HWND wnd, CPoint client, int button = VK_LBUTTON) {
    compat::AdvanceMessageClock(1000);
    compat::input::Click(Screen(wnd, client), button);
    Pump();
  }
  static void Key(int key) {
    compat::input::PressKey(key);
    Pump();
  }
  static compat::PixelSurface Capture(HWND wnd) {
    ::InvalidateRect(wnd, nullptr, TRUE);
    ::UpdateWindow(wnd);
    Pump();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(wnd, shot));
    return shot;
  }
  // Where a client pixel of a window lies in its window capture.
  static CPoint Pixel(HWND wnd, CPoint client) {
    RECT window;
    ::GetWindowRect(wnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(wnd, &origin);
    return CPoint(client.x + origin.x - window.left, client.y + origin.y - window.top);
  }
  // Keeps what a test checked as a PNG beside the test program.
  static void Keep(const compat::PixelSurface& pixels, const char* name) {
    EXPECT_TRUE(pixels.WritePng(compat::ProgramFolder() + "/" + name)) << name;
  }
};

}  // namespace editorstest
