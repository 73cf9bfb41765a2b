// Areas of jurisdiction: the assignment of the logged-in user per right letter (the role's areas
// and the user's additions), and which area values it covers.
#include <cstring>

#include "JonquelFixture.h"
#include "Yarrick/Aoj.h"

namespace {

class YarrickAreas : public JonquelTest {
 protected:
  static void SetUpTestSuite() {
    JonquelTest::SetUpTestSuite();
    // The sample gives operators areas 1-4 for every right; narrow it so the cases differ.
    std::string previous = std::getenv("KVROOT") ? std::getenv("KVROOT") : "";
    setenv("KVROOT", templateRoot_->Path().c_str(), 1);
    for (auto args : std::vector<std::vector<std::string>>{
             {"area", "add", "5", "车辆段"},
             {"role", "areas", "调度员", "C", "2"},
             {"role", "areas", "调度员", "S", "2,3"},
             {"role", "areas", "维护员", "C", ""},
             {"user", "areas", "李四", "C", "5"},
             {"user", "areas", "小赵", "M", "5"},
         }) {
      ToolRun run = KvUser(args);
      ASSERT_EQ(0, run.exitCode) << args[0] << " " << args[1];
    }
    setenv("KVROOT", previous.c_str(), 1);
  }
};

std::uint32_t Area(int n) { return 1u << (n - 1); }

TEST_F(YarrickAreas, CoveredPerRoleUserAndRight) {
  struct Case {
    const char* user;
    const char* right;
    std::uint32_t value;
    int covered;
  } cases[] = {
      {"张三", "C", Area(2), 1},           {"张三", "C", Area(3), 0},           {"张三", "C", Area(2) | Area(3), 1},
      {"张三", "C", Area(5), 0},           {"张三", "S", Area(3), 1},           {"张三", "D", Area(4), 1},
      {"张三", "D", Area(5), 0},           {"张三", "C", 0, 0},                 {"张三", "C", 0xFFFFFFFFu, 1},
      {"李四", "C", Area(5), 1},           {"李四", "C", Area(2), 1},           {"李四", "S", Area(5), 0},
      {"小赵", "C", Area(1), 0},           {"小赵", "M", Area(5), 1},           {"小赵", "M", Area(1), 1},
      {"王老师", "C", Area(3), 1},         {"王老师", "C", Area(5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.right + " " + std::to_string(c.value));
    LogIn(c.user);
    unsigned char block[AOJ_BLOCK_SIZE];
    ASSERT_EQ(1, AOJ_GetAssignment(0, block, c.right));
    EXPECT_EQ(c.covered, AOJ_Validate(static_cast<int>(c.value), block) != 0);
  }
}

TEST_F(YarrickAreas, BlocksDifferExactlyWhenAssignmentsDo) {
  unsigned char a[AOJ_BLOCK_SIZE], b[AOJ_BLOCK_SIZE], c[AOJ_BLOCK_SIZE];
  LogIn("张三");
  ASSERT_EQ(1, AOJ_GetAssignment(0, a, "C"));
  LogIn("李四");  // the same role, one more area
  ASSERT_EQ(1, AOJ_GetAssignment(0, b, "C"));
  EXPECT_NE(0, std::memcmp(a, b, sizeof a));
  ASSERT_EQ(1, AOJ_GetAssignment(0, c, "D"));  // D: the role's areas only, as for 张三
  LogIn("张三");
  ASSERT_EQ(1, AOJ_GetAssignment(0, b, "D"));
  EXPECT_EQ(0, std::memcmp(b, c, sizeof b));
  ASSERT_EQ(1, AOJ_GetAssignment(0, c, "C"));  // asked again: byte for byte the same
  EXPECT_EQ(0, std::memcmp(a, c, sizeof a));
}

TEST_F(YarrickAreas, NobodyLockedOrUnknownLetterGetsNothing) {
  unsigned char block[AOJ_BLOCK_SIZE];
  std::memset(block, 0x5A, sizeof block);
  EXPECT_EQ(0, AOJ_GetAssignment(0, block, "C"));  // nobody logged in
  EXPECT_EQ(0, AOJ_Validate(-1, block));
  LogIn("张三");
  for (const char* right : {"X", "", "CC", "c"}) {
    SCOPED_TRACE(right);
    EXPECT_EQ(0, AOJ_GetAssignment(0, block, right));
    EXPECT_EQ(0, AOJ_Validate(-1, block));
  }
  EXPECT_EQ(0, AOJ_GetAssignment(0, block, nullptr));
  EXPECT_EQ(0, RBAC_LoginLock());  // headless: stays locked
  EXPECT_EQ(0, AOJ_GetAssignment(0, block, "C"));
  unsigned char foreign[AOJ_BLOCK_SIZE];
  std::memset(foreign, 0xFF, sizeof foreign);
  EXPECT_EQ(0, AOJ_Validate(-1, foreign));
  EXPECT_EQ(0, AOJ_Validate(-1, nullptr));
}

}  // namespace
