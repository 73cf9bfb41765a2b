// The button under real window input: presses, releases and double clicks come from compat's input
// driver to a window that hands them to the button, as the display's window does.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_api.h"
#include "graph/ButtonObj.h"

namespace {

// A window procedure is a plain function and gets no fixture, so the button under test is reached
// through this pointer. While it is null, messages fall through to DefWindowProc.
CButtonObj* g_button = nullptr;
std::vector<UINT> g_seen;

LRESULT CALLBACK ButtonHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign: a low word of 0xFFFF is x = -1, not 65535.
  const CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  if (g_button != nullptr) {
    switch (message) {
      case WM_LBUTTONDOWN:
        g_seen.push_back(message);
        g_button->OnLButtonDown(static_cast<UINT>(wParam), at);
        return 0;
      case WM_LBUTTONUP:
        g_seen.push_back(message);
        g_button->OnLButtonUp(static_cast<UINT>(wParam), at);
        return 0;
      case WM_LBUTTONDBLCLK:
        g_seen.push_back(message);
        g_button->OnLButtonDblClk(static_cast<UINT>(wParam), at);
        return 0;
      default:
        break;
    }
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class ButtonMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs once per process, because registering the same class name a second time fails.
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK; without it the second press
    // arrives as another WM_LBUTTONDOWN.
    static const bool registered = [] {
      WNDCLASS host{};
      host.style = CS_DBLCLKS;
      host.lpfnWndProc = ButtonHostProc;
      host.lpszClassName = "ButtonHost";
      return RegisterClass(&host) != 0;
    }();
    ASSERT_TRUE(registered);
    compat::input::Reset();
    g_seen.clear();
    g_button = &button_;
    window_ = CreateWindowEx(0, "ButtonHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // Cleared before the window goes, so no message sent during destruction reaches the button.
    g_button = nullptr;
    if (window_) DestroyWindow(window_);
    compat::input::Reset();
  }

  CButtonObj button_;
  HWND window_ = nullptr;
};

}  // namespace

TEST_F(ButtonMouseTest, APressHoldsTheButtonDownUntilItsRelease) {
  compat::input::PressButton(VK_LBUTTON, POINT{20, 20});
  compat::PumpPendingMessages();
  EXPECT_EQ(button_.IsUp(), 0);
  compat::input::ReleaseButton(VK_LBUTTON, POINT{20, 20});
  compat::PumpPendingMessages();
  EXPECT_EQ(button_.IsUp(), 1);
  EXPECT_EQ(button_.GetActiveSate(), 0) << "not a toggle";
}

TEST_F(ButtonMouseTest, ADoubleClickLeavesAToggleAsItWas) {
  button_.SetCheck(1);
  compat::input::Click(POINT{20, 20});
  compat::PumpPendingMessages();
  EXPECT_EQ(button_.GetActiveSate(), 1);
  // The expected list begins with a plain press, so the click above must not pair with the next
  // one, and its two messages must leave g_seen.
  compat::input::Reset();
  g_seen.clear();
  compat::input::DoubleClick(POINT{20, 20});
  compat::PumpPendingMessages();
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // Two presses flip the toggle twice, 1 to 0 to 1.
  EXPECT_EQ(button_.GetActiveSate(), 1) << "flipped twice";
  EXPECT_EQ(button_.IsUp(), 1);
}
