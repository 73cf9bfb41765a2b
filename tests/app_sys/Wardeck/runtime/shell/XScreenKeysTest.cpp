// The runtime on two monitors as a real process shown on an X server of its own: an operator
// clicks a screen there and presses a key command; what the server shows says which screen it
// acted on. And the device window of 2# incoming on the second monitor, clicked there: its close
// refused by the interlock until the 1# incoming breaker opens, as the command log tells.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ClickPictures.h"
#include "RunProgram.h"
#include "TerminalProgram.h"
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

// The second monitor's display holds 2# incoming (DEV0002, YX0003), controlled through the device
// window. Closing it there, as the dispatcher does with the X server's mouse (合, then 执行 in the
// remote-control part the window embeds), is refused while the 1# incoming breaker and the coupler
// are closed: the refusal is in the command log as the dispatcher's and nothing is carried out.
// With the 1# incoming breaker opened and the tag on 2# incoming taken off (by the command tool),
// the same 执行 closes it.
TEST_F(XScreenKeysTest, TheDeviceWindowsCloseMeetsTheInterlock) {
  constexpr clickpictures::Placed kBreaker{{100, 100, 140, 140}, RGB(200, 0, 200)};
  ASSERT_TRUE(WriteBoxDisplay(root_, "S1", {{clickpictures::Area(kBreaker.rect), kBreaker.box}}, [&](CVGGraph& graph) {
    return graph.AddAObject(clickpictures::Breaker(kBreaker.rect, "DEV0002", "YX0003", 1)) == 1;
  }));
  ASSERT_TRUE(WritePrivateProfileString("界面设置", "遥控登录", "0", root_.IniPath().c_str()));
  root_.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=20\n");
  StartRuntime();
  const RECT breaker = clickpictures::OnMonitor(kBreaker);
  ASSERT_TRUE(x11test::Xdotool({"mousemove", std::to_string(kScreenWidth + (breaker.left + breaker.right) / 2),
                                std::to_string((breaker.top + breaker.bottom) / 2), "click", "1"}));
  // The device window's selected tab (its orange) on the second monitor tells where its parts are.
  constexpr COLORREF kSelectedTab = RGB(255, 206, 0);
  POINT tab{-1, -1};
  ASSERT_TRUE(WaitForScreen([&](const std::function<COLORREF(int, int)>& colourAt) {
    for (int y = 0; y < 1080; ++y) {
      for (int x = kScreenWidth; x < 2 * kScreenWidth; ++x) {
        if (colourAt(x, y) == kSelectedTab) {
          tab = POINT{x, y};
          return true;
        }
      }
    }
    return false;
  })) << runtime_->Output();
  const auto press = [&](int right, int down) {
    return x11test::Xdotool({"mousemove", std::to_string(tab.x + right), std::to_string(tab.y + down), "click", "1"});
  };
  const auto logged = [&](const std::string& part) {
    return WaitUntil([&] { return root_.ReadFile("log/scada_commands.log").find(part) != std::string::npos; }, 20000);
  };
  // 合 (the second state), then 执行, of the remote-control part below the tabs.
  ASSERT_TRUE(press(125, 108));
  ASSERT_TRUE(press(250, 108));
  EXPECT_TRUE(logged(u8"dispatcher\t离散控制\tYX0003\t1\t拒绝: 联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线"))
      << root_.ReadFile("log/scada_commands.log") << runtime_->Output();
  EXPECT_EQ(std::string::npos, root_.ReadFile("log/scada_commands.log").find(u8"YX0003\t1\t成功"));

  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"control", "YX0001", "0"}, std::vector<std::string>{"tagoff", "DEV0002", "1"}}) {
    std::vector<std::string> args = {"send", "dispatcher"};
    args.insert(args.end(), command.begin(), command.end());
    // At a terminal: the tool asks the confirmation YX0001's control flag asks for, answered yes.
    TerminalProgram tool(RuntimeRoot::Program("kvscada"), args);
    if (tool.WaitUntilSaid("password: ", 60000)) tool.Type("dp-Pass1\n");
    if (command[0] == "control" && tool.WaitUntilSaid("(yes/no)", 60000)) tool.Type("yes\n");
    ASSERT_EQ(0, tool.Finish(60000)) << command[0] << ": " << tool.Said();
  }
  ASSERT_TRUE(press(250, 108));
  EXPECT_TRUE(logged(u8"dispatcher\t离散控制\tYX0003\t1\t成功")) << root_.ReadFile("log/scada_commands.log")
                                                                  << runtime_->Output();
}

}  // namespace
