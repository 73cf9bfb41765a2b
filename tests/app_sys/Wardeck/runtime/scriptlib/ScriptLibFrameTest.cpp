// Display scripts against a main frame on a temporary root: every script command through the
// gate for a user who may, one without "operator" and one outside the area; confirmations; the
// command reply; real-time writes seen by another process; display variables; station-service
// records received by a test "RTU" service; a box asked by a queued script.
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Fennick/CarryTurn.h"
#include "Fennick/ScdCsi.h"
#include "GWndTestPeer.h"
#include "Jonquel/Rbac.h"
#include "OperatorFixture.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "RealtimeFields.h"
#include "Wimbrel/Wimbrel.h"
#include "graph/PointDevice.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptRunner.h"
#include "TestProcess.h"
#include "WaitBound.h"
#include "compat/wnd/input_driver.h"

namespace {

class ScriptLibFrameTest : public OperatorTest {
 protected:
  // Runs a script of the display window now; asOperator: as a click script runs.
  int Run(const std::string& text, bool asOperator = true) {
    if (!asOperator) return view_->GetScriptRunner().RunScript(text.c_str(), wnd_, FALSE);
    wardeck::script::OperatorActionScope click(wnd_);
    return view_->GetScriptRunner().RunScript(text.c_str(), wnd_, FALSE);
  }
  // Puts a device symbol of device and point into the window and makes it the running object.
  void RunningDevice(const char* device, const char* point) {
    auto* symbol = new CPointDevice(CFRect(10, 10, 40, 40));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 5;
    std::snprintf(info.szDevCode, sizeof info.szDevCode, "%s", device);
    std::snprintf(info.szYxCode, sizeof info.szYxCode, "%s", point);
    symbol->SetDevInfo(info);
    ASSERT_EQ(1, wnd_->GetGraph()->AddAObject(symbol));
    CGWndTestPeer::ScriptObject(*wnd_) = symbol;
  }
  std::string Rtdb(const char* table, const char* code, const char* column) {
    return RunProgram(RuntimeRoot::Program("rtdb"), {"get", table, code, column}).out;
  }
  void Reset() {
    HideDialogs();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
    frame_->ShowTipAt("-", nullptr);
  }
};

TEST_F(ScriptLibFrameTest, EveryScriptCommandChecksUserRightAndAreaAtSendTime) {
  StartWithWindow(kDispatcher);
  struct Row {
    const char* script;
    const char* command;  // what Fennick records when sent; null for a real-time write
    const char* object;
    const char* device;   // running object's device for trainctrl
  };
  const Row rows[] = {
      {"yk('YX0007', 1)", "离散控制", "YX0007", nullptr},
      {"yk0('YX0007', '分闸?', 0, 0)", "离散控制", "YX0007", nullptr},
      {"yk2('YX0007', '分闸', 0)", "离散控制", "YX0007", nullptr},
      {"yt('YC0008', 49.5)", "升降控制", "YC0008", nullptr},
      {"yt0('YC0008', '设定?', 50)", "升降控制", "YC0008", nullptr},
      {"yt2('YC0008', '设定', 50.5)", "升降控制", "YC0008", nullptr},
      {"trainctrl('SEQ7')", "序列控制", "SEQ7", "DEV0004"},
      {"modectrl('SS02', 2)", "组模式设置", "SS02", nullptr},
      {"setdval('YX0012', 1)", nullptr, nullptr, nullptr},
      {"setdval0('YX0012', '置1?', 1)", nullptr, nullptr, nullptr},
      {"setaval('YC0005', 3.5)", nullptr, nullptr, nullptr},
      {"setaval0('YC0005', '置数?', 4.5)", nullptr, nullptr, nullptr},
      {"setvdval('VP0004', 1)", "虚遥信设值", "VP0004", nullptr},
  };
  // A front end takes the virtual point's value.
  ASSERT_NE(nullptr, CDataWrapperFT::CreateInstance());
  struct Who {
    const TestUser* user;
    const char* outcome;
  };
  const Who users[] = {{&kDispatcher, "allowed"}, {&kMaint, "no operator"}, {&kArea1, "outside area"}};
  for (const Row& row : rows) {
    for (const Who& who : users) {
      SCOPED_TRACE(std::string(row.script) + " / " + who.outcome);
      SwitchUser(*who.user);
      Reset();
      if (row.device != nullptr) {
        RunningDevice(row.device, "");
      } else {
        CGWndTestPeer::ScriptObject(*wnd_) = nullptr;
      }
      // Every box is answered Yes.
      for (int i = 0; i < 3; ++i) compat::modal::QueueAnswer(IDYES);
      const size_t before = Sent().size();

      EXPECT_EQ(0, Run(row.script));
      compat::PumpPendingMessages();

      const std::vector<std::string> lines = wardeck::host::RecentLines();
      ASSERT_EQ(1u, lines.size()) << (lines.empty() ? "" : lines.back());
      EXPECT_NE(std::string::npos, lines[0].find(std::string("用户=") + who.user->name)) << lines[0];
      if (who.user == &kDispatcher) {
        EXPECT_NE(std::string::npos, lines[0].find("发送")) << lines[0];
        if (row.command != nullptr) {
          const auto sent = SentWhen(before + 1);
          ASSERT_EQ(before + 1, sent.size());
          EXPECT_EQ(kDispatcher.name, sent.back().user);
          EXPECT_EQ(row.command, sent.back().command);
          EXPECT_EQ(row.object, sent.back().object);
        }
        EXPECT_EQ("-", Tip());
        continue;
      }
      EXPECT_NE(std::string::npos, lines[0].find("拒绝")) << lines[0];
      EXPECT_EQ(before, Sent().size());
      EXPECT_NE(std::string::npos, Tip().find("无控制权限！")) << Tip();
      // Nobody is asked to confirm what will be refused.
      for (const std::string& box : Boxes()) ADD_FAILURE() << box;
    }
  }
  CGWndTestPeer::ScriptObject(*wnd_) = nullptr;
  CDataWrapperFT::ReleaseInstance();
}

TEST_F(ScriptLibFrameTest, RealTimeWritesWithoutAnOperatorActionRunAsTheRuntime) {
  StartWithWindow(kMaint);
  Reset();
  // Display logic run on load, on a timer or on news: no operator stands behind it. Plant
  // commands still need one, and a set point the front end receives is one.
  EXPECT_EQ(0, Run("setdval('YX0001', 1) setvdval('YX0002', 1) yk('YX0001', 1) modectrl('SS01_AC', 1)", false));
  const std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_EQ(3u, lines.size());
  for (const std::string& line : lines) EXPECT_NE(std::string::npos, line.find("拒绝")) << line;
  EXPECT_NE(std::string::npos, lines[0].find("setvdval")) << lines[0];
  EXPECT_NE(std::string::npos, Log().find(u8"setdval [operator] 写 digital YX0001 作者: no operator")) << Log();
  // The write reaches the real-time database, as another process reads it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string value = Rtdb("digital", "YX0001", "Value");
  while (value.rfind("1", 0) != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    value = Rtdb("digital", "YX0001", "Value");
  }
  EXPECT_EQ(0u, value.rfind("1", 0)) << value;
}

// Every path by which a command reaches the plant, as the operator of another area, a user without
// the right and display logic would take it: a set point written by a script (the front end's
// set-point buffer), the same write handed straight to the main frame, and the command service's
// group mode, sequence and station commands on objects that span two areas. A refused row changes
// no real-time table and puts nothing into the front end's buffer; an allowed one is carried out
// once.
TEST_F(ScriptLibFrameTest, PlantCommandsFromEveryPathNeedActionRightAndArea) {
  // "watch2" may look after area 2 (S) but controls only area 1 (C).
  const TestUser watch2{"watch2", "w2-Pass6"};
  const std::string kvuser = RuntimeRoot::Program("kvuser");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"role", "add", "watch2", "2"},
           {"role", "privileges", "watch2", "operator"},
           {"role", "areas", "watch2", "S", "1,2"},
           {"role", "areas", "watch2", "C", "1"}}) {
    ToolRun run = RunProgram(kvuser, args);
    ASSERT_EQ(0, run.exitCode) << run.out;
  }
  ToolRun added = RunProgram(kvuser, {"user", "add", watch2.name, "watch2"}, std::string(watch2.password) + "\n");
  ASSERT_EQ(0, added.exitCode) << added.out;
  ASSERT_NE(0, RBAC_Initialize());
  // DEV0005 of area 2 makes the area-1 group SS01_AC span two areas; LINE1 spans both stations.
  LoadModelRows("TB1004_DEVICE", u8"F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1001_CONCODE,F1010_APPSYSID,"
                                 u8"F1060_VGID,F1000_AOJ\nDEV0005,X,SS01_AC,SS01_AC,1,1,2\n");
  StartWithWindow(kDispatcher);
  // This process plays the front end: it holds the set-point buffer the command service feeds.
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);

  auto script = [this](const char* text, bool asOperator) { return [=](const TestUser&) { Run(text, asOperator); }; };
  auto service = [](std::function<int(CScdCsi&, const char*)> send) {
    return [=](const TestUser& user) {
      CScdCsi csi;  // as the command-line tool sends: the account proven by its password
      ASSERT_EQ(1, csi.SetCredentials(user.name, user.password));
      send(csi, user.name);
    };
  };
  auto group = service([](CScdCsi& c, const char* u) { return c.SetGroupMode(u, "SS01_AC", 2); });
  auto train = service([](CScdCsi& c, const char* u) { return c.TrainControl(u, "SS01_AC", 0, 0); });
  auto station = service([](CScdCsi& c, const char* u) { return c.SubstControl(u, "LINE1", 20); });
  struct Row {
    const TestUser* user;
    const char* path;
    const char* object;
    std::function<void(const TestUser&)> act;
    bool allowed;
    bool service = false;    // a command of the command service, answered and logged by it
    int rtu = 0, point = 0;  // the set point the front end receives when allowed (a virtual point's)
  };
  const Row rows[] = {
      {&kDispatcher, "setvdval, operator action", "VP0004", script("setvdval('VP0004', 1)", true), true, true, 2, 4},
      {&kDispatcher, "setvdval, display logic", "VP0004", script("setvdval('VP0004', 1)", false), false},
      {&kMaint, "setvdval, no operator privilege", "VP0004", script("setvdval('VP0004', 1)", true), false},
      {&watch2, "setvdval, S but not C", "VP0004", script("setvdval('VP0004', 1)", true), false},
      {&kArea1, "setvdval, outside the area", "VP0004", script("setvdval('VP0004', 1)", true), false},
      {&kArea1, "setvdval, inside the area", "VP0001", script("setvdval('VP0001', 1)", true), true, true, 2, 1},
      {&kDispatcher, "display logic write", "VP0004",
       [](const TestUser&) { wardeck::script::PutValue("DIGITAL_VP", "VP0004", "Value", 1.0f); }, false},
      {&kArea1, "group mode", "SS01_AC", group, false, true},
      {&kDispatcher, "group mode", "SS01_AC", group, true, true},
      {&kArea1, "sequence", "SS01_AC", train, false, true},
      {&kDispatcher, "sequence", "SS01_AC", train, true, true},
      {&kArea1, "station", "LINE1", station, false, true},
      {&kDispatcher, "station", "LINE1", station, true, true},
  };
  CRdbWriter& writer = *frame_->Writer();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.user->name) + " / " + row.path + " / " + row.object);
    SwitchUser(*row.user);
    Reset();
    const std::string digital = RealtimeFields::Dump("digital"), virtuals = RealtimeFields::Dump("digital_vp"),
                      analog = RealtimeFields::Dump("analog");
    const size_t before = Sent().size();

    row.act(*row.user);
    compat::PumpPendingMessages();
    // Two whole cycles of the writer: anything queued has gone out.
    ASSERT_TRUE(writer.WaitForCycles(writer.CycleCount() + 1, kPatientWaitMs));
    std::vector<std::vector<int>> setPoints;
    WORD rtu = 0, point = 0;
    BYTE value = 0;
    while (frontEnd->GetAYx(&rtu, &point, &value) != 0) setPoints.push_back({rtu, point, value});

    const bool serviceRow = row.service;
    std::vector<fennick::CommandLogEntry> sent = SentWhen(before + (serviceRow && row.allowed ? 1 : 0));
    if (row.allowed && row.rtu != 0) {
      // Carried out by the command service, then taken from the front end's buffer.
      while (frontEnd->GetAYx(&rtu, &point, &value) != 0) setPoints.push_back({rtu, point, value});
      EXPECT_EQ((std::vector<std::vector<int>>{{row.rtu, row.point, 1}}), setPoints);
    } else {
      EXPECT_TRUE(setPoints.empty());
    }
    if (row.allowed) {
      ASSERT_EQ(before + 1, sent.size());
      EXPECT_EQ(row.object, sent.back().object);
      EXPECT_EQ(0u, sent.back().outcome.find("成功")) << sent.back().outcome;
      continue;
    }
    EXPECT_EQ(digital, RealtimeFields::Dump("digital"));
    EXPECT_EQ(virtuals, RealtimeFields::Dump("digital_vp"));
    EXPECT_EQ(analog, RealtimeFields::Dump("analog"));
    for (size_t i = before; i < sent.size(); ++i) EXPECT_EQ(0u, sent[i].outcome.find("拒绝")) << sent[i].outcome;
    if (!serviceRow) {
      EXPECT_EQ(before, sent.size());
      const std::vector<std::string> lines = wardeck::host::RecentLines();
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(std::string::npos, lines.back().find("拒绝")) << lines.back();
    }
  }
  CDataWrapperFT::ReleaseInstance();
}

