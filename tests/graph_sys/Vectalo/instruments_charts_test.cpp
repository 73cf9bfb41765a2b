// The trend curve, the bar graph and the pie chart: samples and ranges, statistics, the plot's
// layout, bars and wedges on pixels, live values that are NaN or far off the scale, and their
// records through files and data blocks (a damaged count refused, blocks as long as they say);
// the column tables of these and of the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/BarObj.h"
#include "graph/ClockObj.h"
#include "graph/CurverObj.h"
#include "graph/PieGrp.h"
#include "graph/RecordReader.h"

using namespace livedata_test;
using symbol_test::At;
using symbol_test::CountColour;
using symbol_test::Snapshot;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Whatever is not set keeps the filler 0x5A, so a method that copies more than the code, colour
// and kind brings in samples and counts that are plainly not zero.
STRUCT_ONECUR_INFO CurveDefinition(const char* code, COLORREF colour, unsigned char kind) {
  STRUCT_ONECUR_INFO info;
  std::memset(&info, 0x5A, sizeof info);  // the parts after the definition must not be taken
  std::strcpy(info.szPointCode, code);
  info.crColor = colour;
  info.nKind = kind;
  return info;
}

// Takes the items by value, so tests can write them in braces and the method gets writable storage
// that lasts for the call. Items are pairs of minute and value.
void Feed(CCurverObj& curve, unsigned int index, std::vector<STRUCT_CURDATVAL> items) {
  curve.InputOneCurveData(index, static_cast<int>(items.size()), items.data());
}

// The filler covers the slice's value too. A new slice is expected to read 5.0, so a copied filler
// would show up.
STRUCT_ONEPIE_INFO SliceDefinition(const char* code, COLORREF colour) {
  STRUCT_ONEPIE_INFO info;
  std::memset(&info, 0x5A, sizeof info);
  std::strcpy(info.szPointCode, code);
  info.crColor = colour;
  return info;
}

}  // namespace

// --- trend curve: samples, range, statistics ---------------------------------------------------

TEST(CurveSamples, SlotsFollowTheSaveInterval) {
  CCurverObj curve;
  STRUCT_ONECUR_INFO def = CurveDefinition("YC-1", RGB(255, 0, 0), 0);
  curve.AddOneCurverInfo(&def);
  STRUCT_ONECUR_INFO* c = curve.GetOneCurveInfo(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->nSaveSpace, 5);
  EXPECT_EQ(c->nPointNum, 0);
  EXPECT_EQ(c->dValues[7], 0.0) << "samples start empty, whatever the handed record held";
  STRUCT_ONECUR_INFO unterminated = def;
  std::memset(unterminated.szPointCode, 'Y', sizeof unterminated.szPointCode);
  curve.AddOneCurverInfo(&unterminated);
  EXPECT_EQ(std::strlen(curve.GetOneCurveInfo(1)->szPointCode), 23u) << "the code ends within its field";
  // Removing the curves ends the life of the record c points to, which is why the pointer is
  // fetched again after the next curve is added.
  curve.RemoveAllCurverInfo();
  curve.AddOneCurverInfo(&def);
  c = curve.GetOneCurveInfo(0);

  // With the default interval of 5 the slot is the minute divided by 5, and a minute that is no
  // multiple is dropped. Minute 7195 gives slot 1439, the last one, and 7200 would give 1440, one
  // too far. The count is the highest filled slot plus one.
  struct Case {
    int minute;
    int slot;  // -1: dropped
  } const cases[] = {{10, 2}, {12, -1}, {7200, -1}, {-5, -1}, {7195, 1439}};
  for (const Case& k : cases) {
    CCurverObj one;
    one.AddOneCurverInfo(&def);
    Feed(one, 0, {{k.minute, 42.0}});
    const STRUCT_ONECUR_INFO* got = one.GetOneCurveInfo(0);
    if (k.slot < 0) {
      EXPECT_EQ(got->nPointNum, 0) << "minute " << k.minute;
    } else {
      EXPECT_EQ(got->dValues[k.slot], 42.0) << "minute " << k.minute;
      EXPECT_EQ(got->nPointNum, k.slot + 1) << "minute " << k.minute;
    }
  }
  // Slot 2 is filled first and slot 0 after it. The count stays at 2 + 1 = 3, because it marks the
  // end of the filled range and not the latest item.
  Feed(curve, 0, {{10, 1.5}, {0, 2.5}});
  EXPECT_EQ(c->nPointNum, 3) << "an earlier slot does not lower the count";
  // The slot is found by division, so an interval of 0 has to be refused before it. Slot 4 is
  // where minute 20 would land under the former interval of 5.
  curve.SetOneCurverSaveSpace(0, 0);
  Feed(curve, 0, {{20, 9.0}});
  EXPECT_EQ(c->dValues[4], 0.0) << "interval 0 takes nothing";
  curve.SetOneCurverSaveSpace(0, -1);
  // The smallest int divided by -1 overflows, and -20 / -1 = 20 would pass as a valid slot. Both
  // must be turned away by the sign of the interval.
  Feed(curve, 0, {{std::numeric_limits<int>::min(), 9.0}, {-20, 9.0}});
  EXPECT_EQ(c->dValues[20], 0.0) << "nor does a negative interval";
  // Indices out of range are ignored.
  Feed(curve, 1, {{0, 1.0}});
  // An index without a curve is ignored on writing and reads as 0.0, so callers need no check of
  // their own.
  curve.SetRealValue(7, 3.0);
  EXPECT_EQ(curve.GetRealValue(7), 0.0);
  EXPECT_EQ(curve.GetOneCurveInfo(1), nullptr);
  curve.SetRealValue(0, 3.0);
  curve.ClearAllCurverData();
  EXPECT_EQ(c->nPointNum, 0);
  EXPECT_EQ(c->dValues[0], 0.0);
  EXPECT_EQ(curve.GetRealValue(0), 3.0) << "the current value stays";
}

