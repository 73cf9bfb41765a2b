// Clicks while a device's name tip is up, on the real runtime on two monitors: the tip comes up
// beside the pointer resting on the breaker, the first right click on the breaker opens its menu,
// and a left click on the tip reaches the display under it (the box's link opens S2), on either
// monitor. The pictures first show the tip up over the point the left click is given at.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "RuntimeRoot.h"
#include "ScreenKeysRoot.h"
#include "TipDisplay.h"
#include "WardeckProcess.h"
#include "compat/gdi/surface.h"

namespace {

using namespace screenkeys;
using namespace tipclicks;

class TipClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    ASSERT_TRUE(Prepare(root_));
    ASSERT_TRUE(WriteTipDisplay(root_, "S0"));
    ASSERT_TRUE(WriteTipDisplay(root_, "S1"));
  }
  compat::PixelSurface Shot(const std::string& name) const {
    compat::PixelSurface shot(0, 0);
    EXPECT_TRUE(shot.ReadPng(root_.Join(name))) << name;
    return shot;
  }
  RuntimeRoot root_;
};

// The pixels of a picture of one monitor that differ from another within a rectangle.
int Changed(const compat::PixelSurface& a, const compat::PixelSurface& b, RECT area) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
  return count;
}

TEST_F(TipClicksTest, WithTheTipUpTheFirstClicksActOnBothMonitors) {
  std::string steps = "wait 1000\nmonitorshot 0 before0.png\nmonitorshot 1 before1.png\n";
  for (int m = 0; m < 2; ++m) {
    const std::string n = std::to_string(m);
    const POINT again{OnBreaker(m).x + 1, OnBreaker(m).y};  // the tip comes again for a new point only
    steps += "move " + Text(OnBreaker(m)) + "\nwait 300\nmonitorshot " + n + " tip" + n + ".png\n" +
             "modal shot " + n + " menu" + n + ".png\nrclick " + Text(OnBreaker(m)) + "\nwait 300\n" +
             "move " + Text(again) + "\nwait 300\nmonitorshot " + n + " tipAgain" + n + ".png\n" +
             "click " + Text(UnderTheTip(m)) + "\nwait 500\nmonitorshot " + n + " link" + n + ".png\n";
  }
  root_.WriteFile("steps.txt", steps + "quit 0\n");
  WardeckProcess run(RuntimeRoot::Program("Wardeck"), TwoMonitorRun(root_, "steps.txt"));
  ASSERT_TRUE(run.Started());
  const int exitCode = run.WaitExit(90000);
  ASSERT_EQ(exitCode, 0) << run.Output();

  for (int m = 0; m < 2; ++m) {
    SCOPED_TRACE("monitor " + std::to_string(m));
    const std::string n = std::to_string(m);
    const POINT pointer{OnBreaker(m).x - m * kScreenWidth, OnBreaker(m).y};
    const POINT under{UnderTheTip(m).x - m * kScreenWidth, UnderTheTip(m).y};
    const compat::PixelSurface before = Shot("before" + n + ".png");
    const RECT atPointer{pointer.x - 2, pointer.y - 2, pointer.x + 3, pointer.y + 3};
    const RECT atClick{under.x - 2, under.y - 2, under.x + 3, under.y + 3};
    // The tip is up over the point of the left click, beside the pointer and not over it (twice).
    for (const char* tip : {"tip", "tipAgain"}) {
      const compat::PixelSurface shot = Shot(tip + n + ".png");
      EXPECT_EQ(Changed(before, shot, atClick), 25) << tip << ": no tip over the click's point";
      EXPECT_EQ(Changed(before, shot, atPointer), 0) << tip << ": the tip covers the pointer";
    }
    // The first right click opened the breaker's menu at the pointer (upwards where the monitor
    // ends below it).
    const compat::PixelSurface menu = Shot("menu" + n + ".png");
    EXPECT_GT(std::max(Changed(before, menu, RECT{pointer.x, pointer.y, pointer.x + 100, pointer.y + 60}),
                       Changed(before, menu, RECT{pointer.x, pointer.y - 60, pointer.x + 100, pointer.y})),
              3000)
        << "no menu";
    // The left click on the tip reached the box: its link opened S2 on this monitor.
    const compat::PixelSurface link = Shot("link" + n + ".png");
    EXPECT_GT(CountColour([&](int x, int y) { return compat::PixelToColorRef(link.GetPixel(x, y)); }, 0,
                          RECT{0, kDisplayTop, 1180, kDisplayTop + kPageHeight}, kKeyBox),
              10000)
        << "the click on the tip did not reach the display";
  }
}

}  // namespace
