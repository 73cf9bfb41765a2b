// The rectangle object and its kin as data: gradient setters, data blocks of every box class,
// handles, hit tests and the saved fill colour.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "compat/gdi/constants.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/Pie.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"

namespace {

// A refused value leaves the earlier one standing: type 3 and direction 5 change nothing, while
// type 2 and direction 4 are taken. The colours are COLORREF numbers with red in the low byte, so
// the default 0x0000FF is red and 0xFF0000 is blue.
TEST(RectObjTest, GradientSettersRefuseValuesOutOfRange) {
  CRectObj box(FRECT{0, 0, 10, 10});
  EXPECT_EQ(box.GetShadowType(), 0);
  EXPECT_EQ(box.GetShadowDirection(), 2);
  EXPECT_EQ(box.GetShadowColor1(), 0x0000FFu);
  EXPECT_EQ(box.GetShadowColor2(), 0xFFFFFFu);
  EXPECT_EQ(box.GetShadowColor3(), 0xFF0000u);
  box.SetShadowType(3);
  box.SetShadowDirection(5);
  EXPECT_EQ(box.GetShadowType(), 0);
  EXPECT_EQ(box.GetShadowDirection(), 2);
  box.SetShadowType(2);
  box.SetShadowDirection(4);
  EXPECT_EQ(box.GetShadowType(), 2);
  EXPECT_EQ(box.GetShadowDirection(), 4);
}

// The length depends on what the object has to store. A rectangle grows from 144 to 164 with
// display mode 1 (20 more) and to 180 with a back image (16 more). With default styles a rounded
// rectangle takes 16 bytes more than a plain one, an arc or pie 8 more, an ellipse none.
TEST(RectObjTest, DataBlockLengths) {
  CRectObj box(FRECT{0, 0, 10, 10});
  EXPECT_EQ(box.GetObjLength(), 144);
  box.SetDispMode(1);
  EXPECT_EQ(box.GetObjLength(), 164);
  box.GetBrushStyle().SetBackImageFlag(1);
  EXPECT_EQ(box.GetObjLength(), 180);
  CRoundRect round(CFRect(0, 0, 10, 10));
  CEllipse ellipse(CFRect(0, 0, 10, 10));
  CEllipseArc arc(CFRect(0, 0, 10, 10));
  CPie pie(CFRect(0, 0, 10, 10));
  EXPECT_EQ(round.GetObjLength(), 160);
  EXPECT_EQ(ellipse.GetObjLength(), 144);
  EXPECT_EQ(arc.GetObjLength(), 152);
  EXPECT_EQ(pie.GetObjLength(), 152);
}

// Gives an object of any box class values that differ from every default.
void Decorate(CRectObj& box, bool ownStyle, bool backImage) {
  box.SetObjectName("箱体");
  box.SetRotateAngle(30);
  // Mode 1 makes the block carry the object's line and brush style, so the round trip compares
  // those only for objects decorated with ownStyle.
  box.SetDispMode(ownStyle ? 1 : 0);
  box.GetLineStyle() = CLineStyle(PS_DASH, RGB(1, 2, 3), 4);
  box.SetShadowType(2);
  box.SetShadowDirection(3);
  box.SetShadowColor1(0x112233);
  box.SetShadowColor2(0x445566);
  box.SetShadowColor3(0x778899);
  CBrushStyle& brush = box.GetBrushStyle();
  brush.m_color = RGB(9, 8, 7);
  brush.m_style = 3;
  brush.m_hollowFlag = 0;
  // Flag and name are independent: the name is set even with the flag at 0, but is compared after
  // the copy only when the flag is 1.
  brush.SetBackImageFlag(backImage ? 1 : 0);
  brush.SetBackImageName("底图.bmp");
}

// Every box class copied through a data block comes back whole, and the reader uses exactly what
// the writer wrote.
TEST(RectObjTest, DataBlocksOfEveryBoxClassRoundTrip) {
  struct Case {
    const char* name;
    std::unique_ptr<CRectObj> (*make)();
  } classes[] = {
      {"rect", [] { return std::unique_ptr<CRectObj>(new CRectObj(FRECT{1, 2, 30, 40})); }},
      {"round", [] { return std::unique_ptr<CRectObj>(new CRoundRect(CFRect(1, 2, 30, 40))); }},
      {"ellipse", [] { return std::unique_ptr<CRectObj>(new CEllipse(CFRect(1, 2, 30, 40))); }},
      {"arc", [] { return std::unique_ptr<CRectObj>(new CEllipseArc(CFRect(1, 2, 30, 40))); }},
      {"pie", [] { return std::unique_ptr<CRectObj>(new CPie(CFRect(1, 2, 30, 40))); }},
  };
  for (const Case& c : classes) {
    // Variant 0 has no own style, variant 1 has one, and variant 2 adds the back image; for the
    // plain rectangle these are the 144, 164 and 180 byte blocks.
    for (int variant = 0; variant < 3; ++variant) {
      const bool ownStyle = variant > 0;
      const bool backImage = variant == 2;
      std::unique_ptr<CRectObj> source = c.make();
      Decorate(*source, ownStyle, backImage);
      // A cast to a class the object does not belong to gives null, so one loop can serve all five
      // classes and still fill in the extra fields.
      if (auto* round = dynamic_cast<CRoundRect*>(source.get())) round->SetRoundCorner(CFPoint(3, 4));
      if (auto* arc = dynamic_cast<CEllipseArc*>(source.get())) {
        arc->SetStartDegree(-30);
        arc->SetEndDegree(200);
      }
      const int length = source->GetObjLength();
      // Eight guard bytes follow the block. The first of them must still hold 0x5A after writing,
      // which shows that GetObjLength covers everything GetObjectData stores.
      std::vector<char> block(static_cast<size_t>(length) + 8, '\x5A');
      char* at = block.data();
      ASSERT_EQ(source->GetObjectData(&at), 1) << c.name;
      // A caller packing several objects into one buffer has to move on by GetObjLength itself.
      EXPECT_EQ(at, block.data()) << "the writer does not advance the pointer";
      EXPECT_EQ(block[static_cast<size_t>(length)], '\x5A') << c.name << ": wrote past its length";

      std::unique_ptr<CRectObj> copy = c.make();
      // Starts at a value no length can have, so a reader that forgets to report its size is
      // noticed.
      int used = -1;
      ASSERT_EQ(copy->SetObjectData(block.data(), used), 1) << c.name;
      EXPECT_EQ(used, length) << c.name << " " << variant;
      // Equal lengths mean the copy has also taken over the settings that decide the length, not
      // just the plain fields.
      EXPECT_EQ(copy->GetObjLength(), length) << c.name << " " << variant;
      EXPECT_STREQ(copy->GetObjectName(), "箱体");
      EXPECT_EQ(copy->GetRotateAngle(), 30);
      EXPECT_EQ(copy->GetShadowType(), 2) << c.name;
      EXPECT_EQ(copy->GetShadowDirection(), 3) << c.name;
      EXPECT_EQ(copy->GetShadowColor3(), 0x778899u) << c.name;
      if (ownStyle) {
        EXPECT_EQ(copy->GetLineStyle().m_width, 4) << c.name;
        EXPECT_EQ(copy->GetBrushStyle().m_color, RGB(9, 8, 7)) << c.name;
        EXPECT_EQ(copy->GetBrushStyle().m_style, 3) << c.name;
        EXPECT_EQ(copy->GetBrushStyle().m_backImageFlag, backImage ? 1 : 0) << c.name;
        if (backImage) {
          EXPECT_STREQ(copy->GetBrushStyle().GetBackImageName(), "底图.bmp") << c.name;
        }
      }
      if (auto* round = dynamic_cast<CRoundRect*>(copy.get())) {
        // The getter gives twice the radii passed to the setter, so (3, 4) reads as (6, 8).
        // Doubling once more on the way through the block would show here as (12, 16).
        EXPECT_EQ(round->GetRoundCorner().x, 6);
        EXPECT_EQ(round->GetRoundCorner().y, 8);
      }
      if (auto* arc = dynamic_cast<CEllipseArc*>(copy.get())) {
        EXPECT_EQ(arc->GetStartDegree(), -30) << c.name;
        EXPECT_EQ(arc->GetEndDegree(), 200) << c.name;
      }
    }
  }
}

TEST(RectObjTest, ClonesAndPropertiesCarryGradientAndBrush) {
  CRectObj box(FRECT{0, 0, 80, 40});
  Decorate(box, true, false);
  // Clone hands over a new object that the caller must delete, hence the unique_ptr.
  std::unique_ptr<CBaseObj> clone(box.Clone());
  auto* copy = dynamic_cast<CRectObj*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetShadowColor1(), 0x112233u);
  EXPECT_EQ(copy->GetBrushStyle().m_style, 3);
  EXPECT_EQ(copy->GetLineStyle().m_style, PS_DASH);

