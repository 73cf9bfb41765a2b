// A display shown in a headless window through its view controller: composing, painting, zoom,
// pan, resize and the view history, read back from the window's pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DocumentFiles.h"
#include "LayerFixtures.h"
#include "SampleDisplay.h"
#include "TempRoot.h"
#include "ViewWindow.h"
#include "graph/Global.h"
#include "graph/RunPath.h"
#include "graph/VGRegion.h"

namespace {

constexpr COLORREF kSampleBack = RGB(240, 240, 255);
constexpr COLORREF kTileMark = RGB(0, 128, 0);

// A 20x20 tile of the sample's background colour with a 4x4 mark at (8, 8).
std::string MarkedTile() {
  // Bitmap rows are padded to a multiple of 4 bytes. Here 20 * 3 = 60 already fits, so the padding
  // added after each row is empty.
  const int w = 20, h = 20, stride = (w * 3 + 3) / 4 * 4;
  Bytes out = {'B', 'M'};
  // File size 54 + 60 * 20 = 1254, a reserved zero, the offset of the pixels after both headers,
  // then the 40-byte info header with width and height.
  for (std::uint32_t v : {54u + stride * h, 0u, 54u, 40u, 20u, 20u}) PutLE(out, v, 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  // No compression, 1200 bytes of pixels, the resolution per metre on both axes and no palette.
  for (std::uint32_t v : {0u, unsigned(stride * h), 2835u, 2835u, 0u, 0u}) PutLE(out, v, 4);
  // A positive height in the header means that the bottom row is stored first.
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) {
      const bool mark = x >= 8 && x < 12 && row >= 8 && row < 12;
      const COLORREF c = mark ? kTileMark : kSampleBack;
      // 24-bit pixels are stored as blue, green, red.
      out.push_back(GetBValue(c));
      out.push_back(GetGValue(c));
      out.push_back(GetRValue(c));
    }
    out.insert(out.end(), stride - w * 3, 0);
  }
  return std::string(out.begin(), out.end());
}

class ViewDisplay : public ::testing::Test {
 protected:
  // The run path points to the test's own root, where SavedSample writes the tile under bmp/.
  void SetUp() override { SetRunPath(root_.Path().c_str()); }
  // The run path outlives the fixture, so it is reset for the tests that follow.
  void TearDown() override { SetRunPath(""); }

  // The sample display with a tiled background picture and an object of the second layer lying
  // under one of the first, saved and opened again.
  std::unique_ptr<CVGGraph> SavedSample(bool picture) {
    root_.WriteFile("bmp/tile.bmp", MarkedTile());
    auto sample = BuildSampleDisplay();
    auto* under = Styled(new CRectObj(FRECT{60, 40, 160, 100}), RGB(0, 0, 0), RGB(0, 0, 255));
    // The feature type decides the layer that takes the object; without it the blue box would not
    // lie below the first layer's objects.
    under->SetFeatureType(kSampleTypedFeature);
    sample->AddAObject(under);
    if (picture) {
      sample->SetDispBackBmpFlag(1);
      sample->SetBKBmpDispMode(1);
      // Only the bare name is stored in the display, although the file was written under bmp/.
      sample->SetBackBmpName("tile.bmp");
    }
    const std::string path = root_.Join("sample.svm");
    // Going through a file means that the tests show what was saved and read back, not the objects
    // built in memory. The built sample is gone when this method returns.
    EXPECT_EQ(sample->SavePic(path.c_str()), 1);
    auto read = std::make_unique<CVGGraph>();
    EXPECT_EQ(read->OpenPic(path.c_str()), 1);
    return read;
  }

  // Gives the pixel for a world point under the view's present scale and centre, so it must be
  // asked again after each zoom or pan.
  static CPoint ClientOf(CGraphGUI& view, double x, double y) {
    CFPoint world(x, y);
    CPoint client;
    view.MapToClient(&world, &client);
    return client;
  }

  TempRoot root_;
};

}  // namespace

