/*
 * Checks how CFeatureManage fills its toolboxes from an ini file below KVROOT. The file gives the
 * number of boxes, then a name for each, and that name is the title of the section listing the
 * box's kinds. Entries that the catalogue knows become pointers to its records, so the boxes
 * follow the catalogue: filled on Load or ResetToolBox, read again when a kind is added or
 * removed, emptied on Close.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "graph/FeatureManage.h"

namespace {

const char* kToolBoxFile = "cfg/graphset/Draftonbox.ini";

// The feature numbers of a toolbox in list order.
std::vector<int> Kinds(CFeatureManage& catalogue, short index) {
  std::vector<int> numbers;
  const CEasyList& list = catalogue.GetToolBoxInfo(index)->lstFeature;
  for (int i = 0; i < list.GetListLen(); ++i) numbers.push_back(static_cast<const _featureinfo*>(list.GetNth(i))->nFID);
  return numbers;
}

void ExpectNoToolBoxes(CFeatureManage& catalogue, const std::string& what) {
  EXPECT_EQ(catalogue.m_nToolBoxNum, 0) << what;
  for (short i = 0; i < MAX_TOOLBOX_NUM; ++i) {
    EXPECT_EQ(catalogue.GetToolBoxInfo(i)->lstFeature.GetListLen(), 0) << what << " slot " << i;
    EXPECT_STREQ(catalogue.GetToolBoxInfo(i)->szName, "") << what << " slot " << i;
  }
}

// The first box mixes in 12, which is no kind, and 65540, which is 65536 + 4 and would turn into 4
// if cut to 16 bits.
const char* kTwoToolBoxes =
    "[全局定义]\n自定义工具箱个数=2\n"
    "[工具箱]\n箱0=常用设备\n箱1=环控\n"
    "[常用设备]\n种类数=4\n种类0=4\n种类1=12\n种类2=1\n种类3=65540\n"
    "[环控]\n种类数=2\n种类0=20\n种类1=23\n";

// The files for 0 and 21 describe a complete first box, so an empty result can come only from the
// count.
TEST(CatalogueToolBoxTest, CountsOutsideOneToTwentyGiveNoToolBoxes) {
  struct Case {
    const char* what;
    const char* file;  // null: no file at all
  } cases[] = {
      {"no file", nullptr},
      {"count 0", "[全局定义]\n自定义工具箱个数=0\n[工具箱]\n箱0=常用设备\n[常用设备]\n种类数=1\n种类0=4\n"},
      {"count 21", "[全局定义]\n自定义工具箱个数=21\n[工具箱]\n箱0=常用设备\n[常用设备]\n种类数=1\n种类0=4\n"},
      {"count -1", "[全局定义]\n自定义工具箱个数=-1\n"},
  };
  for (const Case& c : cases) {
    TempRoot root;
    if (c.file) root.WriteFile(kToolBoxFile, c.file);
    CFeatureManage catalogue;
    ASSERT_EQ(catalogue.Load(), 1) << c.what;
    ExpectNoToolBoxes(catalogue, c.what);
  }
}

TEST(CatalogueToolBoxTest, ToolBoxesListTheirKindsInOrderAndSkipUnknownOnes) {
  TempRoot root;
  root.WriteFile(kToolBoxFile, kTwoToolBoxes);
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);

  ASSERT_EQ(catalogue.m_nToolBoxNum, 2);
  EXPECT_STREQ(catalogue.GetToolBoxInfo(0)->szName, "常用设备");
  EXPECT_EQ(Kinds(catalogue, 0), (std::vector<int>{4, 1})) << "12 is no kind; 65540 must not wrap onto kind 4";
  EXPECT_STREQ(catalogue.GetToolBoxInfo(1)->szName, "环控");
  EXPECT_EQ(Kinds(catalogue, 1), (std::vector<int>{20, 23}));
  for (short i = 2; i < MAX_TOOLBOX_NUM; ++i) EXPECT_EQ(Kinds(catalogue, i), std::vector<int>()) << i;
  EXPECT_EQ(catalogue.GetToolBoxInfo(0)->lstFeature.GetNth(0), catalogue.GetFeatureInfo(4))
      << "toolboxes refer to the catalogue's own records";
}

TEST(CatalogueToolBoxTest, AddingOrRemovingAKindRereadsTheToolBoxes) {
  TempRoot root;
  root.WriteFile(kToolBoxFile,
                 "[全局定义]\n自定义工具箱个数=1\n[工具箱]\n箱0=新设备\n[新设备]\n种类数=2\n种类0=300\n种类1=5\n");
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  // 300 stands first in the file but is no kind yet, so only 5 is found. Once added, it takes its
  // place ahead of 5, which shows that the box is rebuilt in file order and not appended to.
  EXPECT_EQ(Kinds(catalogue, 0), (std::vector<int>{5}));
  char name[] = "储能";
  catalogue.AddNewFeature(300, name, 0);
  EXPECT_EQ(Kinds(catalogue, 0), (std::vector<int>{300, 5}));
  catalogue.RemoveOneFeature(300);
  EXPECT_EQ(Kinds(catalogue, 0), (std::vector<int>{5})) << "no entry is left pointing at the freed record";
}

TEST(CatalogueToolBoxTest, CloseEmptiesTheToolBoxesThatPointIntoTheCatalogue) {
  TempRoot root;
  root.WriteFile(kToolBoxFile, kTwoToolBoxes);
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(catalogue.m_nToolBoxNum, 2);
  catalogue.Close();
  ExpectNoToolBoxes(catalogue, "after Close");
}

TEST(CatalogueToolBoxTest, LongGbkNamesAndHugeKindCountsStayBounded) {
  TempRoot root;
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "箱";  // 80 bytes of GBK
  // The second box claims 2000000000 kinds but lists three. Entries 0 to 999 are read, so the one
  // numbered 999 counts and the one numbered 1000 does not; the absent ones between are passed
  // over.
  root.WriteFile(kToolBoxFile, "[全局定义]\n自定义工具箱个数=2\n[工具箱]\n箱0=" + longName +
                                   "\n箱1=大箱\n[大箱]\n种类数=2000000000\n种类0=2\n种类999=3\n种类1000=4\n");
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(catalogue.m_nToolBoxNum, 2);
  // 31 characters of two bytes fill 62 of the 63 usable bytes.
  EXPECT_EQ(std::string(catalogue.GetToolBoxInfo(0)->szName), longName.substr(0, 62)) << "whole characters only";
  EXPECT_EQ(Kinds(catalogue, 0), std::vector<int>());
  EXPECT_EQ(Kinds(catalogue, 1), (std::vector<int>{2, 3})) << "reading stops after 1000 kinds";
}

TEST(CatalogueToolBoxTest, WithoutKvRootThereAreNoToolBoxes) {
  TempRoot root;
  root.WriteFile(kToolBoxFile, kTwoToolBoxes);
  CFeatureManage catalogue;
  catalogue.LoadSysFeatures();
  unsetenv("KVROOT");
  catalogue.ResetToolBox();
  // KVROOT is back before the checks, and the second ResetToolBox then finds both boxes, so it was
  // the root that was lacking and not the file.
  setenv("KVROOT", root.Path().c_str(), 1);
  ExpectNoToolBoxes(catalogue, "no KVROOT");
  catalogue.ResetToolBox();
  EXPECT_EQ(catalogue.m_nToolBoxNum, 2);
  catalogue.Free();
}

}  // namespace
