// New objects take the defaults of their shape; the defaults themselves never change.
#include <functional>
#include <memory>

#include "CoreFixture.h"
#include "Drafton/NewObjectDefaults.h"
#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/DevPowerLine.h"
#include "graph/EllipseArc.h"
#include "graph/ImageObj.h"
#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/ObjFactory.h"
#include "graph/RoundRect.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/TransDriver.h"

namespace {

// A view of 2 world units per pixel.
class NewObjectDefaults : public CoreTest {
 protected:
  // The base runs first because its ResetDefaults would wipe the values set below. Those differ
  // from the built-in ones, so a default that is not applied shows up in the tests.
  void SetUp() override {
    CoreTest::SetUp();
    window_ = CreateWindow(AfxRegisterWndClass(0), "canvas", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(nullptr, window_);
    // The driver gets its window first, then the page, then centre and scale; each step must
    // report 1 before the next.
    ASSERT_EQ(1, driver_.AttachWnd(window_));
    ASSERT_EQ(1, driver_.SetPage(nullptr));
    ASSERT_EQ(1, driver_.SetPara(CFPoint(100, 100), 2.0));

    CEditorDefaults& d = g_EditorDefaults;
    d.m_byDispMode = 1;
    // The arguments are style, colour and width. A COLORREF keeps red in its low byte, so 0x0000FF
    // is red.
    d.m_LineStyle = CLineStyle(1, 0x0000FF, 3);
    d.m_BrushStyle = CBrushStyle(0x00FF00, 2);
    d.m_BrushStyle.m_hollowFlag = 0;
    d.m_nArcStart = 30;
    d.m_nArcEnd = 200;
    d.m_TextFont.lfFont.lfHeight = 21;
    d.m_TextFont.clrText = 0x123456;
  }
  void TearDown() override {
    // googletest calls TearDown even when an ASSERT in SetUp failed, so the window may never have
    // been made.
    if (window_ != nullptr) DestroyWindow(window_);
    CoreTest::TearDown();
  }
  HWND window_ = nullptr;
  CTransDriver driver_;
};

// What a new object of the shape must carry.
struct Expect {
  int shape;
  int lineWidth;  // -1: the object's own line style
  bool fill;      // the default fill; false where the shape takes none or its class holds none
};

TEST_F(NewObjectDefaults, EachShapeTakesItsDefaults) {
  // Three widths come from the one default of 3: most shapes take it as it is, a bus line doubles
  // it to 6, and texts and terminals get 0. Style and colour are the defaults in all of these;
  // images and point devices keep their own line.
  const Expect cases[] = {
      {SHAPE_RECT, 3, true},      {SHAPE_ROUNDRECT, 3, true}, {SHAPE_ELLIPSEARC, 3, true},
      {SHAPE_PIE, 3, true},       {SHAPE_POLYLINE, 3, false}, {SHAPE_POINT, 3, true},
      {SHAPE_BUTTON, 3, true},    {SHAPE_TEXT, 0, false},     {SHAPE_YAOCE, 0, false},
      {SHAPE_REALSTRING, 0, false}, {SHAPE_TERM, 0, false},   {SHAPE_BUSLINE, 6, false},
      {SHAPE_IMAGE, -1, false},   {SHAPE_POINTDEVICE, -1, false},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.shape);
    std::unique_ptr<CBaseObj> object(NewPlenwickShape(c.shape));
    ASSERT_NE(nullptr, object);
    ASSERT_EQ(c.shape, object->GetObjectShape());
    // An untouched twin supplies the values expected where no default applies, so the test need
    // not know the built-in style of each class.
    std::unique_ptr<CBaseObj> fresh(NewPlenwickShape(c.shape));
    SetNewObjectDefaults(&driver_, object.get());

    EXPECT_EQ(1, object->GetDispMode());
    const CLineStyle& line = object->GetLineStyle();
    if (c.lineWidth >= 0) {
      EXPECT_EQ(c.lineWidth, line.m_width);
      EXPECT_EQ(1, line.m_style);
      EXPECT_EQ(0x0000FFu, line.m_color);
    } else {
      EXPECT_EQ(fresh->GetLineStyle().m_width, line.m_width);
      EXPECT_EQ(fresh->GetLineStyle().m_color, line.m_color);
    }
    CBrushStyle brush, freshBrush;
    object->GetBrushStyle(brush);
    fresh->GetBrushStyle(freshBrush);
    // Without a default fill, colour and style must equal the twin's, which proves that the brush
    // was left alone.
    EXPECT_EQ(c.fill ? 0x00FF00u : freshBrush.m_color, brush.m_color);
    EXPECT_EQ(c.fill ? 2 : freshBrush.m_style, brush.m_style);
  }
  // A group hands the styles to its members, as a rectangle takes them itself.
  auto group = std::make_unique<CObjContainer>(CFRect(0, 0, 100, 100));
  auto* member = new CRectObj(CFRect(0, 0, 10, 10));
  group->GetObjectList()->AddLast(member);
  // Only the group is passed in, yet the checks below read the member, so its styles can only have
  // come through the group.
  SetNewObjectDefaults(&driver_, group.get());
  EXPECT_EQ(1, group->GetDispMode());
  EXPECT_EQ(3, member->GetLineStyle().m_width);
  CBrushStyle memberBrush;
  member->GetBrushStyle(memberBrush);
  EXPECT_EQ(0x00FF00u, memberBrush.m_color);
  // The widths were changed on copies only.
  EXPECT_EQ(3, g_EditorDefaults.m_LineStyle.m_width);
}

TEST_F(NewObjectDefaults, ShapeSpecificDefaults) {
  // Arcs and pies take the default angles.
  for (int shape : {SHAPE_ELLIPSEARC, SHAPE_PIE}) {
    std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
    SetNewObjectDefaults(&driver_, object.get());
    // The cast covers both shapes: a pie must be a CEllipseArc as well, or it has no angles to
    // check.
    auto* arc = dynamic_cast<CEllipseArc*>(object.get());
    ASSERT_NE(nullptr, arc);
    EXPECT_EQ(30, arc->GetStartDegree());
    EXPECT_EQ(200, arc->GetEndDegree());
  }
  // Texts take font and colour.
  for (int shape : {SHAPE_TEXT, SHAPE_YAOCE, SHAPE_REALSTRING}) {
    std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
    SetNewObjectDefaults(&driver_, object.get());
    auto* text = dynamic_cast<CTextObj*>(object.get());
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(21, text->GetLogFont().lfHeight);
    // SetUp sets only the height and colour of the text; the face name is the built-in one
    // restored by ResetDefaults.
    EXPECT_STREQ("宋体", text->GetLogFont().lfFaceName);
    EXPECT_EQ(0x123456u, text->GetTextColor());
  }
  // The terminal is checked apart from the texts because its font is read through CTermObj's own
  // GetFont.
  std::unique_ptr<CBaseObj> term(NewPlenwickShape(SHAPE_TERM));
  SetNewObjectDefaults(&driver_, term.get());
  EXPECT_EQ(21, static_cast<CTermObj*>(term.get())->GetFont().lfHeight);

  std::unique_ptr<CBaseObj> image(NewPlenwickShape(SHAPE_IMAGE));
  // Locked beforehand, so the 0 below shows that applying the defaults releases the lock rather
  // than that it was never set.
  static_cast<CImageObj*>(image.get())->SetLockWH(1);
  SetNewObjectDefaults(&driver_, image.get());
  EXPECT_EQ(CString("Default.bmp"), static_cast<CImageObj*>(image.get())->GetImageFile());
  EXPECT_EQ(0, static_cast<CImageObj*>(image.get())->IsLockWH());

  // The rounded corner: pixels to map units, halved for each radius (the stored size is twice
  // the radius), zero with the built-in defaults.
  struct Corner {
    double pixels;
    // At 2 units per pixel, 10 pixels are 20 map units; halving gives a radius of 10, and the
    // stored size, twice that, is 20 again.
    double size;
  } corners[] = {{0.0, 0.0}, {10.0, 20.0}};
  for (const Corner& c : corners) {
    // Overwrites the global value on each pass; the fixture's TearDown puts the built-in one back.
    g_EditorDefaults.m_dRoundCorner = c.pixels;
    auto round = std::make_unique<CRoundRect>(CFRect(0, 0, 100, 100));
    SetNewObjectDefaults(&driver_, round.get());
    EXPECT_DOUBLE_EQ(c.size, round->GetRoundCorner().x) << c.pixels;
    EXPECT_DOUBLE_EQ(c.size, round->GetRoundCorner().y) << c.pixels;
  }
}

TEST_F(NewObjectDefaults, NullArgumentsChangeNothing) {
  std::unique_ptr<CBaseObj> object(NewPlenwickShape(SHAPE_RECT));
  // Read before the call, so the comparison does not depend on the rectangle's built-in width.
  const int width = object->GetLineStyle().m_width;
  SetNewObjectDefaults(nullptr, object.get());
  EXPECT_EQ(width, object->GetLineStyle().m_width);
  // The default set in SetUp is 1, so 0 shows that nothing was applied without a driver, not even
  // the display mode, which needs no scale.
  EXPECT_EQ(0, object->GetDispMode());
  // Has to return without touching the missing object, and the stored line width must still be 3
  // afterwards.
  SetNewObjectDefaults(&driver_, nullptr);
  EXPECT_EQ(3, g_EditorDefaults.m_LineStyle.m_width);
}

}  // namespace