// A virtual point of a device tagged 检修 (the sample's tag on DEV0002): setvdval asks the tag's
// question first, beside the click with No the default, and sends nothing unless answered Yes; the
// point's interlock is run as a control's. The control: a point of an untagged device goes unasked.
TEST_F(ScriptLibFrameTest, AVirtualPointOfATaggedDeviceIsAskedAboutFirst) {
  StartWithWindow(kDispatcher);
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);
  struct Case {
    const char* script;
    int answer;  // to the tag question; 0: none asked
    std::vector<std::vector<int>> setPoints;
    const char* logged;  // the gate's line
  };
  const Case cases[] = {
      {"setvdval('VP0002', 1)", IDNO, {}, "取消"},
      {"setvdval('VP0002', 1)", IDYES, {{2, 2, 1}}, "发送"},
      {"setvdval('VP0001', 1)", 0, {{2, 1, 1}}, "发送"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.answer));
    Reset();
    if (c.answer != 0) compat::modal::QueueAnswer(c.answer);
    const size_t before = Sent().size();
    EXPECT_EQ(0, Run(c.script));
    compat::PumpPendingMessages();
    // A write sent is carried out by the command service, logged, and then in the front end's buffer.
    SentWhen(before + (c.setPoints.empty() ? 0 : 1));
    std::vector<std::vector<int>> setPoints;
    WORD rtu = 0, point = 0;
    BYTE value = 0;
    while (frontEnd->GetAYx(&rtu, &point, &value) != 0) setPoints.push_back({rtu, point, value});
    EXPECT_EQ(c.setPoints, setPoints);
    const auto shown = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(c.answer != 0 ? 1u : 0u, shown.size());
    if (c.answer != 0) {
      EXPECT_EQ("设备“2#进线开关”挂有标志牌：检修。\n确定要对该设备进行控制吗？", shown[0].text);
      EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2), shown[0].type);
    }
    const std::vector<std::string> lines = wardeck::host::RecentLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::string::npos, lines.back().find(c.logged)) << lines.back();
  }
  // The sample's VP0001 is not written while the 1# incoming bay is in local control: the control
  // rule says so before its interlock (which would refuse too) is run.
  RealtimeFields::SetLong("digital", "YX0002", "Value", 1);
  Reset();
  const size_t before = Sent().size();
  EXPECT_EQ(0, Run("setvdval('VP0001', 1)"));
  // Refused by the gate (its refusal logged as the user's), never sent to the service.
  const auto sent = Sent();
  ASSERT_EQ(before + 1, sent.size());
  EXPECT_EQ("拒绝: 处于就地控制状态，禁止操作！", sent.back().outcome);
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(0, frontEnd->GetAYx(&rtu, &point, &value)) << "sent to " << rtu << "/" << point;
  EXPECT_NE(std::string::npos, Tip().find("处于就地控制状态，禁止操作！")) << Tip();
  RealtimeFields::SetLong("digital", "YX0002", "Value", 0);
  CDataWrapperFT::ReleaseInstance();
}

