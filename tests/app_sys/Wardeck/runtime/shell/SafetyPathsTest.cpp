// The dispatcher's safety paths on the real runtime on two monitors, told from the pictures of the
// monitors and from the command log read after each run: the sample's interlock of 2# incoming
// (closing refused while the 1# incoming breaker and the coupler are closed) on the hot-link and
// display-script paths, met once the 1# incoming breaker opens; the tag hung on 2# incoming asked
// about before a control and asked no more once taken off; Enter on every safety question sending
// nothing; what the protection relay's menu, the
// accident recall and the recall start open, beside the object clicked on either monitor; home,
// back and forward over the displays gone to, with a word at the ends; a station command saying
// what it did.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ClickPictures.h"
#include "CommandLogLines.h"
#include "RunProgram.h"
#include "RuntimeRoot.h"
#include "ScreenKeysRoot.h"
#include "RealtimeFields.h"
#include "TerminalProgram.h"
#include "WardeckProcess.h"
#include "graph/HotLink.h"
#include "graph/RectObj.h"
#include "graph/StatusObj.h"

// A namespace of its own: the unity build puts this file beside the other click tests.
namespace safety_paths {

using namespace screenkeys;
using clickpictures::Area;
using clickpictures::ChangedArea;
using clickpictures::ClickPoint;
using clickpictures::ExpectBeside;
using clickpictures::OnMonitor;
using clickpictures::Placed;

// Hot link 4: close 2# incoming (YX0003 to 1).
constexpr Placed kCloseByLink{{100, 100, 160, 160}, RGB(200, 0, 200)};
// A click script that closes it: yk('YX0003', 1).
constexpr Placed kCloseByScript{{300, 100, 360, 160}, RGB(200, 100, 0)};
// Click scripts that write the virtual position of 2# incoming, setvdval('VP0002', 1), and that
// close it after a confirmation of their own, yk0('YX0003', ...).
constexpr Placed kVirtualByScript{{300, 300, 360, 360}, RGB(100, 200, 0)};
constexpr Placed kConfirmedByScript{{500, 300, 560, 360}, RGB(0, 100, 200)};
// Hot link 4: open the 1# incoming breaker (YX0001 to 0, a supervised point: confirmed first).
constexpr Placed kOpenIncoming{{500, 100, 560, 160}, RGB(120, 120, 250)};
// The rectifier's protection relay PD0001 of "protdev", near the top: what it opens goes right of it.
constexpr Placed kRelay{{100, 700, 140, 740}, RGB(250, 120, 120)};
// Hot link 9: stop the flashing of the station SS01.
constexpr Placed kStationFlash{{800, 100, 900, 140}, RGB(0, 200, 0)};
// Hot links 4 that close the coupler (YX0005) and the 1# incoming breaker (YX0001): with the other
// two of the three breakers closed, each is refused by its own interlock.
constexpr Placed kCloseCoupler{{100, 500, 160, 560}, RGB(60, 160, 60)};
constexpr Placed kCloseIncoming1{{300, 500, 360, 560}, RGB(160, 60, 60)};
// Click scripts of plant commands without an area: trainctrl on a plain box (no device, no point)
// and modectrl of a group the model lacks.
constexpr Placed kTrainByScript{{100, 300, 160, 360}, RGB(60, 60, 160)};
constexpr Placed kModeByScript{{700, 300, 760, 360}, RGB(160, 160, 60)};
// Hot link 9: stop the flashing of the station SS03, whose one point the real-time database lacks:
// the command service refuses it.
constexpr Placed kStationRefused{{700, 100, 760, 160}, RGB(60, 160, 160)};
// The box that tells S0 and S1 apart, clear of what the relay opens.
constexpr RECT kScreenMark{900, 300, 1000, 400};
// Hot link 1: go to S2.
constexpr Placed kLink{{1000, 600, 1100, 680}, RGB(0, 200, 200)};
// Points of the page where no object lies (S2's box too stops short of them), as tiny objects: a
// word said at one comes up just below it, where the next right click must not fall.
constexpr Placed kBackground{{1108, 788, 1112, 792}, RGB(0, 0, 0)};
constexpr Placed kBackground2{{1108, 648, 1112, 652}, RGB(0, 0, 0)};
constexpr Placed kBackground3{{1108, 498, 1112, 502}, RGB(0, 0, 0)};

bool WriteSafetyDisplay(const RuntimeRoot& root, const std::string& name, COLORREF screen) {
  return WriteBoxDisplay(
      root, name,
      {{Area(kScreenMark), screen},
       {Area(kCloseByLink.rect), kCloseByLink.box},
       {Area(kCloseByScript.rect), kCloseByScript.box},
       {Area(kVirtualByScript.rect), kVirtualByScript.box},
       {Area(kConfirmedByScript.rect), kConfirmedByScript.box},
       {Area(kOpenIncoming.rect), kOpenIncoming.box},
       {Area(kRelay.rect), kRelay.box},
       {Area(kStationFlash.rect), kStationFlash.box},
       {Area(kLink.rect), kLink.box},
       {Area(kCloseCoupler.rect), kCloseCoupler.box},
       {Area(kCloseIncoming1.rect), kCloseIncoming1.box},
       {Area(kTrainByScript.rect), kTrainByScript.box},
       {Area(kModeByScript.rect), kModeByScript.box},
       {Area(kStationRefused.rect), kStationRefused.box}},
      [](CVGGraph& graph) {
        auto box = [&](const Placed& placed) {
          auto* object = new CRectObj(Area(placed.rect));
          object->GetLineStyle().m_style = PS_NULL;
          object->GetBrushStyle().m_hollowFlag = 1;
          return graph.AddAObject(object) == 1 ? object : nullptr;
        };
        CRectObj* link = box(kCloseByLink);
        CRectObj* script = box(kCloseByScript);
        CRectObj* virtualPoint = box(kVirtualByScript);
        CRectObj* confirmed = box(kConfirmedByScript);
        CRectObj* open = box(kOpenIncoming);
        CRectObj* station = box(kStationFlash);
        CRectObj* go = box(kLink);
        CRectObj* closeCoupler = box(kCloseCoupler);
        CRectObj* closeIncoming1 = box(kCloseIncoming1);
        CRectObj* train = box(kTrainByScript);
        CRectObj* mode = box(kModeByScript);
        CRectObj* refusedStation = box(kStationRefused);
        if (!link || !script || !virtualPoint || !confirmed || !open || !station || !go || !closeCoupler ||
            !closeIncoming1 || !train || !mode || !refusedStation) {
          return false;
        }
        const auto withScript = [](CRectObj* object, const std::string& text) {
          object->SetScriptLen(static_cast<int>(text.size()));
          object->SetScriptData(text.c_str());
        };
        withScript(script, "yk('YX0003', 1)");
        withScript(virtualPoint, "setvdval('VP0002', 1)");
        withScript(confirmed, "yk0('YX0003', '合2#进线?', 1)");
        withScript(train, "trainctrl('SEQ7')");
        withScript(mode, "modectrl('NOGROUP', 1)");
        auto* relay = new CStatusObj(CFRect(Area(kRelay.rect)));
        relay->SetStatusBaseAttr("protdev", "Value", "PD0001");
        return graph.AddAObject(relay) == 1 && graph.AddHotLink(link, 4, "YX0003", "1") != 0 &&
               graph.AddHotLink(open, 4, "YX0001", "0") != 0 && graph.AddHotLink(station, 9, "SS01", "") != 0 &&
               graph.AddHotLink(go, 1, "S2", "") != 0 && graph.AddHotLink(closeCoupler, 4, "YX0005", "1") != 0 &&
               graph.AddHotLink(closeIncoming1, 4, "YX0001", "1") != 0 &&
               graph.AddHotLink(refusedStation, 9, "SS03", "") != 0;
      });
}

// Lines of the command log holding every part.
int Logged(const std::string& log, const std::vector<std::string>& parts) { return CommandLogLinesWith(log, parts); }

class SafetyPathsTest : public clickpictures::TwoMonitorRunTest {
 protected:
  void SetUp() override {
    TwoMonitorRunTest::SetUp();
    ASSERT_TRUE(WriteSafetyDisplay(root_, "S0", kScreenBox[0]));
    ASSERT_TRUE(WriteSafetyDisplay(root_, "S1", kScreenBox[1]));
    // Commands are carried out within a wait of the input script.
    root_.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=20\n");
  }
  // The command tool as the dispatcher at his terminal, "yes" to a tag's question once it asks.
  // The root is this process's KVROOT, and so the tool's.
  static ToolRun Kvscada(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"send", "dispatcher"};
    all.insert(all.end(), args.begin(), args.end());
    TerminalProgram tool(RuntimeRoot::Program("kvscada"), all);
    if (tool.WaitUntilSaid("password: ", 60000)) tool.Type("dp-Pass1\n");
    // Without a question the tool ends, and the wait with it.
    if (tool.WaitUntilSaid("(yes/no)", 60000)) tool.Type("yes\n");
    ToolRun run;
    run.exitCode = tool.Finish(60000);
    run.out = tool.Said();
    return run;
  }
  std::string CommandLog() const { return root_.ReadFile("log/scada_commands.log"); }

};

