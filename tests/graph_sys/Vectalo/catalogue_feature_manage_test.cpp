/*
 * Exercises CFeatureManage within one process: the 72 built-in kinds that Load publishes, lookups,
 * id counters, added and removed kinds, closing and reloading. Load attaches to a named shared
 * mapping, and the catalogue's list points straight at the records in it, so several catalogues
 * share the counters while each keeps its own list. The fixture gives each test its own root and
 * collects trace output in a global vector that the tests search. A lookup finds a kind only after
 * Load or LoadSysFeatures.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "compat/diag.h"
#include "compat/sys/file_mapping.h"
#include "graph/FeatureManage.h"

namespace {

// Global because the sink is handed only the text, with no argument through which a fixture could
// be reached.
std::vector<std::string> g_traces;
void CollectTrace(const char* utf8Text) { g_traces.push_back(utf8Text); }

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_traces.clear();
    compat::SetTraceSink(CollectTrace);
  }
  void TearDown() override { compat::SetTraceSink(nullptr); }

  const _featureinfo* At(CFeatureManage& catalogue, int i) {
    return static_cast<const _featureinfo*>(catalogue.GetAllFeature()->GetNth(i));
  }
  // Searches every message since SetUp, not just the latest, so text that an earlier call traced
  // matches too. Pick a part that only the call under test produces.
  bool Traced(const std::string& part) {
    for (const std::string& text : g_traces) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }

  TempRoot root_;  // its own KVROOT: a catalogue mapping of this test alone
};

TEST_F(CatalogueTest, FirstProcessPublishesTheBuiltInKindsInOrder) {
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);

  const short numbers[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  20,  21,  22,  23,  24,  25,  26,
                           27,  28,  29,  30,  31,  32,  40,  41,  42,  43,  50,  51,  52,  53,  54,  55,  60,  61,
                           62,  70,  71,  72,  73,  74,  75,  76,  80,  81,  82,  83,  84,  90,  91,  100, 101, 140,
                           141, 142, 143, 144, 145, 146, 200, 201, 202, 203, 204, 205, 206, 207, 208, 252, 253, 254};
  ASSERT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);
  for (int i = 0; i < 72; ++i) {
    EXPECT_EQ(At(catalogue, i)->nFID, numbers[i]) << i;
    EXPECT_EQ(At(catalogue, i)->nDevType, numbers[i]) << i;
    EXPECT_EQ(At(catalogue, i)->nFreeID, 0u) << i;
  }

  // Power and link differ for 200 and 204 (1 and 0), so swapped columns would fail here. An empty
  // table name goes with an empty key field.
  struct Case {
    short fid;
    const char* name;
    int oType, power, link;
    const char* table;
    const char* keyField;
  } cases[] = {
      {1, "线路", 2, 1, 1, "TB1014_LEAD", "F1014_LEADCODE"},
      {2, "母线", 2, 1, 1, "TB1018_BUSSECT", "F1018_BUSCODE"},
      {3, "变压器", 1, 1, 1, "TB1016_TRANS", "F1016_TRANSCODE"},
      {4, "断路器", 1, 1, 1, "TB1010_BREAK", "F1010_KGCODE"},
      {5, "刀闸", 1, 1, 1, "TB1012_SWITCH", "F1012_SWCODE"},
      {6, "电容器", 1, 1, 1, "TB1020_CAP", "F1020_CAPCODE"},
      {7, "电抗器", 1, 1, 1, "", ""},
      {11, "负荷", 1, 1, 1, "", ""},
      {20, "风机", 1, 0, 0, "", ""},
      {31, "UPS", 1, 0, 0, "", ""},
      {200, "正线", 1, 1, 0, "", ""},
      {201, "车站", 1, 0, 0, "", ""},
      {204, "系统", 1, 1, 0, "", ""},
      {254, "其他", 1, 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    const _featureinfo* info = catalogue.GetFeatureInfo(c.fid);
    ASSERT_NE(info, nullptr) << c.fid;
    EXPECT_STREQ(info->szName, c.name) << c.fid;
    EXPECT_EQ(info->nOType, c.oType) << c.fid;
    EXPECT_EQ(info->nPower, c.power) << c.fid;
    EXPECT_EQ(info->nLink, c.link) << c.fid;
    EXPECT_EQ(catalogue.canLink(c.fid), c.link) << c.fid;
    EXPECT_STREQ(info->szTable, c.table) << c.fid;
    EXPECT_STREQ(info->szKeyField, c.keyField) << c.fid;
  }

  compat::SharedMappingResult result;
  HANDLE mapping = compat::OpenSharedMapping(FEATURE_MAPPING_NAME, 0, &result);
  ASSERT_EQ(result, compat::SharedMappingResult::Opened);
  // A 4-byte count followed by 72 records of 204 bytes: 4 + 72 * 204 = 14692. Any change to the
  // record layout shows up here.
  EXPECT_EQ(compat::SharedMappingSize(mapping), 14692u);
  const auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  LONG count;
  std::memcpy(&count, view, sizeof count);
  EXPECT_EQ(count, 72);
  // Comparing pointers works only because both views in this process land at the same address; a
  // copy would hold equal bytes somewhere else.
  EXPECT_EQ(At(catalogue, 0), reinterpret_cast<const _featureinfo*>(view + 4))
      << "the records are not heap copies but the mapping's own";
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

// Kind 12 falls in the gap between 11 and 20. GetDevType, canLink and GetOType answer 0 for it,
// GetFreeID and GetFeatureType -1. Real ids start at 1, so -1 cannot be mistaken for one.
TEST_F(CatalogueTest, LookupsOfMissingKindsAreNeutralAndTraced) {
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  EXPECT_EQ(catalogue.GetFeatureInfo(12), nullptr);
  EXPECT_TRUE(Traced("CFeatureManage::GetFeatureInfo: fid"));
  EXPECT_TRUE(Traced("12"));
  EXPECT_EQ(catalogue.GetDevType(12), 0);
  EXPECT_TRUE(Traced("CFeatureManage::GetDevType"));
  EXPECT_EQ(catalogue.canLink(12), 0);
  EXPECT_EQ(catalogue.GetOType(12), 0);
  EXPECT_EQ(catalogue.GetFreeID(12), -1);

  char busName[] = "母线";
  char unknownName[] = "没有";
  EXPECT_EQ(catalogue.GetFeatureType(busName), 2);
  EXPECT_EQ(catalogue.GetFeatureType(unknownName), -1);
  EXPECT_EQ(catalogue.GetFeatureType(static_cast<char*>(nullptr)), -1);
  EXPECT_EQ(catalogue.GetFeatureType(static_cast<short>(4)), 4);
  EXPECT_EQ(catalogue.GetFeatureType(static_cast<short>(12)), -1);
  EXPECT_TRUE(Traced("CFeatureManage::GetFeatureType:error!"));
}

TEST_F(CatalogueTest, FreeIdsRiseInTheSharedRecordForEveryCatalogueOfTheWorkstation) {
  CFeatureManage first;
  CFeatureManage second;
  ASSERT_EQ(first.Load(), 1);
  ASSERT_EQ(second.Load(), 1);
  EXPECT_EQ(first.GetFreeID(4), 1);
  EXPECT_EQ(second.GetFreeID(4), 2);
  EXPECT_EQ(first.GetFreeID(4), 3);
  EXPECT_EQ(second.GetFeatureInfo(4)->nFreeID, 3u);
  EXPECT_EQ(first.GetFreeID(5), 1) << "each kind counts on its own";
}

TEST_F(CatalogueTest, AddedAndRemovedKindsStayInTheirOwnProcessList) {
  CFeatureManage catalogue;
  CFeatureManage other;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(other.Load(), 1);

  char name[] = "断路器二";
  // The result has two meanings: a kind already present gives its zero-based index (4 sits at
  // index 3) and the list stays as it is, while a new kind gives the new length, 72 + 1 = 73.
  EXPECT_EQ(catalogue.AddNewFeature(4, name, 1), 3) << "an existing kind gives its index";
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);

  // A name longer than the field keeps 63 bytes and never half a character.
  std::string longName;
  // Each character takes two bytes, 80 in all. 63 bytes would cut the 32nd in half, so the copy
  // stops after 31 characters, at 62.
  for (int i = 0; i < 40; ++i) longName += "长";
  EXPECT_EQ(catalogue.AddNewFeature(300, longName.data(), 1), 73);
  const _featureinfo* added = catalogue.GetFeatureInfo(300);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(std::strlen(added->szName), 62u);
  EXPECT_EQ(added->nPower, 1);
  EXPECT_EQ(added->nDevType, 0);
  EXPECT_EQ(catalogue.GetFreeID(300), 1);

  _featureinfo unterminated;
  // Every byte is 'x', so the name has no terminator. AddNewFeature has to put one in the last of
  // the 64 bytes, which leaves 63 characters.
  std::memset(&unterminated, 'x', sizeof unterminated);
  unterminated.nFID = 301;
  EXPECT_EQ(catalogue.AddNewFeature(unterminated), 74);
  EXPECT_EQ(std::strlen(catalogue.GetFeatureInfo(301)->szName), 63u);

  // One shared record, one heap record and one unknown number: only the first two shorten the
  // list, 74 - 2 = 72.
  catalogue.RemoveOneFeature(1);
  catalogue.RemoveOneFeature(300);
  catalogue.RemoveOneFeature(999);
  EXPECT_EQ(catalogue.GetFeatureInfo(1), nullptr);
  EXPECT_EQ(catalogue.GetFeatureInfo(300), nullptr);
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);

  EXPECT_EQ(other.GetAllFeature()->GetListLen(), 72);
  ASSERT_NE(other.GetFeatureInfo(1), nullptr) << "a removed shared record stays for the others";
  EXPECT_STREQ(other.GetFeatureInfo(1)->szName, "线路");
  EXPECT_EQ(other.GetFeatureInfo(300), nullptr);
  // catalogue still holds the added kind 301: its heap record is freed by Close (the leak check
  // of the sanitizer build sees to that).
}

TEST_F(CatalogueTest, CloseAndReloadLeaveOneSoundCatalogue) {
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(catalogue.GetFreeID(2), 1);
  ASSERT_EQ(catalogue.Load(), 1) << "loading again replaces what was loaded";
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);
  // The counter lives in the mapping and survives this reload: 1 was taken before, so 2 comes
  // next.
  EXPECT_EQ(catalogue.GetFreeID(2), 2);

  EXPECT_EQ(catalogue.Close(), 1);
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 0);
  EXPECT_EQ(catalogue.GetFeatureInfo(2), nullptr);
  EXPECT_EQ(catalogue.Close(), 1) << "closing twice is harmless";

  // The last holder closed it: the next load publishes a fresh table.
  ASSERT_EQ(catalogue.Load(), 1);
  // A counter kept from before Close would give 3.
  EXPECT_EQ(catalogue.GetFreeID(2), 1);
}

TEST_F(CatalogueTest, ToolBoxSlotsOutsideTheTableAreRefused) {
  CFeatureManage catalogue;
  for (short i = 0; i < MAX_TOOLBOX_NUM; ++i) EXPECT_NE(catalogue.GetToolBoxInfo(i), nullptr) << i;
  EXPECT_EQ(catalogue.GetToolBoxInfo(-1), nullptr);
  EXPECT_EQ(catalogue.GetToolBoxInfo(MAX_TOOLBOX_NUM), nullptr);
}

TEST_F(CatalogueTest, BuiltInTableWithoutMappingIsReleasedByFree) {
  CFeatureManage catalogue;
  // Here the records are copies owned by this catalogue, so Free has to release them, and a second
  // LoadSysFeatures must not leave the first set behind.
  EXPECT_EQ(catalogue.LoadSysFeatures(), 1);
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);
  EXPECT_EQ(catalogue.LoadSysFeatures(), 1) << "rebuilding frees the previous copies";
  EXPECT_EQ(catalogue.Free(), 1);
  EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), 0);
}

}  // namespace
