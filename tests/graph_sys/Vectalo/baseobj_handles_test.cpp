// Selection handles of display objects on pixels: what each status draws, who shows no handles,
// handle rectangles, and repainting an object's area.
#include <gtest/gtest.h>

#include <vector>

#include "ObjectHelpers.h"
#include "afxgdi.h"
#include "compat/wnd/paint_api.h"
#include "WorldCanvas.h"
#include "graph/BaseObj.h"
#include "graph/BaseObjPeers.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/TransDriver.h"

namespace {

// Draws the selection handles of small CBaseObj shapes on a 200x200 surface and probes single
// pixels for colour and form. A test sets an object's status, and where needed its parent, before
// calling DrawHandle, because the result depends on both as well as on CGlobal::m_IsPaintFlag.
// Expected pixels are the handles' world points with y flipped. The last test takes another path:
// Refresh marks part of the window for repainting, and the update rectangle is read back instead
// of pixels.
constexpr int kBaseobjHandlesSize = 200;
constexpr std::uint32_t kBaseobjHandlesWhite = 0xFFFFFF;

// The surface holds 0x00RRGGBB; COLORREF holds red in its low byte.

// Handles at the given world points.
class HandlesShape : public CBaseObj {
 public:
  HandlesShape(OBJECT_SHAPE shape, std::vector<CFPoint> handles) : m_handles(std::move(handles)) { m_nObjectShape = shape; }
  UINT GetHandleCount() override { return static_cast<UINT>(m_handles.size()); }
  // An index past the end yields GetNoPoint() instead of reading outside the vector, so a shape
  // built with an empty list works too.
  CFPoint GetHandlePos(UINT i) override { return i < m_handles.size() ? m_handles[i] : GetNoPoint(); }
  std::vector<CFPoint> m_handles;
};

// A 200x200 window whose world point (x, y) shows at client (x, 200 - y), and a pixel surface to
// draw the handles on.
class BaseObjHandlesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  std::uint32_t Pixel(int x, int y) const { return surface_.GetPixel(x, y); }
  // Compares all 40,000 pixels, so one stray mark anywhere counts as drawing.
  bool Untouched() const {
    for (int y = 0; y < kBaseobjHandlesSize; ++y) {
      for (int x = 0; x < kBaseobjHandlesSize; ++x) {
        if (surface_.GetPixel(x, y) != kBaseobjHandlesWhite) return false;
      }
    }
    return true;
  }

  // Must stay the first of these members: the references below bind to its parts while the fixture
  // is constructed.
  WorldCanvas canvas_{kBaseobjHandlesSize, 1};
  HWND& window_ = canvas_.window;
  CTransDriver& driver_ = canvas_.driver;
  compat::PixelSurface& surface_ = canvas_.surface;
  CDC& dc_ = canvas_.dc;
};

const std::vector<CFPoint> kBoxHandles = {CFPoint(50, 150), CFPoint(150, 150), CFPoint(150, 50), CFPoint(50, 50),
                                          CFPoint(100, 100)};

TEST_F(BaseObjHandlesTest, HandleRectanglesAreHandleSizedAboutTheMappedPoint) {
  HandlesShape shape(SHAPE_RECT, kBoxHandles);
  const CRect r = shape.GetHandleRect(0, &driver_);
  // Handle 0 at world (50, 150) maps to client (50, 50); four pixels to each side give 46..54.
  EXPECT_EQ(r, CRect(46, 46, 54, 54));
  // No driver takes part here, so the point is already in pixels: 10.5 rounds to 11 and 9.4 to 9,
  // then four are taken off and eight added.
  EXPECT_EQ(shape.GetPointRect(CFPoint(10.5, 9.4)), CRect(7, 5, 15, 13));
}

TEST_F(BaseObjHandlesTest, SelectedBoxShowsSquaresAndTheMarkedRoundHandle) {
  HandlesShape shape(SHAPE_RECT, kBoxHandles);
  shape.SetObjectStatus(OBJECT_STATUS_SELECTED);
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  shape.DrawHandle(&dc_, &driver_);
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects) << "brushes released, old ones selected again";
  EXPECT_EQ(Pixel(50, 50), Rgb(_objpaintinfo.crHandle));    // handle 0 at client (50, 50)
  EXPECT_EQ(Pixel(51, 51), Rgb(_objpaintinfo.crHandle));    // square: corners are filled too
  // The 46..54 rectangle shrinks to 47..53 with its right and bottom excluded, so the outline runs
  // along 47 and 52 and the fill covers 48..51.
  EXPECT_EQ(Pixel(52, 52), 0x000000u);
  EXPECT_EQ(Pixel(47, 50), 0x000000u) << "outlined with the DC's pen";
  EXPECT_EQ(Pixel(46, 50), kBaseobjHandlesWhite) << "shrunk by a pixel on each side";
  EXPECT_EQ(Pixel(150, 150), Rgb(_objpaintinfo.crHandle));  // handle 2
  EXPECT_EQ(Pixel(100, 100), Rgb(_objpaintinfo.crMarkedHandle));
  EXPECT_NE(Pixel(101, 101), Rgb(_objpaintinfo.crMarkedHandle)) << "handle 4 is round";
}

