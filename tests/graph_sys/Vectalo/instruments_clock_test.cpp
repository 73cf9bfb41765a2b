// The clock against a wall clock fixed at Tuesday 5 March 2024, 09:07:03: the parts it shows on
// one line or one per part, the fitted font, the shadow, and its record through files and blocks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "compat/timeutil.h"
#include "graph/ClockObj.h"

using namespace livedata_test;
using symbol_test::CountColour;
using symbol_test::Snapshot;

namespace {

using Lines = std::vector<std::string>;

constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kShadow = RGB(0, 0, 255);

// World (x, y) shows at client (x, 300 - y).
class ClockTest : public ::testing::Test {
 protected:
  // wDayOfWeek stays 0, which SYSTEMTIME reads as Sunday, yet the tests expect 星期二, so the weekday
  // shown has to come from the date.
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    SYSTEMTIME local{};
    local.wYear = 2024;
    local.wMonth = 3;
    local.wDay = 5;
    local.wHour = 9;
    local.wMinute = 7;
    local.wSecond = 3;
    ASSERT_TRUE(compat::SetWallClock(local));
  }
  // The wall clock is set through free functions and outlives the fixture, so it is released here
  // to keep the fixed time out of later tests.
  void TearDown() override { compat::ClearWallClock(); }
  // Text is counted by the line colour and the shadow by the brush colour, so both are set before
  // each draw. The white fill removes the previous drawing, so counts taken afterwards belong to
  // this draw alone.
  void Draw(CClockObj& clock, const std::string& name) {
    clock.GetLineStyle().m_color = kText;
    clock.GetBrushStyle().m_color = kShadow;
    canvas_.surface.Fill(0xFFFFFF);
    clock.Draw(&canvas_.dc, &canvas_.driver);
    Snapshot(canvas_.surface, "clock-" + name);
  }
  int Count(COLORREF colour, RECT area) { return CountColour(canvas_.surface, area, colour); }

  WorldCanvas canvas_{300, 0};
};

}  // namespace

TEST_F(ClockTest, ThreeCentredLines) {
  CClockObj clock(CFRect(50, 110, 250, 200));  // client (50, 100)-(250, 190): 200 x 90
  Draw(clock, "three-lines");
  EXPECT_EQ(clock.GetDrawnLines(), (Lines{"2024/03/05", "星期二", "09:07:03"}));
  // The length is that of the longest line: "2024/03/05" has 10 characters.
  EXPECT_EQ(clock.GetTextLength(), 10);
  EXPECT_EQ(clock.GetFontHeight(), 30) << "200 * 1.5 / 10, and a third of 90";
  for (int k = 0; k < 3; ++k) {
    const int top = 100 + 30 * k;
    EXPECT_GT(Count(kText, RECT{50, top, 250, top + 30}), 20) << "line " << k;
    // Centred: as much ink left of the middle as right of it, within a glyph's width.
    const int left = Count(kText, RECT{50, top, 150, top + 30});
    const int right = Count(kText, RECT{150, top, 250, top + 30});
    // The tolerance grows with the ink: counts of 60 and 90 differ by 30, under the limit of 150 /
    // 3 + 10 = 60.
    EXPECT_LT(std::abs(left - right), (left + right) / 3 + 10) << "line " << k;
  }
  EXPECT_GT(Count(kShadow, RECT{0, 0, 300, 300}), 0) << "the shadow";
  EXPECT_EQ(Count(kText, RECT{0, 0, 50, 300}) + Count(kText, RECT{251, 0, 300, 300}), 0);

  clock.SetDispTimeType(1);
  clock.Set3DTextFlag(0);
  Draw(clock, "unit-characters");
  EXPECT_EQ(clock.GetDrawnLines().back(), "09时07分03秒");
  // A Chinese character counts as two: six digits and three characters give 6 + 3 * 2 = 12.
  EXPECT_EQ(clock.GetTextLength(), 12);
  EXPECT_EQ(Count(kShadow, RECT{0, 0, 300, 300}), 0) << "no shadow";
}

