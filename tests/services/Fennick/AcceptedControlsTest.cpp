// The journal of accepted commands: a control accepted is pending, for every process of the
// installation, from before its answer until it has been carried out; a control whose process was
// killed before it was carried out counts as pending no more, and the next program logs it as not
// carried out, once, with its operator, point and command, and leaves the point as it was.
// The controls are held back by another process that holds the carry turn (fennick_party hold),
// so that nothing depends on how fast the machine is.
#include "Fennick/AcceptedControls.h"
#include <algorithm>
#include <functional>

#include "CarryParty.h"

namespace accepted_controls_test {

using carry_party::Args;
using carry_party::EntriesOf;
using carry_party::LineStarting;
using carry_party::LogTimeMs;
using carry_party::ResumeToEnd;
using carry_party::Stop;
using carry_party::TurnHolder;

class AcceptedControlsTest : public FennickTest {};

TEST_F(AcceptedControlsTest, AControlIsPendingFromItsAcceptanceUntilItIsCarriedOut) {
  LogIn("张三");
  SetLong("digital", "YX0008", "Value", 0);
  TurnHolder holder;
  ASSERT_TRUE(holder.Holding());
  EXPECT_FALSE(fennick::FindPendingControl("YX0008", nullptr)) << "nothing accepted yet";

  CScdCsi csi;
  ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0008", 5, 1, nullptr, nullptr));
  fennick::AcceptedControl pending;
  ASSERT_TRUE(fennick::FindPendingControl("YX0008", &pending));
  EXPECT_EQ("张三", pending.user);
  EXPECT_EQ("离散控制", pending.command);
  EXPECT_EQ("YX0008", pending.object);
  EXPECT_EQ("1", pending.value);
  EXPECT_EQ(getpid(), pending.pid);
  EXPECT_EQ("fennick_tests", pending.program);
  EXPECT_FALSE(fennick::FindPendingControl("YX0002", nullptr)) << "another point";

  holder.Release();
  EXPECT_EQ(1, GeneralReply().Result());
  EXPECT_EQ(1, Field("digital", "YX0008", "Value").value.lVal);
  EXPECT_FALSE(fennick::FindPendingControl("YX0008", nullptr)) << "carried out";
  EXPECT_TRUE(fennick::PendingCommands().empty());
}

// The next program, whichever it is: one that starts (kvscada showing the log), one that sends a
// command (kvscada), one that takes the carry turn (this process, already running, carrying out a
// control of another point).
TEST_F(AcceptedControlsTest, AControlOfAKilledProcessIsLoggedOnceAsNotCarriedOutByTheNextProgram) {
  LogIn("张三");
  const std::string password = std::string(PasswordOf("张三")) + "\n";
  struct Case {
    const char* name;
    std::function<bool()> next;  // true when it did its own work
  };
  const Case cases[] = {
      {"a program that starts",
       [&] { return RunProgram(ProgramPath("kvscada"), {"log"}, "").exitCode == 0; }},
      {"a program that sends a command",
       [&] {
         return RunProgram(ProgramPath("kvscada"), {"send", gbk::ToUtf8Lossy("张三"), "control", "YX0002", "1"},
                           password)
                    .exitCode == 0;
       }},
      {"a program that takes the carry turn",
       [&] {
         CScdCsi csi;
         return csi.DiscreteControl("张三", "YX0004", 5, 1, nullptr, nullptr) == 1 && GeneralReply().Result() == 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLong("digital", "YX0008", "Value", 0);
    const size_t loggedBefore = Log().size();
    TurnHolder holder;
    ASSERT_TRUE(holder.Holding());
    TestProcess sender(Args("fennick_party", {"send", "张三", "YX0008=1"}), true);
    ASSERT_TRUE(sender.WriteInput(password + "go\n"));
    std::string said;
    ASSERT_FALSE(LineStarting(sender, "accepted YX0008", &said).empty()) << said;

    // Another process sees the control pending, and whose it is.
    fennick::AcceptedControl pending;
    ASSERT_TRUE(fennick::FindPendingControl("YX0008", &pending));
    EXPECT_EQ(sender.Pid(), pending.pid);
    EXPECT_EQ("fennick_party", pending.program);

    sender.Signal(SIGKILL);
    EXPECT_EQ(-1, sender.WaitExit()) << "killed";
    EXPECT_FALSE(fennick::FindPendingControl("YX0008", nullptr)) << "its process is gone";
    holder.Release();

    ASSERT_TRUE(c.next()) << "the next program did not do its work";
    auto log = Log();
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(loggedBefore, log.size())));
    const auto logged = EntriesOf(log, "YX0008");
    ASSERT_EQ(1u, logged.size());
    EXPECT_EQ("张三", logged[0].user);
    EXPECT_EQ("离散控制", logged[0].command);
    EXPECT_EQ("1", logged[0].value);
    EXPECT_EQ("失败: 未执行，接受该命令的程序fennick_party（进程" + std::to_string(sender.Pid()) + "）在执行前已结束",
              logged[0].outcome)
        << Utf8Lossy(logged[0].outcome);
    EXPECT_EQ(0, Field("digital", "YX0008", "Value").value.lVal) << "the point is as it was";
    // Once: whoever comes next finds nothing more to log.
    EXPECT_EQ(0, fennick::LogCommandsOfEndedProcesses());
  }
}

}  // namespace accepted_controls_test