// Closing 2# incoming while the 1# incoming breaker and the coupler are closed: refused on the hot
// link (its words in a box beside the click, on the second monitor) and on a display script (in the
// tip at the click), logged as the dispatcher's, nothing carried out. The 1# incoming breaker
// opened, the control goes, once the operator answered the question of the tag on 2# incoming (a
// question left unanswered sends nothing). The tag taken off, it goes unasked.
TEST_F(SafetyPathsTest, TheInterlockAndTheTagStopAControlOnEveryPath) {
  const std::string refused = u8"拒绝: 联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线";
  Run("modal shot 1 interlock-link.png\nclick " + ClickPoint(kCloseByLink, 1) + "\nwait 300\n" +
      "click " + ClickPoint(kCloseByScript, 0) + "\nwait 300\nmonitorshot 0 interlock-script.png\n" +
      "answer 1\nclick " + ClickPoint(kOpenIncoming, 0) + "\nwait 1000\n" +
      "modal shot 1 tag-link.png\nclick " + ClickPoint(kCloseByLink, 1) + "\nwait 300\n" +
      "answer 6\nclick " + ClickPoint(kCloseByScript, 0) + "\nwait 1000\n");
  const std::string log = CommandLog();
  SCOPED_TRACE(log);
  EXPECT_EQ(Logged(log, {"\tdispatcher\t", "\tYX0003\t1\t", refused}), 2) << "the hot link's and the script's";
  EXPECT_EQ(Logged(log, {"\tdispatcher\t", "\tYX0001\t0\t", u8"成功"}), 1);
  EXPECT_EQ(Logged(log, {"\tYX0003\t1\t", u8"成功"}), 1) << "the tag's question answered no sent it";
  EXPECT_NE(output_.find(u8"取消: 用户=dispatcher 路径=热点 4"), std::string::npos);
  const compat::PixelSurface before[2] = {Shot("before0.png"), Shot("before1.png")};
  ExpectBeside(before[1], Shot("interlock-link.png"), kCloseByLink, "the hot link's refusal");
  ExpectBeside(before[0], Shot("interlock-script.png"), kCloseByScript, "the script's refusal", false, 1000);
  ExpectBeside(before[1], Shot("tag-link.png"), kCloseByLink, "the tag's question");

  // The tool opens it again and takes the tag off; then the hot link closes it unasked.
  ASSERT_EQ(0, Kvscada({"control", "YX0003", "0"}).exitCode);
  ASSERT_EQ(0, Kvscada({"tagoff", "DEV0002", "1"}).exitCode);
  Run("click " + ClickPoint(kCloseByLink, 1) + "\nwait 1000\n");
  EXPECT_EQ(Logged(CommandLog(), {"\tdispatcher\t", "\tYX0003\t1\t", u8"成功"}), 2) << CommandLog();
}

