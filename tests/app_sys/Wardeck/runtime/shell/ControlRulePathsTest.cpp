// The one control rule on the real runtime, as the dispatcher meets it: with the sample's 1#
// incoming in local control (YX0002 = 1), or its breaker YX0001 holding a value entered by hand, a
// control of YX0001 from the handle, a display script, a hot link and the device window is refused
// beside each click in the rule's words, before any question, logged once per click as the
// dispatcher's, and the breaker stays closed. The
// coupler, whose control needs a supervisor, clicked without one's log-in: refused in words beside
// it, and no empty device window is left to hold the displays still, so the next click acts. A
// control of YX0001 pending in the command tool's process stops the runtime's.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClickPictures.h"
#include "CommandLogLines.h"
#include "Fennick/AcceptedControls.h"
#include "Fennick/CarryTurn.h"
#include "Fennick/ControlRule.h"
#include "Fennick/PointStatus.h"
#include "RealtimeFields.h"
#include "RuntimeRoot.h"
#include "ScreenKeysRoot.h"
#include "TerminalProgram.h"
#include "TestProcess.h"
#include "WaitBound.h"
#include "WardeckProcess.h"
#include "graph/HotLink.h"
#include "graph/RectObj.h"
#include "graph/YaokongObj.h"

// A namespace of its own: the unity build puts this file beside the other click tests.
namespace control_rule_paths {

using namespace screenkeys;
using clickpictures::Area;
using clickpictures::ClickPoint;
using clickpictures::ExpectBeside;
using clickpictures::Placed;

// The handle of YX0001 (closed: a click opens it), a click script yk('YX0001', 0), a hot link 4
// YX0001 0.
constexpr Placed kHandle{{100, 100, 160, 160}, RGB(200, 0, 200)};
constexpr Placed kScript{{300, 100, 360, 160}, RGB(200, 100, 0)};
constexpr Placed kLink{{500, 100, 560, 160}, RGB(120, 120, 250)};
// 1# incoming (DEV0001, YX0001), controlled as a point: a click opens its device window's control.
constexpr Placed kBreaker{{300, 400, 340, 440}, RGB(120, 0, 120)};
// The coupler (DEV0003, YX0005), controlled as a point: its control needs a supervisor.
constexpr Placed kCoupler{{100, 400, 140, 440}, RGB(0, 120, 120)};
// A box whose hot link opens S2.
constexpr Placed kGo{{1000, 600, 1100, 680}, RGB(0, 200, 200)};

bool WriteRuleDisplay(const RuntimeRoot& root, const std::string& name) {
  return WriteBoxDisplay(
      root, name,
      {{Area(kHandle.rect), kHandle.box},
       {Area(kScript.rect), kScript.box},
       {Area(kLink.rect), kLink.box},
       {Area(kCoupler.rect), kCoupler.box},
       {Area(kBreaker.rect), kBreaker.box},
       {Area(kGo.rect), kGo.box}},
      [](CVGGraph& graph) {
        auto box = [&](const Placed& placed) {
          auto* object = new CRectObj(Area(placed.rect));
          object->GetLineStyle().m_style = PS_NULL;
          object->GetBrushStyle().m_hollowFlag = 1;
          return graph.AddAObject(object) == 1 ? object : nullptr;
        };
        auto* handle = new CYaokongObj(Area(kHandle.rect));
        handle->SetYKCode("YX0001");
        handle->GetLineStyle().m_style = PS_NULL;
        handle->GetBrushStyle().m_hollowFlag = 1;
        CRectObj* script = box(kScript);
        CRectObj* link = box(kLink);
        CRectObj* go = box(kGo);
        if (graph.AddAObject(handle) != 1 || script == nullptr || link == nullptr || go == nullptr) return false;
        const std::string text = "yk('YX0001', 0)";
        script->SetScriptLen(static_cast<int>(text.size()));
        script->SetScriptData(text.c_str());
        return graph.AddAObject(clickpictures::Breaker(kCoupler.rect, "DEV0003", "YX0005", 1)) == 1 &&
               graph.AddAObject(clickpictures::Breaker(kBreaker.rect, "DEV0001", "YX0001", 1)) == 1 &&
               graph.AddHotLink(link, 4, "YX0001", "0") != 0 && graph.AddHotLink(go, 1, "S2", "") != 0;
      });
}

class ControlRulePathsTest : public clickpictures::TwoMonitorRunTest {
 protected:
  void SetUp() override {
    TwoMonitorRunTest::SetUp();
    ASSERT_TRUE(WriteRuleDisplay(root_, "S0"));
    ASSERT_TRUE(WriteRuleDisplay(root_, "S1"));
    root_.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=20\n");
    // Control dialogs open without a fresh log-in, which would ask first.
    ASSERT_TRUE(WritePrivateProfileString("界面设置", "遥控登录", "0", root_.IniPath().c_str()));
  }
  std::string CommandLog() const { return root_.ReadFile("log/scada_commands.log"); }
  // How many of the runs' lines hold the text.
  int Said(const std::string& text) const {
    int count = 0;
    for (size_t at = output_.find(text); at != std::string::npos; at = output_.find(text, at + 1)) ++count;
    return count;
  }
};

TEST_F(ControlRulePathsTest, LocalControlAndAManualValueStopEveryPathBesideItsClick) {
  const struct State {
    const char* name;
    void (*set)();
    void (*clear)();
    const char* words;
  } states[] = {
      {"local", [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 1); },
       [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 0); }, u8"处于就地控制状态，禁止操作！"},
      {"manual", [] { RealtimeFields::SetStatus("digital", "YX0001", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("digital", "YX0001", 0); }, u8"处于人工置数状态，禁止操作！"},
  };
  const struct Path {
    const char* name;
    const Placed& object;
    const char* line;  // the gate's line of the refusal
  } paths[] = {{"handle", kHandle, u8"拒绝: 用户=dispatcher 路径=遥控对象 "},
               {"script", kScript, u8"拒绝: 用户=dispatcher 路径=脚本 yk "},
               {"link", kLink, u8"拒绝: 用户=dispatcher 路径=热点 4 "},
               // Refused before its confirmation is asked, and before the window opens.
               {"device window", kBreaker, u8"拒绝: 用户=dispatcher 路径=设备窗口 控制 "}};
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    output_.clear();
    state.set();
    std::string steps;
    for (const Path& path : paths) {
      steps += "modal shot 0 " + std::string(state.name) + "-" + path.name + ".png\nclick " +
               ClickPoint(path.object, 0) + "\nwait 500\n";
    }
    Run(steps);
    state.clear();
    const std::string log = CommandLog();
    SCOPED_TRACE(log);
    EXPECT_EQ(CommandLogLinesWith(log, {"\tdispatcher\t", "\tYX0001\t", std::string(u8"拒绝: ") + state.words}), 3)
        << "each control's refusal, as the dispatcher's";
    EXPECT_EQ(output_.find(u8"控制确认"), std::string::npos) << "a question came before the refusal";
    EXPECT_EQ(CommandLogLinesWith(log, {"\tYX0001\t"}), CommandLogLinesWith(log, {"\tYX0001\t", u8"拒绝: "}))
        << "sent";
    EXPECT_EQ(RealtimeFields::Field("digital", "YX0001", "Value").value.lVal, 1) << "opened after all";
    for (const Path& path : paths) {
      SCOPED_TRACE(path.name);
      EXPECT_EQ(Said(std::string(path.line)), 1) << output_;
      const size_t at = output_.find(path.line);
      if (at != std::string::npos) {
        const std::string line = output_.substr(at, output_.find('\n', at) - at);
        EXPECT_NE(line.find(std::string(u8"原因=") + state.words), std::string::npos) << line;
      }
      ExpectBeside(Shot("before0.png"), Shot(std::string(state.name) + "-" + path.name + ".png"), path.object,
                   state.words);
    }
  }
}