TEST(CurveRange, AutoRangeWidensBySpanAndFallsBackOnEqualSamples) {
  CCurverObj curve;
  EXPECT_EQ(curve.GetHaveGrid(), 1);
  EXPECT_EQ(curve.GetCurType(), 0);
  EXPECT_EQ(curve.GetDispValFlag(), 1);
  EXPECT_EQ(curve.GetDispTJFlag(), 1);
  EXPECT_EQ(curve.GetAutoAdjustFlag(), 0);
  STRUCT_ONECUR_INFO def = CurveDefinition("A", 0, 0);
  curve.AddOneCurverInfo(&def);
  Feed(curve, 0, {{0, 10.0}, {5, 20.0}});
  double bottom = 0, top = 0;
  curve.GetValueRange(bottom, top);
  EXPECT_EQ(bottom, 0.0);
  EXPECT_EQ(top, 100.0) << "auto range off";
  curve.SetAutoAdjustFlag(1);
  // The samples span 10 and each end moves out by a tenth of that: 10 - 1 = 9 and 20 + 1 = 21.
  curve.GetValueRange(bottom, top);
  EXPECT_DOUBLE_EQ(bottom, 9.0);
  EXPECT_DOUBLE_EQ(top, 21.0);
  // Overwrites both slots with the same value. A span of 0 would give a scale without height, so
  // the fixed range 0..100 is used instead.
  Feed(curve, 0, {{0, 15.0}, {5, 15.0}});
  curve.GetValueRange(bottom, top);
  EXPECT_EQ(bottom, 0.0);
  EXPECT_EQ(top, 100.0) << "equal samples";
  // Slots 0 and 1 are replaced by values that are not finite, which leaves 10 and 30. Their span
  // is 20, so the range widens by 2 to 8..32.
  Feed(curve, 0, {{0, kNaN}, {5, kInf}, {10, 30.0}, {15, 10.0}});
  curve.GetValueRange(bottom, top);
  EXPECT_DOUBLE_EQ(bottom, 8.0) << "missing samples take no part";
  EXPECT_DOUBLE_EQ(top, 32.0);
}

TEST(CurveStatistics, ExampleRowAndTheRowOfACurveWithoutSamples) {
  CCurverObj curve;
  STRUCT_ONECUR_INFO today = CurveDefinition("A", 0, 0);
  curve.AddOneCurverInfo(&today);
  // Zeros count for the minimum but not for the average, which is 4.00 here and not 4 / 3. Of the
  // two equal minima the earlier one gives the time, 00:00.
  Feed(curve, 0, {{0, 0.0}, {5, 4.0}, {10, 0.0}});
  EXPECT_EQ(curve.StatisticsTexts(0), (std::vector<std::string>{"最大值:4.00", "最大值发生时:00:05", "最小值:0.00",
                                                                 "最小值发生时:00:00", "平均值:4.00"}));
  curve.AddOneCurverInfo(&today);
  // Without samples the row has four texts, not five: the average is left out and the others show
  // dashes.
  EXPECT_EQ(curve.StatisticsTexts(1),
            (std::vector<std::string>{"最大值:--", "最大值发生时:--", "最小值:--", "最小值发生时:--"}));
  STRUCT_ONECUR_INFO yesterday = CurveDefinition("B", 0, 2);
  curve.AddOneCurverInfo(&yesterday);
  EXPECT_TRUE(curve.StatisticsTexts(2).empty()) << "only today's curves write a row";
  // Late in the day, and a missing sample in between.
  CCurverObj late;
  late.AddOneCurverInfo(&today);
  late.SetOneCurverSaveSpace(0, 1);
  // An interval of 1 makes the slot the minute of the day: 1000 is 16:40 and 1439 is 23:59. The
  // slots before 1000 were not fed and hold zero, so they do not enter the average, and neither
  // does the NaN: (-2 + 8) / 2 = 3.00.
  Feed(late, 0, {{1000, -2.0}, {1001, kNaN}, {1439, 8.0}});
  const std::vector<std::string> texts = late.StatisticsTexts(0);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[1], "最大值发生时:23:59");
  EXPECT_EQ(texts[3], "最小值发生时:16:40");
  EXPECT_EQ(texts[4], "平均值:3.00");
}

TEST(ChartColumns, EachClassWritesItsColumnTable) {
  // The writers are static functions of the classes with one signature, so a plain function
  // pointer per row is enough and no object has to be built.
  struct Case {
    const char* name;
    int (*write)(FILE*, unsigned char);
    int size, columns;
    const char* last;
  } const cases[] = {
      {"CCurverObj", &CCurverObj::RWPicColInfo, 20, 8, "曲线个数"},
      {"CBarObj", &CBarObj::RWPicColInfo, 40, 5, "显示当前值"},
      {"CPieGrp", &CPieGrp::RWPicColInfo, 4, 4, "数据个数"},
      {"CClockObj", &CClockObj::RWPicColInfo, 8, 7, "水平显示"},
  };
  for (const Case& c : cases) {
    File file(std::tmpfile());
    ASSERT_EQ(c.write(file.get(), 1), 1) << c.name;
    std::rewind(file.get());
    Bytes bytes(static_cast<size_t>(FileSize(file.get())));
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    // A table is an 8-byte head and 48 bytes per column, so the 8 columns of the curve make 8 +
    // 384 = 392 bytes.
    ASSERT_EQ(bytes.size(), 8u + 48u * static_cast<size_t>(c.columns)) << c.name;
    // The record size is read from its two low bytes and the column count from the byte at 4. That
    // is enough for the small numbers in this table.
    EXPECT_EQ(bytes[0] | bytes[1] << 8, c.size) << c.name;
    EXPECT_EQ(bytes[4], c.columns) << c.name;
    // The last column begins at 8 + 48 * (columns - 1), which is byte 152 for the pie's four
    // columns. Finding its name there shows that the columns before it are complete.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[8 + 48 * (c.columns - 1)]), c.last) << c.name;
  }
}

