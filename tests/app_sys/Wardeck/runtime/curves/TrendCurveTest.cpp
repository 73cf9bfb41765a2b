// The trend curve window: sampling, news, titles, the five-window limit with its subscription ids
// from the frame's slot table, every way of closing, and what the curve shows.
#include <set>

#include "CurvesFixture.h"
#include "compat/wnd/message_clock.h"
#include "curves/DevRealDataDlg.h"
#include "curves/TrendCurveDlg.h"
#include "WaitBound.h"

namespace curves_test {
namespace {

class TrendCurveTest : public CurvesTest {
 protected:
  void SetUp() override {
    CurvesTest::SetUp();
    wnd_ = OpenBase("TREND", CRect(0, 0, 400, 300));
    ASSERT_NE(wnd_, nullptr);
  }
  void Tick() { ::SendMessage(trend_->GetSafeHwnd(), WM_TIMER, 1, 0); }
  int Points() { return trend_->GetCurve().GetPointCount(0); }

  CGWnd* wnd_ = nullptr;
  CTrendCurveDlg* trend_ = nullptr;
};

TEST_F(TrendCurveTest, SamplesOncePerSecondAndSlidesAfterSixtySeconds) {
  // A model point the real-time database does not hold: no news ever come.
  Load("KVMODEL.TB4007_ANAPOINT",
       "F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,F4007_SAVEINTERVAL\n"
       "YC9002,quiet,DEV0001,2,SS01_AC,60\n");
  compat::UseManualMessageClock();
  trend_ = CTrendCurveDlg::Open(wnd_, "YC9002");
  ASSERT_NE(trend_, nullptr);
  EXPECT_TRUE(trend_->IsWindowVisible());
  EXPECT_EQ(trend_->GetCurve().GetCurveCount(), 1);
  // Before any news each second adds a point at 0.0.
  for (int second = 0; second < 3; ++second) {
    compat::AdvanceMessageClock(1000);
    compat::PumpPendingMessages();
  }
  compat::UseSteadyMessageClock();
  ASSERT_EQ(Points(), 3);
  for (int i = 0; i < 3; ++i) {
    float x = -1, y = -1;
    ASSERT_TRUE(trend_->GetCurve().GetPoint(0, i, x, y));
    EXPECT_EQ(x, static_cast<float>(i));
    EXPECT_EQ(y, 0.0f);
  }
  while (trend_->GetSampleCount() < 61) Tick();
  // Counter 60 was sampled: 61 points, nothing removed yet.
  int from = -1, to = -1;
  trend_->GetCurve().GetXScope(from, to);
  EXPECT_EQ(Points(), 61);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 60);
  Tick();  // counter 61: the first point goes
  trend_->GetCurve().GetXScope(from, to);
  EXPECT_EQ(Points(), 61);
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 61);
  float x = -1, y = -1;
  ASSERT_TRUE(trend_->GetCurve().GetPoint(0, 0, x, y));
  EXPECT_EQ(x, 1.0f);
}

TEST_F(TrendCurveTest, TakesTheValuesOfItsOwnSubscriptionOnly) {
  trend_ = CTrendCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(trend_, nullptr);
  Deliver();
  const float first = trend_->GetLastValue();
  EXPECT_NE(first, 0.0f);
  Rtdb({"set", "analog", "YC0001", "Value", "77.25"});
  // News under another id leave the value alone, the window's own id brings it.
  const unsigned scans = subscription_->GetScanCount();
  ASSERT_TRUE(subscription_->WaitForScans(scans + 2, kPatientWaitMs));
  ::SendMessage(trend_->GetSafeHwnd(), WM_GWND_REALDATA_NEWS, trend_->GetSubscriptionId() + 1, 0);
  EXPECT_EQ(trend_->GetLastValue(), first);
  compat::PumpPendingMessages();
  EXPECT_EQ(trend_->GetLastValue(), 77.25f);
  Tick();
  float x = -1, y = -1;
  ASSERT_TRUE(trend_->GetCurve().GetPoint(0, trend_->GetCurve().GetPointCount(0) - 1, x, y));
  EXPECT_EQ(y, 77.25f);
}

TEST_F(TrendCurveTest, TitleFromStationAndPointDescriptions) {
  Load("KVMODEL.TB4007_ANAPOINT",
       u8"F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,F4007_SAVEINTERVAL\n"
       u8"YC9001,孤立电压,DEV0001,2,NO_SUCH_GROUP,60\n");
  trend_ = CTrendCurveDlg::Open(wnd_, "YC9001");
  ASSERT_NE(trend_, nullptr);
  EXPECT_EQ(std::string(trend_->GetTitle()), "_孤立电压趋势曲线");
  CString caption;
  trend_->GetWindowText(caption);
  EXPECT_EQ(std::string(caption), "趋势曲线");
}

TEST_F(TrendCurveTest, MissingOrCraftedCodesOpenNothing) {
  for (const char* code : {"NO_SUCH_POINT", "YC0001' or '1'='1", ""}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CTrendCurveDlg::Open(wnd_, code), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"该对象在数据库中不存在,请检查数据库中的记录"});
    EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kTrendKind), 0);
  }
  // The refused windows gave their subscription ids back: the next is the one after the display's.
  EXPECT_EQ(services_curves_.registries->AllocSubscriptionSlot(), 3);
}

