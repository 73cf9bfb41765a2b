// Clicks while a device's name tip is up, on the runtime shown on an X server with the user's real
// input: the tip comes up beside the pointer resting on the breaker, the first right click there
// opens its menu, and a left click on the tip reaches the display under it (the box's link opens
// S2), on either monitor. Before each click the server shows the tip up over the click's point.
#include <gtest/gtest.h>

#include <functional>

#include "TipDisplay.h"
#include "XRuntimeFixture.h"

namespace {

using namespace screenkeys;
using namespace tipclicks;
using Colours = std::function<COLORREF(int, int)>;

class XTipClicksTest : public XRuntimeTest {};

bool Move(POINT at) { return x11test::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}); }
bool Press(POINT at, const char* button) {
  return Move(at) && x11test::Xdotool({"click", button});
}

TEST_F(XTipClicksTest, WithTheTipUpTheFirstClicksActOnBothMonitors) {
  ASSERT_TRUE(WriteTipDisplay(root_, "S0"));
  ASSERT_TRUE(WriteTipDisplay(root_, "S1"));
  StartRuntime();
  const auto linkBox = [](const Colours& c, POINT at) { return c(at.x, at.y) == kLinkBox; };
  ASSERT_TRUE(WaitForScreen([&](const Colours& c) { return linkBox(c, UnderTheTip(0)) && linkBox(c, UnderTheTip(1)); }))
      << runtime_->Output();
  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("monitor " + std::to_string(m));
    const POINT pointer = OnBreaker(m), under = UnderTheTip(m);
    // The tip comes up over the box, not over the pointer; a right click opens the breaker's menu,
    // whose items' background covers a point right of the pointer, below it or, where the monitor
    // ends below, above it.
    ASSERT_TRUE(Move(pointer));
    ASSERT_TRUE(WaitForScreen([&](const Colours& c) { return !linkBox(c, under); })) << "no tip";
    const POINT below{pointer.x + 8, pointer.y + 60}, above{pointer.x + 8, pointer.y - 60};
    COLORREF was[2] = {};
    ASSERT_TRUE(WaitForScreen([&](const Colours& c) {
      was[0] = c(below.x, below.y), was[1] = c(above.x, above.y);
      return linkBox(c, below);
    }));
    const auto menuShown = [&](const Colours& c) { return c(below.x, below.y) != was[0] || c(above.x, above.y) != was[1]; };
    ASSERT_TRUE(Press(pointer, "3"));
    EXPECT_TRUE(WaitForScreen(menuShown)) << "no menu";
    ASSERT_TRUE(x11test::Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitForScreen([&](const Colours& c) { return !menuShown(c); })) << "the menu stays";
    // Once more on the breaker, then the left click on the tip.
    ASSERT_TRUE(Move(POINT{pointer.x + 1, pointer.y}));
    ASSERT_TRUE(WaitForScreen([&](const Colours& c) { return !linkBox(c, under); })) << "no tip";
    ASSERT_TRUE(Press(under, "1"));
    EXPECT_TRUE(WaitForScreen([&](const Colours& c) { return BoxPixels(c, m * kScreenWidth, kKeyBox) > 10000; }))
        << "the click on the tip did not reach the display";
  }
}

}  // namespace