// --- trend curve: drawing ----------------------------------------------------------------------

namespace {

// World (20, 20)-(380, 380) shows at client (20, 20)-(380, 380).
class CurveDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  void Draw(const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    curve_.Draw(&canvas_.dc, &canvas_.driver);
    Snapshot(canvas_.surface, "curve-" + name);
  }
  // The client point of slot j of curve 0 with value v over the range 0..100.
  POINT PointOf(int slot, double v, int interval) {
    // The plot's width stands for the 1440 minutes of a day: at interval 60, slot 3 is minute 180,
    // an eighth of the way across. The rectangle is taken as it is at the call, so tests ask after
    // Draw, once the plot has been laid out.
    const CFRect p = curve_.GetPlotRect();
    return POINT{static_cast<int>(interval * slot * p.Width() / 1440 + p.left),
                 static_cast<int>(p.bottom - v * p.Height() / 100)};
  }
  int Count(COLORREF colour, RECT area) { return CountColour(canvas_.surface, area, colour); }

  WorldCanvas canvas_{400, 0};
  CCurverObj curve_{CFRect(20, 20, 380, 380)};
};

}  // namespace

TEST_F(CurveDrawTest, TwoStatisticsRowsRaiseThePlotAndOneRowIsWritten) {
  STRUCT_ONECUR_INFO today = CurveDefinition("A", RGB(255, 0, 0), 0);
  STRUCT_ONECUR_INFO yesterday = CurveDefinition("B", RGB(0, 0, 255), 2);
  curve_.AddOneCurverInfo(&today);
  curve_.AddOneCurverInfo(&yesterday);
  Draw("two-rows");
  // Yesterday's curve writes no row, yet space is kept for it: the layout counts curves, not
  // written rows.
  EXPECT_EQ(curve_.GetStatisticsRows(), 2);
  // The strip under the plot is 20 high without statistics, as checked at the end, and grows by 15
  // per row: 20 + 2 * 15 = 50.
  EXPECT_DOUBLE_EQ(curve_.GetPlotRect().bottom, 380.0 - 50);
  EXPECT_DOUBLE_EQ(curve_.GetPlotRect().top, 20.0);
  EXPECT_GT(curve_.GetPlotRect().left, 20.0 + 2) << "room for the value labels";
  const int left = static_cast<int>(curve_.GetPlotRect().left);
  // The first row begins 20 below the plot's bottom at 330, that is at 350, and is 15 high.
  EXPECT_GT(Count(RGB(255, 0, 0), RECT{left, 350, 380, 365}), 0) << "today's row";
  EXPECT_EQ(Count(RGB(0, 0, 255), RECT{20, 330, 380, 380}), 0) << "no row for yesterday's curve";
  curve_.SetDispTJFlag(0);
  Draw("no-rows");
  EXPECT_DOUBLE_EQ(curve_.GetPlotRect().bottom, 380.0 - 20);
}

TEST_F(CurveDrawTest, TheLineRunsThroughTheComputedPointsAndFollowsWhatIsFed) {
  // Statistics texts and grid are switched off so that red pixels near the points can come from
  // the line or its value and from nothing else.
  curve_.SetDispTJFlag(0);
  curve_.SetHaveGrid(0);
  STRUCT_ONECUR_INFO def = CurveDefinition("A", RGB(255, 0, 0), 0);
  curve_.AddOneCurverInfo(&def);
  curve_.SetOneCurverSaveSpace(0, 60);
  Feed(curve_, 0, {{0, 20.0}, {60, 50.0}, {120, 80.0}, {180, 50.0}});
  Draw("line");
  for (int j = 0; j < 4; ++j) {
    const double v[] = {20, 50, 80, 50};
    const POINT p = PointOf(j, v[j], 60);
    // A box of 3 x 3 pixels around the computed point allows for one pixel of rounding.
    EXPECT_GT(Count(RGB(255, 0, 0), RECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2}), 0) << "slot " << j;
  }
  const POINT end = PointOf(3, 50, 60);
  const RECT valueBox{end.x, end.y - 10, end.x + 60, end.y + 2};
  const int before = Count(RGB(255, 0, 0), valueBox);
  EXPECT_GT(before, 0) << "the current value at the end of the line";

  // Feeding adds to the samples already held. Minute 240 fills slot 4 and extends the line, and
  // the value text has to move to the new end.
  Feed(curve_, 0, {{240, 10.0}});
  curve_.SetRealValue(0, 123.456);
  Draw("line-fed");
  const POINT fed = PointOf(4, 10, 60);
  EXPECT_GT(Count(RGB(255, 0, 0), RECT{fed.x - 1, fed.y - 1, fed.x + 2, fed.y + 2}), 0);
  EXPECT_GT(Count(RGB(255, 0, 0), RECT{fed.x, fed.y - 10, fed.x + 60, fed.y + 2}), 0) << "the value moved along";
}

