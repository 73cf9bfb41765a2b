// The countdown counter: the target moment against a set local clock (month boundaries among
// them), the tick's text, the record through files and clones, and the digits on pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "compat/timeutil.h"
#include "graph/CounterObj.h"

using namespace livedata_test;

namespace {

constexpr COLORREF kLit = RGB(0, 255, 0);
constexpr COLORREF kGhost = RGB(0, 40, 0);
constexpr COLORREF kInstrumentsCounterWhite = RGB(255, 255, 255);

// World (10, 100)-(390, 210) shows at client (10, 190)-(390, 300): 110 pixels high, so t = 6 and
// L = 38.
class CounterDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    counter_.SetDrawType(1);
  }
  void Draw(const std::string& name) {
    canvas_.surface.Fill(0xFFFFFF);
    counter_.Draw(&canvas_.dc, &canvas_.driver);
    symbol_test::Snapshot(canvas_.surface, "counter-" + name);
  }
  COLORREF At(int x, int y) { return symbol_test::At(canvas_.surface, x, y); }

  WorldCanvas canvas_{400, 1};
  CCounterObj counter_{CFRect(10, 100, 390, 210)};
};

}  // namespace

TEST_F(CounterDrawTest, CellsOfAHundredAndTenPixelsAndTheirLitSegments) {
  Draw("zeros");
  EXPECT_EQ(counter_.GetSegmentThickness(), 6);
  EXPECT_EQ(counter_.GetSegmentLength(), 38);
  EXPECT_EQ(counter_.GetPenWidth(), 6);
  EXPECT_EQ(counter_.GetCellOffsets(), (std::vector<int>{0, 62, 106, 145, 207, 251, 290, 352}));
  // A '0' at x = 10 + 62, top 190: a (top), b, c, d, e, f lit; g (middle) dark.
  const int x = 72;
  const int y = 190;
  EXPECT_EQ(At(x + 25, y + 6), kLit) << "a";
  EXPECT_EQ(At(x + 44, y + 30), kLit) << "b";
  EXPECT_EQ(At(x + 44, y + 70), kLit) << "c";
  EXPECT_EQ(At(x + 25, y + 100), kLit) << "d";
  EXPECT_EQ(At(x + 6, y + 70), kLit) << "e";
  EXPECT_EQ(At(x + 6, y + 30), kLit) << "f";
  EXPECT_EQ(At(x + 25, y + 56), kInstrumentsCounterWhite) << "g";
  // The colon of cell 2: two dots from x + 4t to x + L/2 + 2t at y + L and y + 2L + t.
  EXPECT_EQ(At(116 + 27, y + 38), kLit);
  EXPECT_EQ(At(116 + 27, y + 82), kLit);
  EXPECT_EQ(At(116 + 27, y + 60), kInstrumentsCounterWhite);
}

TEST_F(CounterDrawTest, GhostSegmentsUnderEveryCharacterButColons) {
  STRUCT_COUNTER_INFO info = counter_.GetObjectInfo();
  info.bScratch = 1;
  counter_.SetObjectInfo(info);
  Draw("ghosts");
  EXPECT_EQ(At(72 + 25, 190 + 56), kGhost) << "the middle of a '0'";
  EXPECT_EQ(At(72 + 25, 190 + 6), kLit) << "lit segments over their ghosts";
  EXPECT_EQ(At(116 + 20, 190 + 6), kInstrumentsCounterWhite) << "no ghost in the colon's cell";
  EXPECT_EQ(At(116 + 20, 190 + 56), kInstrumentsCounterWhite);
}

TEST_F(CounterDrawTest, ATickedCountdownLightsItsDigits) {
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 6;
  t.wDay = 15;
  t.wHour = 8;
  ASSERT_TRUE(compat::SetWallClock(t));
  EXPECT_EQ(counter_.SetValue(15 * 86400 + 8 * 3600 + 3700), 1);
  compat::ClearWallClock();
  counter_.OnTimer();
  ASSERT_STREQ(static_cast<const char*>(counter_.GetShownText()), "01:01:40");
  Draw("01-01-40");
  const int y = 190;
  // Cell 1, a '1': only b and c.
  EXPECT_EQ(At(72 + 25, y + 6), kInstrumentsCounterWhite) << "a";
  EXPECT_EQ(At(72 + 44, y + 30), kLit) << "b";
  EXPECT_EQ(At(72 + 44, y + 70), kLit) << "c";
  EXPECT_EQ(At(72 + 6, y + 30), kInstrumentsCounterWhite) << "f";
  // Cell 6, a '4': b, c, f and g, neither a nor d.
  EXPECT_EQ(At(300 + 25, y + 56), kLit) << "g";
  EXPECT_EQ(At(300 + 6, y + 30), kLit) << "f";
  EXPECT_EQ(At(300 + 25, y + 6), kInstrumentsCounterWhite) << "a";
  EXPECT_EQ(At(300 + 25, y + 100), kInstrumentsCounterWhite) << "d";
}

TEST(CounterDraw, ATenPixelCounterHasSegmentsOfThreeAndOne) {
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CCounterObj counter(CFRect(10, 100, 190, 110));
  counter.SetDrawType(0);
  EXPECT_STREQ(static_cast<const char*>(counter.GetShownText()), "00");
  counter.Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(counter.GetSegmentThickness(), 1);
  EXPECT_EQ(counter.GetSegmentLength(), 3);
  EXPECT_EQ(counter.GetCellOffsets(), (std::vector<int>{0, 7}));
}

