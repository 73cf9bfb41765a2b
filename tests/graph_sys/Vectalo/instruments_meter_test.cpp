// The dial meter: its record through files (the minimum comes back, also from tables written with
// the entry every file holds) and data blocks, the unit text, and the drawing: defaults, needle tips
// on pixels, bands, angle ranges and settings the drawing has to keep within limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/MeterObj.h"

using namespace livedata_test;

// Exercises the dial meter from its stored record to its pixels. The record tests set fields
// through the setters or a whole info structure, send the meter through a file, a data block or a
// clone, and compare what comes back. The drawing tests change one shared meter and redraw it;
// tick count and needle tip are read after Draw, next to pixel counts by colour. Throughout, the
// record has to keep the values it was given, while the drawing confines them to what it can show.
TEST(MeterRecord, DefaultsAndTheMinimumThroughFilesAndBlocks) {
  CMeterObj meter(CFRect(0, 0, 100, 100));
  const STRUCT_METEROBJINFO d = meter.GetObjectInfo();
  EXPECT_EQ(d.nStartAngle, 225);
  EXPECT_EQ(d.nEndAngle, 315);
  EXPECT_EQ(d.nTicks, 10);
  EXPECT_EQ(d.nSubTicks, 5);
  EXPECT_STREQ(d.szUnits, "Volts");
  EXPECT_EQ(d.crBands[3], RGB(255, 183, 34));
  EXPECT_EQ(meter.GetValue(), 50.0);

  meter.SetRange(20, 120);
  meter.SetAngleRange(200, 340);
  meter.SetColorTick(1);
  meter.SetNeedleColor(RGB(1, 2, 3));
  STRUCT_METEROBJINFO info = meter.GetObjectInfo();
  std::strcpy(info.szPointCode, "YC-0007");
  info.nDataType = -2;
  meter.SetObjectInfo(info);
  for (unsigned char mode : {0, 1}) {
    meter.SetDispMode(mode);
    for (bool file : {true, false}) {
      std::unique_ptr<CMeterObj> read = file ? FileRoundTrip(meter) : BlockRoundTrip(meter);
      ASSERT_NE(read, nullptr);
      const STRUCT_METEROBJINFO got = read->GetObjectInfo();
      EXPECT_EQ(std::memcmp(&got, &info, sizeof got), 0) << "file " << file << " mode " << int(mode);
      EXPECT_EQ(got.dMin, 20.0);
      EXPECT_EQ(got.dMax, 120.0);
      EXPECT_EQ(read->GetDataType(), -2);
      char code[24];
      EXPECT_EQ(read->GetPointCode(code), 1);
      EXPECT_STREQ(code, "YC-0007");
    }
  }
}

TEST(MeterRecord, TheStoredTableKeepsTheEntryOfTheOriginalLayout) {
  File file(std::tmpfile());
  ASSERT_EQ(CMeterObj::RWPicColInfo(file.get(), 1), 1);
  std::rewind(file.get());
  Bytes bytes(static_cast<size_t>(FileSize(file.get())));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // 8 bytes come before 15 entries of 48 bytes, 728 in all. Entry 5 therefore starts at 8 + 240 =
  // 248, and moving or resizing any earlier entry would break this offset.
  ASSERT_EQ(bytes.size(), 8u + 15 * 48);
  const unsigned char* minimum = &bytes[8 + 5 * 48];
  EXPECT_STREQ(reinterpret_cast<const char*>(minimum), "最小值");
  // The shift binds tighter than the or, so this joins two bytes, low byte first, into a 16-bit
  // number.
  EXPECT_EQ(minimum[40] | minimum[41] << 8, 8);
  EXPECT_EQ(minimum[42] | minimum[43] << 8, 32) << "written as every reader of the old layout expects";
}

TEST(MeterRecord, UnitsAreCutOnACharacterBoundary) {
  CMeterObj meter;
  // The text keeps at most 19 bytes. Byte 19 would be the first half of the two-byte character, so
  // the whole character goes and 18 bytes remain.
  meter.SetUnits("123456789012345678伏");  // 18 + 2 bytes
  EXPECT_STREQ(meter.GetObjectInfo().szUnits, "123456789012345678");
  CString text("kV");
  meter.SetUnits(text);
  EXPECT_STREQ(meter.GetObjectInfo().szUnits, "kV");
  STRUCT_METEROBJINFO info = meter.GetObjectInfo();
  // Fills the field to its last byte, leaving no terminator. SetObjectInfo has to put one in at
  // index 19, or strlen would run on past the field.
  std::memset(info.szUnits, 'U', sizeof info.szUnits);
  meter.SetObjectInfo(info);
  EXPECT_EQ(std::strlen(meter.GetObjectInfo().szUnits), 19u);
}

namespace {

// World (10, 10)-(190, 190) shows at client (10, 10)-(190, 190): R 77, centre (100, 107).
class MeterDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  // Clears to white before each drawing, so that a needle or band from the previous case cannot be
  // counted again.
  void Draw(const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    meter_.Draw(&canvas_.dc, &canvas_.driver);
    symbol_test::Snapshot(canvas_.surface, "meter-" + name);
  }
  int Count(COLORREF colour, RECT area = RECT{0, 0, 200, 200}) {
    return symbol_test::CountColour(canvas_.surface, area, colour);
  }

