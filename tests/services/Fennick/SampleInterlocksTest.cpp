// The sample station's interlocks: the two incoming breakers must never run in parallel through the
// coupler, so of the three breakers (1# incoming YX0001, 2# incoming YX0003, coupler YX0005) none
// closes while the other two are closed, whichever side the operator closes from. Every state of the
// three is walked for every breaker, and two workstations closing 2# incoming and the coupler within
// the command delay end with one of them refused, in both orders. An incoming breaker's virtual
// position is not written while its bay is in local control.
#include "FennickFixture.h"
#include "SecondWorkstation.h"

namespace sample_interlocks {

// The three breakers, each with the words that refuse closing it.
struct Breaker {
  const char* point;
  const char* words;
};
const Breaker kBreakers[] = {
    {"YX0001", "2#进线与母联均在合位，禁止合1#进线"},
    {"YX0003", "1#进线与母联均在合位，禁止合2#进线"},
    {"YX0005", "1#进线与2#进线均在合位，禁止合母联"},
};
const std::string kRefused = "联锁条件不满足，禁止操作：";

void SetCommandDelay(TempRoot& root, int delayMs) {
  root.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=" + std::to_string(delayMs) + "\n");
}

// Every state of the three breakers, every breaker's close: refused, with the words naming the
// state, exactly where the other two are closed; opening is never refused.
TEST_F(FennickTest, EverySideOfTheParallelIncomersIsRefusedInEveryState) {
  LogIn("张三");
  CScdCsi csi;
  int refusals = 0;
  for (int state = 0; state < 8; ++state) {
    for (int b = 0; b < 3; ++b) RealtimeFields::SetLong("digital", kBreakers[b].point, "Value", (state >> b) & 1);
    for (int b = 0; b < 3; ++b) {
      const Breaker& breaker = kBreakers[b];
      const bool othersClosed = ((state | (1 << b)) == 7);
      SCOPED_TRACE(std::string(breaker.point) + " in state " + std::to_string(state));
      std::string refusal;
      EXPECT_EQ(othersClosed ? 0 : 1, csi.CheckInterlock("张三", breaker.point, 1, &refusal)) << Utf8Lossy(refusal);
      if (othersClosed) {
        EXPECT_EQ(kRefused + breaker.words, refusal) << Utf8Lossy(refusal);
      }
      EXPECT_EQ(1, csi.CheckInterlock("张三", breaker.point, 0, nullptr)) << "opening refused";
      refusals += othersClosed ? 1 : 0;
    }
  }
  // Each breaker is refused in two states: the other two closed, itself open or closed.
  EXPECT_EQ(6, refusals);
}

// A write of an incoming breaker's virtual position, either state, is refused while its bay is
// switched to local control, with words naming it; the coupler's and the rectifier unit's, which
// have no local/remote point, never.
TEST_F(FennickTest, AVirtualPositionIsNotWrittenWhileItsBayIsLocal) {
  LogIn("张三");
  CScdCsi csi;
  const struct {
    const char* point;
    const char* local;  // its bay's local/remote point, none
    const char* words;
  } positions[] = {
      {"VP0001", "YX0002", "1#进线在就地位置，禁止远方置1#进线虚拟位置"},
      {"VP0002", "YX0004", "2#进线在就地位置，禁止远方置2#进线虚拟位置"},
      {"VP0003", nullptr, nullptr},
      {"VP0004", nullptr, nullptr},
  };
  for (int local : {0, 1}) {
    RealtimeFields::SetLong("digital", "YX0002", "Value", local);
    RealtimeFields::SetLong("digital", "YX0004", "Value", local);
    for (const auto& p : positions) {
      for (int value : {0, 1}) {
        SCOPED_TRACE(std::string(p.point) + "=" + std::to_string(value) + (local ? " local" : " remote"));
        const bool refused = local == 1 && p.local != nullptr;
        std::string refusal;
        EXPECT_EQ(refused ? 0 : 1, csi.CheckInterlock("张三", p.point, value, &refusal)) << Utf8Lossy(refusal);
        if (refused) {
          EXPECT_EQ(kRefused + p.words, refusal) << Utf8Lossy(refusal);
        }
      }
    }
  }
  RealtimeFields::SetLong("digital", "YX0002", "Value", 0);
  RealtimeFields::SetLong("digital", "YX0004", "Value", 0);
}

// 1# incoming closed; the coupler closed from this workstation and 2# incoming from kvscada, as a
// second workstation, within each other's command delay: both are accepted when sent (neither is
// closed yet) and whichever is carried out second is refused then by its own interlock, answered
// as a refused control with its words and logged once; the two incomers never run in parallel.
TEST_F(FennickTest, TwoWorkstationsClosingTheLastTwoBreakersEndWithOneRefusedInEitherOrder) {
  LogIn("张三");
  struct Order {
    const char* name;
    int ownDelayMs, secondDelayMs;  // this workstation's (the coupler's) and kvscada's (2# incoming's)
    bool couplerFirst;
  } orders[] = {
      {"2# incoming carried out first", 2000, 20, false},
      {"the coupler carried out first", 2000, 4000, true},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    RealtimeFields::SetLong("digital", "YX0001", "Value", 1);
    RealtimeFields::SetLong("digital", "YX0003", "Value", 0);
    RealtimeFields::SetLong("digital", "YX0005", "Value", 0);
    const size_t logged = Log().size();
    // 2# incoming carries the sample's tag 检修: the tool asks before it sends, and waits there.
    SecondWorkstation second({"send", "张三", "control", "YX0003", "1"}, PasswordOf("张三"));
    ASSERT_TRUE(second.WaitUntilSaid("(yes/no)", 60000)) << second.Said();

    SetCommandDelay(*root_, order.ownDelayMs);
    CScdCsi csi;
    // The coupler's control flag asks for a supervisor: the device window's log-in gave one.
    fennick::ControlAsk closeCoupler;
    closeCoupler.point = "YX0005";
    closeCoupler.value = 1;
    closeCoupler.user = "张三";
    closeCoupler.supervisor = "李四";
    closeCoupler.path = fennick::ControlPath::DeviceWindow;
    ASSERT_EQ(1, csi.DiscreteControl(closeCoupler, 5));
    // Each workstation reads its delay when it sends; kvscada sends at once on its answer, well
    // within this one's delay, and is carried out before or after it as its own delay says.
    SetCommandDelay(*root_, order.secondDelayMs);
    second.Answer("yes");
    const int exitCode = second.Finish(30000);
    TakenReply couplerControl;
    const TakenReply coupler = GeneralReply(&couplerControl);

    // Both went out; the one carried out second was refused then, not when it was sent.
    EXPECT_EQ(SCADA_REPLY_CONTROL, couplerControl.type) << "the coupler was refused when it was sent";
    EXPECT_EQ(order.couplerFirst ? 1 : 0, coupler.Result()) << Utf8Lossy(coupler.Text());
    EXPECT_EQ(order.couplerFirst ? 1 : 0, exitCode) << second.Said();
    EXPECT_NE(std::string::npos, second.Said().find(order.couplerFirst ? "reply 4: YX0003 result 0" : "reply 4: YX0003 result 3"))
        << second.Said();
    if (order.couplerFirst) {
      EXPECT_NE(std::string::npos, second.Said().find("reply 255: FAIL command 1 object YX0003: " +
                                                      gbk::ToUtf8Lossy(kRefused + kBreakers[1].words)))
          << second.Said();
    } else {
      EXPECT_EQ(kRefused + kBreakers[2].words, coupler.Text()) << Utf8Lossy(coupler.Text());
    }
    EXPECT_EQ(order.couplerFirst ? 1 : 0, Field("digital", "YX0005", "Value").value.lVal);
    EXPECT_EQ(order.couplerFirst ? 0 : 1, Field("digital", "YX0003", "Value").value.lVal);

    // One line each, the refused one with its words as the user's control.
    const auto log = Log();
    ASSERT_EQ(logged + 2, log.size());
    const fennick::CommandLogEntry& refused = log[logged + 1];
    EXPECT_EQ("张三", refused.user);
    EXPECT_EQ(order.couplerFirst ? "YX0003" : "YX0005", refused.object);
    EXPECT_EQ("拒绝: " + kRefused + kBreakers[order.couplerFirst ? 1 : 2].words, refused.outcome)
        << Utf8Lossy(refused.outcome);
    EXPECT_EQ("成功: 执行成功", log[logged].outcome) << Utf8Lossy(log[logged].outcome);
    EXPECT_EQ(0, NextReply(0).type) << "each control answers once";
  }
}

}  // namespace sample_interlocks
