// The runtime on two monitors as a real process, driven by an input script: after a click on a
// screen (on its display or beside it), the key commands (the data-source check's keys, a
// single-key display, the arrows) act on that screen. At start the focus is
// on the last screen's view, so the first click goes to the other one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RuntimeRoot.h"
#include "ScreenKeysRoot.h"
#include "WardeckProcess.h"
#include "compat/gdi/surface.h"

namespace {

using namespace screenkeys;

class ScreenKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    ASSERT_TRUE(Prepare(root_));
  }

  // The picture a step wrote of one monitor.
  compat::PixelSurface Shot(const std::string& name) const {
    compat::PixelSurface shot(0, 0);
    EXPECT_TRUE(shot.ReadPng(root_.Join(name))) << name;
    return shot;
  }
  static std::function<COLORREF(int, int)> ColourIn(const compat::PixelSurface& shot) {
    return [&shot](int x, int y) {
      if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) return COLORREF(0xFFFFFFFF);
      return compat::PixelToColorRef(shot.GetPixel(x, y));
    };
  }
  int CheckLine(const std::string& name) const {
    compat::PixelSurface shot = Shot(name);
    return CheckLinePixels(ColourIn(shot), 0);
  }
  int Box(const std::string& name, COLORREF colour) const {
    compat::PixelSurface shot = Shot(name);
    return BoxPixels(ColourIn(shot), 0, colour);
  }

  void TearDown() override {
    // The pictures stay in the test's own temporary folder, which a failing run keeps.
    if (!HasFailure()) return;
    for (const auto& entry : std::filesystem::directory_iterator(root_.Path())) {
      if (entry.path().extension() == ".png") {
        std::filesystem::copy_file(entry.path(), ::testing::TempDir() + entry.path().filename().string(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }

  RuntimeRoot root_;
};

std::string At(int screen, POINT point) {
  return std::to_string(screen * kScreenWidth + point.x) + " " + std::to_string(point.y);
}

std::string Shots(const std::string& step) {
  return "wait 300\nmonitorshot 0 " + step + "0.png\nmonitorshot 1 " + step + "1.png\n";
}

TEST_F(ScreenKeysTest, KeyCommandsActOnTheScreenClicked) {
  const std::string script = "wait 300\n" + Shots("start") +
                             // Screen 0's display, Insert: the check with tips on screen 0.
                             "click " + At(0, kOnDisplay) + "\nkey INSERT\n" + Shots("insert") +
                             // Screen 1 beside its display, Delete: the check without tips there.
                             "click " + At(1, kBesideDisplay) + "\nkey DELETE\n" + Shots("delete") +
                             // Screen 0 beside its display, Ctrl+F5: screen 0's check ends.
                             "click " + At(0, kBesideDisplay) + "\nkeydown CONTROL\nkey F5\nkeyup CONTROL\n" +
                             Shots("ctrlf5") +
                             // Screen 1's display, F2: its single-key display replaces screen 1's.
                             "click " + At(1, kOnDisplay) + "\nkey F2\n" + Shots("f2") +
                             // Screen 0's display, Right: screen 0's picture moves by the step.
                             "click " + At(0, kOnDisplay) + "\nkey RIGHT\n" + Shots("right") + "quit 0\n";
  root_.WriteFile("keys.txt", script);
  WardeckProcess run(RuntimeRoot::Program("Wardeck"), TwoMonitorRun(root_, "keys.txt"));
  ASSERT_TRUE(run.Started());
  ASSERT_EQ(run.WaitExit(60000), 0) << run.Output();

  // Each screen shows its own display, no check line.
  EXPECT_GT(Box("start0.png", kScreenBox[0]), 1000);
  EXPECT_GT(Box("start1.png", kScreenBox[1]), 1000);
  EXPECT_EQ(CheckLine("start0.png"), 0);
  EXPECT_EQ(CheckLine("start1.png"), 0);
  struct Expected {
    const char* step;
    bool line0, line1;
  } const steps[] = {{"insert", true, false}, {"delete", true, true}, {"ctrlf5", false, true}};
  for (const Expected& e : steps) {
    SCOPED_TRACE(e.step);
    EXPECT_EQ(CheckLine(std::string(e.step) + "0.png") > 0, e.line0);
    EXPECT_EQ(CheckLine(std::string(e.step) + "1.png") > 0, e.line1);
  }
  // F2 opened its display on screen 1 only, in place of the checked one.
  EXPECT_GT(Box("f21.png", kKeyBox), 1000);
  EXPECT_EQ(Box("f21.png", kScreenBox[1]), 0);
  EXPECT_EQ(CheckLine("f21.png"), 0);
  EXPECT_GT(Box("f20.png", kScreenBox[0]), 1000);
  EXPECT_EQ(Box("f20.png", kKeyBox), 0);
  // Right moved screen 0's picture the key's way by the sample's step of 20 pixels, and screen 1's not.
  compat::PixelSurface before0 = Shot("f20.png"), after0 = Shot("right0.png");
  compat::PixelSurface before1 = Shot("f21.png"), after1 = Shot("right1.png");
  const int left0 = BoxLeft(ColourIn(before0), 0, kScreenBox[0]);
  ASSERT_GT(left0, 0);
  EXPECT_EQ(BoxLeft(ColourIn(after0), 0, kScreenBox[0]), left0 + 20);
  EXPECT_EQ(BoxLeft(ColourIn(after1), 0, kKeyBox), BoxLeft(ColourIn(before1), 0, kKeyBox));
}

}  // namespace
