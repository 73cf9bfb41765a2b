// The day curve window: the month's table, inclusive day bounds, x in minutes, labels, moving
// between days and months, and the empty-day state.
#include "CurvesFixture.h"
#include "curves/DayCurveDlg.h"

namespace curves_test {
namespace {

// Runs the window against a fixed clock and reads back the two things it shows: the status text
// and the points of its first curve.
class DayCurveTest : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    // The third field is the weekday, so this is 31 March 2009, 10:00. The window opens on this
    // day, and being the last of its month it makes one step forward change the table.
    SYSTEMTIME now{2009, 3, 0, 31, 10, 0, 0, 0};
    ASSERT_TRUE(compat::SetWallClock(now));
    wnd_ = OpenBase("DAY", CRect(0, 0, 400, 300));
    ASSERT_NE(wnd_, nullptr);
  }
  std::string Status() {
    CString text;
    day_->GetDlgItemText(1181, text);
    return static_cast<const char*>(text);
  }
  std::vector<std::pair<float, float>> Points() {
    std::vector<std::pair<float, float>> points;
    CCurveCtrl& curve = day_->GetCurve();
    for (int i = 0; i < curve.GetPointCount(0); ++i) {
      float x = 0, y = 0;
      curve.GetPoint(0, i, x, y);
      points.emplace_back(x, y);
    }
    return points;
  }

  CGWnd* wnd_ = nullptr;
  CDayCurveDlg* day_ = nullptr;
};

// Rows just inside and just outside each bound are loaded, along with one of another flag and one
// of another point, so that each condition of the query has a row to reject.
TEST_F(DayCurveTest, ReadsTheDayFromTheMonthTableWithBothBoundsIncluded) {
  const long t0 = Midnight(2009, 3, 31);
  Kvsql({"month", "200903"});
  // The row at second 59 of minute 90 is loaded before the one at second 10, so the expected order
  // can come only from the sorting in the query.
  Load("KVDATUM.kv_datum200903",
       "KVCODE,KV_T,FLAG,KVDATUM\n"
       "YC0001," + std::to_string(t0 - 1) + ",1,99\n" +          // the day before
       "YC0001," + std::to_string(t0) + ",1,1.5\n" +
       "YC0001," + std::to_string(t0 + 90 * 60 + 59) + ",1,2.5\n" +  // within minute 90
       "YC0001," + std::to_string(t0 + 90 * 60 + 10) + ",1,2\n" +
       "YC0001," + std::to_string(t0 + 100 * 60) + ",4,7\n" +    // another flag
       "YC0002," + std::to_string(t0 + 100 * 60) + ",1,8\n" +    // another point
       "YC0001," + std::to_string(t0 + 86400) + ",1,3.5\n" +     // next midnight
       "YC0001," + std::to_string(t0 + 86401) + ",1,99\n");
  day_ = CDayCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(day_, nullptr);
  EXPECT_TRUE(day_->IsWindowVisible());
  EXPECT_EQ(std::string(day_->GetLastTable()), "kv_datum200903");
  EXPECT_EQ(std::string(day_->GetLastStatement()),
            "select KVDATUM,KV_T from KVDATUM.dbo.kv_datum200903 where KVCODE=? and KV_T>=? and KV_T<=? and FLAG=? "
            "order by KV_T");
  // x is the whole minutes since midnight: 90 * 60 + 10 and 90 * 60 + 59 both give 90, and the
  // next midnight gives 86400 / 60 = 1440. The two rows valued 99 lie one second outside the
  // bounds and must be missing.
  const std::vector<std::pair<float, float>> expected = {{0, 1.5f}, {90, 2}, {90, 2.5f}, {1440, 3.5f}};
  EXPECT_EQ(Points(), expected);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(std::string(day_->GetTitle()), "1#进线电压03月31日曲线");
  int from = 0, to = 0;
  day_->GetCurve().GetXScope(from, to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 1440);
}