TEST_F(CurveDrawTest, MissingAndFarOffSamplesDrawWithoutFault) {
  STRUCT_ONECUR_INFO def = CurveDefinition("A", RGB(255, 0, 0), 0);
  curve_.AddOneCurverInfo(&def);
  // Converting NaN or a number as large as 1e30 to int is undefined in C++, so such samples must
  // be skipped or limited before they become pixels. The 50.0 between them is an ordinary sample.
  Feed(curve_, 0, {{0, kNaN}, {5, 1e30}, {10, -kInf}, {15, 50.0}, {20, kNaN}});
  curve_.SetRealValue(0, kNaN);
  Draw("far-off");
  curve_.SetAutoAdjustFlag(1);
  // The range now has to cover both extremes. Their difference is 2e300, which still fits a
  // double, but the widened range leaves the ordinary samples with no visible height of their own.
  Feed(curve_, 0, {{25, 1e300}, {30, -1e300}});
  Draw("far-off-auto");
  const CFRect p = curve_.GetPlotRect();
  EXPECT_EQ(Count(RGB(255, 0, 0), RECT{0, 0, 400, static_cast<int>(p.top) - 1}), 0) << "nothing above the plot";
}

// --- trend curve: storage ----------------------------------------------------------------------

TEST(CurveStore, FilesKeepDefinitionsOnlyAndBlocksKeepEverything) {
  CCurverObj curve(CFRect(0, 0, 300, 200));
  curve.SetAutoAdjustFlag(1);
  curve.SetCurMaxValue(250.0f);
  curve.SetCurType(1);
  STRUCT_ONECUR_INFO a = CurveDefinition("YC-0001", RGB(1, 2, 3), 0);
  STRUCT_ONECUR_INFO b = CurveDefinition("YC-0002", RGB(4, 5, 6), 2);
  curve.AddOneCurverInfo(&a);
  curve.AddOneCurverInfo(&b);
  // Minute 5 at the default interval of 5 is slot 1, the slot looked at after the file, the block
  // and the clone.
  Feed(curve, 1, {{5, 7.0}});
  curve.SetRealValue(1, 8.0);

  std::unique_ptr<CCurverObj> read = FileRoundTrip(curve);
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->GetCurveNum(), 2);
  EXPECT_EQ(read->GetAutoAdjustFlag(), 1);
  EXPECT_EQ(read->GetCurMaxValue(), 250.0f);
  EXPECT_EQ(read->GetCurType(), 1);
  for (unsigned int i = 0; i < 2; ++i) {
    const STRUCT_ONECUR_INFO* c = read->GetOneCurveInfo(i);
    // An interval of 1441 is longer than a day's 1440 minutes, so of the day's minutes none but 0
    // is a multiple of it.
    EXPECT_EQ(c->nSaveSpace, 1441) << "until the runtime sets the interval";
    EXPECT_EQ(c->nPointNum, 0);
    EXPECT_EQ(c->dRealValue, 0.0);
    EXPECT_EQ(c->dValues[1], 0.0);
  }
  EXPECT_STREQ(read->GetOneCurveInfo(1)->szPointCode, "YC-0002");
  EXPECT_EQ(read->GetOneCurveInfo(1)->crColor, RGB(4, 5, 6));
  EXPECT_EQ(read->GetOneCurveInfo(1)->nKind, 2);

  for (unsigned char mode : {0, 1}) {
    curve.SetDispMode(mode);
    std::unique_ptr<CCurverObj> block = BlockRoundTrip(curve);
    ASSERT_EQ(block->GetCurveNum(), 2);
    // Compares the full record with samples, count, interval and current value, which a block must
    // carry in both display modes.
    EXPECT_EQ(std::memcmp(block->GetOneCurveInfo(1), curve.GetOneCurveInfo(1), sizeof(STRUCT_ONECUR_INFO)), 0);
    EXPECT_EQ(block->GetCurMaxValue(), 250.0f);
  }
  std::unique_ptr<CBaseObj> cloned(curve.Clone());
  auto* clone = dynamic_cast<CCurverObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetOneCurveInfo(1)->dValues[1], 7.0) << "a clone keeps the samples";
  EXPECT_EQ(clone->GetHandleCount(), 4u);
  EXPECT_EQ(clone->CanRotate(), 0);
}

TEST(CurveStore, ACraftedCurveCountIsRefused) {
  CCurverObj curve(CFRect(0, 0, 300, 200));
  STRUCT_ONECUR_INFO a = CurveDefinition("YC-0001", RGB(1, 2, 3), 0);
  curve.AddOneCurverInfo(&a);
  curve.AddOneCurverInfo(&a);
  File file(std::tmpfile());
  WriteWithBlock(file.get(), &curve);
  Bytes bytes(static_cast<size_t>(FileSize(file.get())));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // The count is the record's last field, just before the two 32-byte definitions.
  const size_t countAt = bytes.size() - 2 * 32 - 4;
  ASSERT_EQ(bytes[countAt], 2);
  // The record is followed by two definitions, so 3 already claims one more than there is. The
  // others are a negative count, the largest int, which would overflow when multiplied by a record
  // size, and 257.
  for (std::int32_t count : {3, -1, 0x7FFFFFFF, 257}) {
    Bytes crafted = bytes;
    std::memcpy(&crafted[countAt], &count, 4);
    File in = FileWith(crafted);
    // Starts at 1, so that the 0 checked below must have been written by the reader.
    int ok = 1;
    std::unique_ptr<CBaseObj> read = ReadWithBlock(in.get(), SHAPE_CURVE, &ok);
    EXPECT_EQ(ok, 0) << count;
    EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kCountOutOfRange) << count;
    // The object is still handed back after the refusal, but with no curves, not with the part
    // that could have been read.
    EXPECT_EQ(dynamic_cast<CCurverObj*>(read.get())->GetCurveNum(), 0) << count;
  }
  // A block whose count is out of range changes nothing.
  std::vector<char> block(static_cast<size_t>(curve.GetObjLength()));
  char* at = block.data();
  curve.GetObjectData(&at);
  // A block holds the curves as full records and not as 32-byte definitions, so the count lies 4
  // bytes before two whole STRUCT_ONECUR_INFO.
  const size_t blockCountAt = static_cast<size_t>(curve.GetObjLength()) - 2 * sizeof(STRUCT_ONECUR_INFO) - 4;
  // 1 << 30 times the record size does not fit in 32 bits, so a length check made in int would see
  // a wrong product.
  const std::int32_t absurd = 1 << 30;
  std::memcpy(&block[blockCountAt], &absurd, 4);
  CCurverObj target;
  target.AddOneCurverInfo(&a);
  int used = -1;
  EXPECT_EQ(target.SetObjectData(block.data(), used), 0);
  // The target held one curve before the call and must still hold it: the count has to be checked
  // before anything is replaced.
  EXPECT_EQ(target.GetCurveNum(), 1);
}