TEST(CounterRecord, TheRecordRoundTripsAndCopiesStartAtZero) {
  CCounterObj counter(CFRect(0, 0, 80, 20));
  EXPECT_STREQ(static_cast<const char*>(counter.GetShownText()), "00:00");
  EXPECT_EQ(counter.GetDrawType(), 0);
  STRUCT_COUNTER_INFO defaults = counter.GetObjectInfo();
  EXPECT_EQ(defaults.crFore, 0xFF00u);
  EXPECT_EQ(defaults.crScratch, 0x2800u);
  EXPECT_EQ(defaults.bScratch, 0);
  EXPECT_STREQ(defaults.szPointCode, "");

  STRUCT_COUNTER_INFO info{RGB(1, 2, 3), RGB(4, 5, 6), 1, {}};
  std::memset(info.szPointCode, 'P', sizeof info.szPointCode);  // not terminated
  counter.SetObjectInfo(info);
  for (int pass = 0; pass < 2; ++pass) {
    std::unique_ptr<CCounterObj> copy;
    if (pass == 0) {
      copy = FileRoundTrip(counter);
    } else {
      copy.reset(dynamic_cast<CCounterObj*>(counter.Clone()));
    }
    ASSERT_NE(copy, nullptr);
    const STRUCT_COUNTER_INFO got = copy->GetObjectInfo();
    EXPECT_EQ(got.crFore, RGB(1, 2, 3));
    EXPECT_EQ(got.crScratch, RGB(4, 5, 6));
    EXPECT_EQ(got.bScratch, 1);
    char code[24];
    copy->GetPointCode(code);
    EXPECT_EQ(std::string(code), std::string(23, 'P'));
    EXPECT_STREQ(static_cast<const char*>(copy->GetShownText()), "00:00:00");
    EXPECT_EQ(copy->GetDrawType(), 1);
    EXPECT_EQ(copy->GetSecondsLeft(), 0u);
    EXPECT_EQ(copy->GetObjectRect(), counter.GetObjectRect());
  }
}

TEST(CounterRecord, HandlesAreTheFourCorners) {
  CCounterObj counter(CFRect(0, 0, 80, 20));
  EXPECT_EQ(counter.GetHandleCount(), 4u);
  EXPECT_EQ(counter.GetHandlePos(2), CFPoint(80, 20));
  CBaseObj& base = counter;
  EXPECT_EQ(counter.GetHandlePos(4), base.CBaseObj::GetHandlePos(4));
}

namespace {

// The local wall clock fixed at a moment for each test; the value of a moment is its day of the
// month * 86400 + seconds of the day.
class CounterTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { compat::ClearWallClock(); }
  static void Now(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    ASSERT_TRUE(compat::SetWallClock(t));
  }
  static unsigned Value(int day, int hour, int minute, int second) {
    return static_cast<unsigned>(day * 86400 + hour * 3600 + minute * 60 + second);
  }
  std::vector<std::string> Ticks(int count) {
    std::vector<std::string> shown;
    for (int i = 0; i < count; ++i) {
      counter_.OnTimer();
      shown.emplace_back(static_cast<const char*>(counter_.GetShownText()));
    }
    return shown;
  }

  CCounterObj counter_{CFRect(0, 0, 100, 20)};
};

}  // namespace

TEST_F(CounterTimeTest, TicksShowHoursOfTheDayMinutesAndSeconds) {
  Now(2026, 6, 15, 10, 0, 0);
  const unsigned now = Value(15, 10, 0, 0);
  const struct {
    unsigned target;
    int result;
    std::vector<std::string> shown;
  } cases[] = {
      {now + 3700, 1, {"01:01:40", "01:01:39"}},
      {now + 90000, 1, {"01:00:00", "00:59:59"}},
      {now, 0, {"00:00:00", "00:00:00"}},
      {now - 100, 0, {"00:00:00"}},
      {now + 1, 1, {"00:00:01", "00:00:00", "00:00:00"}},
      {Value(0, 23, 0, 0), 0, {"00:00:00"}},   // day 0: no such day
      {Value(32, 1, 0, 0), 0, {"00:00:00"}},   // nor 32
  };
  for (const auto& c : cases) {
    counter_.SetDrawType(0);
    EXPECT_EQ(counter_.SetValue(c.target), c.result) << c.target - now;
    EXPECT_EQ(Ticks(static_cast<int>(c.shown.size())), c.shown) << c.target - now;
  }
}

TEST_F(CounterTimeTest, AcrossAMonthBoundaryTheNearestMomentIsMeant) {
  Now(2027, 1, 31, 23, 59, 0);
  EXPECT_EQ(counter_.SetValue(Value(1, 0, 1, 0)), 1) << "the 1st is tomorrow";
  EXPECT_EQ(counter_.GetSecondsLeft(), 120u);
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"00:02:00"});

  Now(2027, 2, 1, 0, 0, 30);
  EXPECT_EQ(counter_.SetValue(Value(31, 23, 59, 0)), 0) << "the 31st was yesterday";
  EXPECT_EQ(counter_.GetSecondsLeft(), 0u);
  EXPECT_EQ(Ticks(1), std::vector<std::string>{"00:00:00"});

  // February has no 30th: the 30th meant on the 28th is the one in January, already past.
  Now(2027, 2, 28, 12, 0, 0);
  EXPECT_EQ(counter_.SetValue(Value(30, 12, 0, 0)), 0);
  // Across the year: the 1st of January seen on the 31st of December.
  Now(2026, 12, 31, 23, 0, 0);
  EXPECT_EQ(counter_.SetValue(Value(1, 1, 0, 0)), 1);
  EXPECT_EQ(counter_.GetSecondsLeft(), 7200u);
}
