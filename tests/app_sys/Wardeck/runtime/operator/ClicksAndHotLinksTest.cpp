// Left clicks: pick modes on what the click hit, the routing of remote control without the unified
// control interface, and the hot links of a release.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "Fennick/PointStatus.h"
#include "OperatorFixture.h"
#include "RealtimeFields.h"
#include "compat/menu/menu_api.h"
#include "graph/PointDevice.h"
#include "graph/RectObj.h"
#include "graph/YaoCeObj.h"
#include "WaitBound.h"

namespace {

// A program that writes its arguments, one a line, to the file named by RECORD_FILE.
void WriteRecorder(const std::string& path) {
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$RECORD_FILE.tmp\"\n"
                         "mv \"$RECORD_FILE.tmp\" \"$RECORD_FILE\"\n";
  chmod(path.c_str(), 0755);
}

std::string WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "<none>";
}

}  // namespace

class ClickTest : public OperatorTest {
 protected:
  CPoint ClientOf(double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }
  void Click(double x, double y) {
    const CPoint at = ClientOf(x, y);
    wnd_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    wnd_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    compat::PumpPendingMessages();
  }
  void AddDevice(double x, const char* device, const char* point, int type) {
    wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
    wnd_->GetGraph()->SetWorkLayer("设备");
    auto* symbol = new CPointDevice(CFRect(x, 10, x + 30, 40));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = static_cast<short>(type);
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", device);
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", point);
    symbol->SetDevInfo(info);
    symbol->SetConType(1);
    ASSERT_EQ(wnd_->GetGraph()->AddAObject(symbol), 1);
  }
  void HotLink(int type, const char* target, const char* note) {
    Hot(0, 0, "");
    hot_.linkType = type;
    hot_.linkTarget = target;
    hot_.linkNote = note;
  }
};

TEST_F(ClickTest, PickModesActOnlyOnWhatThisClickHit) {
  StartWithWindow(kDispatcher);
  AddDevice(10, "DEV0004", "YX0007", 5);
  SetPoint("digital", "YX0007", PT_FLASHING);

  // A device click is a device click whatever the pick mode, which stays for the next click.
  view_->SetOperMode(33023);
  Click(25, 25);
  EXPECT_EQ(view_->GetOperMode(), 33023);

  // Flash stop picked: a click on empty space after a device click acts on nothing.
  view_->SetOperMode(33022);
  wardeck::host::ClearRecentLines();
  const size_t before = Sent().size();
  Click(300, 300);
  EXPECT_TRUE(wardeck::host::RecentLines().empty());
  EXPECT_EQ(Sent().size(), before);
  EXPECT_EQ(view_->GetOperMode(), 33022);

  // The hand cursor promises exactly what a click does.
  const HotRecord overDevice = wnd_->ProcessHit(0, ClientOf(25, 25).x, ClientOf(25, 25).y, HitKind::Move);
  EXPECT_TRUE(COperatorCommands::PickModeApplies(overDevice, 33022));
  EXPECT_FALSE(COperatorCommands::PickModeApplies(overDevice, 33024));
  const HotRecord overNothing = wnd_->ProcessHit(0, ClientOf(300, 300).x, ClientOf(300, 300).y, HitKind::Move);
  EXPECT_FALSE(COperatorCommands::PickModeApplies(overNothing, 33022));
}

// A menu's command arrives after the menu has closed: it acts on the right click that opened the
// menu, not on whatever the mouse passed over since.
TEST_F(ClickTest, AMenuCommandActsOnTheRightClickThatOpenedItWhereverTheMouseWentSince) {
  StartWithWindow(kDispatcher);
  AddDevice(10, "DEV0004", "YX0006", 5);
  HideDialogs();
  compat::modal::QueueAction([](HWND) { EndMenu(); });
  const CPoint device = ClientOf(25, 25);
  wnd_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(device.x, device.y));
  compat::PumpPendingMessages();
  compat::modal::ClearAnswers();
  const CPoint away = ClientOf(300, 300);
  wnd_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(away.x, away.y));
  EXPECT_STREQ(wnd_->MoveHit().DeviceCode(), "");
  ASSERT_STREQ(wnd_->MenuHit().DeviceCode(), "DEV0004");

  // Command 33210, the menu's device query: the right-clicked device in the device window, and
  // no "没有选点".
  compat::modal::ClearShownMessageBoxes();
  wnd_->SendMessage(WM_COMMAND, 33210, 0);
  compat::PumpPendingMessages();
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_TRUE(CDeviceWnd::IsBusy());
  EXPECT_TRUE(frame_->DeviceWindow()->IsWindowVisible());
  frame_->DeviceWindow()->SendMessage(WM_CLOSE);
}