// Fractions are cut off and not rounded: 59.99 stays 00:59. The end of the day reads 24:00 instead
// of wrapping to 00:00.
TEST_F(DayCurveTest, LabelsAreWholeMinutesAsHoursAndMinutes) {
  const struct {
    float x;
    const char* label;
  } cases[] = {{0, "00:00"}, {90.9f, "01:30"}, {59.99f, "00:59"}, {1440, "24:00"}, {725, "12:05"}};
  for (const auto& c : cases) EXPECT_STREQ(CDayCurveDlg::FormatTimeLabel(nullptr, c.x), c.label) << c.x;
}

TEST_F(DayCurveTest, NextDayFromTheLastOfTheMonthReadsTheNextMonthAndClearsTheEmptyState) {
  // March gets a table but no rows, so the window starts in the empty state that the step to April
  // must clear.
  Kvsql({"month", "200903"});
  Kvsql({"month", "200904"});
  const long april = Midnight(2009, 4, 1);
  // 600 seconds after midnight is minute 10, the x expected below.
  Load("KVDATUM.kv_datum200904", "KVCODE,KV_T,FLAG,KVDATUM\nYC0001," + std::to_string(april + 600) + ",1,4.5\n");
  day_ = CDayCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(day_, nullptr);
  EXPECT_EQ(Status(), "曲线数据不存在!");
  EXPECT_TRUE(Points().empty());
  day_->SendMessage(WM_COMMAND, MAKEWPARAM(1180, BN_CLICKED), 0);  // 后一天
  EXPECT_EQ(day_->GetDate().month, 4);
  EXPECT_EQ(day_->GetDate().day, 1);
  EXPECT_EQ(std::string(day_->GetLastTable()), "kv_datum200904");
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Points(), (std::vector<std::pair<float, float>>{{10, 4.5f}}));
  day_->SendMessage(WM_COMMAND, MAKEWPARAM(1179, BN_CLICKED), 0);  // 前一天
  EXPECT_EQ(std::string(day_->GetLastTable()), "kv_datum200903");
  EXPECT_EQ(Status(), "曲线数据不存在!");
  // A month without a table reads as a day without rows.
  day_->ShowDate(SKV_DATE{2010, 1, 5});
  EXPECT_EQ(std::string(day_->GetLastTable()), "kv_datum201001");
  EXPECT_EQ(Status(), "曲线数据不存在!");
}

// The limit counts windows and not points: the same point fills all five places, and closing
// windows gives places back.
TEST_F(DayCurveTest, FiveAtMostAndMissingPointsOpenNothing) {
  // A code with quotes in it must be taken as one literal value. It then matches no point, and the
  // call reports that and returns null.
  EXPECT_EQ(CDayCurveDlg::Open(wnd_, "YC0001' or '1'='1"), nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"该对象在数据库中不存在,请检查数据库中的记录"});
  std::vector<CDayCurveDlg*> open;
  for (int i = 0; i < 5; ++i) {
    open.push_back(CDayCurveDlg::Open(wnd_, "YC0002"));
    ASSERT_NE(open.back(), nullptr);
  }
  EXPECT_EQ(CDayCurveDlg::Open(wnd_, "YC0002"), nullptr);
  // Two ways of closing, the Cancel button and WM_CLOSE, must each free a place: 5 - 2 leaves 3,
  // and a further open succeeds.
  open[0]->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  open[1]->SendMessage(WM_CLOSE);
  compat::PumpPendingMessages();
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDayCurveKind), 3);
  EXPECT_NE(CDayCurveDlg::Open(wnd_, "YC0002"), nullptr);
  // A point gone on a later reload: the message, an empty curve, the window stays.
  open[2]->LoadDay("NO_SUCH_POINT");
  // The list was last emptied before the five opens, so a single text here also shows that the
  // refused sixth open raised no message box.
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"该对象在数据库中不存在,请检查数据库中的记录"});
  EXPECT_TRUE(::IsWindow(open[2]->GetSafeHwnd()));
  EXPECT_EQ(open[2]->GetCurve().GetCurveCount(), 0);
}

}  // namespace
}  // namespace curves_test
