// Two processes of the installation accepting a control of one point at the same moment: exactly
// one has it accepted, the other is refused with the pending words, logged once; once the first has
// been carried out, a second control of the point is accepted. The controls wait for the carry turn,
// which this test holds while the two race, so that nothing depends on how fast the machine is.
#include <array>
#include <memory>

#include "CarryParty.h"
#include "Fennick/AcceptedControls.h"
#include "Fennick/CarryTurn.h"
#include "Internal.h"

namespace pending_across_processes_test {

using carry_party::Args;
using carry_party::EntriesOf;
using carry_party::LineStarting;

constexpr char kPoint[] = "YX0001";
const std::string kPendingRefusal = "拒绝: 该点有控制命令正在执行，禁止操作！";

class PendingAcrossProcessesTest : public FennickTest {
 protected:
  // A process that accepts a control of the point for each value it is given (carry_party race).
  struct Racer {
    Racer() : process(Args("carry_party", {"race", "张三", kPoint}), true) {}
    bool Ready() {
      std::string said;
      process.WriteInput(std::string(PasswordOf("张三")) + "\n");
      return !LineStarting(process, "ready", &said).empty();
    }
    void Send(int value) { process.WriteInput(std::to_string(value) + "\n"); }
    // "accepted", "refused", or empty when no answer came.
    std::string Answer() {
      std::string line;
      return process.ReadLine(&line) ? line : std::string();
    }
    TestProcess process;
  };

  // Free for another process: no record in the journal and no claim on the point (dropped after
  // the record).
  static bool PointFree() { return !fennick::ControlPending(kPoint); }
  // The point's last outcome in the command log (UTF-8), to say why a control was refused.
  static std::string LastOutcome() {
    const std::vector<fennick::CommandLogEntry> entries = EntriesOf(Log(), kPoint);
    return entries.empty() ? std::string() : Utf8Lossy(entries.back().outcome);
  }
  static int CountOutcomes(const std::string& start) {
    int count = 0;
    for (const fennick::CommandLogEntry& e : EntriesOf(Log(), kPoint))
      if (e.outcome.rfind(start, 0) == 0) ++count;
    return count;
  }
};

TEST_F(PendingAcrossProcessesTest, OfTwoProcessesControllingAPointAtOnceExactlyOneIsAccepted) {
  LogIn("张三");
  SetLong("digital", kPoint, "Value", 1);
  SetLong("digital", "YX0005", "Value", 0);  // a close of 1# incoming meets its interlock
  std::array<std::unique_ptr<Racer>, 2> racers;
  for (auto& racer : racers) {
    racer = std::make_unique<Racer>();
    ASSERT_TRUE(racer->Ready());
  }

  struct Case {
    const char* name;
    int first;    // the racer told first
    bool atOnce;  // the second told right after, not after the first answered
    int rounds;
  };
  const Case cases[] = {
      {"the first racer told first, both at once", 0, true, 8},
      {"the second racer told first, both at once", 1, true, 8},
      {"the first racer's control pending, the second's after", 0, false, 1},
      {"the second racer's control pending, the first's after", 1, false, 1},
  };
  int refusals = 0, carried = 0;
  for (const Case& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      Racer& first = *racers[c.first];
      Racer& second = *racers[1 - c.first];
      std::string answers[2];
      fennick::CarryPlace held(fennick::CarryClock::now());
      std::string turnRefusal;
      ASSERT_TRUE(fennick::RunInCarryTurn(
          held, std::chrono::milliseconds(kPatientWaitMs),
          [&] {
            first.Send(0);
            if (!c.atOnce) answers[0] = first.Answer();
            second.Send(0);
            if (c.atOnce) answers[0] = first.Answer();
            answers[1] = second.Answer();
          },
          &turnRefusal))
          << Utf8Lossy(turnRefusal);
      const int accepted = (answers[0] == "accepted") + (answers[1] == "accepted");
      const int refused = (answers[0] == "refused") + (answers[1] == "refused");
      ASSERT_EQ(1, accepted) << answers[0] << " / " << answers[1];
      ASSERT_EQ(1, refused) << answers[0] << " / " << answers[1];
      if (!c.atOnce) {
        EXPECT_EQ("accepted", answers[0]) << "the first was pending when the second came";
      }
      EXPECT_EQ(++refusals, CountOutcomes(kPendingRefusal)) << "the refusal logged once, with its words";

      // The turn given up, the accepted control is carried out and the point is free again: its
      // record and then its claim go just after its outcome is logged.
      ++carried;
      ASSERT_TRUE(WaitUntil([&] { return CountOutcomes("成功") == carried && PointFree(); }));
      Racer& loser = answers[0] == "refused" ? first : second;
      loser.Send(1);
      EXPECT_EQ("accepted", loser.Answer()) << "a control after the first was carried out; last logged: "
                                            << LastOutcome();
      ++carried;
      ASSERT_TRUE(WaitUntil([&] { return CountOutcomes("成功") == carried && PointFree(); }));
      EXPECT_EQ(1, Field("digital", kPoint, "Value").value.lVal);
    }
  }
  EXPECT_EQ(refusals, CountOutcomes("拒绝")) << "no other refusal";
  EXPECT_FALSE(fennick::FindPendingControl(kPoint, nullptr));
  for (auto& racer : racers) {
    racer->process.CloseInput();
    EXPECT_EQ(0, racer->process.WaitExit());
  }
}

// The point stays claimed while the process that accepted its control runs, stopped or not; once it
// has been killed before carrying the control out, the point may be controlled again at once.
TEST_F(PendingAcrossProcessesTest, APendingControlOfAKilledProcessNoLongerRefusesOneOfAStoppedProcessDoes) {
  LogIn("张三");
  SetLong("digital", kPoint, "Value", 1);
  SetLong("digital", "YX0005", "Value", 0);
  struct Case {
    const char* name;
    int signal;
    const char* secondAnswer;
  };
  const Case cases[] = {
      {"killed", SIGKILL, "accepted"},
      {"stopped", SIGSTOP, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Racer holder, other;
    ASSERT_TRUE(holder.Ready());
    ASSERT_TRUE(other.Ready());
    std::string answers[2];
    fennick::CarryPlace held(fennick::CarryClock::now());
    std::string turnRefusal;
    ASSERT_TRUE(fennick::RunInCarryTurn(
        held, std::chrono::milliseconds(kPatientWaitMs),
        [&] {
          holder.Send(0);
          answers[0] = holder.Answer();
          if (c.signal == SIGKILL) {
            holder.process.Signal(SIGKILL);
            holder.process.WaitExit();
          } else if (!carry_party::Stop(holder.process)) {
            return;
          }
          other.Send(0);
          answers[1] = other.Answer();
        },
        &turnRefusal))
        << Utf8Lossy(turnRefusal);
    EXPECT_EQ("accepted", answers[0]);
    EXPECT_EQ(c.secondAnswer, answers[1]);
    if (c.signal == SIGSTOP) {
      // Let go, it carries its control out as it ends; then the point is free.
      EXPECT_EQ(0, carry_party::ResumeToEnd(holder.process));
      other.Send(1);
      EXPECT_EQ("accepted", other.Answer()) << "after the stopped one's control was carried out";
    }
    other.process.CloseInput();
    EXPECT_EQ(0, other.process.WaitExit());
    EXPECT_FALSE(fennick::FindPendingControl(kPoint, nullptr));
    SetLong("digital", kPoint, "Value", 1);
  }
}

}  // namespace pending_across_processes_test