// A pick mode chosen from a point menu acts at once on the right-clicked point (抑制告警 opens the
// alarm dialog for it) and leaves the view's pick mode alone; the same command from anywhere else
// (a configured command routed through the base window, a general menu) is the view's: it picks
// the mode and opens nothing.
TEST_F(ClickTest, APickModeFromAPointMenuActsOnItsPointAndOtherwiseIsPicked) {
  StartWithWindow(kDispatcher);
  AddDevice(10, "DEV0004", "YX0006", 5);
  HideDialogs();
  const auto rightClick = [&](double x, double y) {
    compat::modal::QueueAction([](HWND) { EndMenu(); });
    const CPoint at = ClientOf(x, y);
    wnd_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    compat::PumpPendingMessages();
    compat::modal::ClearAnswers();
  };
  struct Probe : CCmdUI {
    bool on = false;
    void Enable(BOOL enable) override { on = enable != FALSE; }
  };
  rightClick(25, 25);
  Probe probe;
  probe.m_nID = 33035;
  EXPECT_TRUE(wnd_->OnCmdMsg(33035, CN_UPDATE_COMMAND_UI, &probe, nullptr));
  EXPECT_TRUE(probe.on);
  wnd_->SendMessage(WM_COMMAND, 33035, 0);
  compat::PumpPendingMessages();
  EXPECT_TRUE(SlotShown(10));
  EXPECT_EQ(view_->GetOperMode(), 0);

  // Routed after the menu's command came, or after a right click on empty space (the general
  // menu, which its frame owns): the view picks the mode; no dialog opens.
  for (const bool emptySpace : {false, true}) {
    SCOPED_TRACE(emptySpace ? "after the general menu" : "after the point menu's command");
    HideDialogs();
    view_->SetOperMode(0);
    if (emptySpace) rightClick(300, 300);
    view_->RouteCommand(33035);
    compat::PumpPendingMessages();
    EXPECT_FALSE(SlotShown(10));
    EXPECT_EQ(view_->GetOperMode(), 33035);
  }
}

// A press on a measured value takes an operation of its own (the set-point) for that one click:
// the pick mode the operator chose stays in the view all along, also while the click's
// confirmation asks, and the set-point acts on the value of that press.
TEST_F(ClickTest, AClickOnAValueActsOnItsOwnHitAndLeavesThePickModeAlone) {
  StartWithWindow(kDispatcher);
  wnd_->GetGraph()->AddLayer("遥测", LAYER_TYPE_FEATURE, 0, 0);
  wnd_->GetGraph()->SetWorkLayer("遥测");
  auto* value = new CYaoCeObj(CFRect(10, 60, 40, 90));
  value->SetYCCode("YC0008");
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(value), 1);
  view_->SetOperMode(33022);
  int modeWhileAsked = -1;
  compat::modal::QueueAction([&](HWND) { modeWhileAsked = view_->GetOperMode(); });
  compat::modal::QueueAnswer(IDCANCEL);
  Click(25, 75);
  EXPECT_EQ(modeWhileAsked, 33022);
  EXPECT_EQ(view_->GetOperMode(), 33022);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("频率设定"), std::string::npos) << boxes[0];
  EXPECT_FALSE(SlotShown(18));
}

// A tip without a point (a refusal) shows below the object the operator last pressed, wherever an
// earlier menu was opened.
TEST_F(ClickTest, APressMovesTheTipsToThePressedPlace) {
  StartWithWindow(kDispatcher);
  frame_->SetClickPoint(CPoint(5, 5));
  for (const CFPoint& world : {CFPoint(25, 25), CFPoint(300, 300)}) {
    Click(world.x, world.y);
    CPoint screen = ClientOf(world.x, world.y);
    wnd_->ClientToScreen(&screen);
    EXPECT_EQ(frame_->GetClickPoint(), screen);
  }
}

TEST_F(ClickTest, RemoteControlWithoutUnifiedInterfaceFollowsTheAssociatedDisplay) {
  StartWithWindow(kDispatcher);
  display_test::DisplaySpec spec;
  spec.boxes = {{0, 0, 10, 10, RGB(255, 0, 0)}};
  spec.style = 1;  // a pop-up, placed by the click
  display_test::WriteDisplay(root_.Join("graph/SUBST2.svm"), spec);

  Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004");
  std::snprintf(hot_.device.szAttchCode, sizeof hot_.device.szAttchCode, "默认");
  wnd_->Commands().PointCommand(33060, hot_);
  EXPECT_TRUE(SlotShown(17));  // the digital-output path

  HideDialogs();
  Hot(SHAPE_POINTDEVICE, 5, "YX0006", "DEV0004");
  std::snprintf(hot_.device.szAttchCode, sizeof hot_.device.szAttchCode, "SUBST2");
  // The right click whose menu sent the command was at (120, 80) on the screen.
  hot_.onScreen = true;
  hot_.screenPoint = CPoint(120, 80);
  wnd_->Commands().PointCommand(33060, hot_);
  compat::PumpPendingMessages();
  CGWnd* opened = nullptr;
  for (int i = 0; i < view_->GetDisplayWndCount(); ++i) {
    CGWnd* open = view_->GetDisplayWnd(i);
    if (std::string(open->GetFilePath()).find("SUBST2") != std::string::npos) opened = open;
  }
  ASSERT_NE(opened, nullptr);
  CRect placed;
  opened->GetWndRect(&placed);
  EXPECT_EQ(placed.TopLeft(), CPoint(120, 80));
  EXPECT_FALSE(SlotShown(17));
}