TEST_F(ViewDisplay, SampleShownInAWindow) {
  auto graph = SavedSample(true);
  // Checked before any pixel is read, since a picture that was not found would make the tile
  // checks below fail without a clear cause.
  ASSERT_NE(graph->GetBackBmp(), nullptr);
  // Declared after graph and therefore destroyed before it, while the display it shows still
  // exists.
  ViewWindow window(800, 600);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  ASSERT_EQ(view.hasInitMem(), 1);
  EXPECT_EQ(view.GetBKColor(), kSampleBack);
  view.ZoomAll();
  const compat::PixelSurface shot = window.Shot();
  KeepPng(shot, "sample");
  ASSERT_EQ(shot.Width(), 800);
  // Pixel (0, 0) is in the tile but outside its mark, which covers 8 to 11 on both axes.
  EXPECT_EQ(ColourAt(shot, 0, 0), kSampleBack) << "the background colour in the corner";
  EXPECT_EQ(ColourAt(shot, 10, 10), kTileMark) << "the tiled picture around the objects";
  // 790 is 39 * 20 + 10 and 590 is 29 * 20 + 10, so this is the same place in the tile as (10,
  // 10), at the far end of the window.
  EXPECT_EQ(ColourAt(shot, 790, 590), kTileMark);
  const CPoint ellipse = ClientOf(view, 310, 50);
  EXPECT_EQ(ColourAt(shot, ellipse.x, ellipse.y), RGB(200, 200, 255)) << "a known object at its mapped centre";
  // World (90, 60) lies inside both the first layer's rectangle and the blue box from (60, 40) to
  // (160, 100).
  const CPoint overlap = ClientOf(view, 90, 60);
  EXPECT_EQ(ColourAt(shot, overlap.x, overlap.y), RGB(255, 200, 200)) << "the first layer over the last";
  // World (110, 92) is covered by the blue box alone, which proves that the box is drawn and only
  // hidden where the two overlap.
  const CPoint lower = ClientOf(view, 110, 92);
  EXPECT_EQ(ColourAt(shot, lower.x, lower.y), RGB(0, 0, 255));
  // A mark position of the tiling inside the first rectangle: the object covers the picture.
  const CPoint inside = ClientOf(view, 40, 50);
  // Rounds down to the start of the tile and adds 9, which is inside the mark. A client x of 247
  // gives 240 + 9 = 249.
  const int markX = inside.x / 20 * 20 + 9, markY = inside.y / 20 * 20 + 9;
  EXPECT_EQ(ColourAt(shot, markX, markY), RGB(255, 200, 200)) << markX << "," << markY;
}

TEST_F(ViewDisplay, ViewWithoutDocumentOrClosedDocumentStaysInert) {
  ViewWindow window(200, 100);
  CGraphGUI& view = window.m_view;
  // No map is attached yet, so each of these calls has to return without touching a display.
  view.InitMemDC(nullptr);
  view.ZoomAll();
  view.Undo();
  EXPECT_EQ(view.GetHistoryCount(), 0);
  EXPECT_EQ(view.BoxSelect(CFRect(0, 0, 1000, 1000), 0, 1, 0), nullptr);

  auto graph = SavedSample(false);
  window.Show(graph.get());
  graph->ClosePic();
  EXPECT_EQ(view.GetAttachedMap(), nullptr) << "closing the document detaches its views";
  // A closed display can be attached again; it just has nothing to show.
  view.AttachMap(graph.get());
  // Requests a paint of the whole window, so that the next shot shows the closed display and not
  // earlier pixels.
  InvalidateRect(window.m_hWnd, nullptr, FALSE);
  const compat::PixelSurface shot = window.Shot();
  EXPECT_EQ(ColourAt(shot, 100, 50), RGB(0, 0, 0)) << "a closed document paints black";
}

