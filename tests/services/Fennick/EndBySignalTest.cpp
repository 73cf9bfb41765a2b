// kvscada ended by SIGINT (Ctrl-C), SIGTERM or SIGHUP (its terminal closed) while its control of an
// interlocked breaker waits to be carried out: the control is carried out, or refused by its
// interlock on the values of that moment, and logged once, before the tool is gone; the tool then
// ends by the signal. The control is held back by another process holding the carry turn until the
// signal has been sent, so the end is met whatever the machine's speed.
#include <signal.h>

#include "CarryParty.h"
#include "Fennick/AcceptedControls.h"

namespace end_by_signal_test {

using carry_party::EntriesOf;
using carry_party::TurnHolder;

class EndBySignalTest : public FennickTest {};

TEST_F(EndBySignalTest, ASignalEndsTheToolAfterItsPendingControlIsCarriedOutOrRefusedAndLogged) {
  struct Case {
    const char* name;
    int signal;
    bool couplerClosedMeanwhile;  // the interlock refuses closing 2# incoming when it is carried out
  };
  const Case cases[] = {
      {"SIGINT", SIGINT, false},
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGINT, refused", SIGINT, true},
      {"SIGTERM, refused", SIGTERM, true},
      {"SIGHUP, refused", SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 2# incoming (its device untagged, so the tool asks nothing), with 1# incoming closed and the
    // coupler open: its interlock lets it close.
    TakeOffSampleTag();
    SetLong("digital", "YX0001", "Value", 1);
    SetLong("digital", "YX0003", "Value", 0);
    SetLong("digital", "YX0005", "Value", 0);
    const size_t loggedBefore = Log().size();
    TurnHolder holder;
    ASSERT_TRUE(holder.Holding());
    TestProcess tool({ProgramPath("kvscada"), "send", gbk::ToUtf8Lossy("张三"), "control", "YX0003", "1"}, true);
    ASSERT_TRUE(tool.WriteInput(std::string(PasswordOf("张三")) + "\n"));
    fennick::AcceptedControl pending;
    ASSERT_TRUE(WaitUntil([&] { return fennick::FindPendingControl("YX0003", &pending); }))
        << "the control was not accepted";
    EXPECT_EQ(tool.Pid(), pending.pid);
    if (c.couplerClosedMeanwhile) SetLong("digital", "YX0005", "Value", 1);

    tool.Signal(c.signal);
    holder.Release();
    tool.WaitExit();
    EXPECT_NE(0, kill(tool.Pid(), 0)) << "the tool did not end";

    auto log = Log();
    ASSERT_GE(log.size(), loggedBefore);
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(loggedBefore));
    const auto logged = EntriesOf(log, "YX0003");
    ASSERT_EQ(1u, logged.size()) << "logged once";
    EXPECT_EQ("张三", logged[0].user);
    EXPECT_EQ("离散控制", logged[0].command);
    if (c.couplerClosedMeanwhile) {
      EXPECT_EQ("拒绝: 联锁条件不满足，禁止操作：1#进线与母联均在合位，禁止合2#进线", logged[0].outcome)
          << Utf8Lossy(logged[0].outcome);
      EXPECT_EQ(0, Field("digital", "YX0003", "Value").value.lVal);
    } else {
      EXPECT_EQ("成功: 执行成功", logged[0].outcome) << Utf8Lossy(logged[0].outcome);
      EXPECT_EQ(1, Field("digital", "YX0003", "Value").value.lVal);
    }
    // Nothing is left for a later program to log as not carried out.
    EXPECT_TRUE(fennick::PendingCommands().empty());
    EXPECT_EQ(0, fennick::LogCommandsOfEndedProcesses());
  }
}

}  // namespace end_by_signal_test