TEST_F(ClickTest, HotLinksOfARelease) {
  LoadModelRows("TB1004_DEVICE", u8"F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID,"
                                 u8"F1060_VGID,F1000_AOJ\nDEV0099,备用开关,SS01_AC,SS01_AC,1,1,2\n");
  StartWithWindow(kDispatcher);

  // Type 3: target n uses key n + 1; -1 uses key 0; numbers past "命令个数" do nothing; a target
  // that is not a whole number is refused with a box, never taken as the number it starts with.
  Setting("命令消息", "命令个数", "2");
  Setting("命令消息", "消息0", "33023");
  Setting("命令消息", "消息1", "33022");
  Setting("命令消息", "消息2", "33025");
  Setting("命令消息", "消息3", "33026");
  struct Numbered {
    const char* target;
    int mode;
    bool refused = false;
  } numbered[] = {{"-1", 33023}, {"0", 33022}, {"1", 33025}, {"2", 0},
                  {"0.5", 0, true}, {"1abc", 0, true}, {"", 0, true}, {"99999999999", 0, true}};
  for (const Numbered& n : numbered) {
    compat::modal::ClearShownMessageBoxes();
    view_->SetOperMode(0);
    HotLink(3, n.target, "");
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    EXPECT_EQ(view_->GetOperMode(), n.mode) << n.target;
    EXPECT_EQ(Boxes(), n.refused ? std::vector<std::string>{"热点的命令号不是整数，命令未执行！"}
                                 : std::vector<std::string>{})
        << n.target;
  }

  // Type 2: the program gets the note as its arguments.
  const std::string record = root_.Join("record.txt");
  setenv("RECORD_FILE", record.c_str(), 1);
  WriteRecorder(root_.Join("Tool"));
  HotLink(2, root_.Join("Tool").c_str(), "/A Mixed");
  wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
  EXPECT_EQ(WaitForFile(record), "/A\nMixed\n");
  unsetenv("RECORD_FILE");

  // Types 4 and 8 send only a number their kind takes.
  struct Valued {
    int type;
    const char* target;
    const char* note;
    const char* sent;  // Fennick's value, null when refused
  } valued[] = {
      {8, "YC0007", "12.5", "12.5"}, {8, "YC0007", "abc", nullptr}, {8, "YC0007", "", nullptr},
      {4, "YX0007", "1", "1"},       {4, "YX0007", "12.5", nullptr}, {4, "YX0007", "", nullptr},
  };
  for (const Valued& v : valued) {
    SCOPED_TRACE(std::to_string(v.type) + " " + v.note);
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
    const size_t before = Sent().size();
    HotLink(v.type, v.target, v.note);
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    const auto lines = wardeck::host::RecentLines();
    ASSERT_EQ(lines.size(), 1u);
    if (v.sent != nullptr) {
      const auto sent = SentWhen(before + 1);
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back().object, v.target);
      EXPECT_EQ(sent.back().value, v.sent);
    } else {
      EXPECT_EQ(Sent().size(), before);
      EXPECT_NE(lines[0].find("拒绝"), std::string::npos);
      EXPECT_EQ(Boxes().size(), 1u);
    }
  }

  // A supervised target asks first; a cancelled confirmation sends nothing.
  struct Confirmed {
    int type;  // 0: a release over a remote-control object
    const char* target;
    const char* caption;
  } confirmed[] = {{4, "YX0001", "控制确认"}, {8, "YC0008", "调节确认"}, {0, "YX0001", "控制确认"}};
  // The coupler open, so that closing the 1# incoming breaker meets its interlock and is asked.
  RealtimeFields::SetLong("digital", "YX0005", "Value", 0);
  for (const Confirmed& c : confirmed) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.target);
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(IDCANCEL);
    const size_t before = Sent().size();
    HotLink(c.type, c.target, "1");
    if (c.type == 0) {
      hot_.shape = SHAPE_YAOKONG;
      std::snprintf(hot_.device.szYxCode, sizeof hot_.device.szYxCode, "%s", c.target);
    }
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    EXPECT_EQ(Sent().size(), before);
    ASSERT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(compat::modal::ShownMessageBoxes()[0].caption, c.caption);
  }

  // Type 5 without an object: sent, and its line says that no area was checked.
  {
    wardeck::host::ClearRecentLines();
    const size_t before = Sent().size();
    HotLink(5, "", "SS01_AC");
    hot_.linkedObj = nullptr;
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    ASSERT_EQ(SentWhen(before + 1).size(), before + 1);
    EXPECT_EQ(Sent().back().object, "SS01_AC");
    const auto lines = wardeck::host::RecentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("发送"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("无区域对象"), std::string::npos) << lines[0];
  }

  // Type 9: the station check every station command makes: each digital point of the station's
  // group tree in the user's "S" area (a device of another area, DEV0099, is no point of it), and
  // a station the model lacks refused.
  struct Station {
    const TestUser* user;
    const char* station;
    const char* refusal;  // what the tip's second line says; null when sent
  } stations[] = {{&kArea1, "SS01_AC", nullptr},
                  {&kArea1, "LINE1", "当前用户不在厂站：LINE1 的权限区域中！（其中的点 VP0004 不在）"},
                  {&kArea1, "SYSSTATION", "当前用户不在厂站：SYSSTATION 的权限区域中！（其中的点 VP0004 不在）"},
                  {&kDispatcher, "SS99", "TB1001_GROUP表中没有厂站：SS99！"},
                  {&kDispatcher, "SS01_AC", nullptr}};
  for (const Station& s : stations) {
    SCOPED_TRACE(std::string(s.user->name) + " " + s.station);
    SwitchUser(*s.user);
    frame_->ShowTipAt("-", nullptr);
    const size_t before = Sent().size();
    HotLink(9, s.station, "");
    wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
    if (s.refusal == nullptr) {
      ASSERT_EQ(SentWhen(before + 1).size(), before + 1);
      EXPECT_EQ(Sent().back().object, s.station);
    } else {
      EXPECT_EQ(Sent().size(), before);
      EXPECT_EQ(Tip(), std::string("调度员对该厂站无控制权限！\n") + s.refusal);
    }
  }

  // A release over a remote-control object controls it and triggers no hot link under it.
  SwitchUser(kDispatcher);
  const size_t before = Sent().size();
  const int windows = view_->GetDisplayWndCount();
  HotLink(4, "YX0003", "1");
  hot_.shape = SHAPE_YAOKONG;
  std::snprintf(hot_.device.szYxCode, sizeof hot_.device.szYxCode, "YX0007");
  wnd_->Commands().RunReleaseAction(hot_, CPoint(5, 5));
  const auto sent = SentWhen(before + 1);
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().object, "YX0007");
  EXPECT_EQ(view_->GetDisplayWndCount(), windows);
}

