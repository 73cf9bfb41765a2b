// The layer record and the feature-layer record in files: what the stored tables restore, and what
// files of the older tables leave as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "LayerFixtures.h"
#include "compat/gbk.h"
#include "graph/FeatureLayer.h"
#include "graph/VGLayer.h"

namespace {

// The seven columns every reader of the format has always written for "CRNLayer".
const std::vector<StoredColumn> kSevenColumns = {
    {"层名", 40, 0, 1},       {"层序号", 4, 40, 4},       {"是否关闭", 1, 44, 1},       {"是否可选", 1, 45, 1},
    {"图素的范围", 32, 48, 8}, {"低显示比例", 8, 80, 8}, {"高显示比例", 8, 88, 8},
};

// The six columns of "CFeatureLayer" that files of the older table carry, over a 24-byte record.
const std::vector<StoredColumn> kSixColumns = {
    {"特征类型号", 2, 0, 2}, {"MaxID", 4, 4, 4},       {"索引类型", 4, 8, 4},
    {"对象个数", 4, 12, 4},  {"热连接个数", 2, 16, 2}, {"脚本连接个数", 2, 18, 2},
};

// A feature layer with labels and styles unlike a new layer's.
void GiveDisplaySettings(CFeatureLayer& layer) {
  // The values must differ from a new layer's, such as flag 0 against 1 and font height 22 against
  // 16; otherwise a setting lost in the file would go unnoticed.
  layer.SetLabelFlag(0);
  layer.SetLabelColor(RGB(0, 200, 0));
  LOGFONTA font = DefaultLabelFont();
  font.lfHeight = 22;
  font.lfWeight = 700;
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, "黑体");
  layer.SetLabelFont(font);
  layer.SetLabelField("[id]");
  _labelinfo info;
  // The current label info is read first, so that only the reference scale changes when it is
  // stored back.
  layer.GetLabelInfo(info);
  info.dRefScale = 2.5;
  layer.SetLabelInfo(info);
  layer.SetLineStyle(CLineStyle(2, RGB(255, 0, 0), 4));
  CBrushStyle fill(RGB(0, 0, 255), 3);
  fill.m_hollowFlag = 0;
  fill.SetBackImageFlag(1);
  fill.SetBackImageName("砖.bmp");
  layer.SetBrushStyle(fill);
}

// A snapshot of a layer's display settings, which lets two layers be compared in one step.
struct DisplaySettings {
  int flag;
  COLORREF colour;
  LOGFONTA font;
  std::string field;
  double refScale;
  COLORREF lineColour;
  int lineStyle, lineWidth;
  COLORREF fillColour;
  int fillStyle, fillHollow, fillPicture;
  std::string picture;

  // Reads everything through the layer's getters, so the comparison sees what the layer uses and
  // not the raw stored block.
  static DisplaySettings Of(CFeatureLayer& layer) {
    _labelinfo info;
    layer.GetLabelInfo(info);
    const CLineStyle line = layer.GetLineStyle();
    const CBrushStyle fill = layer.GetBrushStyle();
    // The values are matched to the fields by position. Two neighbouring integers in the wrong
    // order would still compile, so a new field needs its value at the same place here. The
    // picture name counts only while the picture flag is set.
    return DisplaySettings{layer.GetLabelFlag(), layer.GetLabelColor(), layer.GetLabelFont(), layer.GetLabelField(),
                           info.dRefScale,       line.m_color,          line.m_style,         line.m_width,
                           fill.m_color,         fill.m_style,          fill.m_hollowFlag,    fill.m_backImageFlag,
                           fill.m_backImageFlag ? fill.GetBackImageName() : ""};
  }
  // The font is compared as raw bytes, including what follows the face name's terminator, and the
  // scale exactly, since a double stored in binary comes back unchanged.
  bool operator==(const DisplaySettings& o) const {
    return flag == o.flag && colour == o.colour && std::memcmp(&font, &o.font, sizeof font) == 0 && field == o.field &&
           refScale == o.refScale && lineColour == o.lineColour && lineStyle == o.lineStyle &&
           lineWidth == o.lineWidth && fillColour == o.fillColour && fillStyle == o.fillStyle &&
           fillHollow == o.fillHollow && fillPicture == o.fillPicture && picture == o.picture;
  }
};