// With the interlock met and 检修 hung on 2# incoming and on the rectifier's relay, Enter on each
// safety question sends nothing: the hot link's tag question, a display script's (beside the object
// clicked), the question of a script's write of the virtual position, a script's own confirmation,
// the relay reset's tag question. Each control is logged as cancelled, nothing is carried out and
// nothing reaches the front end.
TEST_F(SafetyPathsTest, EnterOnEverySafetyQuestionSendsNothing) {
  ASSERT_EQ(0, Kvscada({"control", "YX0001", "0"}).exitCode);
  ASSERT_EQ(0, Kvscada({"tagon", "DEV0004", "1", "1"}).exitCode);
  const std::string enter = "modal key 0 RETURN\n";
  // The reset dialog (33202) opens right of the relay, centred on it; its 执行 button lies this far
  // from the relay's centre.
  int executeX = 0, executeY = 0;
  ASSERT_EQ(2, std::sscanf(ClickPoint(kRelay, 0).c_str(), "%d %d", &executeX, &executeY));
  executeX += 282;
  executeY += 66;
  Run("modal shot 1 tag-link.png\n" + enter + "click " + ClickPoint(kCloseByLink, 1) + "\nwait 300\n" +
      "modal shot 0 tag-script.png\n" + enter + "click " + ClickPoint(kCloseByScript, 0) + "\nwait 300\n" +
      "modal shot 1 tag-virtual.png\n" + enter + "click " + ClickPoint(kVirtualByScript, 1) + "\nwait 300\n" +
      "modal shot 0 confirm-script.png\n" + enter + "click " + ClickPoint(kConfirmedByScript, 0) + "\nwait 1000\n" +
      "answer 33202\nrclick " + ClickPoint(kRelay, 0) + "\nwait 500\nmonitorshot 0 reset.png\n" +
      "modal shot 0 reset-tag.png\n" + enter + "click " + std::to_string(executeX) + " " + std::to_string(executeY) +
      "\nwait 500\n");
  const std::string log = CommandLog();
  SCOPED_TRACE(log);
  EXPECT_EQ(Logged(log, {"\tYX0003\t"}), 0) << "a question answered by Enter sent a control";
  EXPECT_EQ(Logged(log, {u8"保护复归", "\tDEV0004\t"}), 0) << "the relay's reset went";
  for (const char* path : {u8"取消: 用户=dispatcher 路径=热点 4", u8"取消: 用户=dispatcher 路径=脚本 yk ",
                           u8"取消: 用户=dispatcher 路径=脚本 setvdval "}) {
    EXPECT_NE(output_.find(path), std::string::npos) << path;
  }
  EXPECT_EQ(output_.find(u8"发送: 用户=dispatcher 路径=脚本"), std::string::npos);
  // The reset dialog opened for the relay clicked, and its tag question declined, each logged once
  // naming the command and the relay.
  EXPECT_NE(output_.find(u8"打开: 用户=dispatcher 路径=33202 保护复归 功能=保护对话框 表=- 代码=DEV0004 "), std::string::npos)
      << output_;
  const std::string resetDeclined =
      u8"取消: 用户=dispatcher 路径=控制对话框 保护复归 功能=保护事件 表=- 代码=DEV0004 值=- 原因=挂牌设备的控制未经确认";
  const size_t declinedAt = output_.find(resetDeclined);
  EXPECT_NE(declinedAt, std::string::npos) << output_;
  EXPECT_EQ(output_.find(resetDeclined, declinedAt + 1), std::string::npos) << "logged twice";
  EXPECT_EQ(Logged(log, {"\tVP0002\t"}), 0) << "the virtual position went to the command service";
  const compat::PixelSurface before[2] = {Shot("before0.png"), Shot("before1.png")};
  ExpectBeside(before[1], Shot("tag-link.png"), kCloseByLink, "the hot link's tag question");
  ExpectBeside(before[0], Shot("tag-script.png"), kCloseByScript, "the script's tag question");
  ExpectBeside(before[1], Shot("tag-virtual.png"), kVirtualByScript, "the virtual position's tag question");
  ExpectBeside(before[0], Shot("confirm-script.png"), kConfirmedByScript, "the script's confirmation");
  ExpectBeside(Shot("reset.png"), Shot("reset-tag.png"), kRelay, "the relay reset's tag question", false, 1000);
}