TEST_F(TrendCurveTest, FiveAtMostWithIdsNoDisplayWindowHolds) {
  // Display windows hold slots 2 to 9 of the same table.
  std::set<int> displaySlots;
  for (int i = 0; i < 8; ++i) displaySlots.insert(services_curves_.registries->AllocSubscriptionSlot());
  std::vector<CTrendCurveDlg*> open;
  std::set<int> ids;
  for (int i = 0; i < 5; ++i) {
    CTrendCurveDlg* dlg = CTrendCurveDlg::Open(wnd_, "YC0001");
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetRegistryIndex(), i);
    EXPECT_EQ(displaySlots.count(dlg->GetSubscriptionId()), 0u);
    ids.insert(dlg->GetSubscriptionId());
    open.push_back(dlg);
  }
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(CTrendCurveDlg::Open(wnd_, "YC0001"), nullptr);  // the sixth, without a message
  EXPECT_TRUE(TakeMessages().empty());
  const int freedIndex = open[2]->GetRegistryIndex();
  const int freedId = open[2]->GetSubscriptionId();
  open[2]->SendMessage(WM_CLOSE);
  compat::PumpPendingMessages();
  CTrendCurveDlg* again = CTrendCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetRegistryIndex(), freedIndex);
  EXPECT_EQ(again->GetSubscriptionId(), freedId);
}

// A window that gets no subscription id of its own is refused, never given one computed from a
// failed registration; the id given back is the next window's.
TEST_F(TrendCurveTest, WithoutAFreeSubscriptionIdNothingOpens) {
  wardeck::Registries& table = *services_curves_.registries;
  std::vector<int> taken;
  for (int slot = table.AllocSubscriptionSlot(); slot >= 0; slot = table.AllocSubscriptionSlot()) taken.push_back(slot);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(CTrendCurveDlg::Open(wnd_, "YC0001"), nullptr);
  EXPECT_EQ(CDevRealDataDlg::Open(wnd_, "DEV0001"), nullptr);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kTrendKind), 0);
  EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kDeviceDataKind), 0);
  table.FreeSubscriptionSlot(taken.back());
  trend_ = CTrendCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(trend_, nullptr);
  EXPECT_EQ(trend_->GetSubscriptionId(), taken.back());
  taken.pop_back();
  for (int slot : taken) table.FreeSubscriptionSlot(slot);
  CDevRealDataDlg* data = CDevRealDataDlg::Open(wnd_, "DEV0001");
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->GetSubscriptionId(), trend_->GetSubscriptionId());
}

// Every way the window goes gives back its registry entry, its slot and its subscription.
TEST_F(TrendCurveTest, EveryWayOfClosingReleasesEverything) {
  enum Way { kButton, kCloseMessage, kCancel, kOwnerClosed };
  for (Way way : {kButton, kCloseMessage, kCancel, kOwnerClosed}) {
    SCOPED_TRACE(way);
    CGWnd* owner = way == kOwnerClosed ? OpenBase("OWNER", CRect(500, 0, 900, 300)) : wnd_;
    ASSERT_NE(owner, nullptr);
    trend_ = CTrendCurveDlg::Open(owner, "YC0002");
    ASSERT_NE(trend_, nullptr);
    const int id = trend_->GetSubscriptionId();
    HWND hwnd = trend_->GetSafeHwnd();
    switch (way) {
      case kButton: ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); break;
      case kCloseMessage: ::SendMessage(hwnd, WM_CLOSE, 0, 0); break;
      case kCancel: ::SendMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 0); ::SendMessage(hwnd, WM_COMMAND, IDCANCEL, 0); break;
      case kOwnerClosed: owner->DestroyWindow(); break;
    }
    compat::PumpPendingMessages();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(services_curves_.WndCount(wardeck_curves::kTrendKind), 0);
    // Kestane keeps nothing for the id: a change brings no news.
    Rtdb({"set", "analog", "YC0002", "Value", std::to_string(100 + static_cast<int>(way))});
    const unsigned scans = subscription_->GetScanCount();
    ASSERT_TRUE(subscription_->WaitForScans(scans + 2, kPatientWaitMs));
    EXPECT_EQ(subscription_->GetNews(id), 0);
    EXPECT_TRUE(SlotFree(id));
  }
}

TEST_F(TrendCurveTest, ARisingCurveGoesUpToTheRight) {
  trend_ = CTrendCurveDlg::Open(wnd_, "YC0001");
  ASSERT_NE(trend_, nullptr);
  CCurveCtrl& curve = trend_->GetCurve();
  for (int i = 0; i < 10; ++i) {
    ::SendMessage(trend_->GetSafeHwnd(), WM_TIMER, 1, 0);
    Rtdb({"set", "analog", "YC0001", "Value", std::to_string(10 * (i + 1))});
    Deliver();
  }
  compat::PixelSurface shot = display_test::Shot(&curve);
  const COLORREF colour = CCurveCtrl::DefaultColor(0);
  // The curve's pixels: the leftmost lie lower on the screen than the rightmost.
  int leftX = -1, leftY = -1, rightX = -1, rightY = -1;
  const CRect plot = curve.GetPlotRect();
  for (int x = plot.left; x < plot.right; ++x) {
    for (int y = plot.top; y < plot.bottom; ++y) {
      if (display_test::ColourAt(shot, x, y) != colour) continue;
      if (leftX < 0) {
        leftX = x;
        leftY = y;
      }
      rightX = x;
      rightY = y;
    }
  }
  ASSERT_GE(leftX, 0) << "no curve pixels";
  EXPECT_GT(rightX, leftX);
  EXPECT_GT(leftY, rightY);
  if (::testing::Test::HasFailure()) {
    const std::string picture = ::testing::TempDir() + "trend-curve.png";
    shot.WritePng(picture);
    ADD_FAILURE() << "the trend window as drawn: " << picture;
  }
}

}  // namespace
}  // namespace curves_test
