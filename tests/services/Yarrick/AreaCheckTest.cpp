// The shared area check: the table of area cases against a model and accounts built in the test,
// the order in which the check decides, and the texts the operator reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AreaCases.h"
#include "Jonquel/Rbac.h"
#include "Sorbin/DBOption.h"
#include "TempRoot.h"
#include "Yarrick/AreaCheck.h"
#include "Yarrick/StationArea.h"

namespace {

std::string SamplePath(const std::string& relative) { return std::string(PROJECT_TEST_SAMPLE_DIR) + "/" + relative; }

class SharedAreaCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TempRoot>(true);
    namespace fs = std::filesystem;
    fs::create_directories(root_->Join("cfg/rbac"));
    fs::create_directories(root_->Join("data"));
    fs::copy(SamplePath("cfg/sorbin"), root_->Join("cfg/sorbin"), fs::copy_options::recursive);
    fs::copy(SamplePath("data/sorbin"), root_->Join("data/sorbin"), fs::copy_options::recursive);
    fs::copy_file(SamplePath("cfg/rbac/roles.ini"), root_->Join("cfg/rbac/roles.ini"));
    std::string message;
    ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
    ASSERT_TRUE(LoadAreaCaseModel(root_->Join("data"), message)) << message;
    jonquel::Settings settings;
    ASSERT_TRUE(jonquel::ParseRolesFile(root_->ReadFile("cfg/rbac/roles.ini"), settings, message)) << message;
    ASSERT_TRUE(AddAreaCaseUsers(settings));
    ASSERT_TRUE(jonquel::SaveSettings(settings, message)) << message;
    ASSERT_NE(0, RBAC_Initialize());
    ASSERT_EQ(1, KVDB_StartDB());
  }
  void TearDown() override {
    RBAC_Logout(0);
    KVDB_EndDB();
    root_.reset();
  }

  static void LogIn(size_t caseIndex) {
    ASSERT_EQ(1, RBAC_InitUserInfo(0, AreaCaseUser(caseIndex).c_str(), kAreaCasePassword));
  }

  std::unique_ptr<TempRoot> root_;
};

TEST_F(SharedAreaCheck, EveryCaseOfTheTable) {
  const std::vector<AreaCase>& cases = AreaCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const AreaCase& c = cases[i];
    SCOPED_TRACE(c.name);
    LogIn(i);
    const yarrick::AreaCheck check = yarrick::CheckObjectArea(c.kind, AreaCaseCode(i), c.right);
    EXPECT_EQ(c.covered, check.covered());
    // A station's area is that of the point that refused it.
    if (c.kind != kStationCase) {
      EXPECT_EQ(static_cast<std::int32_t>(c.objectArea), check.area);
    } else if (!c.covered && c.inModel) {
      EXPECT_EQ(static_cast<std::int32_t>(c.subGroupApart ? c.subGroupArea : c.objectArea), check.area);
      EXPECT_EQ(AreaCaseCode(i) + (c.subGroupApart ? "Q" : "P"), check.outside);
    }
    EXPECT_EQ(c.covered  ? yarrick::AreaVerdict::kCovered
              : c.inModel ? yarrick::AreaVerdict::kOutsideAreas
                          : yarrick::AreaVerdict::kNotInModel,
              check.verdict);
    // The same areas handed in rather than taken from the log-in: one verdict.
    yarrick::UserAreas given;
    given.known = true;
    given.mask = c.userAreas;
    EXPECT_EQ(c.covered, yarrick::CheckObjectArea(c.kind, AreaCaseCode(i), given).covered());
    EXPECT_EQ(c.userAreas != 0, yarrick::HoldsSomeArea(yarrick::LoggedInUserAreas(c.right)));
  }
}