// The column tables read from a file are kept in static members of the two layer classes. They are
// released after each test, so that no test reads its records with the table of the one before.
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
  // Freezing clears the selectable flag itself and keeps no memory of the old value.
  layer.SetFrozen(1);
  EXPECT_EQ(layer.IsSelectable(), 0);
  layer.SetFrozen(0);
  EXPECT_EQ(layer.IsSelectable(), 0) << "unfreezing does not make it selectable again";
  // Negative ids are stored as given.
  layer.SetLayerId(-2);
  EXPECT_EQ(layer.GetLayerInfo().nLayerID, -2);
  EXPECT_TRUE(layer.GetLayerBoundary().IsRectNull());

  // The name field has 40 bytes, one of them for the terminator, so 39 remain: fifty letters are
  // cut to 39. A character of two bytes that doesn't fit is dropped whole and never split.
  struct Case {
    std::string name;
    std::string want;
  } cases[] = {
      {std::string(50, 'n'), std::string(39, 'n')},
      {std::string(38, 'n') + "层", std::string(38, 'n')},  // the character would need bytes 38 and 39
      {"电源层", "电源层"},
  };
  for (const Case& c : cases) {
    // Both ways of naming a layer must cut alike, so each case goes through Set and through
    // SetLayerName.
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
  // Freezing comes after the selectable flag was set and clears it, which is why 0 is expected
  // after reading.
  written.SetFrozen(1);
  written.GetLayerInfo().rcExtent = FRECT{10, 20, 30, 40};

  File f(std::tmpfile());
  // The table goes ahead of the record and is read in the same order, since the record can only be
  // taken apart with the table's columns.
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  ASSERT_EQ(written.RWPicFile(f.get(), 1), 1);
  // Needed by the C library too: a stream may not go from writing to reading without being
  // repositioned or flushed.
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
  // A new layer has 500 here, so 80 can only have come from the file.
  EXPECT_DOUBLE_EQ(read.MaxVisableScale(), 80);
}

TEST_F(LayerRecord, AFileOfTheSevenColumnsLeavesFrozenAndMaximumAsTheyWere) {
  STRUCT_LAYERINFO stored;
  // Cleared first, so the padding and the fields no column names are written as known bytes.
  std::memset(&stored, 0, sizeof stored);
  std::strcpy(stored.szLayerName, "旧层");
  stored.nLayerID = 3;
  stored.bSelectable = 1;
  stored.bFrozen = 1;  // in the block, but no column of this table names it
  stored.rcExtent = FRECT{1, 2, 3, 4};
  stored.dMinScale = 0.25;
  stored.dMaxScale = 80;
  // The record size of 104 must equal the size of the structure appended next, which is written as
  // one raw block.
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
  // The block holds 1 for frozen and 80 for the maximum, but the seven columns name neither, so
  // the new layer's 0 and 500 remain.
  EXPECT_EQ(read.IsFrozen(), 0);
  EXPECT_DOUBLE_EQ(read.MaxVisableScale(), 500);
}

