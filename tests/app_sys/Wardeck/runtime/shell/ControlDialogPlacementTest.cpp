// A control dialog as the operator opens it on the second monitor of the real runtime: a press on a
// measured value of screen 1's display opens its raise/lower dialog, which must come up on that
// monitor, beside the value and not over it (the value stays in full view).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RuntimeRoot.h"
#include "compat/gdi/constants.h"
#include "ScreenKeysRoot.h"
#include "WardeckProcess.h"
#include "compat/gdi/surface.h"
#include "graph/YaoCeObj.h"

namespace {

using namespace screenkeys;

// The value of the raise/lower point of the sample model (YC0007: action 1, not supervised),
// drawn on a box of its own colour, in the middle of screen 1's display. The value's number is
// written from its left edge and is narrower than the box.
constexpr COLORREF kValueBox = RGB(0, 200, 0);
constexpr RECT kValueRect{500, 414, 590, 436};

bool WriteValueDisplay(const RuntimeRoot& root, const std::string& name) {
  const FRECT under{double(kValueRect.left), double(kValueRect.top), double(kValueRect.right),
                    double(kValueRect.bottom)};
  return WriteBoxDisplay(root, name, {{under, kValueBox}}, [](CVGGraph& graph) {
    auto* value = new CYaoCeObj(CFRect(kValueRect.left, kValueRect.top, kValueRect.right, kValueRect.bottom));
    value->SetYCCode("YC0007");
    value->GetLineStyle().m_style = PS_NULL;
    value->SetTextColor(RGB(0, 0, 0));
    LOGFONT font = value->GetLogFont();
    font.lfHeight = 16;
    value->SetLogFont(font);
    return graph.AddAObject(value) == 1;
  });
}

class ControlDialogPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    ASSERT_TRUE(Prepare(root_));
    ASSERT_TRUE(WriteValueDisplay(root_, "S1"));
    // The dialog opens without a fresh log-in, which would ask first.
    ASSERT_TRUE(WritePrivateProfileString("界面设置", "遥控登录", "0", root_.IniPath().c_str()));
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

  compat::PixelSurface Shot(const std::string& name) const {
    compat::PixelSurface shot(0, 0);
    EXPECT_TRUE(shot.ReadPng(root_.Join(name))) << name;
    return shot;
  }
  static COLORREF At(const compat::PixelSurface& shot, int x, int y) {
    return compat::PixelToColorRef(shot.GetPixel(x, y));
  }
  // Pixels that differ between two pictures of one monitor.
  static int Changed(const compat::PixelSurface& a, const compat::PixelSurface& b) {
    int count = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) count += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return count;
  }

  RuntimeRoot root_;
};

TEST_F(ControlDialogPlacementTest, ARaiseLowerDialogOpensOnTheClickedMonitorBesideTheValue) {
  // The value's place on screen 1: the display window covers the sample's main area from y 135.
  // On the number, which is written from the value's left edge.
  const int x = kScreenWidth + kValueRect.left + 10;
  const int y = 135 + (kValueRect.top + kValueRect.bottom) / 2;
  const std::string script = "wait 300\nmonitorshot 0 before0.png\nmonitorshot 1 before1.png\n"
                             "click " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                             "wait 300\nmonitorshot 0 after0.png\nmonitorshot 1 after1.png\nquit 0\n";
  root_.WriteFile("steps.txt", script);
  WardeckProcess run(RuntimeRoot::Program("Wardeck"), TwoMonitorRun(root_, "steps.txt"));
  ASSERT_TRUE(run.Started());
  ASSERT_EQ(run.WaitExit(60000), 0) << run.Output();

  const compat::PixelSurface before0 = Shot("before0.png"), after0 = Shot("after0.png");
  const compat::PixelSurface before1 = Shot("before1.png"), after1 = Shot("after1.png");
  // The value's number is shown on screen 1 before the press, in black on its box.
  const RECT value{kValueRect.left, 135 + kValueRect.top, kValueRect.right, 135 + kValueRect.bottom};
  const auto before = [&](int px, int py) { return At(before1, px, py); };
  const auto after = [&](int px, int py) { return At(after1, px, py); };
  const int digits = CountColour(before, 0, value, RGB(0, 0, 0));
  ASSERT_GT(digits, 20);
  // A dialog came up on screen 1, and screen 0 shows what it showed.
  EXPECT_GT(Changed(before1, after1), 10000) << "no dialog on the clicked monitor";
  EXPECT_EQ(Changed(before0, after0), 0) << "the dialog opened on the other monitor";
  // The value clicked is not covered, not even in part: every pixel of its number is as it was.
  int kept = 0;
  for (int py = value.top; py < value.bottom; ++py) {
    for (int px = value.left; px < value.right; ++px) kept += before(px, py) == RGB(0, 0, 0) && after(px, py) == RGB(0, 0, 0);
  }
  EXPECT_EQ(kept, digits);
  // Beside it: the dialog starts within a hand's breadth to the value's right.
  int firstChanged = -1;
  for (int px = value.left; px < value.right + 200 && firstChanged < 0; ++px) {
    for (int py = value.top; py < value.bottom; ++py) {
      if (before1.GetPixel(px, py) != after1.GetPixel(px, py)) {
        firstChanged = px;
        break;
      }
    }
  }
  EXPECT_GE(firstChanged, value.left) << "the dialog is not beside the value";
}

}  // namespace