// --- bar graph ---------------------------------------------------------------------------------

namespace {

constexpr COLORREF kColour1 = RGB(255, 0, 0);
constexpr COLORREF kColour2 = RGB(0, 160, 0);

// World (50, 20)-(150, 120) shows at client (50, 80)-(150, 180): y(v) = 180 - v on the scale 0..100.
class BarDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    bar_.SetShadowColor1(kColour1);
    bar_.SetShadowColor2(kColour2);
    // The value text is drawn in colour 1, the colour the tests look for in the bar, so it stays
    // off unless a test is about the text.
    bar_.SetDispValFlag(0);
  }
  void Draw(const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    bar_.Draw(&canvas_.dc, &canvas_.driver);
    Snapshot(canvas_.surface, "bar-" + name);
  }
  COLORREF Pixel(int x, int y) { return At(canvas_.surface, x, y); }
  int Count(COLORREF colour, RECT area) { return CountColour(canvas_.surface, area, colour); }

  WorldCanvas canvas_{200, 0};
  CBarObj bar_{CFRect(50, 20, 150, 120)};
};

}  // namespace

TEST_F(BarDrawTest, FlatBarsAgainstTheirLimits) {
  // With y = 180 - v the upper limit 80 lies at row 100 and the lower limit 50 at row 130. A value
  // of 90 is colour 1 up to row 100 and colour 2 from there to row 90. A value of 40 ends at row
  // 140, and the gap up to row 130 gets the dotted outline.
  struct Case {
    const char* name;
    float value;
    int barTop;       // first row of colour 1
    int aboveTop;     // first row of colour 2, -1 for none
    bool outline;     // dotted lower-limit outline from row 130
  } const cases[] = {
      {"flat-60", 60, 120, -1, false},
      {"flat-90", 90, 100, 90, false},
      {"flat-40", 40, 140, -1, true},
  };
  bar_.SetBarType(0);
  EXPECT_EQ(bar_.GetBarUpLimit(), 80.0f);
  EXPECT_EQ(bar_.GetBarDownLimit(), 50.0f);
  for (const Case& c : cases) {
    bar_.SetBarValue(c.value);
    Draw(c.name);
    EXPECT_EQ(bar_.GetValueLine(), 180 - static_cast<int>(c.value)) << c.name;
    // The samples keep one or two rows away from the computed edges, so that a border line or
    // rounding does not decide the result.
    EXPECT_EQ(Pixel(100, c.barTop + 1), kColour1) << c.name;
    EXPECT_EQ(Pixel(100, 178), kColour1) << c.name;
    EXPECT_NE(Pixel(100, c.barTop - 2), kColour1) << c.name;
    if (c.aboveTop >= 0) {
      EXPECT_EQ(Pixel(100, c.aboveTop + 2), kColour2) << c.name;
      EXPECT_EQ(Pixel(100, c.barTop - 2), kColour2) << c.name;
      EXPECT_NE(Pixel(100, c.aboveTop - 2), kColour2) << c.name;
    } else {
      EXPECT_EQ(Count(kColour2, RECT{0, 0, 200, 200}), 0) << c.name;
    }
    // Row 130 is looked at over 96 pixels. More than 10 black ones prove that a line is there, and
    // fewer than 90 that it has gaps.
    const int dots = Count(RGB(0, 0, 0), RECT{52, 130, 148, 131});
    if (c.outline) {
      EXPECT_GT(dots, 10) << c.name;
      EXPECT_LT(dots, 90) << c.name << ": dotted";
      EXPECT_EQ(Pixel(100, 135), RGB(255, 255, 255)) << c.name << ": hollow";
    } else {
      EXPECT_EQ(dots, 0) << c.name;
    }
  }
}

TEST_F(BarDrawTest, ShadedAndThreeDimensionalBars) {
  bar_.SetBarType(1);
  Draw("shaded");
  // Column 99 is the middle of the bar between 50 and 150 and column 51 is next to its left edge.
  // Both are taken in row 150, below the top of the bar.
  EXPECT_GT(GetRValue(Pixel(99, 150)), 240) << "full colour in the middle";
  EXPECT_LT(GetRValue(Pixel(51, 150)), 16) << "dark at the edge";

  bar_.SetBarType(2);
  Draw("3d");
  EXPECT_EQ(bar_.GetDepth(), 28);
  // The depth is taken from the height so that the top face fits into the object's rectangle: of
  // the 100 rows 28 go to it, and the scale runs over the other 72.
  EXPECT_EQ(bar_.GetBarRect().top, 80 + 28);
  // Height 72 below row 108: y(60) = T(180 - 43.2) = 136.
  EXPECT_EQ(bar_.GetValueLine(), 136);
  EXPECT_EQ(Pixel(80, 170), kColour1) << "front";
  EXPECT_EQ(Pixel(100, 125), RGB(225, 0, 0)) << "top, 30 darker";
  EXPECT_EQ(Pixel(140, 150), RGB(195, 0, 0)) << "side, 60 darker";

  // One pixel lower than the depth: only handles, and an unselected object has none.
  CBarObj low(CFRect(50, 20, 150, 47));
  low.SetBarType(2);
  low.SetShadowColor1(kColour1);
  canvas_.surface.Fill(0xFFFFFF);
  low.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(Count(RGB(255, 255, 255), RECT{0, 0, 200, 200}), 200 * 200);
}