// A click script's write of the virtual position of 2# incoming while no front end runs to take it
// (1# incoming open, so that interlocks let it through, and the tag's question answered yes): the
// command service refuses it at once, said in the tip beside the object clicked and logged by the
// gate and in the command log, as the dispatcher's.
TEST_F(SafetyPathsTest, AVirtualPositionNoFrontEndTakesIsSaidBesideTheClick) {
  ASSERT_EQ(0, Kvscada({"control", "YX0001", "0"}).exitCode);
  Run("answer 6\nclick " + ClickPoint(kVirtualByScript, 0) + "\nwait 300\nmonitorshot 0 virtual-nobody.png\n");
  const std::string log = CommandLog();
  SCOPED_TRACE(log);
  EXPECT_EQ(Logged(log, {"\tdispatcher\t", u8"\t虚遥信设值\tVP0002\t1\t", u8"拒绝: 前置机未运行，虚遥信值无人送出"}), 1);
  EXPECT_NE(output_.find(u8"拒绝: 用户=dispatcher 路径=脚本 setvdval"), std::string::npos);
  EXPECT_NE(output_.find(u8"前置机未运行，虚遥信值无人送出"), std::string::npos);
  ExpectBeside(Shot("before0.png"), Shot("virtual-nobody.png"), kVirtualByScript, "the refusal", false, 1000);
}