TEST_F(ClickTest, AClickScriptInAnEndlessPatternMatchIsStoppedAndTheScreenGoesOn) {
  Setting("全局定义", "脚本运行限时", "300");
  StartWithWindow(kDispatcher);
  wnd_->GetGraph()->AddLayer("脚本", LAYER_TYPE_FEATURE, 0, 0);
  wnd_->GetGraph()->SetWorkLayer("脚本");
  auto* box = new CRectObj(FRECT{20, 20, 60, 60});
  const std::string script = "-- endless match\nstring.find(string.rep('a', 5000), '.-.-.-.-.-.-.-.-b')";
  box->SetScriptLen(static_cast<int>(script.size()));
  box->SetScriptData(script.c_str());
  ASSERT_EQ(wnd_->GetGraph()->AddAObject(box), 1);

  // Another thread's message to the window waits for the user-interface thread, which is in the
  // click script: it is answered once the script is stopped.
  const size_t offset = Log().size();
  std::atomic<bool> answered{false};
  const HWND hwnd = wnd_->GetSafeHwnd();
  std::thread asker([&] {
    ::SendMessage(hwnd, WM_NULL, 0, 0);
    answered = true;
  });
  Click(40, 40);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  while (!answered && std::chrono::steady_clock::now() < deadline) compat::PumpPendingMessages();
  asker.join();
  EXPECT_TRUE(answered);
  const std::string added = Log().substr(offset);
  const size_t line = added.find("[-- endless match]");
  ASSERT_NE(line, std::string::npos) << added;
  const std::string stopped = added.substr(added.rfind('\n', line) + 1, added.find('\n', line) - added.rfind('\n', line));
  EXPECT_NE(stopped.find(u8"超过300毫秒"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("[operator]"), std::string::npos) << stopped;

  // And it paints: a window made invalid is painted, nothing is left to paint.
  ASSERT_TRUE(::InvalidateRect(hwnd, nullptr, FALSE));
  RECT dirty{};
  EXPECT_TRUE(::GetUpdateRect(hwnd, &dirty, FALSE));
  compat::PumpPendingMessages();
  EXPECT_FALSE(::GetUpdateRect(hwnd, &dirty, FALSE));
}
