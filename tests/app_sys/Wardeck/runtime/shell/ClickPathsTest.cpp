// The dispatcher's clicks on the real runtime on two monitors, each told from the pictures of the
// monitors: an open device window holds the displays still while [界面设置] 控制对话框弹出禁止切图调图
// is on (and not when it is off); every box or window a click opens comes up on the clicked
// monitor, beside the object clicked and not over it; the first right click on a device opens its
// menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "../../../../graph_sys/Vectalo/gif_test_builder.h"
#include "ClickPictures.h"
#include "RuntimeRoot.h"
#include "compat/gdi/constants.h"
#include "ScreenKeysRoot.h"
#include "WardeckProcess.h"
#include "compat/gdi/surface.h"
#include "graph/HotLink.h"
#include "graph/ImageObj.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/RunPath.h"
#include "graph/YaoCeObj.h"

namespace {

using namespace screenkeys;

using clickpictures::Area;
using clickpictures::Breaker;
using clickpictures::ChangedArea;
using clickpictures::kDisplayTop;
using clickpictures::Colour;
using clickpictures::OnMonitor;
using clickpictures::Placed;

// A breaker of the sample model without control (DEV0002, YX0003): a click opens its device window.
constexpr Placed kPlainDevice{{100, 100, 140, 140}, RGB(200, 0, 200)};
// A breaker controlled as a point (DEV0001, YX0001: a supervised remote control).
constexpr Placed kControlledDevice{{100, 400, 140, 440}, RGB(200, 100, 0)};
// A breaker controlled as a point whose point has no row in TB4011_DO (DEV0001, YX0002).
constexpr Placed kNoOutputDevice{{300, 100, 340, 140}, RGB(120, 120, 250)};
// A breaker whose point flashes in the real-time database (DEV0004, YX0007: a change not yet
// acknowledged).
constexpr Placed kFlashingDevice{{300, 400, 340, 440}, RGB(250, 120, 120)};
// The supervised set point YC0008: a click asks "调节确认" first.
constexpr Placed kValue{{500, 414, 590, 436}, RGB(0, 200, 0)};
// A box whose hot link opens S2.
constexpr Placed kLink{{1000, 600, 1100, 680}, RGB(0, 200, 200)};
// The coupler (DEV0003, YX0005: a control needs a supervisor) and the rectifier unit's breaker
// (DEV0004, YX0006: an unsupervised digital output), each controlled as a point.
constexpr Placed kCoupler{{500, 250, 540, 290}, RGB(0, 120, 120)};
constexpr Placed kRectifier{{700, 250, 740, 290}, RGB(120, 0, 120)};
// The station transformer's voltage YC0009, which has no TB4008_AO row.
constexpr Placed kAuxValue{{700, 414, 790, 436}, RGB(0, 150, 0)};

bool WriteClickDisplay(const RuntimeRoot& root, const std::string& name) {
  return WriteBoxDisplay(
      root, name,
      {{Area(kPlainDevice.rect), kPlainDevice.box},
       {Area(kControlledDevice.rect), kControlledDevice.box},
       {Area(kNoOutputDevice.rect), kNoOutputDevice.box},
       {Area(kFlashingDevice.rect), kFlashingDevice.box},
       {Area(kValue.rect), kValue.box},
       {Area(kCoupler.rect), kCoupler.box},
       {Area(kRectifier.rect), kRectifier.box},
       {Area(kAuxValue.rect), kAuxValue.box}},
      [](CVGGraph& graph) {
        const auto valueOf = [](const Placed& placed, const char* code) {
          auto* value = new CYaoCeObj(CFRect(placed.rect.left, placed.rect.top, placed.rect.right, placed.rect.bottom));
          value->SetYCCode(code);
          value->GetLineStyle().m_style = PS_NULL;
          value->SetTextColor(RGB(0, 0, 0));
          return value;
        };
        auto* value = valueOf(kValue, "YC0008");
        auto* link = new CRectObj(Area(kLink.rect));
        link->GetBrushStyle().m_color = kLink.box;
        link->GetBrushStyle().m_hollowFlag = 0;
        link->GetLineStyle() = CLineStyle(PS_SOLID, kLink.box, 1);
        link->SetDispMode(1);
        return graph.AddAObject(Breaker(kPlainDevice.rect, "DEV0002", "YX0003", 0)) == 1 &&
               graph.AddAObject(Breaker(kControlledDevice.rect, "DEV0001", "YX0001", 1)) == 1 &&
               graph.AddAObject(Breaker(kNoOutputDevice.rect, "DEV0001", "YX0002", 1)) == 1 &&
               graph.AddAObject(Breaker(kFlashingDevice.rect, "DEV0004", "YX0007", 0)) == 1 &&
               graph.AddAObject(Breaker(kCoupler.rect, "DEV0003", "YX0005", 1)) == 1 &&
               graph.AddAObject(Breaker(kRectifier.rect, "DEV0004", "YX0006", 1)) == 1 &&
               graph.AddAObject(valueOf(kAuxValue, "YC0009")) == 1 && graph.AddAObject(value) == 1 &&
               graph.AddAObject(link) == 1 && graph.AddHotLink(link, 1, "S2", "") != 0;
      });
}

// A point of an object on a monitor, as the input script names it: its middle, but for the value
// on its number, which is written from its left edge.
std::string At(const Placed& object, int monitor) {
  return clickpictures::ClickPoint(object, monitor, &object == &kValue || &object == &kAuxValue ? 10 : -1);
}

class ClickPathsTest : public clickpictures::TwoMonitorRunTest {
 protected:
  void SetUp() override {
    TwoMonitorRunTest::SetUp();
    ASSERT_TRUE(WriteClickDisplay(root_, "S0"));
    ASSERT_TRUE(WriteClickDisplay(root_, "S1"));
    // Control dialogs open without a fresh log-in, which would ask first.
    ASSERT_TRUE(WritePrivateProfileString("界面设置", "遥控登录", "0", root_.IniPath().c_str()));
  }
  static int Count(const compat::PixelSurface& shot, RECT area, COLORREF colour) {
    return CountColour([&](int x, int y) { return Colour(shot, x, y); }, 0, area, colour);
  }
  static void ExpectBeside(const compat::PixelSurface& before, const compat::PixelSurface& after, const Placed& object,
                           const char* what) {
    clickpictures::ExpectBeside(before, after, object, what, &object == &kValue || &object == &kAuxValue);
  }

};

// An open device window keeps a click elsewhere from switching the display under the control in
// progress while the setting is 1 (the sample's); with 0 the click acts.
TEST_F(ClickPathsTest, AnOpenDeviceWindowHoldsTheDisplayOnlyWhileTheSettingSaysSo) {
  for (const char* setting : {"1", "0"}) {
    SCOPED_TRACE(std::string("控制对话框弹出禁止切图调图=") + setting);
    ASSERT_TRUE(WritePrivateProfileString("界面设置", "控制对话框弹出禁止切图调图", setting, root_.IniPath().c_str()));
    Run("click " + At(kPlainDevice, 1) + "\nwait 300\nmonitorshot 1 opened1.png\nclick " + At(kLink, 1) +
        "\nwait 500\nmonitorshot 1 after1.png\n");
    const compat::PixelSurface before = Shot("before1.png"), opened = Shot("opened1.png"), after = Shot("after1.png");
    // The device window came up on the clicked monitor; the display is S1 until the link is clicked.
    EXPECT_GT(ChangedArea(before, opened).Width(), 100) << "no device window";
    const RECT display{0, kDisplayTop, 1180, kDisplayTop + 850};
    ASSERT_GT(Count(opened, OnMonitor(kLink), kLink.box), 1000);
    EXPECT_EQ(Count(opened, display, kKeyBox), 0);
    if (setting[0] == '1') {
      EXPECT_EQ(Count(after, display, kKeyBox), 0) << "the display was switched under the device window";
      EXPECT_GT(Count(after, OnMonitor(kLink), kLink.box), 1000);
    } else {
      EXPECT_GT(Count(after, display, kKeyBox), 10000) << "the link did not open S2";
    }
  }
}

// Boxes and windows of clicks on either monitor come up there, beside what was clicked: the
// confirmation of a set point (a left click on a value), of a device's remote control (its device
// window asks), the log-in box of the background menu and the day curve of a value's menu. The
// first right click on a device opens its menu at once.
TEST_F(ClickPathsTest, WhatAClickOpensComesUpBesideTheObjectOnItsMonitor) {
  // Both monitors while the next modal run shows: the clicked one and the other.
  const auto shots = [](int clicked, const std::string& name) {
    return "modal shot " + std::to_string(clicked) + " " + name + ".png\nmodal shot " + std::to_string(1 - clicked) +
           " " + name + "-other.png\n";
  };
  Run(shots(1, "menu") + "rclick " + At(kPlainDevice, 1) + "\nwait 300\nmonitorshot 1 menuGone.png\n" +
      shots(1, "confirm1") + "click " + At(kValue, 1) + "\nwait 300\n" +
      shots(0, "confirm0") + "click " + At(kValue, 0) + "\nwait 300\n" +
      "answer 32774\n" + shots(1, "login") + "rclick " + At(kLink, 1) + "\nwait 300\n" +
      shots(0, "device") + "click " + At(kControlledDevice, 0) + "\nwait 300\n" +
      "answer 33055\nrclick " + At(kValue, 1) + "\nwait 500\nmonitorshot 1 curve.png\nmonitorshot 0 curve-other.png\n");
  const compat::PixelSurface before[2] = {Shot("before0.png"), Shot("before1.png")};
  const auto expectOn = [&](int clicked, const std::string& name, const Placed& object, bool besideOnly) {
    SCOPED_TRACE(name);
    const compat::PixelSurface shot = Shot(name + ".png");
    if (besideOnly) {
      ExpectBeside(before[clicked], shot, object, name.c_str());
    } else {
      // A menu opens at the pointer, on the object.
      const CRect menu = ChangedArea(before[clicked], shot);
      EXPECT_GT(menu.Width() * menu.Height(), 5000) << "no menu";
      EXPECT_TRUE(menu.PtInRect(CRect(OnMonitor(object)).CenterPoint()) || menu.left >= OnMonitor(object).left);
    }
  };
  expectOn(1, "menu", kPlainDevice, false);
  // The control: once the menu closed, the monitor shows what it showed.
  EXPECT_TRUE(ChangedArea(before[1], Shot("menuGone.png")).IsRectEmpty());
  expectOn(1, "confirm1", kValue, true);
  expectOn(0, "confirm0", kValue, true);
  expectOn(1, "login", kLink, true);
  expectOn(0, "device", kControlledDevice, true);
  expectOn(1, "curve", kValue, true);
  // Nothing of any of them on the other monitor.
  for (const auto& [name, other] : {std::pair<const char*, int>{"menu", 0}, {"confirm1", 0}, {"confirm0", 1},
                                    {"login", 0}, {"device", 1}}) {
    EXPECT_TRUE(ChangedArea(before[other], Shot(std::string(name) + "-other.png")).IsRectEmpty()) << name;
  }
}

// A device controlled as a point whose point lacks its TB4011_DO row is refused for that reason, in a
// box beside it, not as a missing right; a flash stop on a point with nothing to stop says so
// and logs it, and one on a flashing point is sent.
TEST_F(ClickPathsTest, ACommandThatCannotActSaysWhy) {
  Run("modal shot 1 noRow.png\nclick " + At(kNoOutputDevice, 1) + "\nwait 300\n" +
      "answer 33062\nmodal shot 1 noAnalogRow.png\nrclick " + At(kAuxValue, 1) + "\nwait 300\n" +
      "answer 33063\nmodal shot 1 notFlashing.png\nrclick " + At(kPlainDevice, 1) + "\nwait 300\n" +
      "answer 33063\nrclick " + At(kFlashingDevice, 1) + "\nwait 300\n");
  const compat::PixelSurface before = Shot("before1.png");
  ExpectBeside(before, Shot("noRow.png"), kNoOutputDevice, "对象在DO参数表中不存在!");
  EXPECT_NE(output_.find(u8"原因=对象在DO参数表中不存在!"), std::string::npos) << output_;
  // 升降操作 on a value without its TB4008_AO row, said the same way, beside it, and logged once.
  ExpectBeside(before, Shot("noAnalogRow.png"), kAuxValue, "对象在AO参数表中不存在!");
  const std::string analogLine = u8"拒绝: 用户=dispatcher 路径=33062 升降操作 功能=升降对话框 表=analog 代码=YC0009";
  const size_t analogAt = output_.find(analogLine);
  ASSERT_NE(analogAt, std::string::npos) << output_;
  EXPECT_EQ(output_.find(analogLine, analogAt + 1), std::string::npos) << "logged twice: " << output_;
  EXPECT_NE(output_.find(u8"原因=对象在AO参数表中不存在!"), std::string::npos) << output_;
  // Not refused as a missing right: the area check reads the very row that is missing.
  EXPECT_EQ(output_.find(u8"调度员对该点无控制权限"), std::string::npos) << output_;
  ExpectBeside(before, Shot("notFlashing.png"), kPlainDevice, "遥信 YX0003 没有未确认的变位");
  EXPECT_NE(output_.find(u8"拒绝: 用户=dispatcher 路径=遥信停闪 功能=ClearFlashing 表=digital 代码=YX0003"),
            std::string::npos)
      << output_;
  // The control: a flashing point's flash stop is sent.
  EXPECT_NE(output_.find(u8"发送: 用户=dispatcher 路径=遥信停闪 功能=ClearFlashing 表=digital 代码=YX0007"),
            std::string::npos)
      << output_;
}

// Where the device window that a click opened shows its selected tab (the tab strip's orange): the
// tab's number counted from the window's left edge, -1 when no tab is seen.
int SelectedTabOf(const compat::PixelSurface& before, const compat::PixelSurface& after) {
  const CRect window = ChangedArea(before, after);
  CRect selected(0, 0, 0, 0);
  for (int y = window.top; y < window.bottom; ++y) {
    for (int x = window.left; x < window.right; ++x) {
      if (Colour(after, x, y) != RGB(255, 206, 0)) continue;
      if (selected.IsRectEmpty()) selected = CRect(x, y, x + 1, y + 1);
      selected.UnionRect(&selected, CRect(x, y, x + 1, y + 1));
    }
  }
  if (selected.Width() < 20) return -1;
  return (selected.left - window.left + selected.Width() / 2) / selected.Width();
}

// The device menu's queries, 设备点查询 and 历史数据查询, on a supervised breaker (YX0001: its control
// asks a confirmation), on the coupler (YX0005: its control asks for a supervisor) and on the
// rectifier unit's breaker: each opens the device window beside it on its status page, asking
// nothing and logging no control. A left click, which means a control, still asks its question,
// and declined leaves nothing open.
TEST_F(ClickPathsTest, QueriesShowTheirPageAndAskNoControlQuestion) {
  const Placed* breakers[] = {&kControlledDevice, &kCoupler, &kRectifier};
  const int queries[] = {33210, 33211};
  std::string steps;
  for (int b = 0; b < 3; ++b) {
    for (int query : queries) {
      const std::string name = "query" + std::to_string(b) + "-" + std::to_string(query);
      steps += "monitorshot 0 " + name + "-before.png\nanswer " + std::to_string(query) + "\nrclick " +
               At(*breakers[b], 0) + "\nwait 500\nmonitorshot 0 " + name + ".png\nkey ESCAPE\nwait 300\n";
    }
  }
  Run(steps + "monitorshot 0 control-before.png\nmodal shot 0 control-asked.png\nanswer 2\nclick " +
      At(kControlledDevice, 0) + "\nwait 500\nmonitorshot 0 control-declined.png\n");
  for (int b = 0; b < 3; ++b) {
    for (int query : queries) {
      const std::string name = "query" + std::to_string(b) + "-" + std::to_string(query);
      SCOPED_TRACE(name);
      const compat::PixelSurface before = Shot(name + "-before.png"), shown = Shot(name + ".png");
      ExpectBeside(before, shown, *breakers[b], "the device window");
      EXPECT_EQ(SelectedTabOf(before, shown), 1) << "not on the status page";
    }
  }
  // Nothing asked, refused or opened for a control by the queries: no box without its answer, no
  // gate line of the device window's control.
  EXPECT_EQ(output_.find("no scripted answer"), std::string::npos) << output_;
  EXPECT_EQ(output_.find(u8"路径=设备窗口"), std::string::npos) << output_;
  EXPECT_EQ(output_.find(u8"拒绝: 用户=dispatcher"), std::string::npos) << output_;
  // The left click asked (a picture was taken while its question showed) and, declined, left
  // nothing open.
  EXPECT_TRUE(std::filesystem::exists(root_.Join("control-asked.png"))) << "the control asked nothing";
  const CRect left = ChangedArea(Shot("control-before.png"), Shot("control-declined.png"));
  EXPECT_LT(left.Width() * left.Height(), 5000) << "a declined control left something open";
}

// A GIF picture bound to a breaker and its point (DEV0001, YX0001) plays in a window over the
// display, through which the mouse reaches the display: a right click on the picture opens the
// point's menu, whose 遥信停闪 then acts on YX0001.
TEST_F(ClickPathsTest, ARightClickOnABoundGifOpensItsPointsMenu) {
  constexpr Placed kGif{{700, 100, 740, 140}, RGB(0, 255, 0)};
  gif_test::GifBuilder gif(40, 40, {0x00FF00, 0x000000});
  gif_test::GifBuilder::Image frame;
  frame.width = frame.height = 40;
  gif.GraphicControl(1, false, 0, 5).ImageFromPixels(frame, gif_test::Bytes(40 * 40, 0)).Trailer();
  root_.WriteFile("bmp/spin.gif", gif.Text());
  // The picture's binding is kept only for a picture the bmp folder holds as a GIF.
  const std::string runPath = RUN_ENV_PATH;
  SetRunPath(root_.Path().c_str());
  const bool written = WriteBoxDisplay(root_, "S1", {}, [&](CVGGraph& graph) {
    auto* image = new CImageObj(CFRect(kGif.rect.left, kGif.rect.top, kGif.rect.right, kGif.rect.bottom));
    image->SetImageFile("spin.gif");
    image->SetGifDevCode(const_cast<char*>("DEV0001"));
    image->SetGifYxCode(const_cast<char*>("YX0001"));
    image->SetGifDevType(4);
    return image->IsGif() != 0 && graph.AddAObject(image) == 1;
  });
  SetRunPath(runPath.c_str());
  ASSERT_TRUE(written);
  Run("answer 33063\nmodal shot 1 gifMenu.png\nrclick " + At(kGif, 1) + "\nwait 300\n");
  const compat::PixelSurface before = Shot("before1.png");
  EXPECT_GT(Count(before, OnMonitor(kGif), kGif.box), 1000) << "the picture plays over the display";
  const CRect menu = ChangedArea(before, Shot("gifMenu.png"));
  EXPECT_GT(menu.Width() * menu.Height(), 5000) << "no menu";
  EXPECT_NE(output_.find(u8"功能=ClearFlashing 表=digital 代码=YX0001"), std::string::npos) << output_;
}

}  // namespace