TEST_F(ControlRulePathsTest, ARefusedSupervisorLeavesNoWindowThatHoldsTheDisplays) {
  // The supervisor's log-in goes unanswered: refused; then the link beside it opens S2.
  Run("click " + ClickPoint(kCoupler, 0) + "\nwait 500\nmonitorshot 0 refused.png\nclick " +
      ClickPoint(kGo, 0) + "\nwait 500\nmonitorshot 0 went.png\n");
  const std::string refused = u8"对不起，你没有遥控监督的权利";
  EXPECT_EQ(Said(std::string(u8"原因=") + refused), 1) << output_;
  EXPECT_EQ(CommandLogLinesWith(CommandLog(), {"\tYX0005\t"}), 0) << CommandLog();
  const compat::PixelSurface before = Shot("before0.png");
  EXPECT_TRUE(clickpictures::ChangedArea(before, Shot("refused.png")).IsRectEmpty()) << "something stayed open";
  const compat::PixelSurface went = Shot("went.png");
  EXPECT_GT(CountColour([&](int x, int y) { return clickpictures::Colour(went, x, y); }, 0, RECT{0, 135, 1180, 985},
                        kKeyBox),
            10000)
      << "the click after the refusal did not act";
}

// A control of YX0001 the command tool sent from its own process, accepted and waiting to be
// carried out (this test holds the installation's carry turn meanwhile): the runtime's handle and
// hot link are refused while it is pending, beside the click in the rule's words; the turn let go,
// the tool's control is carried out.
TEST_F(ControlRulePathsTest, AControlPendingInAnotherProcessStopsTheRuntimesControls) {
  std::mutex mutex;
  std::condition_variable changed;
  bool holding = false, release = false;
  std::thread holder([&] {
    fennick::CarryPlace place(fennick::CarryClock::now());
    std::string refusal;
    fennick::RunInCarryTurn(place, std::chrono::milliseconds(10 * kPatientWaitMs), [&] {
      std::unique_lock<std::mutex> hold(mutex);
      holding = true;
      changed.notify_all();
      changed.wait(hold, [&] { return release; });
    }, &refusal);
  });
  const auto letGo = [&] {
    {
      std::lock_guard<std::mutex> hold(mutex);
      release = true;
    }
    changed.notify_all();
    holder.join();
  };
  {
    std::unique_lock<std::mutex> hold(mutex);
    if (!changed.wait_for(hold, std::chrono::milliseconds(kPatientWaitMs), [&] { return holding; })) {
      hold.unlock();
      letGo();
      FAIL() << "the carry turn was not taken";
    }
  }
  // The tool opens 1# incoming, its confirmation answered yes at its terminal.
  TerminalProgram tool(RuntimeRoot::Program("kvscada"), {"send", "dispatcher", "control", "YX0001", "0"});
  if (tool.WaitUntilSaid("password: ", kPatientWaitMs)) tool.Type("dp-Pass1\n");
  if (tool.WaitUntilSaid("(yes/no)", kPatientWaitMs)) tool.Type("yes\n");
  // Accepted: in the installation's journal, by the tool's process.
  fennick::AcceptedControl accepted;
  const bool pending = WaitUntil([&] { return fennick::FindPendingControl("YX0001", &accepted); });
  if (pending) {
    Run("modal shot 0 pending-handle.png\nclick " + ClickPoint(kHandle, 0) + "\nwait 500\nmodal shot 0 pending-link.png\n" +
        "click " + ClickPoint(kLink, 0) + "\nwait 500\n");
  }
  letGo();
  const int toolEnd = tool.Finish(kPatientWaitMs);
  ASSERT_TRUE(pending) << "the tool's control was not pending: " << tool.Said();
  EXPECT_EQ(toolEnd, 0) << tool.Said();
  const std::string words = fennick::kPendingWords;
  for (const char* line : {u8"拒绝: 用户=dispatcher 路径=遥控对象 ", u8"拒绝: 用户=dispatcher 路径=热点 4 "}) {
    const size_t at = output_.find(line);
    ASSERT_NE(at, std::string::npos) << output_;
    EXPECT_EQ(output_.find(line, at + 1), std::string::npos) << "logged twice";
    EXPECT_NE(output_.substr(at, output_.find('\n', at) - at).find(u8"原因=该点有控制命令正在执行"), std::string::npos);
  }
  ExpectBeside(Shot("before0.png"), Shot("pending-handle.png"), kHandle, "the handle's refusal");
  ExpectBeside(Shot("before0.png"), Shot("pending-link.png"), kLink, "the hot link's refusal");
  // The tool's control alone went.
  const std::string log = CommandLog();
  EXPECT_EQ(CommandLogLinesWith(log, {"\tYX0001\t", u8"成功"}), 1) << log;
  EXPECT_EQ(RealtimeFields::Field("digital", "YX0001", "Value").value.lVal, 0);
}

}  // namespace control_rule_paths