TEST_F(BarDrawTest, ValueTextAboveTheBarInAFittedFont) {
  bar_.SetDispValFlag(1);
  bar_.SetBarType(0);
  Draw("value-60");
  EXPECT_EQ(bar_.GetTextHeight(), 20) << "100 / 7 * 1.5, at most 20";
  // The value 60 ends at row 120. The area covers the 21 rows above that, enough for a text 20
  // high, and stays inside the bar's left and right edges.
  const int text60 = Count(kColour1, RECT{51, 99, 149, 120});
  EXPECT_GT(text60, 0);
  bar_.SetBarValue(75);
  Draw("value-75");
  // At 75 the bar ends at row 180 - 75 = 105, so the area searched moves up by the same 15 rows.
  EXPECT_GT(Count(kColour1, RECT{51, 84, 149, 105}), 0) << "the text rose with the bar";

  CBarObj thin(CFRect(50, 20, 80, 120));
  thin.SetBarValue(123.45f);
  canvas_.surface.Fill(0xFFFFFF);
  thin.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(thin.GetTextHeight(), 6) << "30 / 7 * 1.5";
}

TEST_F(BarDrawTest, NaNAndFarOffValuesAndLimits) {
  bar_.SetBarType(0);
  bar_.SetDispValFlag(1);
  bar_.SetBarValue(1e30f);
  Draw("1e30");
  EXPECT_EQ(bar_.GetValueLine(), 80) << "at the top edge";
  // The bar is held at the top of the scale, row 80. Row 90 is above the upper limit at row 100
  // and so has the second colour.
  EXPECT_EQ(Pixel(100, 90), kColour2);
  bar_.SetBarValue(-1e30f);
  Draw("minus-1e30");
  EXPECT_EQ(bar_.GetValueLine(), 180);
  bar_.SetBarValue(std::numeric_limits<float>::quiet_NaN());
  Draw("nan");
  // A value line of -1 stands for no reading. It differs from a very low value, whose line is at
  // the foot, row 180.
  EXPECT_EQ(bar_.GetValueLine(), -1);
  EXPECT_EQ(Count(kColour1, RECT{0, 0, 200, 200}), 0) << "no reading, no bar";
  bar_.SetBarValue(60);
  // An infinite upper limit can't be exceeded and a NaN lower limit has no place on the scale, so
  // a bar of 60 is expected in colour 1 alone. Row 150 is 30 on the scale and lies inside it.
  bar_.SetBarUpLimit(std::numeric_limits<float>::infinity());
  bar_.SetBarDownLimit(std::numeric_limits<float>::quiet_NaN());
  Draw("odd-limits");
  EXPECT_EQ(Pixel(100, 150), kColour1);
  EXPECT_EQ(Count(kColour2, RECT{0, 0, 200, 200}), 0);
  bar_.SetBarMaxValue(std::numeric_limits<float>::infinity());
  Draw("infinite-scale");
  EXPECT_EQ(Count(kColour1, RECT{0, 0, 200, 200}), 0) << "a scale without span draws nothing";
}

TEST(BarRecord, ScaleSettersResetTheLiveValuesAndTheRecordTravels) {
  CBarObj bar(CFRect(0, 0, 40, 100));
  // The scale becomes 20..100. The limits move to its ends and the value to its middle, (20 + 100)
  // / 2 = 60, so limits or a value set before a change of scale are lost.
  bar.SetBarMinValue(20);
  EXPECT_EQ(bar.GetBarUpLimit(), 100.0f);
  EXPECT_EQ(bar.GetBarDownLimit(), 20.0f);
  EXPECT_EQ(bar.GetBarValue(), 60.0f);
  EXPECT_EQ(bar.GetBarType(), 1);

  STRUCT_BAR_INFO info;
  std::memset(&info, 'C', sizeof info);  // no terminator anywhere
  info.nBarType = 2;
  // A decoy: SetBarInfo must not take it, which the unchanged maximum of 100 shows below.
  info.fMaxValue = 999;
  bar.SetBarInfo(&info);
  EXPECT_EQ(std::strlen(bar.GetBarCode()), 23u) << "the code ends within its field";
  EXPECT_EQ(bar.GetBarType(), 2);
  EXPECT_EQ(bar.GetBarMaxValue(), 100.0f) << "only code and type are taken";
  bar.SetBarCode("YC-7");
  bar.SetBarValue(33);
  // The live value is 33 and the upper limit 100 at this point. An object that is read back shows
  // 60 and 80 instead, because the stored record does not hold them.
  for (bool file : {true, false}) {
    std::unique_ptr<CBarObj> read = file ? FileRoundTrip(bar) : BlockRoundTrip(bar);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::memcmp(read->GetBarInfo(), bar.GetBarInfo(), sizeof(STRUCT_BAR_INFO)), 0) << file;
    EXPECT_EQ(read->GetBarValue(), 60.0f) << "live values are not stored";
    EXPECT_EQ(read->GetBarUpLimit(), 80.0f);
  }
  std::unique_ptr<CBaseObj> cloned(bar.Clone());
  auto* clone = dynamic_cast<CBarObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetBarValue(), 33.0f);
  // The original's upper limit is 100 since its scale was changed. The clone takes over the value
  // 33 but not the limits.
  EXPECT_EQ(clone->GetBarUpLimit(), 80.0f) << "a clone's limits are the constructor's";
  EXPECT_EQ(bar.GetHandleCount(), 4u);
  // Index 9 has no handle, so its position is what the method returns for none. Index 4 comes
  // right after the four corners 0 to 3 and must give the same.
  const CFPoint none = bar.GetHandlePos(9);
  EXPECT_EQ(bar.GetHandlePos(4).x, none.x) << "no rotation handle";
  EXPECT_EQ(bar.GetHandlePos(4).y, none.y);
}