// A virtual point's write goes to the command service, which runs its interlock again when the write
// falls due: with the plant changed between the click and then, nothing reaches the front end and
// the command log says why. With no front end running, the write is refused at once, said in the
// tip at the click, and logged by the gate and in the command log.
TEST_F(ScriptLibFrameTest, AVirtualPointWriteIsCheckedWhenCarriedOutAndOneNobodyTakesIsSaid) {
  StartWithWindow(kDispatcher);
  // The sample's interlock of 1# incoming's virtual position: refused while its bay is local.
  RealtimeFields::SetLong("digital", "YX0002", "Value", 0);

  CDataWrapperFT::ReleaseInstance();
  Reset();
  size_t before = Sent().size();
  EXPECT_EQ(0, Run("setvdval('VP0001', 1)"));
  compat::PumpPendingMessages();
  EXPECT_NE(std::string::npos, Tip().find("VP0001 前置机未运行，虚遥信值无人送出")) << Tip();
  std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("拒绝")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("前置机未运行")) << lines[0];
  std::vector<fennick::CommandLogEntry> sent = SentWhen(before + 1);
  ASSERT_EQ(before + 1, sent.size());
  EXPECT_EQ("虚遥信设值", sent.back().command);
  EXPECT_EQ("拒绝: 前置机未运行，虚遥信值无人送出", sent.back().outcome);

  // A front end, and a delay in which this test switches 1# incoming's bay to local, in the carry
  // turn, before the write falls due.
  CDataWrapperFT* frontEnd = CDataWrapperFT::CreateInstance();
  ASSERT_NE(nullptr, frontEnd);
  root_.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=1000\n");
  Reset();
  before = Sent().size();
  EXPECT_EQ(0, Run("setvdval('VP0001', 1)"));
  fennick::CarryPlace meanwhile(fennick::CarryClock::now());
  std::string why;
  ASSERT_TRUE(fennick::RunInCarryTurn(
      meanwhile, fennick::kCarryWriteBound, [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 1); }, &why));
  lines = wardeck::host::RecentLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("发送")) << lines[0];
  sent = SentWhen(before + 1);
  ASSERT_EQ(before + 1, sent.size());
  EXPECT_EQ("VP0001", sent.back().object);
  // What stops it at the click stops it when carried out: local control, the first the rule asks.
  EXPECT_EQ("拒绝: 处于就地控制状态，禁止操作！", sent.back().outcome);
  WORD rtu = 0, point = 0;
  BYTE value = 0;
  EXPECT_EQ(0, frontEnd->GetAYx(&rtu, &point, &value)) << "sent to " << rtu << "/" << point;
  CDataWrapperFT::ReleaseInstance();
}