// The three breakers of the incoming supplies never close into the state one of them forbids, from
// whichever side: with both incomers closed, closing the coupler is refused by its interlock; with
// 2# incoming and the coupler closed, closing 1# incoming by its own (2# incoming's side: the test
// above). Each refusal names the state, in a box beside the click, logged once as the operator's.
// And refusals the runtime decides itself come beside their click in words naming what is missing,
// logged once: trainctrl on an object with no device, modectrl of a group without devices, a
// station command the command service refuses (its point lies outside the real-time database).
TEST_F(SafetyPathsTest, EveryBreakerIsRefusedFromItsSideAndEveryRefusalIsSaid) {
  // The station SS03, with a point the real-time database lacks, in area 1.
  root_.WriteFile("ss03-group.csv", "F1001_GROUPCODE,F1001_GROUPDESC,F1001_PARENTGROUPCODE,F1001_GROUPNO\n"
                                    "SS03,SS03,LINE1,5\n");
  root_.WriteFile("ss03-point.csv", "F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,"
                                    "F1001_CONCODE,F1010_APPSYSID,F4009_POINTNO,F4009_AOJ\n"
                                    "YX0099,SS03,,1,SS03,SS03,1,1,1\n");
  for (const auto& [table, file] : {std::pair{"KVMODEL.TB1001_GROUP", "ss03-group.csv"},
                                    std::pair{"KVMODEL.TB4009_DIGPOINT", "ss03-point.csv"}}) {
    const ToolRun load = RunProgram(RuntimeRoot::Program("kvsql"), {"load", table, root_.Join(file)});
    ASSERT_EQ(0, load.exitCode) << load.out;
  }
  struct Side {
    const char* name;
    int incoming1, incoming2, coupler;  // the state the click finds
    const Placed& link;
    const char* point;
    const char* words;
  } sides[] = {
      {"coupler", 1, 1, 0, kCloseCoupler, "YX0005", u8"1#进线与2#进线均在合位，禁止合母联"},
      {"incoming1", 0, 1, 1, kCloseIncoming1, "YX0001", u8"2#进线与母联均在合位，禁止合1#进线"},
  };
  for (const Side& side : sides) {
    SCOPED_TRACE(side.name);
    RealtimeFields::SetLong("digital", "YX0001", "Value", side.incoming1);
    RealtimeFields::SetLong("digital", "YX0003", "Value", side.incoming2);
    RealtimeFields::SetLong("digital", "YX0005", "Value", side.coupler);
    std::string steps = "modal shot 0 " + std::string(side.name) + ".png\nclick " + ClickPoint(side.link, 0) + "\nwait 300\n";
    if (&side == &sides[0]) {
      for (const auto& [name, object] : {std::pair<const char*, const Placed*>{"train", &kTrainByScript},
                                         {"mode", &kModeByScript}, {"station", &kStationRefused}}) {
        steps += "monitorshot 0 " + std::string(name) + "-before.png\nclick " + ClickPoint(*object, 0) +
                 "\nwait 500\nmonitorshot 0 " + name + ".png\n";
      }
    }
    Run(steps);
    const std::string log = CommandLog();
    SCOPED_TRACE(log);
    const std::string refused = std::string(u8"拒绝: 联锁条件不满足，禁止操作：") + side.words;
    EXPECT_EQ(Logged(log, {"\tdispatcher\t", "\t" + std::string(side.point) + "\t1\t", refused}), 1);
    EXPECT_EQ(Logged(log, {"\t" + std::string(side.point) + "\t1\t"}), 1) << "sent or logged twice";
    ExpectBeside(Shot("before0.png"), Shot(std::string(side.name) + ".png"), side.link, side.words);
    EXPECT_EQ(RealtimeFields::Field("digital", side.point, "Value").value.lVal, 0) << "closed after all";
  }
  // Said beside each click, logged once with the words.
  const struct {
    const char* name;
    const Placed& object;
    const char* line;
  } said[] = {
      {"train", kTrainByScript, u8"原因=对象没有设备代码和遥信代码，无法确定权限区域，禁止序列控制"},
      {"mode", kModeByScript, u8"原因=组NOGROUP中没有设备，无法确定权限区域，禁止设置运行方式"},
      {"station", kStationRefused, u8"路径=热点 9 功能=SubstControl 表=- 代码=SS03 值=1 原因=厂站中没有实时库中的点"},
  };
  for (const auto& s : said) {
    SCOPED_TRACE(s.name);
    ExpectBeside(Shot(std::string(s.name) + "-before.png"), Shot(std::string(s.name) + ".png"), s.object, s.name,
                 false, 1000);
    const size_t at = output_.find(s.line);
    ASSERT_NE(at, std::string::npos) << output_;
    EXPECT_EQ(output_.find(s.line, at + 1), std::string::npos) << "logged twice";
  }
  EXPECT_EQ(output_.find("no area"), std::string::npos) << output_;
  EXPECT_EQ(Logged(CommandLog(), {"\tSS03\t", u8"拒绝: 厂站中没有实时库中的点"}), 1) << CommandLog();
}

