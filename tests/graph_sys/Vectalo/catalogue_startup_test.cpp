/*
 * Covers InitDraftonLib, which sets the cursor table, the gamma mapping and the catalogue in
 * g_FeatureMan for the whole process, and FreeDraftonLib, which releases the catalogue. Starts and
 * stops are counted, so the catalogue closes with the last stop. This state outlives a test: SetUp
 * clears cursors and gamma, but the catalogue is left clean only if each test pairs its starts
 * with stops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "TempRoot.h"
#include "compat/sys/file_mapping.h"
#include "graph/DraftonLib.h"
#include "graph/FeatureManage.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"

namespace {

unsigned char GammaOf(unsigned char value) {
  unsigned char r = value, g = value, b = value;
  CGlobal::MapGamma(r, g, b);
  return r;
}

// Cursors and gamma tables as start-up leaves them, checked from a cleared state.
class CatalogueStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fill(std::begin(_objCursors), std::end(_objCursors), nullptr);
    // Index 1.0 maps a value to itself (128 stays 128), so the 213 expected after start-up has to
    // come from InitDraftonLib.
    CGlobal::SetGammaIndex(1.0);
  }
  // Keeps what start-up left, loads the table afresh and compares, so no cursor handle has to be
  // known here. The table ends up filled again.
  void ExpectCursorsAndGammaSet() {
    HCURSOR filled[OBJ_CURSOR_COUNT];
    std::copy(std::begin(_objCursors), std::end(_objCursors), filled);
    std::fill(std::begin(_objCursors), std::end(_objCursors), nullptr);
    LoadObjectCursors();
    EXPECT_TRUE(std::equal(std::begin(filled), std::end(filled), std::begin(_objCursors)));
    EXPECT_EQ(GammaOf(128), 213);
  }
};

TEST_F(CatalogueStartupTest, StartAttachesTheCatalogueAndStopReleasesIt) {
  TempRoot root;
  ASSERT_EQ(GammaOf(128), 128);
  ASSERT_EQ(InitDraftonLib(), 1);
  ExpectCursorsAndGammaSet();
  EXPECT_EQ(g_FeatureMan.GetAllFeature()->GetListLen(), 72);
  char name[] = "储能";
  g_FeatureMan.AddNewFeature(300, name, 1);  // a heap record: the leak check sees it freed
  EXPECT_EQ(FreeDraftonLib(), 1);
  EXPECT_EQ(g_FeatureMan.GetAllFeature()->GetListLen(), 0);
  EXPECT_EQ(g_FeatureMan.GetFeatureInfo(1), nullptr);
}

TEST_F(CatalogueStartupTest, ACatalogueThatCannotBeAttachedGivesZeroButTheRestIsSet) {
  TempRoot root;
  // A published catalogue whose count runs past its end: no process may trust it.
  compat::SharedMappingResult result;
  HANDLE mapping = compat::CreateSharedMapping(FEATURE_MAPPING_NAME, FeatureMappingSize(1), 0, &result);
  ASSERT_EQ(result, compat::SharedMappingResult::Created);
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  // Claims 72 records in a mapping with room for one.
  const LONG count = 72;
  std::memcpy(view, &count, sizeof count);
  ASSERT_TRUE(compat::MarkSharedMappingReady(mapping));

  EXPECT_EQ(InitDraftonLib(), 0);
  ExpectCursorsAndGammaSet();
  EXPECT_EQ(g_FeatureMan.GetFeatureInfo(1), nullptr);
  EXPECT_EQ(g_FeatureMan.GetFeatureType(static_cast<short>(4)), -1);
  // Stopping after a failed start still reports 1.
  EXPECT_EQ(FreeDraftonLib(), 1);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
}

TEST_F(CatalogueStartupTest, APlugInStoppingLeavesTheProgramsCatalogueOpen) {
  TempRoot root;
  ASSERT_EQ(InitDraftonLib(), 1);  // the program
  char name[] = "储能";
  ASSERT_EQ(g_FeatureMan.AddNewFeature(300, name, 1), 73);
  // The second start only adds to the count: heap record 300 survives it, and the first stop
  // leaves the catalogue open.
  ASSERT_EQ(InitDraftonLib(), 1);  // a plug-in in the same process
  EXPECT_NE(g_FeatureMan.GetFeatureInfo(300), nullptr) << "starting again keeps what the program added";
  EXPECT_EQ(FreeDraftonLib(), 1);  // the plug-in stops
  ASSERT_NE(g_FeatureMan.GetFeatureInfo(1), nullptr);
  EXPECT_EQ(g_FeatureMan.GetFreeID(1), 1);
  EXPECT_EQ(FreeDraftonLib(), 1);  // the program stops
  EXPECT_EQ(g_FeatureMan.GetAllFeature()->GetListLen(), 0);
  EXPECT_EQ(FreeDraftonLib(), 1) << "one stop too many is harmless";
}

}  // namespace
