// The document drawn on pixels: layer order, visible scale range, the library settings given back
// after a pass, the background picture modes, bounds, and selections merged over layers.
#include <gtest/gtest.h>

#include <string>

#include "DocumentFiles.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/RunPath.h"
#include "graph/VGGraph.h"

namespace {

// A 24-bit bottom-up BMP whose top-left pixel is red and every other pixel blue.
std::string MarkedBmp(int w, int h) {
  // BMP rows are padded to a multiple of four bytes: width 101 needs 303 bytes and gets 304, width
  // 100 needs 300 and gets no padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  // The pixels start after a 14-byte file header and a 40-byte info header, hence 54 here and in
  // the offset field below.
  PutLE(out, 54 + stride * h, 4);
  PutLE(out, 0, 4);
  PutLE(out, 54, 4);
  PutLE(out, 40, 4);
  PutLE(out, w, 4);
  PutLE(out, h, 4);
  PutLE(out, 1, 2);
  PutLE(out, 24, 2);
  PutLE(out, 0, 4);
  PutLE(out, stride * h, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  // A positive height means the bottom row is stored first, so row 0, the top one with the red
  // mark, is written last.
  for (int row = h - 1; row >= 0; --row) {
    for (int x = 0; x < w; ++x) {
      const bool mark = row == 0 && x == 0;
      out.push_back(mark ? 0 : 255);  // blue
      out.push_back(0);
      out.push_back(mark ? 255 : 0);  // red
    }
    out.insert(out.end(), stride - w * 3, 0);
  }
  return std::string(out.begin(), out.end());
}

// Surface pixels read as 0xRRGGBB, while RGB() puts red in the lowest byte, so GetPixel results
// are compared with these constants and not with RGB() values.
constexpr std::uint32_t kDocumentDrawRed = 0xFF0000;
constexpr std::uint32_t kDocumentDrawBlue = 0x0000FF;

class DocumentDraw : public ::testing::Test {
 protected:
  // The run path is shared by the whole process and is where the bmp folder is looked up, so
  // TearDown sets it again before the temporary directory goes.
  void SetUp() override { SetRunPath(root_.Path().c_str()); }
  void TearDown() override { SetRunPath(""); }
  TempRoot root_;
};

// The new layer is fetched by its name, so names must be unique within a graph. The cast holds
// because the layer was added as a feature layer. The graph keeps the layer; callers only borrow
// the pointer.
CFeatureLayer* LayerWithBox(CVGGraph& graph, const char* name, const FRECT& rect, COLORREF colour) {
  graph.AddLayer(name, LAYER_TYPE_FEATURE, 0, 0);
  auto* layer = static_cast<CFeatureLayer*>(graph.GetLayer(name));
  layer->AddAObject(FilledBox(rect, colour));
  return layer;
}

}  // namespace

TEST_F(DocumentDraw, BackgroundPictureModes) {
  root_.WriteFile("bmp/tile.bmp", MarkedBmp(100, 50));
  root_.WriteFile("bmp/odd.bmp", MarkedBmp(101, 51));
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  graph.SetBKGColor(RGB(0, 255, 0));
  graph.SetDispBackBmpFlag(1);

  graph.SetBackBmpName("tile.bmp");
  ASSERT_NE(graph.GetBackBmp(), nullptr);
  graph.SetBKBmpDispMode(1);
  compat::PixelSurface tiles(250, 120, 0xFFFFFF);
  CDC dc;
  dc.Attach(compat::CreateSurfaceDC(&tiles, POINT{0, 0}, RECT{0, 0, 250, 120}));
  graph.DrawBackGround(&dc, CRect(0, 0, 250, 120));
  // Detach hands the surface DC back for deletion and leaves dc empty, so the same object can take
  // the next surface.
  DeleteDC(dc.Detach());
  KeepPng(tiles, "tiled");
  // Tiles of 100 by 50 start at each multiple of their size, so every red corner sits at one of
  // these points; on the 250 by 120 surface the last column and row are cut.
  for (int x : {0, 100, 200}) {
    for (int y : {0, 50, 100}) EXPECT_EQ(tiles.GetPixel(x, y), kDocumentDrawRed) << x << "," << y;
  }
  EXPECT_EQ(tiles.GetPixel(1, 1), kDocumentDrawBlue);
  EXPECT_EQ(tiles.GetPixel(249, 119), kDocumentDrawBlue);

  graph.SetBackBmpName("odd.bmp");
  graph.SetBKBmpDispMode(0);
  // Odd sizes fix the rounding: 200 / 2 - 101 / 2 = 50 and 100 / 2 - 51 / 2 = 25, whereas (200 -
  // 101) / 2 would give 49. The picture covers 50 to 150 across and 25 to 75 down.
  compat::PixelSurface centred(200, 100, 0xFFFFFF);
  dc.Attach(compat::CreateSurfaceDC(&centred, POINT{0, 0}, RECT{0, 0, 200, 100}));
  graph.DrawBackGround(&dc, CRect(0, 0, 200, 100));
  DeleteDC(dc.Detach());
  KeepPng(centred, "centred");
  EXPECT_EQ(centred.GetPixel(50, 25), kDocumentDrawRed);
  EXPECT_EQ(centred.GetPixel(49, 25), 0x00FF00u) << "the colour around the picture";
  EXPECT_EQ(centred.GetPixel(150, 75), kDocumentDrawBlue);
  EXPECT_EQ(centred.GetPixel(151, 76), 0x00FF00u);

  // Mode 7 is neither tiled nor centred; the background colour is still filled, but no picture is
  // drawn.
  graph.SetBKBmpDispMode(7);
  compat::PixelSurface none(20, 20, 0xFFFFFF);
  dc.Attach(compat::CreateSurfaceDC(&none, POINT{0, 0}, RECT{0, 0, 20, 20}));
  graph.DrawBackGround(&dc, CRect(0, 0, 20, 20));
  DeleteDC(dc.Detach());
  EXPECT_EQ(none.GetPixel(0, 0), 0x00FF00u);
}

TEST_F(DocumentDraw, LayerOrderScaleRangeAndSettings) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  // The boxes overlap from 40 to 60, so pixel (50, 50) shows which layer is on top. World y grows
  // upward: pixel (80, 20) is world (80, 80), inside B only.
  LayerWithBox(graph, "A", FRECT{10, 10, 60, 60}, RGB(255, 0, 0));
  CFeatureLayer* b = LayerWithBox(graph, "B", FRECT{40, 40, 90, 90}, RGB(0, 0, 255));
  graph.SetNominalScale(2.5);
  graph.SetBKGColor(RGB(1, 1, 1));
  const double savedScale = CGlobal::basescale;
  // 7 differs from the display's nominal scale of 2.5, so a pass that left its own value behind
  // would show. The value found before the test is put back at its end.
  CGlobal::basescale = 7;
  const COLORREF savedBack = CGlobal::m_GrpBackColor;

