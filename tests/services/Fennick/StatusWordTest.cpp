// Workstations setting bits of one point's status word at the same time: each change reads the
// word and writes it back, and no bit that one of them set is lost to a word another read before
// it. Each is a process of its own (carry_party bits), started together: two set 31 bits between
// them once each, while a third sets the last bit again and again, so that their changes meet.
#include "CarryParty.h"

namespace status_word_test {

using carry_party::Args;
using carry_party::EntriesOf;
using carry_party::LineStarting;
using carry_party::LogTimeMs;
using carry_party::ResumeToEnd;
using carry_party::Stop;
using carry_party::TurnHolder;

class StatusWordTest : public FennickTest {};

TEST_F(StatusWordTest, BitsSetByProcessesAtOnceAreAllKept) {
  struct Case {
    const char* table;
    const char* point;
  };
  const Case cases[] = {{"digital", "YX0008"}, {"analog", "YC0001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    SetLong(c.table, c.point, "Status", 0);
    TestProcess low(Args("carry_party", {"bits", c.table, c.point, "0", "15"}), true);
    TestProcess high(Args("carry_party", {"bits", c.table, c.point, "16", "30"}), true);
    TestProcess again(Args("carry_party", {"bits", c.table, c.point, "31", "31", "60"}), true);
    for (TestProcess* party : {&low, &high, &again}) ASSERT_TRUE(party->WriteInput("go\n"));
    for (TestProcess* party : {&low, &high, &again}) {
      std::string said;
      EXPECT_FALSE(LineStarting(*party, "set", &said).empty()) << said;
      EXPECT_EQ(0, party->WaitExit());
    }
    const auto word = static_cast<std::uint32_t>(Field(c.table, c.point, "Status").value.lVal);
    EXPECT_EQ(0xFFFFFFFFu, word) << "bits lost: " << std::hex << ~word;
  }
}

}  // namespace status_word_test