TEST_F(ViewDisplay, ZoomTable) {
  auto graph = SavedSample(false);
  ViewWindow window(400, 300);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  CFPoint centre(100, 50);

  view.SetPara(centre, 2);
  view.ZoomIn(nullptr);
  // The scale is world units per pixel, so 2 * 1.2 = 2.4 draws objects smaller, and the ZoomOut
  // below, with 2 / 1.2, draws them larger.
  EXPECT_DOUBLE_EQ(view.GetCurScale(), 2.4);
  view.SetPara(centre, 2);
  view.ZoomOut(nullptr);
  EXPECT_NEAR(view.GetCurScale(), 2 / 1.2, 1e-12);
  // The SetPara calls in between add no record; only the two zoom steps do.
  EXPECT_EQ(view.GetHistoryCount(), 2) << "both steps record the view";

  // A 100x50 box in 400x300: the scale is divided by 4 and what was boxed is four times as large.
  view.SetPara(CFPoint(310, 50), 2);
  const CPoint a = ClientOf(view, 260, 20), b = ClientOf(view, 360, 80);
  // The window is 400 / 100 = 4 times as wide as the box and 300 / 50 = 6 times as high. The
  // smaller factor wins, so the whole box stays visible: 2 / 4 = 0.5.
  view.ZoomBox(CRect(a.x - 10, (a.y + b.y) / 2 - 25, a.x + 90, (a.y + b.y) / 2 + 25), true);
  EXPECT_DOUBLE_EQ(view.GetCurScale(), 0.5);
  const CPoint a2 = ClientOf(view, 260, 20), b2 = ClientOf(view, 360, 80);
  // Comparing distances leaves out where the view was centred: 100 world units are 50 pixels
  // before and 200 after.
  EXPECT_EQ(b2.x - a2.x, 4 * (b.x - a.x));
  view.ZoomBox(CRect(0, 0, 2, 100), true);
  EXPECT_DOUBLE_EQ(view.GetCurScale(), 0.5) << "a box of 2 pixels is ignored";

  ViewWindow square(400, 400);
  square.Show(graph.get());
  square.m_view.DrawMapExtent(CFRect(0, 0, 200, 100));
  // The larger of 200 / 400 and 100 / 400 is taken, so the whole rectangle fits, and its middle
  // (100, 50) becomes the centre.
  EXPECT_DOUBLE_EQ(square.m_view.GetCurScale(), 0.5);
  CFPoint shown;
  square.m_view.GetCurPos(&shown);
  EXPECT_DOUBLE_EQ(shown.x, 100);
  EXPECT_DOUBLE_EQ(shown.y, 50);
  square.m_view.DrawMapExtent(CFRect(0, 0, 0, 100));
  EXPECT_DOUBLE_EQ(square.m_view.GetCurScale(), 0.5) << "a rectangle without width is ignored";

  // Bounds without width show the paper.
  CVGGraph line;
  line.NewPic(99, "line");
  line.AddLayer("x", LAYER_TYPE_FEATURE, 0, 0);
  line.SetWorkLayer("x");
  auto* vertical = Styled(new CPolyLine(), RGB(0, 0, 0), RGB(0, 0, 0));
  // Both points have x = 50, so the bounds have a height but no width, and no scale can be derived
  // from them.
  FPOINT points[2] = {{50, 0}, {50, 100}};
  vertical->SetLineData(points, 2);
  line.AddAObject(vertical);
  ViewWindow paper(400, 400);
  paper.Show(&line);
  paper.m_view.ZoomAll();
  const CSize size = line.GetMapSize();
  // The axis that needs the larger scale decides, as it does for a rectangle, but with the paper
  // size in place of the object bounds.
  const double expected = std::max(double(size.cx) / 400, double(size.cy) / 400);
  EXPECT_DOUBLE_EQ(paper.m_view.GetCurScale(), expected);
  paper.m_view.GetCurPos(&shown);
  EXPECT_DOUBLE_EQ(shown.x, size.cx / 2.0);
  EXPECT_DOUBLE_EQ(shown.y, size.cy / 2.0);
}