// Refused, said in the tip at the click in words naming what is missing, and logged once with them.
TEST_F(ScriptLibFrameTest, PlantCommandsWithoutAnAreaAreRefused) {
  StartWithWindow(kDispatcher);
  // trainctrl takes the running object's device or point; modectrl the devices of the group.
  const struct {
    const char* script;
    const char* words;
  } cases[] = {{"trainctrl('SEQ7')", "对象没有设备代码和遥信代码，无法确定权限区域，禁止序列控制"},
               {"modectrl('NOGROUP', 1)", "组NOGROUP中没有设备，无法确定权限区域，禁止设置运行方式"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Reset();
    CGWndTestPeer::ScriptObject(*wnd_) = nullptr;
    const size_t before = Sent().size();
    EXPECT_EQ(0, Run(c.script));
    const std::vector<std::string> lines = wardeck::host::RecentLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("拒绝")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find(std::string("原因=") + c.words)) << lines[0];
    EXPECT_EQ(c.words, Tip());
    EXPECT_EQ(before, SentWhen(before).size());
  }
}

TEST_F(ScriptLibFrameTest, ConfirmationsAskTheModelAndSetVariableZero) {
  StartWithWindow(kDispatcher);
  struct Case {
    const char* script;
    int answer;        // queued; 0: none queued
    int variable;      // integer variable 0 afterwards (7 before)
    bool sent;
    const char* box;   // the text asked, or null for no box
  };
  const Case cases[] = {
      {"yk2('NOPE', '合闸', 1)", 0, 7, false, nullptr},  // no row: nothing asked, nothing set
      {"yk2('YX0007', '合闸', 1)", IDNO, 0, false, "是否执行 西站变电所 合闸?"},
      {"yk2('YX0007', '合闸', 1)", IDYES, 1, true, "是否执行 西站变电所 合闸?"},
      {"yt2('YC0008', '设定', 50)", IDYES, 1, true, "是否执行 西站变电所 设定?"},
      {"yk0('YX0007', '确定吗', 1)", IDNO, 0, false, "确定吗"},
      {"setdval0('YX0012', '置数', 1)", IDNO, 7, false, "置数"},
      {"yk2('YX0007', '合闸')", IDYES, 7, false, nullptr},  // too few arguments
      {"yk2(\"NOPE' or '1'='1\", '合闸', 1)", IDYES, 7, false, nullptr},  // the code is a value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Reset();
    frame_->HostRegistries()->SetVarInt(0, 7);
    if (c.answer != 0) compat::modal::QueueAnswer(c.answer);
    const size_t before = Sent().size();
    EXPECT_EQ(0, Run(c.script));
    EXPECT_EQ(c.variable, frame_->HostRegistries()->GetVarInt(0));
    EXPECT_EQ(before + (c.sent ? 1 : 0), SentWhen(before + (c.sent ? 1 : 0)).size());
    const auto shown = compat::modal::ShownMessageBoxes();
    if (c.box == nullptr) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(1u, shown.size());
      EXPECT_EQ(c.box, shown[0].text);
      EXPECT_EQ("控制二次确认", shown[0].caption);
      // No is the default: Enter sends nothing.
      EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2), shown[0].type);
    }
  }
}

