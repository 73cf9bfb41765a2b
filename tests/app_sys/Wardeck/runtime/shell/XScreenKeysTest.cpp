// The runtime on two monitors as a real process shown on an X server of its own: an operator
// clicks a screen there and presses a key command; what the server shows says which screen it
// acted on.
#include <gtest/gtest.h>

#include <functional>

#include "XRuntimeFixture.h"

namespace {

using namespace screenkeys;

class XScreenKeysTest : public XRuntimeTest {};

TEST_F(XScreenKeysTest, KeyCommandsTypedOnTheServerActOnTheScreenClicked) {
  StartRuntime();
  using Colours = std::function<COLORREF(int, int)>;
  auto line = [](const Colours& c, int screen) { return CheckLinePixels(c, screen * kScreenWidth) > 0; };
  auto box = [](const Colours& c, int screen, COLORREF colour) {
    return BoxPixels(c, screen * kScreenWidth, colour) > 1000;
  };
  ASSERT_TRUE(WaitForScreen([&](const Colours& c) { return box(c, 0, kScreenBox[0]) && box(c, 1, kScreenBox[1]); }))
      << runtime_->Output();

  // Screen 0's display, Insert.
  ASSERT_TRUE(ClickAndKey(0, kOnDisplay, "Insert"));
  EXPECT_TRUE(WaitForScreen([&](const Colours& c) { return line(c, 0) && !line(c, 1); })) << "Insert on screen 0";
  // Screen 1 beside its display, Delete.
  ASSERT_TRUE(ClickAndKey(1, kBesideDisplay, "Delete"));
  EXPECT_TRUE(WaitForScreen([&](const Colours& c) { return line(c, 0) && line(c, 1); })) << "Delete on screen 1";
  // Screen 0 beside its display, Ctrl+F5 ends its check only.
  ASSERT_TRUE(ClickAndKey(0, kBesideDisplay, "ctrl+F5"));
  EXPECT_TRUE(WaitForScreen([&](const Colours& c) { return !line(c, 0) && line(c, 1); })) << "Ctrl+F5 on screen 0";
  // Screen 1's display, F2: its single-key display takes screen 1's place.
  ASSERT_TRUE(ClickAndKey(1, kOnDisplay, "F2"));
  EXPECT_TRUE(WaitForScreen([&](const Colours& c) {
    return box(c, 1, kKeyBox) && !line(c, 1) && box(c, 0, kScreenBox[0]) && !box(c, 0, kKeyBox);
  })) << "F2 on screen 1";
}

}  // namespace
