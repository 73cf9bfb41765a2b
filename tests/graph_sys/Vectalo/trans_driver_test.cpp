// The parts of the mapping that work without a window.
#include <gtest/gtest.h>

#include "graph/TransDriver.h"

namespace {

TEST(CTransDriverTest, SetScaleRefusalsAndClamps) {
  struct Case {
    double requested;
    int result;
    double stored;
  } cases[] = {
      {0, 0, 3}, {-1, 0, 3}, {1e-40, 1, 1e-30}, {1e40, 1, 1e30}, {2.5, 1, 2.5}, {1e-30, 1, 1e-30},
  };
  for (const Case& c : cases) {
    CTransDriver driver;
    // Each case starts from a stored scale of 3, so a refused request can be told from one that
    // fell back to the default of 1.
    ASSERT_EQ(driver.SetScale(3), 1);
    EXPECT_EQ(driver.SetScale(c.requested), c.result) << c.requested;
    EXPECT_DOUBLE_EQ(driver.GetCurScale(), c.stored) << c.requested;
  }
}

TEST(CTransDriverTest, SetParaKeepsTheCentreEvenWhenItRefusesTheScale) {
  CTransDriver driver;
  EXPECT_EQ(driver.SetPara(CFPoint(10, 20), 0), 1);  // near zero becomes 1.0
  EXPECT_DOUBLE_EQ(driver.GetCurScale(), 1.0);
  // 5e-13 lies well inside the range SetScale accepts, yet SetPara counts it as near zero and
  // stores 1.0 instead.
  EXPECT_EQ(driver.SetPara(CFPoint(10, 20), 5e-13), 1);
  EXPECT_DOUBLE_EQ(driver.GetCurScale(), 1.0);
  EXPECT_EQ(driver.SetPara(CFPoint(10, 20), 1e35), 1);  // no upper limit here
  EXPECT_DOUBLE_EQ(driver.GetCurScale(), 1e35);
  // A negative scale is refused outright, not replaced by 1.0, so 1e35 stays.
  EXPECT_EQ(driver.SetPara(CFPoint(-7, 8), -2), 0);
  EXPECT_DOUBLE_EQ(driver.GetCurScale(), 1e35);
}

TEST(CTransDriverTest, RatioRefusals) {
  CTransDriver driver;
  EXPECT_DOUBLE_EQ(driver.GetCurRatio(), 1);
  EXPECT_EQ(driver.SetXYRatio(0), 0);
  EXPECT_EQ(driver.SetXYRatio(-0.5), 0);
  EXPECT_DOUBLE_EQ(driver.GetCurRatio(), 1);
  EXPECT_EQ(driver.SetXYRatio(0.5), 1);
  EXPECT_DOUBLE_EQ(driver.GetCurRatio(), 0.5);
}

TEST(CTransDriverTest, WithoutAWindowNothingMaps) {
  CTransDriver driver;
  EXPECT_EQ(driver.IsValidWnd(), 0);
  EXPECT_EQ(driver.GetHWnd(), nullptr);
  CFPoint point(400, 300);
  // Starts at -1, so that a write by the refused mapping would show.
  CPoint client(-1, -1);
  EXPECT_EQ(driver.MapToClient(&point, &client, 1), 0);
  EXPECT_EQ(client.x, -1);
  CFRect rect(0, 0, 10, 10);
  EXPECT_EQ(driver.ClientToMap(&rect), 0);
  EXPECT_TRUE(rect == CFRect(0, 0, 10, 10));
  double length = 5;
  EXPECT_EQ(driver.MapToClient(&length), 0);
  EXPECT_EQ(length, 5);
  RECT page;
  EXPECT_EQ(driver.GetDCRect(&page), 0);
  EXPECT_EQ(driver.SetPage(nullptr), 0);
  // The int form moves by pixels and the double form by world units; both need a window.
  EXPECT_EQ(driver.SetOffset(1, 1), 0);
  EXPECT_EQ(driver.SetOffset(1.0, 1.0), 0);
  double scale = 0;
  // The pointer form fails without a window, although the form that returns the value works
  // without one.
  EXPECT_EQ(driver.GetCurScale(&scale), 0);
  CFPoint centre(1, 1);
  EXPECT_EQ(driver.SetCurPos(&centre), 1);  // setting the centre needs no window
}

TEST(CTransDriverTest, SetPageRefusesAZeroWidthOrHeight) {
  CTransDriver driver;
  // The width is 10 - 10 = 0 while the height is 40: one zero side is enough for a refusal.
  RECT flat{10, 10, 10, 50};
  RECT empty{0, 0, 0, 0};
  // The width is 0 - 100 = -100, which is not zero and so passes.
  RECT reversed{100, 0, 0, 50};
  EXPECT_EQ(driver.SetPage(&flat), 0);
  EXPECT_EQ(driver.SetPage(&empty), 0);
  EXPECT_EQ(driver.SetPage(&reversed), 1);  // accepted as given; GetDCRect falls back later
}

TEST(CTransDriverTest, ConstructionFromAnotherDriverDerivesTheRatio) {
  CTransDriver source;
  source.SetScale(2);
  source.SetXYRatio(3);
  // A translation other than zero separates the two constructions below: from a pointer e is 0,
  // from a reference it is 5.
  source.GetMatrix().Translate(5, 5);
  CTransDriver derived(&source);
  EXPECT_DOUBLE_EQ(derived.GetCurScale(), 2);
  EXPECT_DOUBLE_EQ(derived.GetCurRatio(), 3);
  EXPECT_EQ(derived.GetMatrix().e, 0);  // the matrix starts at identity
  CTransDriver copied(source);
  EXPECT_EQ(copied.GetMatrix().e, 5);  // a plain copy takes the matrix too
}

}  // namespace