// A set point the command service refuses at once (beyond what it takes, though nothing the control
// rule asks stops it): logged by the gate as refused with the service's words and said in the tip at
// the click, never logged as sent.
TEST_F(ScriptLibFrameTest, ASetPointTheServiceRefusesAtOnceIsSaidAndLoggedAsRefused) {
  StartWithWindow(kDispatcher);
  Reset();
  frame_->ShowTipAt("-", nullptr);
  EXPECT_EQ(0, Run("yt('YC0007', 5000000000)"));
  const std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("拒绝")) << lines[0];
  EXPECT_NE(std::string::npos, lines[0].find("原因=设定值超出范围")) << lines[0];
  EXPECT_NE(std::string::npos, Tip().find("YC0007 设定值超出范围")) << Tip();
}

// The confirmation is a safety box like every other: it has its close box, and Escape, the close
// box and Alt+F4 each end it with No, sending nothing (an answer queued after them would send).
TEST_F(ScriptLibFrameTest, TheConfirmationClosesOnEscapeAndItsCloseBoxSendingNothing) {
  StartWithWindow(kDispatcher);
  struct Way {
    const char* name;
    std::function<void(HWND)> close;
  };
  const Way ways[] = {
      {"Escape", [](HWND) { compat::input::PressKey(VK_ESCAPE); }},
      {"close box", [](HWND box) { ::SendMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Alt+F4", [](HWND box) { ::SendMessage(box, WM_SYSKEYDOWN, VK_F4, 0); }},
  };
  for (const char* script : {"yk0('YX0007', '确定吗', 1)", "yk2('YX0007', '合闸', 1)"}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(script) + " " + way.name);
      Reset();
      bool closable = false;
      compat::modal::QueueAction([&](HWND box) {
        closable = box != nullptr && (::GetWindowLongPtr(box, GWL_STYLE) & WS_SYSMENU) != 0;
        way.close(box);
      });
      compat::modal::QueueAnswer(IDYES);
      const size_t before = Sent().size();
      EXPECT_EQ(0, Run(script));
      EXPECT_TRUE(closable) << "the box has no close box";
      EXPECT_EQ(1u, compat::modal::PendingAnswers()) << "the box waited for the next answer";
      compat::modal::ClearAnswers();
      EXPECT_EQ(before, Sent().size()) << "sent";
      const auto shown = compat::modal::ShownMessageBoxes();
      ASSERT_EQ(1u, shown.size());
      EXPECT_EQ("控制二次确认", shown[0].caption);
      EXPECT_EQ(IDNO, shown[0].result);
      EXPECT_EQ(0, frame_->HostRegistries()->GetVarInt(0)) << "the script was not told no";
    }
  }
}

