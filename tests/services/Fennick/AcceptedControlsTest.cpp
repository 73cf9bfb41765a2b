// The journal of accepted commands: a control accepted is pending, for every process of the
// installation, from before its answer until it has been carried out; a control whose process was
// killed before it was carried out counts as pending no more, and the next program logs it as not
// carried out, once, with its operator, point and command, and leaves the point as it was.
// The controls are held back by another process that holds the carry turn (fennick_party hold),
// so that nothing depends on how fast the machine is.
#include <algorithm>

#include "Fennick/AcceptedControls.h"
#include "FennickFixture.h"

namespace accepted_controls_test {

class AcceptedControlsTest : public FennickTest {};

std::vector<std::string> PartyArgs(std::vector<std::string> args) {
  args.insert(args.begin(), ProgramPath("fennick_party"));
  return args;
}

// Reads the party's lines until one starts with `start`; empty when none came in time.
std::string LineStarting(TestProcess& party, const std::string& start, std::string* said) {
  std::string line;
  while (party.ReadLine(&line, kPatientWaitMs)) {
    if (line.rfind(start, 0) == 0) return line;
    *said += line + "\n";
  }
  return std::string();
}

// A process that holds the carry turn until Release.
class TurnHolder {
 public:
  TurnHolder() : party_(PartyArgs({"hold", "600000"}), true) {}
  bool Holding() {
    std::string said;
    return !LineStarting(party_, "holding", &said).empty();
  }
  void Release() {
    party_.CloseInput();
    EXPECT_EQ(0, party_.WaitExit());
  }

 private:
  TestProcess party_;
};

std::vector<fennick::CommandLogEntry> EntriesOf(const std::vector<fennick::CommandLogEntry>& log,
                                                const std::string& point) {
  std::vector<fennick::CommandLogEntry> of;
  std::copy_if(log.begin(), log.end(), std::back_inserter(of),
               [&](const fennick::CommandLogEntry& e) { return e.object == point; });
  return of;
}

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

TEST_F(AcceptedControlsTest, AControlOfAKilledProcessIsLoggedOnceAsNotCarriedOutByTheNextProgram) {
  SetLong("digital", "YX0008", "Value", 0);
  TurnHolder holder;
  ASSERT_TRUE(holder.Holding());
  TestProcess sender(PartyArgs({"send", "张三", "YX0008=1"}), true);
  ASSERT_TRUE(sender.WriteInput(std::string(PasswordOf("张三")) + "\ngo\n"));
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

  // The next program: kvscada, carrying out a control of another point.
  const ToolRun next = RunProgram(ProgramPath("kvscada"), {"send", gbk::ToUtf8Lossy("张三"), "control", "YX0002", "1"},
                                  std::string(PasswordOf("张三")) + "\n");
  EXPECT_EQ(0, next.exitCode) << next.out;
  const auto logged = EntriesOf(Log(), "YX0008");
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
  EXPECT_EQ(1u, EntriesOf(Log(), "YX0008").size());
}

}  // namespace accepted_controls_test
