// Drawing a group on pixels: its children in list order, nothing of its own, nothing when hidden.
#include <gtest/gtest.h>

#include <memory>

#include "afxgdi.h"
#include "WorldCanvas.h"
#include "graph/Global.h"
#include "graph/ObjContainer.h"
#include "graph/TransDriver.h"

namespace {

constexpr COLORREF kGroupDrawWhite = RGB(255, 255, 255);
constexpr COLORREF kGroupDrawGreen = RGB(0, 255, 0);
constexpr COLORREF kGroupDrawBlue = RGB(0, 0, 255);
constexpr int kGroupDrawSize = 200;

// World point (x, y) shows at client (x, 200 - y).
class GroupDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  COLORREF At(int x, int y) { return compat::PixelToColorRef(surface_.GetPixel(x, y)); }

  // Returns a new object that the group owns once AddObj has accepted it. The brush is made solid
  // so that the probes inside the box read its colour.
  static CRectObj* Filled(const FRECT& rect, COLORREF colour) {
    auto* box = new CRectObj(rect);
    box->SetObjectStatus(OBJECT_STATUS_NORMAL);
    box->GetLineStyle().m_width = 0;
    box->GetBrushStyle().m_color = colour;
    box->GetBrushStyle().m_hollowFlag = 0;
    return box;
  }

  // Has to stay ahead of the references below, which bind to its members and are initialised in
  // the order of declaration.
  WorldCanvas canvas_{kGroupDrawSize, CGlobal::m_IsPaintFlag};
  HWND& window_ = canvas_.window;
  CTransDriver& driver_ = canvas_.driver;
  compat::PixelSurface& surface_ = canvas_.surface;
  CDC& dc_ = canvas_.dc;
};

}  // namespace

TEST_F(GroupDrawTest, ChildrenAreDrawnInListOrderAndNothingElse) {
  // Selects run time, the mode in which a hidden object is not drawn.
  CGlobal::m_IsPaintFlag = 0;
  CObjContainer group(CFRect(0, 0, 0, 0));
  ASSERT_EQ(group.AddObj(Filled(FRECT{20, 40, 120, 160}, kGroupDrawGreen), ""), 1);
  // Overlaps the green box from x = 80 to 120, so the probe at x = 100 tells which child was drawn
  // last, while 50 and 150 each lie in one box only.
  ASSERT_EQ(group.AddObj(Filled(FRECT{80, 40, 180, 160}, kGroupDrawBlue), ""), 1);
  group.FinishAdd();
  group.GetBrushStyle().m_color = RGB(255, 0, 0);
  group.GetBrushStyle().m_hollowFlag = 0;  // the group's own brush is never drawn

  // Taken just before drawing, so that the comparison at the end shows whether Draw left a pen,
  // brush or other GDI object behind.
  const std::size_t objects = compat::LiveGdiObjectCount();
  group.Draw(&dc_, &driver_);
  EXPECT_EQ(At(50, 100), kGroupDrawGreen);
  EXPECT_EQ(At(100, 100), kGroupDrawBlue) << "the later child lies over the earlier one";
  EXPECT_EQ(At(150, 100), kGroupDrawBlue);
  EXPECT_EQ(At(10, 100), kGroupDrawWhite);
  // Client y 20 is world y 180, beyond the boxes, which end at 160.
  EXPECT_EQ(At(100, 20), kGroupDrawWhite);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
}

TEST_F(GroupDrawTest, AHiddenGroupDrawsNothingAtRunTime) {
  CGlobal::m_IsPaintFlag = 0;
  CObjContainer group(CFRect(0, 0, 0, 0));
  ASSERT_EQ(group.AddObj(Filled(FRECT{20, 40, 120, 160}, kGroupDrawGreen), ""), 1);
  group.FinishAdd();
  // Hides the group only; the child keeps its own visible state and still must not appear.
  group.SetObjectVisible(0);
  group.Draw(&dc_, &driver_);
  EXPECT_EQ(At(50, 100), kGroupDrawWhite);
}