TEST_F(ScriptLibFrameTest, ControlModesRepliesAndCodesThatLookLikeFormats) {
  StartWithWindow(kDispatcher);
  // Replies go to one queue of the process: empty it of earlier tests' replies.
  char* record = nullptr;
  int length = 0;
  while (frame_->CommandService()->ScadaReply("", &record, &length) != 0) {
  }
  struct Case {
    const char* script;
    const char* type;
  };
  const Case cases[] = {{"yk('YX0007', 1, 0)", "类型4"}, {"yk('YX0007', 0, 1)", "类型5"}, {"yk('YX0007', 1)", "类型5"},
                        {"yt('YC0008', 50, 0)", "类型4"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.script);
    Reset();
    EXPECT_EQ(0, Run(c.script));
    const auto lines = wardeck::host::RecentLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(c.type)) << lines[0];
    if (i != 0) continue;
    // The first yk's reply, taken before a later yk is refused (its point's control pending) in a
    // box: a box's loop runs the frame's duties, whose control panel takes the replies from the
    // same queue. Messages are not pumped meanwhile.
    WaitUntil([&] { return Run("p, r = getctrlresult() assert(p ~= nil)") == 0; });
    EXPECT_EQ(0, Run("assert(p == 'YX0007' and r == 'OK', tostring(p) .. ' ' .. tostring(r))"));
  }

  // A code holding format directives reaches the log as written.
  Reset();
  EXPECT_EQ(0, Run("yk('YX%s%n%d', 1)"));
  EXPECT_NE(std::string::npos, Log().find("YX%s%n%d")) << Log();
}