  WorldCanvas canvas(100, 0);
  ASSERT_TRUE(canvas.Ready());
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 100, 100);
  graph.DrawPic(&canvas.dc, &canvas.driver, rgn);
  KeepPng(canvas.surface, "order");
  EXPECT_EQ(canvas.surface.GetPixel(50, 50), kDocumentDrawRed) << "the first layer is drawn last, on top";
  EXPECT_EQ(canvas.surface.GetPixel(80, 20), kDocumentDrawBlue);
  EXPECT_EQ(CGlobal::basescale, 7);
  EXPECT_EQ(CGlobal::m_GrpBackColor, savedBack);
  CGlobal::basescale = savedScale;

  // B is drawn only inside its scale range.
  b->SetDispDetail(0);
  const double scale = canvas.driver.GetCurScale();
  struct Case {
    double maxScale;
    bool drawn;
  } cases[] = {{scale, true}, {scale * 1.002 , true}, {scale / 1.002, false}};
  // The minimum lies far below the current scale, so only the maximum decides. A maximum equal to
  // the scale still draws; one 0.2 percent below it does not.
  for (const Case& c : cases) {
    b->SetMinScale(scale / 50);
    b->SetMaxScale(c.maxScale);
    // Each case gets a new canvas, since blue left from an earlier pass would look like a drawn
    // layer.
    WorldCanvas fresh(100, 0);
    graph.DrawPic(&fresh.dc, &fresh.driver, rgn);
    EXPECT_EQ(fresh.surface.GetPixel(80, 20) == kDocumentDrawBlue, c.drawn) << c.maxScale << " at " << scale;
  }
  // With A closed, the display's bound shrinks to that of B.
  graph.GetLayer("A")->CloseLayer();
  EXPECT_EQ(graph.GetMapBound(), b->GetLayerBoundary());
}

TEST_F(DocumentDraw, SelectionsMergedOverLayers) {
  CVGGraph graph;
  graph.NewPic(99, nullptr);
  LayerWithBox(graph, "A", FRECT{10, 10, 20, 20}, RGB(255, 0, 0));
  CFeatureLayer* b = LayerWithBox(graph, "B", FRECT{30, 30, 40, 40}, RGB(0, 0, 255));
  b->AddAObject(FilledBox(FRECT{50, 50, 60, 60}, RGB(0, 0, 255)));
  // The caller deletes the returned list but not the objects in it: the next selection still finds
  // those of B.
  CEasyList* all = graph.BoxSelect(CFRect(0, 0, 100, 100), 1, 0);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->GetListLen(), 3);
  delete all;
  // This box starts at 25, beyond A's box, which ends at 20, so only the two objects of B remain.
  CEasyList* second = graph.BoxSelect(CFRect(25, 25, 100, 100), 1, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetListLen(), 2);
  delete second;
  b->SetSelectable(0);
  // The circle lies inside B's second box, but B is no longer selectable. An empty result is a
  // null pointer, not an empty list.
  CEasyList* none = graph.CircleSelect(CFPoint(55, 55), 3, 0, 0);
  EXPECT_EQ(none, nullptr);
  delete none;
}
