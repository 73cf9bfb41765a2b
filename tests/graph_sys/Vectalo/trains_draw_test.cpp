// Drawing of the train overview's icon, of track edges by draw type and of track nodes, checked on
// pixels; snapshots go beside the other test output.
#include <gtest/gtest.h>

#include <string>

#include "WorldCanvas.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"

namespace {

// World (x, y) shows at client (x, 400 - y) on these canvases.
constexpr int kTrainsDrawSize = 400;

// The right and bottom edges are not counted, as usual for a RECT. Colours are compared as
// COLORREF because they are read through the device context.
int CountColour(WorldCanvas& canvas, RECT area, COLORREF colour) {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += canvas.dc.GetPixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

int CountNotWhite(WorldCanvas& canvas) {
  int count = 0;
  for (int y = 0; y < kTrainsDrawSize; ++y) {
    // This reads the surface directly, where red and blue sit the other way round than in a
    // COLORREF; white is the same in both.
    for (int x = 0; x < kTrainsDrawSize; ++x) count += canvas.surface.GetPixel(x, y) != 0xFFFFFF ? 1 : 0;
  }
  return count;
}

void Snapshot(WorldCanvas& canvas, const std::string& name) {
  EXPECT_TRUE(canvas.surface.WritePng(::testing::TempDir() + "vectalo-trains-" + name + ".png"));
}

}  // namespace

TEST(TrainsDraw, OverviewIconLeavesWhiteTransparentInTheEditorOnly) {
  {
    WorldCanvas canvas(kTrainsDrawSize, 1);
    ASSERT_TRUE(canvas.Ready());
    const RECT all{0, 0, kTrainsDrawSize, kTrainsDrawSize};
    // On a grey ground, white pixels that were painted can be told from white pixels that were
    // skipped.
    canvas.dc.FillSolidRect(&all, RGB(128, 128, 128));
    // Drawing enlarges the 10 by 10 rectangle to 32 by 32 and keeps its corner at world (100,
    // 100).
    CAtsObj overview(CFRect(100, 100, 110, 110));
    overview.Draw(&canvas.dc, &canvas.driver);
    Snapshot(canvas, "overview-editor");
    EXPECT_EQ(overview.GetObjectRect(), CFRect(100, 100, 132, 132));
    // Client rectangle 100..132 x 268..300; the icon's 30 rows stretch over 32.
    EXPECT_EQ(canvas.dc.GetPixel(110, 283), RGB(0, 160, 0)) << "the train body";
    EXPECT_EQ(canvas.dc.GetPixel(110, 271), RGB(128, 128, 128)) << "white is left transparent";
    EXPECT_EQ(canvas.dc.GetPixel(99, 283), RGB(128, 128, 128));
    EXPECT_EQ(CountColour(canvas, RECT{0, 0, kTrainsDrawSize, 266}, RGB(0, 160, 0)), 0);
  }
  {
    // At run time nothing is painted, yet Draw still sets the rectangle to 32 by 32.
    WorldCanvas canvas(kTrainsDrawSize, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsObj overview(CFRect(100, 100, 110, 110));
    overview.Draw(&canvas.dc, &canvas.driver);
    EXPECT_EQ(CountNotWhite(canvas), 0) << "nothing at run time";
    EXPECT_EQ(overview.GetObjectRect(), CFRect(100, 100, 132, 132));
  }
}

TEST(TrainsDraw, EdgeDrawsByItsDrawType) {
  struct Case {
    int type;
    bool line;
    bool picture;
  };
  for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{0, false, true}}) {
    WorldCanvas canvas(kTrainsDrawSize, 0);
    ASSERT_TRUE(canvas.Ready());
    // The line climbs 100 over 300 pixels, so at x 101 it has risen 17 from client y 250 to 233.
    // The 5 by 5 window around that point allows for rounding.
    CAtsEdge edge(CFRect(50, 150, 350, 250));
    edge.AddPoint(CFPoint(50, 150), 0);
    edge.AddPoint(CFPoint(350, 250), 1);
    edge.SetDrawType(c.type);
    edge.Draw(&canvas.dc, &canvas.driver);
    Snapshot(canvas, "edge-" + std::to_string(c.type));
    // The line runs from client (50, 250) to (350, 150), through (101, 233), where the picture is white.
    EXPECT_EQ(CountColour(canvas, RECT{99, 231, 104, 236}, RGB(0, 0, 0)) > 0, c.line) << c.type;
    // The picture's left node lies near client (97, 200).
    EXPECT_EQ(canvas.dc.GetPixel(97, 200) == RGB(0, 0, 255), c.picture) << c.type;
    // The two sample points could miss a stray mark, so for this type the whole canvas must stay
    // white.
    if (c.type == 2) {
      EXPECT_EQ(CountNotWhite(canvas), 0);
    }
  }
}

TEST(TrainsDraw, NodeIsA12By12CircleAroundItsOldCentre) {
  WorldCanvas canvas(kTrainsDrawSize, 0);
  ASSERT_TRUE(canvas.Ready());
  // The centre is world (200, 200), which is also client (200, 200), so the new square covers 194
  // to 206 in both.
  CAtsNode node(CFRect(180, 190, 220, 210));
  node.Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas, "node");
  EXPECT_EQ(node.GetObjectRect(), CFRect(194, 194, 206, 206));
  // The counted area is one pixel wider than the square on each side, which leaves room for the
  // outline.
  const int inside = CountColour(canvas, RECT{193, 193, 208, 208}, RGB(0, 0, 0));
  EXPECT_GT(inside, 20);
  // Equal counts also mean that every drawn pixel is black, so the blue of the brush does not
  // appear in the circle.
  EXPECT_EQ(CountNotWhite(canvas), inside) << "nothing outside the 12 x 12 square";
  EXPECT_EQ(node.GetBrushStyle().m_color, RGB(0, 0, 255)) << "drawing keeps the node's brush";
}