  WorldCanvas canvas_{200, 0};
  CMeterObj meter_{CFRect(10, 10, 190, 190)};
};

}  // namespace

TEST_F(MeterDrawTest, DefaultsShowFiftyOneTicksAndTheNeedleStraightUp) {
  Draw("defaults");
  EXPECT_EQ(meter_.Radius(), 77);
  EXPECT_EQ(meter_.Centre(), CPoint(100, 107));
  // 10 ticks of 5 sub-ticks make 50 steps, and the closing tick makes 51.
  EXPECT_EQ(meter_.TickCount(), 51);
  // The needle is 73 long here: from the centre at y 107 straight up to 107 - 73 = 34.
  EXPECT_EQ(meter_.NeedleTip(), CPoint(100, 34));
  EXPECT_GT(Count(RGB(255, 0, 0)), 20) << "the needle";
  // Unit and value under the hub.
  EXPECT_GT(Count(RGB(0, 0, 0), RECT{70, 130, 130, 147}), 0) << "Volts";
  const int valuePixels = Count(RGB(0, 0, 0), RECT{70, 147, 130, 170});
  EXPECT_GT(valuePixels, 0) << "50.0";
  meter_.SetValue(88.8);
  Draw("value-88.8");
  EXPECT_NE(Count(RGB(0, 0, 0), RECT{70, 147, 130, 170}), valuePixels);
}

TEST_F(MeterDrawTest, NeedleTipsAcrossAndOutsideTheRange) {
  struct Case {
    double value;
    CPoint tip;
  } const cases[] = {
      {0, CPoint(48, 159)},   {50, CPoint(100, 34)}, {100, CPoint(152, 159)},
      {-30, CPoint(48, 159)}, {1e9, CPoint(152, 159)}, {std::numeric_limits<double>::quiet_NaN(), CPoint(48, 159)},
  };
  for (const Case& c : cases) {
    meter_.SetValue(c.value);
    Draw("needle");
    EXPECT_EQ(meter_.NeedleTip(), c.tip) << c.value;
  }
}

TEST_F(MeterDrawTest, BandsOnlyWhenAsked) {
  Draw("bands-off");
  EXPECT_EQ(Count(RGB(0, 255, 0)), 0);
  EXPECT_GT(Count(RGB(255, 255, 0)), 0) << "the inner arc stays";
  meter_.SetColorTick(1);
  Draw("bands-on");
  EXPECT_GT(Count(RGB(0, 255, 0)), 50);
}

TEST_F(MeterDrawTest, HalfCircleAndOneAndAHalfTurns) {
  meter_.SetAngleRange(180, 360);
  meter_.SetValue(0);
  Draw("half-circle");
  EXPECT_EQ(meter_.TickCount(), 51);
  EXPECT_EQ(meter_.NeedleTip(), CPoint(100 - 73, 107));
  // The end lies below the start, so the sweep runs past a full turn: 180 + 360 = 540 degrees. The
  // tick count must not depend on the sweep.
  meter_.SetAngleRange(180, 0);
  Draw("turn-and-a-half");
  EXPECT_EQ(meter_.TickCount(), 51);
}

TEST_F(MeterDrawTest, SettingsOutsideTheDrawingsLimitsDrawWithinThem) {
  struct Case {
    int ticks, subTicks;
    double min, max;
    int maxTickCount;
  } const cases[] = {
      {0, 5, 0, 100, 200},     {10, 0, 0, 100, 200},    {10, 5, 50, 50, 200},
      {1000, 1000, 0, 100, 200}, {199, 1, 0, 100, 200},   {-3, -3, 0, 100, 200},
  };
  for (const Case& c : cases) {
    meter_.SetTicks(c.ticks);
    meter_.SetSubTicks(c.subTicks);
    meter_.SetRange(c.min, c.max);
    meter_.SetValue(60);
    Draw("guarded");
    EXPECT_GE(meter_.TickCount(), 1);
    EXPECT_LE(meter_.TickCount(), c.maxTickCount);
    EXPECT_EQ(meter_.GetObjectInfo().nTicks, c.ticks) << "the record keeps what it holds";
    if (c.min == c.max) {
      EXPECT_EQ(meter_.NeedleTip(), CPoint(48, 159)) << "a zero range: the start";
    }
  }
}

TEST(MeterCopies, CloneTakesTheRecordAndTheDefaultValue) {
  CMeterObj meter(CFRect(0, 0, 50, 50));
  meter.SetRange(-5, 5);
  meter.SetValue(3);
  std::unique_ptr<CBaseObj> cloned(meter.Clone());
  auto* clone = dynamic_cast<CMeterObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetObjectInfo().dMin, -5.0);
  // The live value does not travel with the record: 3 is dropped and the clone starts at 50.0,
  // even though its copied range ends at 5.
  EXPECT_EQ(clone->GetValue(), 50.0);
  EXPECT_EQ(clone->GetHandleCount(), 4u);
}