TEST_F(LayerRecord, OlderReadersFindTheSevenColumnsFirstAndUnchanged) {
  File f(std::tmpfile());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  const Bytes seven = StoredTable(104, kSevenColumns);
  // Only as many bytes are read as the old table has; the two added columns come after them.
  Bytes written(seven.size());
  std::rewind(f.get());
  ASSERT_EQ(std::fread(written.data(), 1, written.size(), f.get()), written.size());
  // The count differs (nine now); the descriptors of the seven are byte for byte the old ones.
  EXPECT_TRUE(std::equal(seven.begin() + 8, seven.end(), written.begin() + 8));
  // Byte 4 is the low byte of the column count, which follows the four-byte record size. The
  // comparison starts at byte 8 to leave out both.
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
  // This value is in the block too, but none of the five columns points to it.
  stored.nIndexType = 2;
  stored.nObjectCount = 7;
  stored.nHotLinkCount = 3;
  stored.nScriptCount = 1;
  Bytes bytes = StoredTable(24, five);
  Append(bytes, &stored, sizeof stored);
  File f = FileWith(bytes);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 0), 1);
  CFeatureLayer layer;
  // 9 is neither the stored 2 nor a new layer's 0, so finding it afterwards proves that the field
  // was not touched.
  layer.GetFeatureLayerInfo().nIndexType = 9;
  // Reads the feature record alone, so the file needs no layer table or layer record in front of
  // it.
  ASSERT_EQ(layer.RWFeatureLayerInfo(f.get(), 0), 1);
  const STRUCT_FEATURELAYERINFO& read = layer.GetFeatureLayerInfo();
  EXPECT_EQ(read.nFeatureType, 102);
  EXPECT_EQ(read.nMaxID, 40u);
  EXPECT_EQ(read.nObjectCount, 7);
  EXPECT_EQ(read.nHotLinkCount, 3);
  EXPECT_EQ(read.nScriptCount, 1);
  EXPECT_EQ(read.nIndexType, 9) << "a column the table lacks keeps its value";
}

// A feature layer's section keeps its labels and its default styles; a reader of the six columns
// only finds its counts where they always were in the longer record.
TEST_F(LayerRecord, TheFeatureSectionKeepsLabelsAndStylesAndOlderReadersFindTheCounts) {
  CFeatureLayer written("标注层", 7);
  GiveDisplaySettings(written);
  written.SetMaxID(5);
  File f(std::tmpfile());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 1), 1);
  const long sectionStart = std::ftell(f.get());
  ASSERT_EQ(written.RWPicFile(f.get(), 1), 1);
  // An empty layer's section is just its two records: 104 bytes for the layer and 168 for the
  // feature layer, of which the first 24 are the older record and the other 144 came later.
  EXPECT_EQ(std::ftell(f.get()) - sectionStart, 104 + 168);

  std::rewind(f.get());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 0), 1);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 0), 1);
  CFeatureLayer read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_STREQ(read.GetLayerName(), "标注层");
  EXPECT_EQ(read.GetFeatureType(), 7);
  EXPECT_EQ(read.GetMaxID(), 5u);
  EXPECT_TRUE(DisplaySettings::Of(read) == DisplaySettings::Of(written));
  EXPECT_EQ(DisplaySettings::Of(read).picture, "砖.bmp");

  // The reader of older files: its six columns over its 24-byte record, fed the stored table.
  std::rewind(f.get());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 0), 1);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 0), 1);
  EXPECT_EQ(CFeatureLayer::m_FileColBaseInfo.nRecordSize, 168);
  // The layer record lies in front of the feature record and has to be read to bring the stream to
  // the right place.
  CVGLayer skipped;
  ASSERT_EQ(skipped.RWPicFile(f.get(), 0), 1);
  STRUCT_FILECOLINFO older[6];
  // Relies on the six older columns being the first six of the current table; inserting a column
  // among them would break this reader.
  for (int i = 0; i < 6; ++i) older[i] = CFeatureLayer::m_CurFileColInfo[i];
  STRUCT_FEATURELAYERINFO counts;
  std::memset(&counts, 0, sizeof counts);
  // The first size and count describe the reader's own structure, the second pair what the file
  // holds. The file's size of 168 decides how far the stream moves, although only 24 bytes are
  // wanted.
  ASSERT_EQ(RWColRecord(f.get(), 0, 24, 6, older, CFeatureLayer::m_FileColBaseInfo.nRecordSize,
                        CFeatureLayer::m_FileColBaseInfo.nColCount, CFeatureLayer::m_FileColInfo, &counts),
            1);
  EXPECT_EQ(counts.nFeatureType, 7);
  EXPECT_EQ(counts.nMaxID, 5u);
  EXPECT_EQ(counts.nObjectCount, 0);
  EXPECT_EQ(std::fgetc(f.get()), EOF) << "the whole longer record was taken";
}

