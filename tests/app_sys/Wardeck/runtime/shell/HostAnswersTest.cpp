// What the display windows, the views and the curve windows get for the questions of settings and
// registries: the built-in answer while no program runs, and the frame's own once the frame hosts.
#include <gtest/gtest.h>

#include <vector>

#include "host/DisplayHost.h"
#include "shell/MainFrame.h"

namespace {

// Uninstalls the test's host however the test ends.
struct InstalledHost {
  explicit InstalledHost(CDisplayHost* host) { SetDisplayHost(host); }
  ~InstalledHost() { SetDisplayHost(nullptr); }
};

TEST(HostAnswersTest, WithoutAProgramEachQuestionGetsTheBuiltInAnswer) {
  ASSERT_FALSE(HasDisplayHost());
  CDisplayHost& host = DisplayHost();
  const STRUCT_UISETTING& ui = host.Ui();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ui.analogQualityBack[i], RGB(192, 192, 192)) << i;
    EXPECT_EQ(ui.analogQualityBackOn[i], 1) << i;
    EXPECT_EQ(ui.digitalQualityFrame[i], RGB(192, 192, 192)) << i;
    EXPECT_EQ(ui.digitalQualityFrameOn[i], 1) << i;
  }
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ui.deviceStateColorOn[i], 1) << i;
  EXPECT_EQ(host.RefreshPeriod(), 4);
  EXPECT_EQ(host.MainArea(), CRect(0, 135, 1180, 985));
  EXPECT_EQ(host.MoveStep(), 0);
  EXPECT_DOUBLE_EQ(host.ZoomStep(), 0.1);
  EXPECT_EQ(host.PenWidthFollowsZoom() + host.NoPicturesInPrint() + host.NoLinesInPrint(), 0);
  EXPECT_STREQ(host.RootPath(), "");
  EXPECT_STREQ(host.IniPath(), "");
  EXPECT_EQ(host.HotKeyDisplay('A'), nullptr);
  EXPECT_EQ(host.GlobalSwitch(wardeck::kUnifiedControl, 1), 1);
  EXPECT_EQ(host.AllocSubscriptionSlot(), -1);
  EXPECT_EQ(host.RegisterWnd(nullptr, 0), -1);
  EXPECT_EQ(host.WndCount(0), 0);
  std::vector<STRUCT_TAGINFO> tags(1);
  host.TagList(tags);
  EXPECT_TRUE(tags.empty());
}

TEST(HostAnswersTest, TheFrameAnswersFromItsSettingsAndRegistries) {
  CMainFrame frame;  // never a window: its settings and registries only
  wardeck::RuntimeSettings& settings = frame.GetSettings();
  settings.ui.refreshInterval = 2;
  settings.ui.moveStep = 7;
  settings.ui.zoomStep = 0.25f;
  settings.ui.noLinesInPrint = 1;
  settings.ui.analogQualityBack[0] = RGB(1, 2, 3);
  settings.mainArea[0] = 10;
  settings.mainArea[1] = 20;
  settings.mainArea[2] = 300;
  settings.mainArea[3] = 400;
  settings.globalSwitch[wardeck::kUnifiedControl] = 0;
  InstalledHost installed(&frame);
  CDisplayHost& host = DisplayHost();
  ASSERT_EQ(&host, static_cast<CDisplayHost*>(&frame));
  EXPECT_EQ(host.RefreshPeriod(), 2);
  EXPECT_EQ(host.MoveStep(), 7);
  EXPECT_DOUBLE_EQ(host.ZoomStep(), 0.25);
  EXPECT_EQ(host.NoLinesInPrint(), 1);
  EXPECT_EQ(host.Ui().analogQualityBack[0], RGB(1, 2, 3));
  EXPECT_EQ(host.MainArea(), CRect(10, 20, 300, 400));
  EXPECT_EQ(host.GlobalSwitch(wardeck::kUnifiedControl, 1), 0);
  EXPECT_STREQ(host.RootPath(), settings.RootPath().c_str());
  EXPECT_STREQ(host.IniPath(), settings.IniPath().c_str());
  // Slots and window kinds come from the frame's one table, as the display and curve windows share it.
  const int slot = host.AllocSubscriptionSlot();
  ASSERT_GE(slot, 2);
  EXPECT_NE(host.AllocSubscriptionSlot(), slot);
  host.FreeSubscriptionSlot(slot);
  EXPECT_EQ(frame.HostRegistries()->AllocSubscriptionSlot(), slot);
  CWnd window;
  const int index = host.RegisterWnd(&window, 1);
  EXPECT_GE(index, 0);
  EXPECT_EQ(host.WndCount(1), 1);
  host.UnregisterWnd(&window, 1);
  EXPECT_EQ(host.WndCount(1), 0);
}

}  // namespace