// --- pie chart ---------------------------------------------------------------------------------

namespace {

// World (x, y) shows at client (x, 300 - y).
class PieDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  void Draw(CPieGrp& pie, const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    pie.Draw(&canvas_.dc, &canvas_.driver);
    Snapshot(canvas_.surface, "pie-" + name);
  }
  COLORREF Pixel(int x, int y) { return At(canvas_.surface, x, y); }
  // The client point at angle (degrees, as the wedges run) and a fraction of the disc's radii.
  POINT Inside(const CRect& disc, double angle, double fraction) {
    const double a = angle * 3.14159265358979 / 180;
    // Client y grows downwards, so with the sine added the angle runs clockwise on the screen, as
    // the wedges do. Width and height are scaled apart because the disc may be an ellipse.
    return POINT{static_cast<int>(disc.CenterPoint().x + fraction * disc.Width() / 2 * std::cos(a)),
                 static_cast<int>(disc.CenterPoint().y + fraction * disc.Height() / 2 * std::sin(a))};
  }

  WorldCanvas canvas_{300, 0};
};

}  // namespace

TEST_F(PieDrawTest, WedgesInProportionWithTheirLegend) {
  CPieGrp pie(CFRect(20, 60, 280, 260));  // client (20, 40)-(280, 240): 260 x 200
  pie.SetPieType(0);
  pie.SetDispRatio(1);
  const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  const double values[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    STRUCT_ONEPIE_INFO def = SliceDefinition("P", colours[i]);
    ASSERT_EQ(pie.AddOnePieInfo(&def), 1);
    // The handed record has filler in its value field, so 5.0 shows that a new slice gets its own
    // starting value.
    EXPECT_EQ(pie.GetRealValue(static_cast<unsigned>(i)), 5.0);
    pie.SetRealValue(static_cast<unsigned>(i), values[i]);
  }
  Draw(pie, "1-1-2");
  const auto& layout = pie.GetSliceLayout();
  ASSERT_EQ(layout.size(), 3u);
  // The first wedge starts at 60 degrees and has 1 / (1 + 1 + 2) of the circle, 90 degrees. Its
  // end is expected at 151, not 150, and the next wedge begins there, so no gap opens between
  // them.
  EXPECT_EQ(layout[0].start, 60);
  EXPECT_EQ(layout[0].end, 151);
  EXPECT_EQ(layout[1].start, 151);
  EXPECT_EQ(layout[0].legend, " 25.00%");
  EXPECT_EQ(layout[1].legend, " 25.00%");
  EXPECT_EQ(layout[2].legend, " 50.00%");
  EXPECT_EQ(pie.GetLegendColumns(), 1);
  EXPECT_EQ(pie.GetLegendRows(), 3);
  const CRect disc = pie.GetDiscRect();
  // The single legend column takes 60 pixels from the right of the rectangle.
  EXPECT_EQ(disc.right, 280 - 60);
  for (int i = 0; i < 3; ++i) {
    const double middle = (layout[i].start + layout[i].end) / 2.0;
    // Looks halfway between the wedge's two edges, at 0.6 of the radius, away from the centre, the
    // neighbours and the outline. The first wedge is tested at (60 + 151) / 2 = 105.5 degrees.
    const POINT p = Inside(disc, middle, 0.6);
    EXPECT_EQ(Pixel(p.x, p.y), colours[i]) << "wedge " << i << " at " << middle << " degrees";
  }
  // Legend rows at the bottom right, one per slice, in the slice's colour.
  for (int i = 0; i < 3; ++i) {
    // Legend rows are 15 high and end 5 above the bottom edge at 240: slice 0 is searched from row
    // 190 and slice 2 from row 220.
    const int top = 240 - 15 * (3 - i) - 5;
    EXPECT_GT(CountColour(canvas_.surface, RECT{225, top, 280, top + 15}, colours[i]), 0) << "legend " << i;
  }
}

