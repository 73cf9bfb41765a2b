// The layer record and the feature-layer record in files: what the stored tables restore, and what
// files of the older tables leave as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LayerFixtures.h"
#include "graph/FeatureLayer.h"
#include "graph/VGLayer.h"

namespace {

// The seven columns every reader of the format has always written for "CRNLayer".
const std::vector<StoredColumn> kSevenColumns = {
    {"层名", 40, 0, 1},       {"层序号", 4, 40, 4},       {"是否关闭", 1, 44, 1},       {"是否可选", 1, 45, 1},
    {"图素的范围", 32, 48, 8}, {"低显示比例", 8, 80, 8}, {"高显示比例", 8, 88, 8},
};

class LayerRecord : public ::testing::Test {
 protected:
  void TearDown() override {
    CVGLayer::FreeColInfo();
    CFeatureLayer::FreeColInfo();
  }
};

TEST(LayerBase, DefaultsFlagsAndNames) {
  CVGLayer layer;
  EXPECT_EQ(layer.GetLayerId(), -1);
  EXPECT_EQ(layer.IsDispDetail(), 1);
  EXPECT_DOUBLE_EQ(layer.MinVisableScale(), 0.01);
  EXPECT_DOUBLE_EQ(layer.MaxVisableScale(), 500);
  layer.SetGray(1);
  EXPECT_EQ(layer.IsGray(), 0) << "gray needs the can-gray flag";
  layer.SetCanGray(1);
  layer.SetGray(1);
  EXPECT_EQ(layer.IsGray(), 1);
  layer.SetSelectable(1);
  layer.SetFrozen(1);
  EXPECT_EQ(layer.IsSelectable(), 0);
  layer.SetFrozen(0);
  EXPECT_EQ(layer.IsSelectable(), 0) << "unfreezing does not make it selectable again";
  layer.SetLayerId(-2);
  EXPECT_EQ(layer.GetLayerInfo().nLayerID, -2);
  EXPECT_TRUE(layer.GetLayerBoundary().IsRectNull());

  struct Case {
    std::string name;
    std::string want;
  } cases[] = {
      {std::string(50, 'n'), std::string(39, 'n')},
      {std::string(38, 'n') + "层", std::string(38, 'n')},  // the character would need bytes 38 and 39
      {"电源层", "电源层"},
  };
  for (const Case& c : cases) {
    layer.Set(7, CString(c.name.c_str()), 1, 0.5, 80);
    EXPECT_EQ(std::string(layer.GetLayerName()), c.want);
    layer.SetLayerName(c.name.c_str());
    EXPECT_EQ(std::string(layer.GetLayerName()), c.want);
  }
}

TEST_F(LayerRecord, ARoundTripKeepsTheFrozenFlagAndTheMaximumScale) {
  CVGLayer written(LAYER_TYPE_FEATURE);
  written.Set(12, CString("道路"), 1, 0.5, 80);
  written.SetSelectable(1);
  written.SetFrozen(1);
  written.GetLayerInfo().rcExtent = FRECT{10, 20, 30, 40};

  File f(std::tmpfile());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  ASSERT_EQ(written.RWPicFile(f.get(), 1), 1);
  std::rewind(f.get());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 0), 1);
  CVGLayer read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_STREQ(read.GetLayerName(), "道路");
  EXPECT_EQ(read.GetLayerId(), 12);
  EXPECT_EQ(read.IsClosed(), 1);
  EXPECT_EQ(read.IsSelectable(), 0);
  EXPECT_EQ(read.IsFrozen(), 1);
  EXPECT_EQ(CFRect(read.GetLayerInfo().rcExtent), CFRect(10, 20, 30, 40));
  EXPECT_DOUBLE_EQ(read.MinVisableScale(), 0.5);
  EXPECT_DOUBLE_EQ(read.MaxVisableScale(), 80);
}

TEST_F(LayerRecord, AFileOfTheSevenColumnsLeavesFrozenAndMaximumAsTheyWere) {
  STRUCT_LAYERINFO stored;
  std::memset(&stored, 0, sizeof stored);
  std::strcpy(stored.szLayerName, "旧层");
  stored.nLayerID = 3;
  stored.bSelectable = 1;
  stored.bFrozen = 1;  // in the block, but no column of this table names it
  stored.rcExtent = FRECT{1, 2, 3, 4};
  stored.dMinScale = 0.25;
  stored.dMaxScale = 80;
  Bytes bytes = StoredTable(104, kSevenColumns);
  Append(bytes, &stored, sizeof stored);
  File f = FileWith(bytes);
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 0), 1);
  CVGLayer read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_STREQ(read.GetLayerName(), "旧层");
  EXPECT_EQ(read.GetLayerId(), 3);
  EXPECT_EQ(read.IsSelectable(), 1);
  EXPECT_EQ(CFRect(read.GetLayerInfo().rcExtent), CFRect(1, 2, 3, 4));
  EXPECT_DOUBLE_EQ(read.MinVisableScale(), 0.25);
  EXPECT_EQ(read.IsFrozen(), 0);
  EXPECT_DOUBLE_EQ(read.MaxVisableScale(), 500);
}

TEST_F(LayerRecord, OlderReadersFindTheSevenColumnsFirstAndUnchanged) {
  File f(std::tmpfile());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  const Bytes seven = StoredTable(104, kSevenColumns);
  Bytes written(seven.size());
  std::rewind(f.get());
  ASSERT_EQ(std::fread(written.data(), 1, written.size(), f.get()), written.size());
  // The count differs (nine now); the descriptors of the seven are byte for byte the old ones.
  EXPECT_TRUE(std::equal(seven.begin() + 8, seven.end(), written.begin() + 8));
  EXPECT_EQ(written[4], 9);
}

TEST_F(LayerRecord, AFeatureRecordWithoutTheIndexTypeReadsTheOtherFive) {
  const std::vector<StoredColumn> five = {
      {"特征类型号", 2, 0, 2}, {"MaxID", 4, 4, 4},       {"对象个数", 4, 12, 4},
      {"热连接个数", 2, 16, 2}, {"脚本连接个数", 2, 18, 2},
  };
  STRUCT_FEATURELAYERINFO stored;
  std::memset(&stored, 0, sizeof stored);
  stored.nFeatureType = 102;
  stored.nMaxID = 40;
  stored.nIndexType = 2;
  stored.nObjectCount = 7;
  stored.nHotLinkCount = 3;
  stored.nScriptCount = 1;
  Bytes bytes = StoredTable(24, five);
  Append(bytes, &stored, sizeof stored);
  File f = FileWith(bytes);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 0), 1);
  CFeatureLayer layer;
  layer.GetFeatureLayerInfo().nIndexType = 9;
  ASSERT_EQ(layer.RWFeatureLayerInfo(f.get(), 0), 1);
  const STRUCT_FEATURELAYERINFO& read = layer.GetFeatureLayerInfo();
  EXPECT_EQ(read.nFeatureType, 102);
  EXPECT_EQ(read.nMaxID, 40u);
  EXPECT_EQ(read.nObjectCount, 7);
  EXPECT_EQ(read.nHotLinkCount, 3);
  EXPECT_EQ(read.nScriptCount, 1);
  EXPECT_EQ(read.nIndexType, 9) << "a column the table lacks keeps its value";
}

}  // namespace