TEST_F(BaseObjHandlesTest, SelectedObjectWithoutHandlesShowsItsBox) {
  HandlesShape shape(SHAPE_TEXT, {});
  shape.SetObjectRect(CFRect(50, 50, 150, 100));  // client x 50..150, y 100..150
  shape.SetObjectStatus(OBJECT_STATUS_SELECTED);
  shape.DrawHandle(&dc_, &driver_);
  // The box covers client pixels 50..149 across and 100..149 down; the frame lies just outside it,
  // on columns 49 and 150 and on row 99.
  EXPECT_EQ(Pixel(49, 120), Rgb(_objpaintinfo.crHandle));
  EXPECT_EQ(Pixel(150, 120), Rgb(_objpaintinfo.crHandle));
  EXPECT_EQ(Pixel(100, 99), Rgb(_objpaintinfo.crHandle));
  EXPECT_EQ(Pixel(100, 120), kBaseobjHandlesWhite) << "hollow";
}

TEST_F(BaseObjHandlesTest, SingleHandleAndCircleStatusDrawRoundMarkedHandles) {
  HandlesShape single(SHAPE_TEXT, {CFPoint(100, 100)});
  single.SetObjectStatus(OBJECT_STATUS_SELECTED);
  single.DrawHandle(&dc_, &driver_);
  EXPECT_EQ(Pixel(100, 100), Rgb(_objpaintinfo.crMarkedHandle));

  HandlesShape circles(SHAPE_RECT, kBoxHandles);
  circles.SetObjectStatus(OBJECT_STATUS_CIRCLES);
  circles.DrawHandle(&dc_, &driver_);
  EXPECT_EQ(Pixel(50, 50), Rgb(_objpaintinfo.crMarkedHandle));
  // One step diagonally from the centre is the corner of a square's fill, which a round handle
  // leaves out; this pixel tells the two forms apart.
  EXPECT_NE(Pixel(51, 51), Rgb(_objpaintinfo.crMarkedHandle));
}

TEST_F(BaseObjHandlesTest, LinesShowSquaresAndAFeederMarksItsEnds) {
  // The library's own end test comes back afterwards: later tests rely on it.
  const FeederEndTestCall previous = vectalo::RegisteredFeederEndTest();
  // Reports an end at world (50, 150) alone, so of the line's two outer handles the one at client
  // (50, 50) is marked and the one at (150, 50) stays plain.
  RegisterFeederEndTest([](CBaseObj*, CFPoint p) { return p == CFPoint(50, 150) ? 1 : 0; });
  HandlesShape feeder(SHAPE_DEVLINE, {});
  HandlesShape powerLine(SHAPE_POWERLINE, {CFPoint(50, 150), CFPoint(100, 100), CFPoint(150, 150)});
  // A feeder as parent does not suppress the handles, unlike the container in the next test.
  powerLine.SetParent(&feeder);
  powerLine.SetObjectStatus(OBJECT_STATUS_SELECTED);
  powerLine.DrawHandle(&dc_, &driver_);
  RegisterFeederEndTest(previous);
  EXPECT_EQ(Pixel(50, 50), Rgb(_objpaintinfo.crMarkedHandle));
  EXPECT_EQ(Pixel(100, 100), Rgb(_objpaintinfo.crHandle)) << "inner handles are never marked";
  EXPECT_EQ(Pixel(150, 50), Rgb(_objpaintinfo.crHandle));
  EXPECT_EQ(Pixel(101, 101), Rgb(_objpaintinfo.crHandle)) << "the line family has no round handle";
}

TEST_F(BaseObjHandlesTest, NothingForOtherStatusesMembersOfGroupsOrWhileRunning) {
  HandlesShape shape(SHAPE_RECT, kBoxHandles);
  shape.DrawHandle(&dc_, &driver_);  // status 1
  EXPECT_TRUE(Untouched());

  HandlesShape group(SHAPE_CONTAINER, {});
  shape.SetParent(&group);
  shape.SetObjectStatus(OBJECT_STATUS_SELECTED);
  shape.DrawHandle(&dc_, &driver_);
  EXPECT_TRUE(Untouched());

  // Without the parent the shape would show its handles again, so the cleared flag alone accounts
  // for the empty surface.
  shape.SetParent(nullptr);
  CGlobal::m_IsPaintFlag = 0;
  shape.DrawHandle(&dc_, &driver_);
  EXPECT_TRUE(Untouched());
}

TEST_F(BaseObjHandlesTest, RefreshInvalidatesTheObjectsAreaGrownByAHandle) {
  HandlesShape shape(SHAPE_RECT, {});
  shape.SetObjectRect(CFRect(50, 50, 150, 100));
  // Empties the update region first, so that what GetUpdateRect returns comes from Refresh.
  ValidateRect(window_, nullptr);
  shape.Refresh(&driver_);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  // The world box maps to client (50, 100)-(150, 150); a whole handle size of 8 is added on each
  // side.
  EXPECT_EQ(CRect(update), CRect(50 - 8, 100 - 8, 150 + 8, 150 + 8));
}

}  // namespace
