// A process stopped (SIGSTOP, a debugger, a suspended terminal) while it stands in the carry
// order's way: holding the order's guard in the middle of a look, or holding every place of the
// order. Another control is refused, in the reply and the log, naming the process in the way; the
// control: once that process goes on, a control is carried out. A program that ends with two
// controls pending meets the stopped process once, not once per control.
#include <algorithm>

#include "CarryParty.h"
#include "Fennick/AcceptedControls.h"

namespace stopped_parties_test {

using carry_party::Args;
using carry_party::EntriesOf;
using carry_party::LineStarting;
using carry_party::LogTimeMs;
using carry_party::ResumeToEnd;
using carry_party::Stop;
using carry_party::TurnHolder;

class StoppedPartiesTest : public FennickTest {};

TEST_F(StoppedPartiesTest, AControlIsRefusedNamingAStoppedHolderOfTheGuardOrOfEveryPlace) {
  LogIn("张三");
  struct Case {
    const char* name;
    const char* mode;  // of carry_party
    const char* says;  // once it stands in the way
    std::string words;  // the refusal's, before the process
  };
  const Case cases[] = {
      {"a holder of the guard", "guard", "guarding", "控制执行的次序表被进程"},
      {"a holder of every place", "places", "placed", "控制执行的次序表已满：进程"},
  };
  int value = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLong("digital", "YX0008", "Value", 1 - value);
    TestProcess party(Args("carry_party", {c.mode}), true);
    std::string said;
    ASSERT_FALSE(LineStarting(party, c.says, &said).empty()) << said;
    ASSERT_TRUE(Stop(party)) << "the party did not stop";

    CScdCsi csi;
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0008", 5, value, nullptr, nullptr));
    const TakenReply refused = GeneralReply();
    ASSERT_EQ(SCADA_REPLY_GENERAL, refused.type) << "no reply";
    const std::string process = c.words + std::to_string(party.Pid()) + "（carry_party）";
    EXPECT_EQ(0, refused.Result());
    EXPECT_EQ(0u, refused.Text().find(process)) << Utf8Lossy(refused.Text());
    const auto log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("YX0008", log.back().object);
    EXPECT_EQ(0u, log.back().outcome.find("失败: " + process)) << Utf8Lossy(log.back().outcome);
    EXPECT_NE(std::string::npos, log.back().outcome.find("本控制未执行")) << Utf8Lossy(log.back().outcome);
    EXPECT_EQ(1 - value, Field("digital", "YX0008", "Value").value.lVal) << "not carried out";

    // Gone on, the party leaves the order, and a control is carried out.
    EXPECT_EQ(0, ResumeToEnd(party));
    ASSERT_EQ(1, csi.DiscreteControl("张三", "YX0008", 5, value, nullptr, nullptr));
    const TakenReply carried = GeneralReply();
    EXPECT_EQ(1, carried.Result()) << Utf8Lossy(carried.Text());
    EXPECT_EQ(value, Field("digital", "YX0008", "Value").value.lVal);
    value = 1 - value;
  }
}

// The end of a program with two controls pending, while another process is stopped holding the
// guard or every place: both are refused with the words when they fall due, the second without a
// wait of its own (the log's times of the two refusals lie less than the bound apart), and the
// program ends. The control: with the holder gone, the same end carries both out.
TEST_F(StoppedPartiesTest, AProgramEndingWithTwoPendingControlsMeetsAStoppedHolderOnce) {
  struct Case {
    const char* name;
    const char* mode;   // of carry_party
    const char* says;   // once it stands in the way
    bool stopped;       // stopped there, or gone before the program sends
    const char* words;  // the refusal's, before the process
  };
  const Case cases[] = {
      {"a stopped holder of the guard", "guard", "guarding", true, "失败: 控制执行的次序表被进程"},
      {"a stopped holder of every place", "places", "placed", true, "失败: 控制执行的次序表已满：进程"},
      {"the holder gone", "guard", "guarding", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1# incoming, interlocked, may close: neither 2# incoming nor the coupler is closed.
    for (const char* point : {"YX0001", "YX0003", "YX0005", "YX0004"}) SetLong("digital", point, "Value", 0);
    const size_t loggedBefore = Log().size();
    TestProcess holder(Args("carry_party", {c.mode}), true);
    std::string said;
    ASSERT_FALSE(LineStarting(holder, c.says, &said).empty()) << said;
    if (c.stopped) {
      ASSERT_TRUE(Stop(holder)) << "the holder did not stop";
    } else {
      EXPECT_EQ(0, ResumeToEnd(holder));
    }

    TestProcess program(Args("carry_party", {"end", "张三", "YX0001=1", "YX0004=1"}), true);
    ASSERT_TRUE(program.WriteInput(std::string(PasswordOf("张三")) + "\n"));
    ASSERT_FALSE(LineStarting(program, "accepted all", &said).empty()) << said;
    EXPECT_EQ(0, program.WaitExit()) << "the program did not end";

    auto log = Log();
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(loggedBefore, log.size())));
    const auto first = EntriesOf(log, "YX0001"), second = EntriesOf(log, "YX0004");
    ASSERT_EQ(1u, first.size());
    ASSERT_EQ(1u, second.size());
    if (!c.stopped) {
      EXPECT_EQ("成功: 执行成功", first[0].outcome) << Utf8Lossy(first[0].outcome);
      EXPECT_EQ("成功: 执行成功", second[0].outcome) << Utf8Lossy(second[0].outcome);
      EXPECT_EQ(1, Field("digital", "YX0001", "Value").value.lVal);
      EXPECT_EQ(1, Field("digital", "YX0004", "Value").value.lVal);
      continue;
    }
    const std::string words = c.words + std::to_string(holder.Pid()) + "（carry_party）";
    for (const auto* entry : {&first[0], &second[0]}) {
      EXPECT_EQ(0u, entry->outcome.find(words)) << Utf8Lossy(entry->outcome);
      EXPECT_EQ(0, Field("digital", entry->object.c_str(), "Value").value.lVal) << entry->object;
    }
    const long long apart = LogTimeMs(second[0].time) - LogTimeMs(first[0].time);
    EXPECT_LT(apart, 2000) << "the second control waited for the stopped holder again";
    EXPECT_TRUE(fennick::PendingCommands().empty()) << "the journal keeps controls of an ended program";
    EXPECT_EQ(0, ResumeToEnd(holder));
  }
}

}  // namespace stopped_parties_test