TEST_F(ViewDisplay, PanAndResizeRedrawTheRightStrips) {
  auto graph = SavedSample(false);
  // Vertical panning is allowed here, so that the drag moves both axes and uncovers a strip on two
  // sides.
  graph->SetNoVertPan(0);
  ViewWindow window(400, 300);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  view.DrawMapExtent(CFRect(0, 0, 300, 200));
  window.Shot();

  CFPoint before;
  view.GetCurPos(&before);
  CPoint from(100, 100), to(110, 105);
  view.Pan(from, to, 1);
  const compat::PixelSurface panned = window.Shot();
  KeepPng(panned, "panned");
  CFPoint after;
  view.GetCurPos(&after);
  // Dragging 10 pixels to the right moves the centre to the left by 10 pixels' worth of world
  // units, so the picture follows the pointer.
  EXPECT_NEAR(after.x, before.x - 10 * view.GetCurScale(), 1e-9);
  EXPECT_NE(after.y, before.y);
  // A full redraw of the same view is the reference: a gap or seam in the scrolled picture would
  // show as differing pixels.
  view.ReDraw(0);
  EXPECT_EQ(DifferentPixels(panned, window.Shot()), 0) << "the scrolled picture with its strips equals a redraw";

  graph->SetNoVertPan(1);
  view.GetCurPos(&before);
  view.Pan(from, to, 0);
  view.GetCurPos(&after);
  EXPECT_EQ(after.y, before.y) << "no vertical panning: only x moves";
  const compat::PixelSurface sideways = window.Shot();
  view.ReDraw(0);
  EXPECT_EQ(DifferentPixels(sideways, window.Shot()), 0);

  // Larger: the new area is composed; larger than the 1920x1080 screen, the images follow.
  for (CSize size : {CSize(500, 380), CSize(2100, 1200)}) {
    // 500x380 still fits the 1920x1080 memory images, while 2100x1200 exceeds them on both sides
    // and forces larger ones.
    window.Resize(size.cx, size.cy);
    const compat::PixelSurface grown = window.Shot();
    ASSERT_EQ(grown.Width(), size.cx);
    view.ReDraw(0);
    EXPECT_EQ(DifferentPixels(grown, window.Shot()), 0) << size.cx;
  }
  EXPECT_GE(view.GetImageSize().cx, 2100);

  // Smaller: nothing is composed, only the rectangle is kept.
  SetWindowPos(window.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  // Clears whatever the size change itself marked for painting, so that an update rectangle found
  // below could only come from ReSize.
  ValidateRect(window.m_hWnd, nullptr);
  view.ReSize(300, 200);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window.m_hWnd, &update, FALSE)) << "a smaller size redraws nothing";
}

TEST_F(ViewDisplay, HistoryKeepsTheLastNineteenViews) {
  auto graph = SavedSample(false);
  ViewWindow window(400, 300);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  for (int i = 1; i <= 25; ++i) {
    // Centre x and scale both equal i, so a record can be recognised by its number.
    view.SetPara(CFPoint(i, 0), i);
    view.SaveVWPara();
  }
  ASSERT_EQ(view.GetHistoryCount(), 19);
  // 25 saved views less the 19 kept drop the 6 oldest, so index 0 holds view 7 and index 18 holds
  // view 25.
  EXPECT_EQ(view.GetHistoryRecord(0).scale, 7);
  EXPECT_EQ(view.GetHistoryRecord(18).scale, 25);
  EXPECT_FALSE(view.CanRedo());
  view.Undo();
  view.Undo();
  view.Redo();
  // From view 25 the two undo steps go to 24 and 23, and the redo returns to 24, leaving 25 still
  // ahead.
  EXPECT_EQ(view.GetCurScale(), 24);
  CFPoint centre;
  view.GetCurPos(&centre);
  EXPECT_EQ(centre.x, 24);
  EXPECT_TRUE(view.CanRedo());
  view.SetPara(CFPoint(0, 0), 100);
  // Saving in the middle of the history cuts off what lay ahead. View 25 goes, the new one takes
  // index 18, and the count stays at 19.
  view.SaveVWPara();
  EXPECT_EQ(view.GetHistoryCount(), 19) << "the undone view is dropped";
  EXPECT_EQ(view.GetHistoryRecord(18).scale, 100);
  EXPECT_EQ(view.GetHistoryRecord(17).scale, 24);
  EXPECT_FALSE(view.CanRedo());
}