TEST_F(ScriptLibFrameTest, DisplayVariablesStayWithinTheirBounds) {
  StartWithWindow(kDispatcher);
  const char* checks[] = {
      "setvdataint(5, 9.6) assert(getvdataint(5) == 10)",
      "setvdataint(2048, 1) assert(getvdataint(2048) == -1) assert(getvdataint(-1) == -1)",
      "setvdatastr(2047, 'abc') assert(getvdatastr(2047) == 'abc')",
      "setvdatastr(2048, 'x') assert(getvdatastr(2048) == 'Overflow') assert(getvdatastr(-5) == 'Overflow')",
      "assert(select('#', getvdataint()) == 0) assert(select('#', setvdataint(1)) == 0)",
      "assert(type(getcurtime()) == 'number') assert(type(getaojname()) == 'string')",
      "printlog('%s%n 日志')",
  };
  for (const char* text : checks) {
    SCOPED_TRACE(text);
    EXPECT_EQ(0, Run(text));
  }
  EXPECT_NE(std::string::npos, Log().find(u8"%s%n 日志")) << Log();

  // The variables are shared by every display's scripts, though their Lua globals are not.
  CGWnd* other = view_->CreateDisplayWnd();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(0, Run("setvdataint(7, 77) setvdatastr(7, 'shared') mine = 1"));
  EXPECT_EQ(0, view_->GetScriptRunner().RunScript(
                   "assert(getvdataint(7) == 77 and getvdatastr(7) == 'shared' and mine == nil)", other, FALSE));
  // A script's line breaks cannot forge a line of the log.
  EXPECT_EQ(0, Run("printlog('ok\\n2026-01-01 00:00:00.000 [8.2.1] FORGED')"));
  EXPECT_NE(std::string::npos, Log().find("ok\\n2026-01-01 00:00:00.000 [8.2.1] FORGED\n")) << Log();
  EXPECT_EQ(std::string::npos, Log().find("\n2026-01-01 00:00:00.000 [8.2.1] FORGED"));
}