TEST_F(ClockTest, OneLineAndSingleParts) {
  CClockObj clock(CFRect(20, 100, 280, 140));  // 260 x 40
  clock.SetIsHorizental(1);
  Draw(clock, "one-line");
  EXPECT_EQ(clock.GetDrawnLines(), (Lines{"2024/03/05 星期二 09:07:03"}));
  // 10 for the date, 6 for the weekday, 8 for the time and two spaces.
  EXPECT_EQ(clock.GetTextLength(), 26);
  // The width decides here: 260 * 1.5 / 26 = 15, well below the 40 pixels of height.
  EXPECT_EQ(clock.GetFontHeight(), 15);
  EXPECT_GT(Count(kText, RECT{20, 160, 280, 200}), 50);

  // The year flag alone gives the year, and the date flag without it gives month and day.
  struct Case {
    unsigned char date, week, time, year;
    Lines lines;
  } const cases[] = {
      {0, 0, 0, 1, {"2024年"}},
      {1, 0, 0, 0, {"03月05日"}},
      {0, 1, 1, 0, {"星期二", "09:07:03"}},
  };
  // Back to one line per part, which the case with both weekday and time relies on.
  clock.SetIsHorizental(0);
  for (const Case& c : cases) {
    // The same clock serves every case, so all four flags are set each time, or one case would
    // leak into the next.
    clock.SetDispDateFlag(c.date);
    clock.SetDispWeekFlag(c.week);
    clock.SetDispTimeFlag(c.time);
    clock.SetDispYearFlag(c.year);
    Draw(clock, "parts");
    EXPECT_EQ(clock.GetDrawnLines(), c.lines);
    EXPECT_GT(Count(kText, RECT{20, 160, 280, 200}), 0);
  }

  clock.SetDispDateFlag(0);
  clock.SetDispWeekFlag(0);
  clock.SetDispTimeFlag(0);
  clock.SetDispYearFlag(0);
  Draw(clock, "all-off");
  EXPECT_TRUE(clock.GetDrawnLines().empty());
  EXPECT_EQ(Count(RGB(255, 255, 255), RECT{0, 0, 300, 300}), 300 * 300) << "an unselected clock shows nothing";
  clock.SetObjectStatus(OBJECT_STATUS_SELECTED);
  {
    PaintFlag editor(1);
    Draw(clock, "all-off-selected");
  }
  // Counting whatever is not white avoids assuming a colour for the handles.
  EXPECT_GT(300 * 300 - Count(RGB(255, 255, 255), RECT{0, 0, 300, 300}), 0) << "only the handles";
  EXPECT_TRUE(clock.GetDrawnLines().empty());
}

TEST_F(ClockTest, TheTimeIsReadAtEveryDraw) {
  CClockObj clock(CFRect(20, 100, 280, 140));
  clock.SetIsHorizental(1);
  Draw(clock, "before");
  // The step is in milliseconds, 3,600,000 for one hour. Nothing is called on the clock object in
  // between, so the new hour can only come from the second draw.
  compat::AdvanceWallClock(60 * 60 * 1000);
  Draw(clock, "an-hour-later");
  EXPECT_EQ(clock.GetDrawnLines(), (Lines{"2024/03/05 星期二 10:07:03"}));
}

TEST(ClockRecord, DefaultsAndTheRecordThroughFilesAndBlocks) {
  CClockObj clock(CFRect(0, 0, 100, 40));
  EXPECT_EQ(clock.GetDispDateFlag(), 1);
  EXPECT_EQ(clock.GetDispWeekFlag(), 1);
  EXPECT_EQ(clock.GetDispTimeFlag(), 1);
  EXPECT_EQ(clock.GetDispYearFlag(), 1);
  EXPECT_EQ(clock.GetDispTimeType(), 0);
  EXPECT_EQ(clock.Get3DTextFlag(), 1);
  EXPECT_EQ(clock.GetIsHorizental(), 0);
  // These three values differ from the defaults checked above, so a record that failed to carry
  // them would show. The date flag keeps its default as a control.
  clock.SetDispWeekFlag(0);
  clock.SetDispTimeType(1);
  clock.SetIsHorizental(1);
  for (unsigned char mode : {0, 1}) {
    clock.SetDispMode(mode);
    for (bool file : {true, false}) {
      // Each pass starts from the same source object; the file flag streamed into the checks tells
      // which route failed, 1 for the file and 0 for the block.
      std::unique_ptr<CClockObj> read = file ? FileRoundTrip(clock) : BlockRoundTrip(clock);
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetDispWeekFlag(), 0) << file;
      EXPECT_EQ(read->GetDispTimeType(), 1) << file;
      EXPECT_EQ(read->GetIsHorizental(), 1) << file;
      EXPECT_EQ(read->GetDispDateFlag(), 1) << file;
    }
  }
  std::unique_ptr<CBaseObj> cloned(clock.Clone());
  // The cast only borrows the pointer; cloned remains the owner and deletes the copy.
  auto* clone = dynamic_cast<CClockObj*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetIsHorizental(), 1);
  EXPECT_EQ(clone->CanRotate(), 0);
}