// The check decides in order: the code, the user's areas, the model, the cover; each refusal has
// the text the operator reads.
TEST_F(SharedAreaCheck, RefusalsInTheirOrderWithTheirTexts) {
  const size_t device = 10;  // "device outside": areas 3 for C, the device in area 4
  ASSERT_EQ(4, AreaCases()[device].kind);
  LogIn(device);
  const std::string code = AreaCaseCode(device);
  struct Row {
    const char* name;
    int kind;
    std::string code;
    char right;
    yarrick::AreaVerdict verdict;
    std::string text;
  } rows[] = {
      {"no code", 4, "", 'C', yarrick::AreaVerdict::kNoCode, "调度员对该设备无控制权限！\n当前设备未关联到任何点！"},
      {"no kind", 7, code, 'C', yarrick::AreaVerdict::kNoAreas, "调度员对该点无控制权限！\n取当前用户的权限区域失败！"},
      {"no such letter", 4, code, 'X', yarrick::AreaVerdict::kNoAreas,
       "调度员对该设备无控制权限！\n取当前用户的权限区域失败！"},
      {"not in the model", 4, "NOSUCH'; --", 'C', yarrick::AreaVerdict::kNotInModel,
       "调度员对该设备无控制权限！\n取TB1004_DEVICE表中的设备：NOSUCH'; -- 的权限区域失败！"},
      {"outside", 4, code, 'C', yarrick::AreaVerdict::kOutsideAreas,
       "调度员对该设备无控制权限！\n当前用户不在设备：" + code + " 的权限区域中！"},
      {"a point the analog table lacks", 0, code, 'C', yarrick::AreaVerdict::kNotInModel,
       "调度员对该点无控制权限！\n取TB4007_ANAPOINT表中的点：" + code + " 的权限区域失败！"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const yarrick::AreaCheck check = yarrick::CheckObjectArea(r.kind, r.code, r.right);
    EXPECT_EQ(r.verdict, check.verdict);
    EXPECT_EQ(r.text, yarrick::RefusalText(r.kind, yarrick::RefusalDetail(r.kind, r.code, check)));
  }

  // Nobody logged in: no areas, whatever the model says.
  RBAC_Logout(0);
  EXPECT_EQ(yarrick::AreaVerdict::kNoAreas, yarrick::CheckObjectArea(4, code, 'S').verdict);
  EXPECT_FALSE(yarrick::HoldsSomeArea(yarrick::LoggedInUserAreas('S')));

  // A model out of reach is said as such, not as a missing right.
  LogIn(device);
  KVDB_EndDB();
  const std::string model = root_->Join("data/KVMODEL.db");
  std::filesystem::rename(model, model + ".away");
  const yarrick::AreaCheck unreadable = yarrick::CheckObjectArea(4, code, 'S');
  std::filesystem::rename(model + ".away", model);
  ASSERT_EQ(1, KVDB_StartDB());
  EXPECT_EQ(yarrick::AreaVerdict::kUnreadable, unreadable.verdict);
  EXPECT_EQ("模型数据库无法访问：不能核对设备：" + code + " 的权限区域，控制不执行！",
            yarrick::RefusalText(4, yarrick::RefusalDetail(4, code, unreadable)));
}

// A station is every digital point of its group tree, read once: a loop in the tree ends where it
// closes, "SYSSTATION" is every point of the model, and each refusal says its cause.
TEST_F(SharedAreaCheck, StationPointsThroughTheGroupTreeWithTheirRefusals) {
  std::string message;
  root_->WriteFile("data/loop-groups.csv", "F1001_GROUPCODE,F1001_PARENTGROUPCODE\nLOOPA,LOOPB\nLOOPB,LOOPA\n");
  root_->WriteFile("data/loop-points.csv", "F4009_POINTCODE,F1001_GROUPCODE,F4009_AOJ\nLOOPQ,LOOPB,2\nLOOPP,LOOPA,1\n");
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB1001_GROUP", root_->Join("data/loop-groups.csv"), message)) << message;
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB4009_DIGPOINT", root_->Join("data/loop-points.csv"), message)) << message;

  std::vector<yarrick::StationPoint> points;
  ASSERT_EQ(yarrick::StationRead::kFound, yarrick::ReadStationPoints("LOOPB", points));
  ASSERT_EQ(2u, points.size());
  EXPECT_EQ("LOOPP", points[0].code);  // in the order of the codes, whichever group holds them
  EXPECT_EQ(1, points[0].area);
  EXPECT_EQ("LOOPQ", points[1].code);
  EXPECT_EQ(yarrick::StationRead::kUnknownStation, yarrick::ReadStationPoints("LOOPC", points));
  EXPECT_TRUE(points.empty());
  // Every point of the model, the loop's among them.
  ASSERT_EQ(yarrick::StationRead::kFound, yarrick::ReadStationPoints(yarrick::kEveryStation, points));
  size_t loopPoints = 0;
  for (const yarrick::StationPoint& p : points) loopPoints += p.code.rfind("LOOP", 0) == 0;
  EXPECT_EQ(2u, loopPoints);
  EXPECT_GT(points.size(), 2u);

  yarrick::UserAreas areas;
  areas.known = true;
  areas.mask = AreaBit(1);
  const yarrick::AreaCheck outside = yarrick::CheckObjectArea(yarrick::kAojStation, "LOOPA", areas);
  EXPECT_EQ(yarrick::AreaVerdict::kOutsideAreas, outside.verdict);
  EXPECT_EQ("LOOPQ", outside.outside);
  areas.mask |= AreaBit(2);
  EXPECT_TRUE(yarrick::CheckObjectArea(yarrick::kAojStation, "LOOPA", areas).covered());
  // A known station without points has none outside the areas.
  root_->WriteFile("data/empty-group.csv", "F1001_GROUPCODE,F1001_PARENTGROUPCODE\nBARE,\n");
  ASSERT_TRUE(sorbin::LoadCsv("KVMODEL.TB1001_GROUP", root_->Join("data/empty-group.csv"), message)) << message;
  EXPECT_TRUE(yarrick::CheckObjectArea(yarrick::kAojStation, "BARE", areas).covered());

  struct Row {
    const char* name;
    std::string station;
    yarrick::UserAreas areas;
    yarrick::AreaVerdict verdict;
    std::string text;
  } rows[] = {
      {"no station", "", areas, yarrick::AreaVerdict::kNoCode, "调度员对该厂站无控制权限！\n没有指定厂站！"},
      {"no areas", "LOOPA", yarrick::UserAreas(), yarrick::AreaVerdict::kNoAreas,
       "调度员对该厂站无控制权限！\n取当前用户的权限区域失败！"},
      {"not in the model", "NOSUCH", areas, yarrick::AreaVerdict::kNotInModel,
       "调度员对该厂站无控制权限！\nTB1001_GROUP表中没有厂站：NOSUCH！"},
      {"outside", "LOOPA", yarrick::UserAreas{true, AreaBit(1)}, yarrick::AreaVerdict::kOutsideAreas,
       "调度员对该厂站无控制权限！\n当前用户不在厂站：LOOPA 的权限区域中！（其中的点 LOOPQ 不在）"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const yarrick::AreaCheck check = yarrick::CheckObjectArea(yarrick::kAojStation, r.station, r.areas);
    EXPECT_EQ(r.verdict, check.verdict);
    EXPECT_EQ(r.text, yarrick::RefusalText(yarrick::kAojStation,
                                           yarrick::RefusalDetail(yarrick::kAojStation, r.station, check)));
  }

  // A model out of reach is said as such.
  KVDB_EndDB();
  const std::string model = root_->Join("data/KVMODEL.db");
  std::filesystem::rename(model, model + ".away");
  const yarrick::AreaCheck unreadable = yarrick::CheckObjectArea(yarrick::kAojStation, "LOOPA", areas);
  std::filesystem::rename(model + ".away", model);
  ASSERT_EQ(1, KVDB_StartDB());
  EXPECT_EQ(yarrick::AreaVerdict::kUnreadable, unreadable.verdict);
  EXPECT_EQ("模型数据库无法访问：不能核对厂站：LOOPA 的权限区域，控制不执行！",
            yarrick::RefusalText(yarrick::kAojStation, yarrick::RefusalDetail(yarrick::kAojStation, "LOOPA", unreadable)));
}

}  // namespace