TEST_F(ScriptLibFrameTest, StationServiceRecordsReachTheRtuService) {
  // A port of this test's own for the service.
  const int port = 29000 + static_cast<int>(::getpid() % 1000);
  char host[64] = {};
  get_host_name(host);
  root_.WriteFile("cfg/nethost.ini", "[全局定义]\n主机个数=1\n请求端口=" + std::to_string(port + 1000) + "\n[主机1]\n名称=" +
                                         host + "\n节点号=1\n地址=127.0.0.1\n角色=SCADA,FES,MMI,RTU\n"
                                         "[服务端口]\nRTU=" + std::to_string(port) + "\n");
  StartWithWindow(kDispatcher);
  CPipeOpt service;
  service.SetSrvType("RTU");
  PIPE_LABLE source{};
  char* block = nullptr;
  int length = 0;
  service.SRequest(&source, block, length, 10);  // starts listening

  char role[256] = {};
  RBAC_GetUserRoleDescription(nullptr, nullptr, nullptr, role);
  int32_t level[2] = {};
  RBAC_GetRolePLevel(role, level);

  std::string longText;
  for (int i = 0; i < 150; ++i) longText += "站";
  struct Case {
    std::string script;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
      {"cctv(7, 2, 300, '东门', '北', 1, 2, 3, 4, 5, 6)",
       wardeck::script::BuildCctvRecord({7, 2, 300, 0, 0, 1, 2, 3, 4, 5, 6}, "东门", "北", 11, level[1])},
      {"pa(5, 6, 16909060, 168496141, 4660, 9)", wardeck::script::BuildPaRecord({5, 6, 16909060, 168496141, 4660, 9})},
      {"pis(2, 99, 7, 8, '" + longText + "')", wardeck::script::BuildPisRecord({2, 99, 7, 8}, longText.c_str())},
      {"screen(3, 4, 5.6)", wardeck::script::BuildScreenRecord({3, 4, 6})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(0, Run(c.script));
    ASSERT_NE(0, service.SRequest(&source, block, length, 10000));
    EXPECT_EQ(c.expected, std::vector<uint8_t>(block, block + length));
    EXPECT_STREQ(kDispatcher.name, source.User);
  }
  // Not plant commands: logged as such, with no right check.
  EXPECT_NE(std::string::npos, Log().find(u8"脚本 screen: 站内服务请求 520 字节 (不是控制命令)")) << Log();
  // The level is the role's, at byte 17 of the camera record.
  EXPECT_EQ(static_cast<uint8_t>(level[1]), wardeck::script::BuildCctvRecord({}, "", "", 4, level[1])[17]);
  // Too few arguments send nothing.
  EXPECT_EQ(0, Run("cctv(1, 2, 3) pa(1, 2, 3, 4, 5) pis(1, 2, 3, 4) screen(1, 2)"));
  EXPECT_EQ(0, service.SRequest(&source, block, length, 200));
}

TEST_F(ScriptLibFrameTest, AQueuedScriptAsksOnTheFramesThreadWhichKeepsRunningScripts) {
  StartWithWindow(kDispatcher);
  Reset();
  frame_->HostRegistries()->SetVarInt(3, 0);
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id askedOn;
  HWND owner = nullptr;
  int syncResult = -1;
  int varDuringBox = -1;
  CScriptRunner& runner = view_->GetScriptRunner();
  compat::modal::QueueAction([&](HWND box) {
    askedOn = std::this_thread::get_id();
    owner = ::GetWindow(box, GW_OWNER);
    // News or a click while the box waits: the worker's script holds the state and waits for
    // this thread, so the synchronous script goes behind it instead of waiting for ever.
    syncResult = runner.RunScript("setvdataint(3, getvdataint(3) + 42)", wnd_, FALSE);
    varDuringBox = frame_->HostRegistries()->GetVarInt(3);
  });
  compat::modal::QueueAnswer(IDYES);
  const size_t before = Sent().size();
  {
    wardeck::script::OperatorActionScope click(wnd_);
    EXPECT_EQ(0, runner.RunScript("yk0('YX0007', '合闸?', 1)", wnd_, TRUE));
  }
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return Sent().size() > before; }, 20000));
  EXPECT_EQ(ui, askedOn);
  EXPECT_EQ(frame_->GetSafeHwnd(), owner);
  ASSERT_EQ(1u, compat::modal::ShownMessageBoxes().size());
  EXPECT_EQ("合闸?", compat::modal::ShownMessageBoxes()[0].text);
  EXPECT_EQ(0, syncResult);
  EXPECT_EQ(0, varDuringBox);
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return frame_->HostRegistries()->GetVarInt(3) == 42; }, 20000));
}

TEST_F(ScriptLibFrameTest, ABoxAskedWhileAnotherWaitsLeavesNoPlacingBehind) {
  StartWithWindow(kDispatcher);
  Reset();
  // A script run from the first box's message loop asks again; both are answered Yes. Two points:
  // the inner control, pending when the outer is sent, would refuse a second of its own point.
  compat::modal::QueueAction([&](HWND) { EXPECT_EQ(0, Run("yk0('YX0007', '内层?', 0)")); });
  compat::modal::QueueAnswer(IDYES);
  compat::modal::QueueAnswer(IDYES);
  const size_t before = Sent().size();
  EXPECT_EQ(0, Run("yk0('YX0006', '外层?', 1)"));
  EXPECT_EQ(before + 2, SentWhen(before + 2).size());
  ASSERT_EQ(2u, compat::modal::ShownMessageBoxes().size());
  // No placing hook is left: a window activated later stays where it was put.
  HWND later = ::CreateWindowEx(0, "STATIC", "", WS_POPUP, 3, 4, 50, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, later);
  ::ShowWindow(later, SW_SHOW);
  ::SetActiveWindow(later);
  RECT rect{};
  ::GetWindowRect(later, &rect);
  EXPECT_EQ(3, rect.left);
  EXPECT_EQ(4, rect.top);
  ::DestroyWindow(later);
}

}  // namespace
