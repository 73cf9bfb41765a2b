// The one control rule on the sample station: every state that stops a control against every path,
// asked of the rule and sent to the command service with the path's ask (refused there with the
// same words, answered and logged once); the control of each state: the same ask allowed when no
// state stops it.
#include <functional>
#include <string>

#include "Fennick/AcceptedControls.h"
#include "Fennick/ControlRule.h"
#include "FennickFixture.h"
#include "SecondWorkstation.h"
#include "Sorbin/Admin.h"

namespace {

using fennick::ControlAsk;
using fennick::ControlPath;
using fennick::ControlStop;

const ControlPath kEveryPath[] = {
    ControlPath::DeviceWindow, ControlPath::DeviceControlPage, ControlPath::Menu,        ControlPath::HotLink,
    ControlPath::Handle,       ControlPath::Script,            ControlPath::Sequence,    ControlPath::RaiseLower,
    ControlPath::SetPoint,     ControlPath::CommandTool,       ControlPath::CommandService, ControlPath::Carry,
};

// What each path is expected to check. The senders check everything; the command service cannot
// ask the tag question; when carried out, the user, the area, the pending record and the tags were
// settled at acceptance and the plant is asked again.
bool Checks(ControlPath path, ControlStop stop) {
  if (path == ControlPath::Carry) {
    return stop == ControlStop::Local || stop == ControlStop::ManualValue || stop == ControlStop::NeedsSupervisor ||
           stop == ControlStop::Interlocked;
  }
  if (path == ControlPath::CommandService) return stop != ControlStop::Tagged;
  return true;
}

// Paths with no way to log a supervisor in.
bool CannotTakeASupervisor(ControlPath path) {
  return path == ControlPath::Script || path == ControlPath::CommandTool || path == ControlPath::CommandService ||
         path == ControlPath::Carry;
}

struct StateCase {
  const char* name;
  ControlStop stop;  // None: a control no state stops
  const char* loggedIn;
  const char* user;  // the user the ask names
  const char* point;
  int value;
  const char* supervisor;
  std::function<void()> set, clear;
  std::string words;  // for a supervisor asked of a path that can take one
  std::string wordsWithoutSupervisorPath = std::string();
  bool pending = false;  // checked while another control of the point waits for the carry turn
};

std::string PathLabel(ControlPath path) { return fennick::PathName(path); }

class ControlRuleTest : public FennickTest {
 protected:
  // Every path against one state: the rule's verdict, and the command service's answer and log.
  void CheckEveryPath(const StateCase& c) {
    for (ControlPath path : kEveryPath) {
      SCOPED_TRACE(PathLabel(path));
      ControlAsk ask;
      ask.point = c.point;
      ask.value = c.value;
      ask.user = c.user;
      ask.supervisor = c.supervisor;
      ask.path = path;
      const bool refused = c.stop != ControlStop::None && Checks(path, c.stop);
      const std::string words = !c.wordsWithoutSupervisorPath.empty() && CannotTakeASupervisor(path)
                                    ? c.wordsWithoutSupervisorPath
                                    : c.words;
      const fennick::ControlVerdict verdict = fennick::CheckControl(ask);
      EXPECT_EQ(refused ? c.stop : ControlStop::None, verdict.stop) << Utf8Lossy(verdict.words);
      EXPECT_EQ(refused ? words : std::string(), verdict.words) << Utf8Lossy(verdict.words);
      if (path == ControlPath::Carry) continue;  // the service carries out; nobody sends on that path
      const size_t logged = Log().size();
      CScdCsi csi;
      ASSERT_EQ(refused ? 0 : 1, csi.DiscreteControl(ask, 5));
      TakenReply control;
      const TakenReply reply = GeneralReply(&control);
      ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
      EXPECT_EQ(refused ? 0 : 1, reply.Result()) << Utf8Lossy(reply.Text());
      const auto log = Log();
      ASSERT_EQ(logged + 1, log.size());
      if (refused) {
        EXPECT_EQ(words, reply.Text()) << Utf8Lossy(reply.Text());
        EXPECT_EQ("拒绝: " + words, log.back().outcome) << Utf8Lossy(log.back().outcome);
      } else {
        EXPECT_EQ(SCADA_REPLY_CONTROL, control.type);
        EXPECT_EQ(c.value, Field("digital", c.point, "Value").value.lVal);
      }
    }
  }
};

TEST_F(ControlRuleTest, EveryStateStopsAControlOnEveryPathThatChecksItWithItsWords) {
  const auto setLong = [](const char* table, const char* code, int value) {
    return [=] { RealtimeFields::SetLong(table, code, "Value", value); };
  };
  const auto nothing = [] {};
  const std::string noSupervisorHere = "该点的控制需要监护，此途径不能监护，禁止操作！";
  const std::vector<StateCase> cases = {
      {"control: 1# incoming opened", ControlStop::None, "张三", "张三", "YX0001", 0, "", nothing, nothing, ""},
      {"1# incoming in local control", ControlStop::Local, "张三", "张三", "YX0001", 0, "",
       setLong("digital", "YX0002", 1), setLong("digital", "YX0002", 0), "处于就地控制状态，禁止操作！"},
      {"1# incoming's position entered by hand", ControlStop::ManualValue, "张三", "张三", "YX0001", 0, "",
       [] { RealtimeFields::SetStatus("digital", "YX0001", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("digital", "YX0001", 0); }, "处于人工置数状态，禁止操作！"},
      {"the coupler without a supervisor", ControlStop::NeedsSupervisor, "张三", "张三", "YX0005", 0, "", nothing,
       setLong("digital", "YX0005", 1), "对不起，你没有遥控监督的权利", noSupervisorHere},
      {"the coupler supervised by a user without the right", ControlStop::NeedsSupervisor, "张三", "张三", "YX0005", 0,
       "小赵", nothing, setLong("digital", "YX0005", 1), "对不起，小赵没有遥控监督的权利"},
      {"control: the coupler supervised", ControlStop::None, "张三", "张三", "YX0005", 0, "李四", nothing,
       setLong("digital", "YX0005", 1), ""},
      {"1# incoming with a control pending", ControlStop::Pending, "张三", "张三", "YX0001", 0, "", nothing, nothing,
       "该点有控制命令正在执行，禁止操作！", std::string(), true},
      {"1# incoming closed beside 2# incoming and the coupler", ControlStop::Interlocked, "张三", "张三", "YX0001", 1,
       "",
       [] {
         RealtimeFields::SetLong("digital", "YX0001", "Value", 0);
         RealtimeFields::SetLong("digital", "YX0003", "Value", 1);
         RealtimeFields::SetLong("digital", "YX0005", "Value", 1);
       },
       setLong("digital", "YX0001", 1), "联锁条件不满足，禁止操作：2#进线与母联均在合位，禁止合1#进线"},
      {"2# incoming tagged", ControlStop::Tagged, "张三", "张三", "YX0003", 0, "", [] { RealtimeFields::HangSampleTag(); },
       setLong("digital", "YX0003", 1), "设备挂有标志牌，未确认，禁止操作！"},
      {"a user without operator", ControlStop::NoPrivilege, "小赵", "小赵", "YX0001", 0, "", nothing, nothing,
       "用户没有调度操作(operator)权限"},
      {"a user not logged in", ControlStop::NoUser, "张三", "李四", "YX0001", 0, "", nothing, nothing,
       "命令用户不是本机登录用户"},
      {"a point outside the user's control area", ControlStop::OutsideArea, "c1", "c1", "YX0006", 1, "", nothing,
       setLong("digital", "YX0006", 0), "对象不在用户的C权限区域中"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LogIn(c.loggedIn);
    c.set();
    if (!c.pending) {
      CheckEveryPath(c);
    } else {
      // A control of the point accepted and waiting for the carry turn, which this test holds
      // (its place due before the control's) while it asks.
      fennick::CarryPlace held(fennick::CarryClock::now());
      CScdCsi first;
      ASSERT_EQ(1, first.DiscreteControl(c.user, c.point, 5, c.value, nullptr, nullptr));
      std::string refusal;
      ASSERT_TRUE(fennick::RunInCarryTurn(held, std::chrono::milliseconds(kPatientWaitMs),
                                          [&] { CheckEveryPath(c); }, &refusal))
          << Utf8Lossy(refusal);
      const TakenReply carried = GeneralReply();
      EXPECT_EQ(1, carried.Result()) << "the first control, carried out: " << Utf8Lossy(carried.Text());
    }
    c.clear();
  }
}

// A state set while a control waits out its delay (local control, a value entered by hand, a control
// flag that now asks for a supervisor) stops it when it is carried out: answered as a refused control
// with the rule's words and logged once with them. The state is set while this test holds the carry
// turn, its place due before the control's. Control: nothing set, carried out.
TEST_F(ControlRuleTest, AStateSetDuringTheDelayRefusesTheControlWhenCarriedOut) {
  LogIn("张三");
  struct Case {
    const char* name;
    const char* point;  // YC0008: the frequency set to 49.5; a breaker: opened
    std::function<void()> set, clear;
    std::string words;  // empty: carried out
  };
  const auto nothing = [] {};
  // The station's transformer breaker, whose control the model gives no flag, made to ask for a
  // supervisor (the model's output rows of the point loaded).
  const auto superviseTheTransformer = [this] {
    const std::string file = root_->Join("data/supervised_do.csv");
    root_->WriteFile("data/supervised_do.csv",
                     "F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE,F4011_SUPERVISE,F4011_CTRLACTION,"
                     "F4011_CTLPERMSVPT,F4011_AOJ\nYX0015,0,1,2,1,,1\nYX0015,1,2,2,1,,1\n");
    std::string message;
    ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4011_DO", file, message)) << message;
  };
  const Case cases[] = {
      {"control: 1# incoming opened", "YX0001", nothing, nothing, ""},
      {"1# incoming switched to local", "YX0001", [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 1); },
       [] { RealtimeFields::SetLong("digital", "YX0002", "Value", 0); }, "处于就地控制状态，禁止操作！"},
      {"1# incoming's position entered by hand", "YX0001",
       [] { RealtimeFields::SetStatus("digital", "YX0001", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("digital", "YX0001", 0); }, "处于人工置数状态，禁止操作！"},
      {"control: the transformer opened", "YX0015", nothing, nothing, ""},
      {"the transformer's control flag now asks for a supervisor", "YX0015", superviseTheTransformer, nothing,
       "该点的控制需要监护，此途径不能监护，禁止操作！"},
      {"control: the frequency set", "YC0008", nothing, nothing, ""},
      {"the frequency entered by hand", "YC0008", [] { RealtimeFields::SetStatus("analog", "YC0008", PT_MAN_VAL); },
       [] { RealtimeFields::SetStatus("analog", "YC0008", 0); }, "处于人工置数状态，禁止操作！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool setPoint = std::string(c.point) == "YC0008";
    if (setPoint) {
      RealtimeFields::SetFloat("analog", c.point, "Value", 50.0f);
    } else {
      RealtimeFields::SetLong("digital", c.point, "Value", 1);
    }
    const size_t logged = Log().size();
    fennick::CarryPlace held(fennick::CarryClock::now());
    CScdCsi csi;
    ASSERT_EQ(1, setPoint ? csi.TapControl("张三", c.point, 5, 49.5f, nullptr, nullptr)
                          : csi.DiscreteControl("张三", c.point, 5, 0, nullptr, nullptr));
    std::string refusal;
    ASSERT_TRUE(fennick::RunInCarryTurn(held, std::chrono::milliseconds(kPatientWaitMs), c.set, &refusal))
        << Utf8Lossy(refusal);
    const TakenReply reply = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, reply.type);
    const bool refused = !c.words.empty();
    EXPECT_EQ(refused ? 0 : 1, reply.Result()) << Utf8Lossy(reply.Text());
    if (refused) {
      EXPECT_EQ(c.words, reply.Text()) << Utf8Lossy(reply.Text());
    }
    if (setPoint) {
      EXPECT_FLOAT_EQ(refused ? 50.0f : 49.5f, Field("analog", c.point, "Value").value.fVal);
    } else {
      EXPECT_EQ(refused ? 1 : 0, Field("digital", c.point, "Value").value.lVal);
    }
    const auto log = Log();
    ASSERT_EQ(logged + 1, log.size());
    if (refused) {
      EXPECT_EQ("拒绝: " + c.words, log.back().outcome) << Utf8Lossy(log.back().outcome);
    } else {
      EXPECT_EQ(0u, log.back().outcome.rfind("成功", 0)) << Utf8Lossy(log.back().outcome);
    }
    c.clear();
  }
}

// A control of 1# incoming accepted by another workstation (kvscada, another process) and waiting
// for the carry turn, which this test holds, refuses a control of the point here, from the rule and
// from the command service, until it has been carried out; then the point may be controlled again.
TEST_F(ControlRuleTest, AControlPendingInAnotherProcessRefusesASecondHere) {
  LogIn("张三");
  RealtimeFields::SetLong("digital", "YX0001", "Value", 1);
  RealtimeFields::SetLong("digital", "YX0005", "Value", 0);  // the close meets its interlock
  ControlAsk close;
  close.point = "YX0001";
  close.value = 1;
  close.user = "张三";
  close.path = ControlPath::Script;
  const std::string pendingWords = "该点有控制命令正在执行，禁止操作！";
  fennick::CarryPlace held(fennick::CarryClock::now());
  std::unique_ptr<SecondWorkstation> second;
  std::string refusal;
  ASSERT_TRUE(fennick::RunInCarryTurn(
      held, std::chrono::milliseconds(kPatientWaitMs),
      [&] {
        second = std::make_unique<SecondWorkstation>(std::vector<std::string>{"send", "张三", "control", "YX0001", "0"},
                                                     PasswordOf("张三"));
        // 1# incoming's control asks a confirmation.
        ASSERT_TRUE(second->WaitUntilSaid("(yes/no)", kPatientWaitMs)) << second->Said();
        second->Answer("yes");
        ASSERT_TRUE(WaitUntil([] { return fennick::FindPendingControl("YX0001", nullptr); })) << second->Said();
        const fennick::ControlVerdict verdict = fennick::CheckControl(close);
        EXPECT_EQ(ControlStop::Pending, verdict.stop) << Utf8Lossy(verdict.words);
        EXPECT_EQ(pendingWords, verdict.words) << Utf8Lossy(verdict.words);
        CScdCsi csi;
        EXPECT_EQ(0, csi.DiscreteControl(close, 5));
        const TakenReply reply = GeneralReply();
        EXPECT_EQ(pendingWords, reply.Text()) << Utf8Lossy(reply.Text());
      },
      &refusal))
      << Utf8Lossy(refusal);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, second->Finish(kPatientWaitMs)) << second->Said();
  EXPECT_EQ(0, Field("digital", "YX0001", "Value").value.lVal);
  const fennick::ControlVerdict after = fennick::CheckControl(close);
  EXPECT_TRUE(after.allowed()) << Utf8Lossy(after.words);
}

}  // namespace
