// What the canvas paints: the renderer's picture with grid dots or dotted grid lines, snapping to
// the grid, no grid where its step would be under two pixels, redraws confined to their rectangle
// and the bounds the redraws use.
#include <cmath>

#include "CanvasFixture.h"
#include "ViewWndTestPeer.h"

namespace {

// Compares pictures of the canvas pixel by pixel, with world points turned into client pixels by
// the canvas's own mapping. A test sets the grid defaults or the view, takes a picture through
// Painted, which invalidates the whole window before Shot, and then reads single pixels or counts
// them against a second picture. The partial redraw test calls Shot directly after its redraw,
// because Painted would repaint everything and hide the limit being tested. The grid settings live
// in the global g_EditorDefaults, so tests that depend on them set them before painting.
class PixelTest : public CanvasTest {
 protected:
  CPoint Client(double x, double y) {
    CFPoint p(x, y);
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&p, &out);
    return out;
  }
  compat::PixelSurface Painted() {
    canvas_->Invalidate(FALSE);
    return Shot();
  }
};

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGridGrey = 0xC0C0C0;

TEST_F(PixelTest, GridDotsAndDottedLinesOverTheDisplay) {
  g_EditorDefaults.m_nGridWidth = 20;
  g_EditorDefaults.m_bGridLines = 0;
  CViewWndTestPeer::ShowGrid(*canvas_) = 0;
  const compat::PixelSurface bare = Painted();
  CViewWndTestPeer::ShowGrid(*canvas_) = 1;
  const compat::PixelSurface dots = Painted();
  KeepPng(dots, "dots");
  int dotsSeen = 0;
  for (int x = 0; x <= 400; x += 20) {
    for (int y = 0; y <= 300; y += 20) {
      const CPoint at = Client(x, y);
      if (at.x < 0 || at.y < 0 || at.x >= kWidth || at.y >= kHeight) continue;
      EXPECT_EQ(dots.GetPixel(at.x, at.y), kBlack) << x << "," << y;
      ++dotsSeen;
    }
  }
  // The loops visit 21 by 16 = 336 points at most and skip those outside the surface; the lower
  // limit keeps the test from passing with nearly all of them skipped.
  EXPECT_GT(dotsSeen, 200);
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) changed += dots.GetPixel(x, y) != bare.GetPixel(x, y);
  }
  // An upper limit rather than equality: a dot falling on a pixel that was black already is seen
  // but does not count as changed.
  EXPECT_LE(changed, dotsSeen) << "only grid points change";

  g_EditorDefaults.m_bGridLines = 1;
  const compat::PixelSurface lines = Painted();
  KeepPng(lines, "lines");
  const CPoint corner = Client(360, 20);
  int grey = 0;
  for (int d = 0; d < 20; ++d) grey += lines.GetPixel(corner.x + d, corner.y) == kGridGrey;
  EXPECT_GE(grey, 5) << "a dotted horizontal line";
  EXPECT_LE(grey, 15);
  EXPECT_NE(lines.GetPixel(corner.x + 10, corner.y + 10), kGridGrey) << "nothing between the lines";
}

TEST_F(PixelTest, AGridWidthUnderFiveIsRaisedToFiveAndStored) {
  g_EditorDefaults.m_nGridWidth = 3;
  g_EditorDefaults.m_bGridLines = 0;
  const compat::PixelSurface shot = Painted();
  EXPECT_EQ(g_EditorDefaults.m_nGridWidth, 5);
  // 385 = 77 * 5 and 285 = 57 * 5, so this point is on the raised grid. 385 is no multiple of 3,
  // so a grid still painted at width 3 would miss it.
  const CPoint five = Client(385, 285);
  EXPECT_EQ(shot.GetPixel(five.x, five.y), kBlack);
  const CPoint three = Client(387, 287);
  EXPECT_NE(shot.GetPixel(three.x, three.y), kBlack);
}

TEST_F(PixelTest, SnappingMovesTowardZeroInMapUnitsAndOnlyWhileTheGridShows) {
  g_EditorDefaults.m_nGridWidth = 5;
  struct Case {
    const char* what;
    BOOL shown, snap;
    double x, y, wantX, wantY;
  };
  // With width 5, -7 becomes -5 where rounding down would give -10, and 14 becomes 10 where
  // rounding to the nearest would give 15.
  const std::vector<Case> cases = {
      {"negative toward zero", 1, 1, -7, 23, -5, 20},
      {"positive toward zero", 1, 1, 14, 9, 10, 5},
      {"on the grid", 1, 1, 15, 30, 15, 30},
      {"grid hidden", 0, 1, -7, 23, -7, 23},
      {"snap off", 1, 0, -7, 23, -7, 23},
  };
  for (const Case& c : cases) {
    CViewWndTestPeer::ShowGrid(*canvas_) = c.shown;
    g_EditorDefaults.m_bGridSnap = c.snap;
    CPoint pt = Client(c.x, c.y);
    CViewWndTestPeer::SnapToGrid(*canvas_, &pt);
    EXPECT_EQ(pt, Client(c.wantX, c.wantY)) << c.what;
  }
}