TEST_F(ViewDisplay, DirectModeAndSecondInitMemDC) {
  auto graph = SavedSample(false);
  ViewWindow window(400, 300);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  view.DrawMapExtent(CFRect(0, 0, 400, 300));
  const compat::PixelSurface composed = window.Shot();
  // Remembered so that the second InitMemDC can be shown to create nothing new.
  const HDC main = view.GetMainDC()->GetSafeHdc();
  EXPECT_NE(view.GetPopupDC(), view.GetMainDC());
  view.InitMemDC(nullptr);
  EXPECT_EQ(view.GetMainDC()->GetSafeHdc(), main) << "a second call keeps the images";
  EXPECT_EQ(view.GetImageSize(), CSize(1920, 1080)) << "the screen's size";
  // The images are 32-bit sections: their memory is the picture itself.
  for (CDC* image : {view.GetMainDC(), view.GetPopupDC()}) {
    DIBSECTION section{};
    HGDIOBJ bitmap = GetCurrentObject(image->GetSafeHdc(), OBJ_BITMAP);
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
    // smaller size of a BITMAP.
    ASSERT_EQ(GetObject(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(section.dsBm.bmWidth, 1920);
    EXPECT_EQ(section.dsBm.bmHeight, 1080);
  }
  // The last pixel lies far outside the 400x300 client area, so its colour comes from filling the
  // new image and not from composing the view.
  EXPECT_EQ(view.GetPopupDC()->GetPixel(1919, 1079), kSampleBack) << "the shown image starts as the background";

  // Direct mode draws into the window itself, with the same picture.
  view.SetDrawModel(1);
  // In direct mode both getters give the same device context, whereas they differed in composed
  // mode above.
  EXPECT_EQ(view.GetPopupDC(), view.GetMainDC());
  ASSERT_NE(view.GetClientDC(), nullptr);
  // Blackens the window first, so that a pixel DrawZoom leaves out would show up in the
  // comparison.
  view.GetClientDC()->FillSolidRect(0, 0, 400, 300, RGB(0, 0, 0));
  view.DrawZoom();
  compat::PixelSurface direct(1, 1);
  // Read straight from the window, because Shot lets the window handle its messages, and a paint
  // could then replace what was drawn directly.
  ASSERT_TRUE(compat::CaptureWindow(window.m_hWnd, direct)) << "captured before any paint";
  EXPECT_EQ(DifferentPixels(composed, direct), 0);
  view.SetDrawModel(0);
  // After the switch back, the view is composed anew and must give the first picture again.
  view.ReDraw(0);
  EXPECT_EQ(DifferentPixels(composed, window.Shot()), 0);
}

TEST_F(ViewDisplay, RefreshRegionComposesAndRepaintsOnlyTheChangedPart) {
  auto graph = SavedSample(false);
  graph->SetWorkLayer("x");
  // A labelled box under a small one: the label's text runs across the small box.
  auto* labelled = FilledBox(FRECT{100, 130, 300, 190}, RGB(255, 255, 0));
  labelled->SetLabelInfo("标签文字标签文字");
  labelled->SetDrawLabelFlag(1);
  ASSERT_EQ(graph->AddAObject(labelled), 1);
  auto* changed = FilledBox(FRECT{180, 150, 220, 170}, RGB(0, 0, 255));
  ASSERT_EQ(graph->AddAObject(changed), 1);
  ViewWindow window(400, 300);
  CGraphGUI& view = window.m_view;
  window.Show(graph.get());
  view.DrawMapExtent(CFRect(0, 0, 400, 300));
  window.Shot();

  // Writing the colour into the object redraws nothing by itself; the view learns of it through
  // RefreshRegion.
  changed->GetBrushStyle().m_color = RGB(0, 160, 0);
  // Empties the update region, so that what GetUpdateRect reports below comes from RefreshRegion
  // alone.
  ValidateRect(window.m_hWnd, nullptr);
  CVGRegion region;
  region.Add(changed);
  view.RefreshRegion(region);
  CFRect world = changed->GetPosition(0);
  CRect around;
  view.MapToClient(&world, &around);
  around.NormalizeRect();
  // Allows a margin of 5 pixels on each side. At scale 1 the 40x20 box may thus repaint an area of
  // about 50x30, not the whole 400x300 window.
  around.InflateRect(5, 5);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(window.m_hWnd, &update, FALSE));
  EXPECT_TRUE(update.left >= around.left && update.top >= around.top && update.right <= around.right &&
              update.bottom <= around.bottom)
      << "only the composed part is repainted: " << update.left << "," << update.top << "," << update.right << ","
      << update.bottom;
  const compat::PixelSurface refreshed = window.Shot();
  KeepPng(refreshed, "refreshed");
  const CPoint centre = around.CenterPoint();
  // Sampled 4 pixels above the middle, at a point that the label's strokes leave free.
  EXPECT_EQ(ColourAt(refreshed, centre.x, centre.y - 4), RGB(0, 160, 0)) << "the change is shown";
  // Labels reaching into the part are drawn again over it: the picture is a whole redraw's.
  view.ReDraw(0);
  EXPECT_EQ(DifferentPixels(refreshed, window.Shot()), 0);
}