  CRectObj plain(FRECT{0, 0, 5, 5});
  // Properties pass only between objects of the same shape. An ellipse is a CRectObj too, yet it
  // refuses the rectangle with 0 and keeps its own gradient type.
  EXPECT_EQ(plain.SetObjectProp(&box), 1);
  EXPECT_EQ(plain.GetShadowType(), 2);
  CEllipse other(CFRect(0, 0, 5, 5));
  EXPECT_EQ(other.SetObjectProp(&box), 0);  // another shape
  EXPECT_EQ(other.GetShadowType(), 0);
}

TEST(RectObjTest, HandlePositions) {
  CRectObj box(FRECT{0, 0, 80, 40});
  EXPECT_EQ(box.GetHandleCount(), 5u);
  // Handles 0 to 3 are the corners, beginning at left and top and going along the top side first.
  // Handle 4 lies at seven eighths of the width and half the height: 80 * 7 / 8 = 70 and 40 / 2 =
  // 20.
  const CFPoint expected[] = {CFPoint(0, 0), CFPoint(80, 0), CFPoint(80, 40), CFPoint(0, 40), CFPoint(70, 20)};
  for (UINT i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(box.GetHandlePos(i).x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(box.GetHandlePos(i).y, expected[i].y) << i;
  }
  // An index past the last handle gives a point far outside any ordinary drawing instead of an
  // error.
  const CFPoint far = box.GetHandlePos(9);
  EXPECT_DOUBLE_EQ(far.x, -268435457.0 - _objpaintinfo.nHandleWidth);
  EXPECT_DOUBLE_EQ(far.y, -268435457.0 - _objpaintinfo.nHandleHeight);

  CFPoint outline[4];
  box.SetRotateAngle(90);
  box.GetOutlinePts(outline);
  EXPECT_NEAR(outline[0].x, 60, 1e-9);  // (0, 0) turned about the centre (40, 20)
  EXPECT_NEAR(outline[0].y, -20, 1e-9);
}

// Handles answer only if at least one side is longer than 8: an 8 by 8 box gives -1, a 9 by 8 box
// is hit. The larger box is not selected, so the handle test itself does not ask for that status.
TEST(RectObjTest, HandlesOfSmallObjectsAreNotHit) {
  CRectObj small(FRECT{0, 0, 8, 8});
  small.SetObjectStatus(OBJECT_STATUS_SELECTED);
  EXPECT_EQ(small.HitTestHandles(CFPoint(0, 0), nullptr), -1);
  CRectObj larger(FRECT{0, 0, 9, 8});
  EXPECT_EQ(larger.HitTestHandles(CFPoint(0, 0), nullptr), 0);
  EXPECT_EQ(larger.HitTestHandles(CFPoint(9, 8), nullptr), 2);
}

TEST(RectObjTest, PointsNearHandlesHitOnlyWhileEditing) {
  // These globals are shared by every test in the program and are put back at the end. The checks
  // between are EXPECT, not ASSERT, because an early return would skip the restoring.
  const int paint = CGlobal::m_IsPaintFlag;
  const double ext = CGlobal::dbExt;
  CGlobal::dbExt = 4;
  CRectObj box(FRECT{0, 0, 80, 40});
  box.SetObjectStatus(OBJECT_STATUS_SELECTED);
  CGlobal::m_IsPaintFlag = 1;
  // The point is 3 units outside the left edge beside handle 0, within the reach of 4 set above.
  // With the flag at 0 the same point misses, though the box is still selected.
  EXPECT_EQ(box.PtInObject(CFPoint(-3, 0)), 1);
  EXPECT_EQ(box.PtInObject(CFPoint(40, 20)), 1);
  CGlobal::m_IsPaintFlag = 0;
  EXPECT_EQ(box.PtInObject(CFPoint(-3, 0)), 0);
  EXPECT_EQ(box.PtInObject(CFPoint(40, 20)), 1);
  CGlobal::m_IsPaintFlag = paint;
  CGlobal::dbExt = ext;
}

TEST(RectObjTest, RegionSearchesOnTheRotatedCorners) {
  CRectObj box(FRECT{0, 0, 80, 40});
  // A last argument of 1 asks for the whole object inside the region; with 0 an overlap is enough.
  EXPECT_EQ(box.SearchByBox(CFRect(-1, -1, 81, 41), 1), 1);
  EXPECT_EQ(box.SearchByBox(CFRect(-1, -1, 50, 41), 1), 0);
  EXPECT_EQ(box.SearchByBox(CFRect(70, 30, 100, 100), 0), 1);
  EXPECT_EQ(box.SearchByBox(CFRect(10, 10, 20, 20), 0), 1);  // inside, touching no edge
  EXPECT_EQ(box.SearchByBox(CFRect(90, 90, 100, 100), 0), 0);
  // The corners are sqrt(40 * 40 + 20 * 20), about 44.7, from the centre: inside a radius of 50,
  // outside one of 30.
  EXPECT_EQ(box.SearchByCircle(CFPoint(40, 20), 50, 1), 1);
  EXPECT_EQ(box.SearchByCircle(CFPoint(40, 20), 30, 1), 0);
  EXPECT_EQ(box.SearchByCircle(CFPoint(40, 20), 5, 0), 1);
  CFPoint triangle[3] = {CFPoint(-10, -10), CFPoint(200, -10), CFPoint(-10, 200)};
  // The slanted side runs along x + y = 190, and the farthest corner (80, 40) sums to 120, so the
  // box lies inside.
  EXPECT_EQ(box.SearchByPolygon(3, triangle, 1), 1);
  CFPoint away[3] = {CFPoint(100, 100), CFPoint(120, 100), CFPoint(100, 120)};
  EXPECT_EQ(box.SearchByPolygon(3, away, 0), 0);
}

TEST(RectObjTest, SavedFillColourFollowsEverySave) {
  CRectObj box(FRECT{0, 0, 10, 10});
  box.GetBrushStyle().m_color = RGB(1, 1, 1);
  box.RestoreObjectInfo();  // nothing saved yet: the brush stays
  EXPECT_EQ(box.GetBrushStyle().m_color, RGB(1, 1, 1));
  // Each save replaces the one before, so the restore brings back blue, not the first colour. The
  // saved value can still be read after restoring.
  box.SaveObjectInfo();
  box.GetBrushStyle().m_color = RGB(0, 0, 255);
  box.SaveObjectInfo();
  box.GetBrushStyle().m_color = RGB(5, 5, 5);
  box.RestoreObjectInfo();
  EXPECT_EQ(box.GetBrushStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(box.GetSaveBKColor(), RGB(0, 0, 255));
}

}  // namespace