TEST_F(PieDrawTest, LegendColumnsRimAndAllZero) {
  CPieGrp tall(CFRect(0, 50, 300, 250));  // 300 x 200
  tall.SetDispRatio(1);
  STRUCT_ONEPIE_INFO def = SliceDefinition("P", RGB(255, 0, 0));
  for (int i = 0; i < 20; ++i) tall.AddOnePieInfo(&def);
  Draw(tall, "twenty");
  // A height of 200 has room for 13 rows of 15, 195 in all. Twenty slices therefore need a second
  // column, and two columns of 60 take 120 from the disc.
  EXPECT_EQ(tall.GetLegendColumns(), 2);
  EXPECT_EQ(tall.GetLegendRows(), 13);
  EXPECT_EQ(tall.GetDiscRect().right, 300 - 120);

  CPieGrp disc(CFRect(50, 100, 250, 200));  // client (50, 100)-(250, 200): 100 high
  disc.AddOnePieInfo(&def);
  EXPECT_EQ(disc.GetPieType(), 1);
  Draw(disc, "rim");
  // The rim takes 20 of the 100 rows, so the disc ends at row 180 and the rim fills the rows down
  // to 200, in the slice's colour made 30 darker.
  EXPECT_EQ(disc.GetDiscRect().bottom, 100 + 80);
  EXPECT_EQ(Pixel(150, 170), RGB(255, 0, 0)) << "the disc";
  EXPECT_EQ(Pixel(150, 190), RGB(225, 0, 0)) << "the rim, 20 deep";
  EXPECT_EQ(Pixel(150, 203), RGB(255, 255, 255)) << "nothing below the rim";

  // With a sum of 0 there is no share to compute, and a division by it has to be avoided. The
  // outline is drawn without wedges and the layout is left empty.
  for (unsigned int i = 0; i < 20; ++i) tall.SetRealValue(i, 0.0);
  Draw(tall, "all-zero");
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, 300, 300}, RGB(255, 0, 0)), 0);
  EXPECT_GT(CountColour(canvas_.surface, RECT{0, 0, 300, 300}, RGB(0, 0, 0)), 100) << "the plain ellipse";
  EXPECT_TRUE(tall.GetSliceLayout().empty());
}

TEST_F(PieDrawTest, NaNAndFarOffSlicesDrawWithoutFault) {
  CPieGrp pie(CFRect(20, 60, 280, 260));
  pie.SetDispRatio(1);
  pie.SetPieType(0);
  STRUCT_ONEPIE_INFO red = SliceDefinition("P", RGB(255, 0, 0));
  STRUCT_ONEPIE_INFO blue = SliceDefinition("Q", RGB(0, 0, 255));
  pie.AddOnePieInfo(&red);
  pie.AddOnePieInfo(&blue);
  pie.AddOnePieInfo(&blue);
  pie.SetRealValue(0, kNaN);
  // The magnitudes add up to 2e308, more than a double can hold, so the values must be scaled
  // before they are summed. The share of 50% also shows that a negative value counts by its size.
  pie.SetRealValue(1, 1e308);
  pie.SetRealValue(2, -1e308);
  Draw(pie, "far-off");
  EXPECT_EQ(pie.GetSliceLayout()[0].legend, "--");
  EXPECT_EQ(pie.GetSliceLayout()[1].legend, " 50.00%") << "shares do not overflow";
  // Infinity would make the sum infinite and the shares meaningless, so it is treated like a
  // missing value and gets dashes.
  pie.SetRealValue(0, kInf);
  Draw(pie, "infinite");
  EXPECT_EQ(pie.GetSliceLayout()[0].legend, "--");
}

TEST(PieRecord, SlicesTravelAndBlocksAreAsLongAsTheySay) {
  CPieGrp pie(CFRect(0, 0, 100, 80));
  pie.SetValType(1);
  pie.SetDispRatio(1);
  STRUCT_ONEPIE_INFO def = SliceDefinition("YC-9", RGB(7, 8, 9));
  std::memset(def.szPointCode, 'X', sizeof def.szPointCode);  // no terminator
  pie.AddOnePieInfo(&def);
  EXPECT_EQ(std::strlen(pie.GetOnePieInfo(0)->szPointCode), 23u);
  pie.AddOnePieInfo(&def);
  pie.SetRealValue(1, 42);
  EXPECT_EQ(pie.GetOnePieInfo(2), nullptr);
  EXPECT_EQ(pie.GetRealValue(2), 0.0);
  for (bool file : {true, false}) {
    std::unique_ptr<CPieGrp> read = file ? FileRoundTrip(pie) : BlockRoundTrip(pie);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetPieNum(), 2) << file;
    EXPECT_EQ(read->GetValType(), 1);
    EXPECT_EQ(read->GetPieType(), 1);
    EXPECT_EQ(read->GetOnePieInfo(1)->crColor, RGB(7, 8, 9));
    // The slice held 42 when it was written. What comes back is the starting value of a new slice.
    EXPECT_EQ(read->GetRealValue(1), 5.0) << "values are live only";
  }
  // Two objects in one buffer, each advanced by its length, read back in step.
  CBarObj bar(CFRect(0, 0, 10, 10));
  bar.SetBarCode("after");
  std::vector<char> buffer(static_cast<size_t>(pie.GetObjLength() + bar.GetObjLength()));
  char* at = buffer.data();
  pie.GetObjectData(&at);
  // The caller steps over the first object itself, by the length that object reports. If that
  // length differed from what was written, the bar would be read from the wrong place.
  at += pie.GetObjLength();
  bar.GetObjectData(&at);
  CPieGrp pieBack;
  CBarObj barBack;
  int used = 0;
  ASSERT_EQ(pieBack.SetObjectData(buffer.data(), used), 1);
  EXPECT_EQ(used, pie.GetObjLength());
  // The start address is worked out from the first object's length before the call stores the
  // second one's length in the same variable.
  ASSERT_EQ(barBack.SetObjectData(buffer.data() + used, used), 1);
  EXPECT_STREQ(barBack.GetBarCode(), "after");

  CPieGrp full;
  // 255 is the largest number an 8-bit count can hold. A 256th slice would be stored as 0, so
  // adding it has to fail and leave the 255 untouched.
  for (int i = 0; i < 255; ++i) ASSERT_EQ(full.AddOnePieInfo(&def), 1);
  EXPECT_EQ(full.AddOnePieInfo(&def), 0) << "the stored count has 8 bits";
  EXPECT_EQ(full.GetPieNum(), 255);
  std::unique_ptr<CPieGrp> read = FileRoundTrip(full);
  EXPECT_EQ(read->GetPieNum(), 255);
}