TEST_F(PixelTest, NoGridWhereItsStepIsUnderTwoPixels) {
  g_EditorDefaults.m_nGridWidth = 5;
  CFPoint centre;
  canvas_->GetGraphGUI()->GetCurPos(&centre);
  // The scale is world units per pixel: 100 / 0.001 = 100000, so a grid step of 5 units covers
  // 0.00005 pixel.
  canvas_->GetGraphGUI()->SetPara(centre, 100.0 / 0.001);  // 0.001 %
  double step = 5;
  canvas_->GetGraphGUI()->MapToClient(&step);
  ASSERT_LT(std::fabs(step), 2.0);
  canvas_->RedrawAll();
  CViewWndTestPeer::ShowGrid(*canvas_) = 0;
  const compat::PixelSurface bare = Painted();
  CViewWndTestPeer::ShowGrid(*canvas_) = 1;
  const compat::PixelSurface shot = Painted();
  KeepPng(shot, "far");
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(shot.GetPixel(x, y), bare.GetPixel(x, y)) << x << "," << y;
  }
}

TEST_F(PixelTest, ARedrawChangesOnlyPixelsInsideItsRectangle) {
  CViewWndTestPeer::ShowGrid(*canvas_) = 0;
  const compat::PixelSurface before = Painted();
  CBaseObj* rect = Work(0);
  rect->GetLineStyle().m_color = RGB(0, 255, 0);
  rect->GetLineStyle().m_width = 5;
  CRect part = CViewWndTestPeer::DeviceRect(*canvas_, rect);
  // The whole outline was recoloured, but just its left half, widened by 3 pixels, is redrawn; a
  // changed pixel right of that means the redraw was not clipped.
  part.right = part.left + part.Width() / 2;
  part.InflateRect(3, 3);
  CViewWndTestPeer::RedrawRect(*canvas_, &part, FALSE);
  const compat::PixelSurface after = Shot();
  KeepPng(after, "half");
  int inside = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (after.GetPixel(x, y) == before.GetPixel(x, y)) continue;
      ASSERT_TRUE(part.PtInRect(CPoint(x, y))) << x << "," << y;
      ++inside;
    }
  }
  EXPECT_GT(inside, 20);
}

TEST_F(PixelTest, BoundsOfAZeroSizeObject) {
  auto* dot = Own(new CRectObj(FRECT{100, 100, 100, 100}), RGB(0, 0, 0));
  ASSERT_EQ(graph_->AddAObject(dot), 1);
  const CPoint at = Client(100, 100);
  CEasyList one;
  one.AddLast(dot);
  EXPECT_EQ(CViewWndTestPeer::GetObjListBound(*canvas_, &one), CRect(at.x - 10, at.y - 10, at.x + 10, at.y + 10));
  const CRect single = CViewWndTestPeer::GetObjectBound(*canvas_, dot);
  EXPECT_EQ(single.Width(), 16);
  EXPECT_EQ(single.Height(), 16);
  CEasyList none;
  EXPECT_TRUE(CViewWndTestPeer::GetObjListBound(*canvas_, &none).IsRectNull());
  EXPECT_TRUE(CViewWndTestPeer::GetObjectBound(*canvas_, nullptr).IsRectNull());
}

}  // namespace

namespace {

TEST_F(PixelTest, AViewFarFromTheOriginPaintsItsGridAndEnds) {
  // There adding a grid width to a coordinate does not change it.
  g_EditorDefaults.m_nGridWidth = 5;
  g_EditorDefaults.m_bGridLines = 0;
  // Doubles near 1e17 are 16 apart, so 1e17 + 5 rounds back to 1e17, and a grid loop that advances
  // by adding the width would stay on the spot.
  canvas_->GetGraphGUI()->SetPara(CFPoint(1.0e17, -1.0e17), 1.0);
  canvas_->RedrawAll();
  const compat::PixelSurface shot = Painted();
  int black = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) black += shot.GetPixel(x, y) == kBlack;
  }
  EXPECT_GT(black, 0);
}

TEST_F(PixelTest, TheTemplateFrameShowsOverThePicture) {
  CViewWndTestPeer::ShowGrid(*canvas_) = 0;
  canvas_->SetTemplateMode(1);
  CViewWndTestPeer::PlaceTemplateFrame(*canvas_, CPoint(300, 250), CPoint(40, 30));
  const compat::PixelSurface shot = Painted();
  KeepPng(shot, "template");
  int red = 0;
  // The edge from x = 40 to 300 has 261 pixels, so a solid line would break the limit of 250
  // below. Surface pixels hold red in the high byte, unlike the RGB macro's value.
  for (int x = 40; x <= 300; ++x) red += shot.GetPixel(x, 30) == 0xFF0000;
  EXPECT_GT(red, 60) << "a dashed red top edge";
  EXPECT_LT(red, 250);
  EXPECT_NE(shot.GetPixel(170, 140), 0xFF0000u);
  canvas_->SetTemplateMode(0);
  const compat::PixelSurface plain = Painted();
  EXPECT_NE(plain.GetPixel(41, 30), 0xFF0000u);
}

}  // namespace