// A section whose table has the six columns only: the layer keeps the labels and styles of a new
// layer, and the read ends where the older record ends.
TEST_F(LayerRecord, AFeatureSectionOfTheOlderTableReadsWithTheDefaults) {
  // The file mixes a current layer table with an old feature table, so each class must read its
  // record by its own table.
  CFeatureLayer source("旧层", 3);
  File f(std::tmpfile());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 1), 1);
  const Bytes table = StoredTable(24, kSixColumns);
  std::fwrite(table.data(), 1, table.size(), f.get());
  // The qualified call writes the layer record only. The feature layer's own version would add its
  // 168-byte record, which doesn't match the table just written.
  ASSERT_EQ(source.CVGLayer::RWPicFile(f.get(), 1), 1);
  STRUCT_FEATURELAYERINFO counts;
  std::memset(&counts, 0, sizeof counts);
  counts.nFeatureType = 3;
  counts.nMaxID = 9;
  std::fwrite(&counts, 1, sizeof counts, f.get());

  std::rewind(f.get());
  ASSERT_EQ(CVGLayer::RWPicColInfo(f.get(), 0), 1);
  ASSERT_EQ(CFeatureLayer::RWPicColInfo(f.get(), 0), 1);
  CFeatureLayer read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_STREQ(read.GetLayerName(), "旧层");
  EXPECT_EQ(read.GetMaxID(), 9u);
  // The stream is at its end, so the layer took 24 bytes and looked for no display settings behind
  // them.
  EXPECT_EQ(std::fgetc(f.get()), EOF);
  CFeatureLayer fresh;
  EXPECT_TRUE(DisplaySettings::Of(read) == DisplaySettings::Of(fresh));
  EXPECT_EQ(read.GetLabelFlag(), 1);
  EXPECT_EQ(read.GetLabelFont().lfHeight, 16);
}

// Settings a file holds that no layer could use: a reference scale that is no positive number
// becomes 1, and texts without their terminator are cut within their fields.
TEST_F(LayerRecord, UnusableStoredLabelSettingsAreMadeSafe) {
  // Zero, a negative number, no number at all and infinity: each needs its own part of the check,
  // since a plain test for being above zero would let infinity through.
  const double scales[] = {0.0, -3.0, std::nan(""), HUGE_VAL};
  for (double scale : scales) {
    SCOPED_TRACE(scale);
    CFeatureLayer layer;
    STRUCT_LAYERDISPLAYINFO& display = layer.GetLayerDisplayInfo();
    // Fills the stored block from the layer's settings, so that the fields not changed below are
    // valid. It must come before the edits, which it would otherwise overwrite.
    layer.StoreDisplayInfo();
    display.dLabelRefScale = scale;
    // Fills all 32 bytes and leaves no terminator; the layer must keep 31 characters and end the
    // text itself.
    std::memset(display.lfLabelFont.lfFaceName, 'A', sizeof display.lfLabelFont.lfFaceName);
    std::memset(display.szLabelField, 'B', sizeof display.szLabelField);
    // Carries the edited block into the layer's settings, as happens after a read, and is where
    // the values are corrected.
    layer.TakeDisplayInfo();
    _labelinfo info;
    layer.GetLabelInfo(info);
    EXPECT_EQ(info.dRefScale, 1.0);
    EXPECT_EQ(std::string(layer.GetLabelFont().lfFaceName), std::string(31, 'A'));
    EXPECT_EQ(std::string(layer.GetLabelField()), std::string(31, 'B'));
  }
}

}  // namespace