// What the relay's menu, the accident recall and the recall start open comes up beside what was
// clicked, on each monitor; home, back and forward walk the displays gone to on the monitor
// clicked, saying so at the ends, and leave the other monitor as it was; a station command says
// what it did.
TEST_F(SafetyPathsTest, WindowsBesideTheClickHistoryStepsAndAStationCommandsWord) {
  // Each window is told from a picture of its monitor just before it was asked for.
  const auto before = [](int monitor, const std::string& name) {
    return "monitorshot " + std::to_string(monitor) + " " + name + "-before.png\n";
  };
  // The history of monitor 0: S0, then S2 gone to by its link; home, back at the start, forward,
  // forward at the end; the other monitor stays as it was.
  const std::string background = ClickPoint(kBackground, 0), background2 = ClickPoint(kBackground2, 0),
                    background3 = ClickPoint(kBackground3, 0);
  std::string steps = "monitorshot 1 other.png\nclick " + ClickPoint(kLink, 0) + "\nwait 500\nmonitorshot 0 went.png\n" +
                      "answer 32795\nrclick " + background2 + "\nwait 500\nmonitorshot 0 home.png\n" +
                      "monitorshot 1 home-other.png\nanswer 32796\nrclick " + background +
                      "\nwait 300\nmonitorshot 0 first.png\nanswer 32797\nrclick " + background2 +
                      "\nwait 500\nmonitorshot 0 forward.png\nanswer 32797\nrclick " + background3 +
                      "\nwait 300\nmonitorshot 0 last.png\nanswer 32795\nrclick " + background2 + "\nwait 500\n";
  steps += before(0, "station") + "click " + ClickPoint(kStationFlash, 0) + "\nwait 500\nmonitorshot 0 station.png\n";
  // The windows of a click, each later one on top of those before.
  steps += before(1, "relay1") + "answer 33203\nrclick " + ClickPoint(kRelay, 1) + "\nwait 500\nmonitorshot 1 relay1.png\n";
  for (int monitor : {0, 1}) {
    const std::string m = std::to_string(monitor);
    steps += before(monitor, "data" + m) + "answer 33243\nrclick " + ClickPoint(kRelay, monitor) +
             "\nwait 500\nmonitorshot " + m + " data" + m + ".png\n";
  }
  // The next right click lands where this one did: it waits out the double-click time, or a fast
  // build takes the two for a double click, which opens no menu.
  steps += before(1, "recall1") + "answer 32878\nmodal shot 1 recall1.png\nmodal press 1\nrclick " +
           ClickPoint(kBackground, 1) + "\nwait " + std::to_string(GetDoubleClickTime() + 200) + "\n";
  steps += before(1, "pdr1") + "answer 32866\nmodal shot 1 pdr1.png\nanswer 2\nrclick " + ClickPoint(kBackground, 1) +
           "\nwait 300\n";
  Run(steps);
  const auto expectBeside = [this](const std::string& name, const Placed& object, const char* what, int least = 5000) {
    ExpectBeside(Shot(name + "-before.png"), Shot(name + ".png"), object, what, false, least);
  };
  expectBeside("data0", kRelay, "device data from monitor 1");
  expectBeside("data1", kRelay, "device data from monitor 2");
  expectBeside("relay1", kRelay, "the relay's device");
  expectBeside("recall1", kBackground, "accident recall");
  expectBeside("pdr1", kBackground, "recall start");

  const auto boxOf = [](const compat::PixelSurface& shot, COLORREF colour) {
    return CountColour([&](int x, int y) { return clickpictures::Colour(shot, x, y); }, 0,
                       RECT{0, 135, 1180, 985}, colour);
  };
  EXPECT_GT(boxOf(Shot("went.png"), kKeyBox), 10000) << "the link did not go to S2";
  const compat::PixelSurface home = Shot("home.png");
  EXPECT_GT(boxOf(home, kScreenBox[0]), 5000) << "home did not bring S0 back";
  EXPECT_EQ(boxOf(home, kKeyBox), 0);
  EXPECT_TRUE(ChangedArea(Shot("other.png"), Shot("home-other.png")).IsRectEmpty()) << "home acted on the other monitor";
  // At the start, back says so beside the click and shows what it showed.
  const compat::PixelSurface first = Shot("first.png");
  EXPECT_GT(boxOf(first, kScreenBox[0]), 5000);
  ExpectBeside(home, first, kBackground, "已是第一幅图", false, 500);
  const compat::PixelSurface forward = Shot("forward.png");
  EXPECT_GT(boxOf(forward, kKeyBox), 10000) << "forward did not go to S2";
  ExpectBeside(forward, Shot("last.png"), kBackground3, "已是最后一幅图", false, 500);
  expectBeside("station", kStationFlash, "厂站SS01的遥信停闪命令已发出", 1000);
  EXPECT_EQ(Logged(CommandLog(), {"\tdispatcher\t", "\tSS01\t1\t", u8"成功"}), 1) << CommandLog();
}

}  // namespace safety_paths
