// What the grid paints, kept as PNG snapshots: unbound, the display's rows with the colour swatch,
// the rows of a dashed red rectangle with a hatch (line sample, width bar, hatch sample), and with
// the list and the edit box open.
#include <cstdlib>

#include "PropsFixture.h"
#include "TestPictures.h"

namespace {

// Renders the property grid's window to an image and judges the painting by single pixels and by
// counts of pixels. Each test first puts the graph or an object into a known state, then calls
// Painted, which forces the repaint, and reads the returned image through At or DarkIn. Positions
// are client coordinates taken from the grid's own row rectangles, so the checks follow the layout
// except for small fixed offsets inside a cell. Colours read from an image are written red first,
// as 0xRRGGBB.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

class GridPixelTest : public PropsTest {
 protected:
  // Invalidate marks the whole client area and UpdateWindow paints it before returning, so the
  // capture can't show an earlier state. The same name gives the same file path, as in the six
  // rounds of WidthBarHeights.
  compat::PixelSurface Painted(const char* what) {
    grid_->Invalidate(TRUE);
    grid_->UpdateWindow();
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(grid_->m_hWnd, shot));
    const std::string path = TestPictureFolder("DRAFTON_TEST_PNG_DIR") + "/props." + what + ".png";
    EXPECT_TRUE(shot.WritePng(path)) << path;
    return shot;
  }
  // A client pixel of the grid in its window capture.
  std::uint32_t At(const compat::PixelSurface& shot, int x, int y) {
    // The image starts at the window's corner, not at the client area, so the border has to be
    // added. With the window at 100 and its client area at 102, client x 40 is read at 42.
    RECT window;
    ::GetWindowRect(grid_->m_hWnd, &window);
    POINT origin{0, 0};
    ::ClientToScreen(grid_->m_hWnd, &origin);
    return shot.GetPixel(x + origin.x - window.left, y + origin.y - window.top);
  }
  // Dark means anything but pure white, so coloured pixels count too. The box's right and bottom
  // edges are left out.
  int DarkIn(const compat::PixelSurface& shot, const CRect& box) {
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) dark += At(shot, x, y) != kWhite;
    }
    return dark;
  }
};

TEST_F(GridPixelTest, UnboundShowsTheHeadingOnly) {
  const compat::PixelSurface shot = Painted("unbound");
  const int right = 2 + 76 + grid_->GetValueWidth();
  EXPECT_NE(At(shot, 40, 2), kWhite) << "top grid line";
  EXPECT_NE(At(shot, 40, 20), kWhite) << "line under the heading";
  EXPECT_NE(At(shot, right, 10), kWhite) << "right edge";
  EXPECT_GT(DarkIn(shot, CRect(5, 4, 76, 18)), 20) << "基本属性";
  // The box ends at right + 1 so that the column of the right edge is counted as well: the edge
  // must stop with the heading.
  EXPECT_EQ(DarkIn(shot, CRect(0, 22, right + 1, 200)), 0) << "no rows";
}

TEST_F(GridPixelTest, DisplayRowsWithTheBackgroundSwatch) {
  graph_->GetMapPara()->crBkColor = RGB(255, 0, 0);
  Bind();
  const compat::PixelSurface shot = Painted("display");
  const CRect cell = grid_->GetRowRect(7, 1);
  const int textTop = cell.top + 4;
  EXPECT_EQ(At(shot, cell.left + 9, textTop + 5), 0xFF0000u) << "the swatch is the background colour";
  EXPECT_NE(At(shot, cell.left + 4, textTop + 5), 0xFF0000u) << "outlined";
  EXPECT_GT(DarkIn(shot, CRect(cell.left + 20, cell.top + 2, cell.right, cell.bottom - 1)), 10) << "红色";
  // Starts two pixels under the eleventh row to miss its closing line; a twelfth row would put
  // dark pixels in this strip.
  EXPECT_EQ(DarkIn(shot, CRect(cell.left + 1, grid_->GetRowRect(11, 1).bottom + 2, cell.left + 50, 290)), 0)
      << "eleven rows";
}

TEST_F(GridPixelTest, ObjectRowsOfADashedRedRectangleWithAHatch) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  rect->SetLineStyle(CLineStyle(1, RGB(255, 0, 0), 1));
  // Set after SetLineStyle, so that replacing the style can't undo the width.
  rect->GetLineStyle().m_width = 30;
  rect->GetBrushStyle().m_style = 5;
  rect->GetBrushStyle().m_hollowFlag = 0;
  Select({rect});
  const compat::PixelSurface shot = Painted("object");
  const auto cell = [&](const char* label) { return grid_->GetRowRect(RowOf(label), 1); };
  const CRect line = cell("边框线型");
  // Samples 36 pixels along one line of the cell. A solid sample would leave no gaps, and
  // everything that isn't black counts as white, even red.
  int black = 0, white = 0;
  for (int x = line.left + 4; x < line.left + 40; ++x) {
    (At(shot, x, line.top + 9) == kBlack ? black : white) += 1;
  }
  EXPECT_GT(black, 5) << "a dashed sample";
  EXPECT_GT(white, 3) << "with gaps";
  const CRect width = cell("边框线宽");
  int barRows = 0;
  for (int y = width.top; y < width.bottom; ++y) barRows += At(shot, width.left + 20, y) == kBlack;
  EXPECT_EQ(barRows, 16) << "30 is drawn as tall as the row allows";
  const CRect hatch = cell("背景样式");
  // The box is 20 by 7 pixels, so a solid fill would give 140 and fail the upper limit, while an
  // empty one would fail the lower.
  const int inside = DarkIn(shot, CRect(hatch.left + 6, hatch.top + 6, hatch.left + 26, hatch.top + 13));
  EXPECT_GT(inside, 10) << "cross-hatched";
  EXPECT_LT(inside, 20 * 7) << "not filled";
  const CRect colour = cell("边框颜色");
  EXPECT_EQ(At(shot, colour.left + 9, colour.top + 9), 0xFF0000u);
}

TEST_F(GridPixelTest, WidthBarHeights) {
  auto* rect = static_cast<CRectObj*>(Work(0));
  Select({rect});
  // The bar isn't simply as tall as the width: 3 gives 2 rows and 10 gives 8. At 18 it reaches 16
  // rows, the height that 30 also gets in the test above.
  for (auto [w, rows] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}, std::pair{4, 2}, std::pair{10, 8}, std::pair{18, 16}}) {
    rect->GetLineStyle().m_width = static_cast<short>(w);
    grid_->RefreshSelection();
    const compat::PixelSurface shot = Painted("width");
    const CRect cell = grid_->GetRowRect(RowOf("边框线宽"), 1);
    int barRows = 0;
    for (int y = cell.top + 1; y < cell.bottom; ++y) barRows += At(shot, cell.left + 20, y) == kBlack;
    EXPECT_EQ(barRows, rows) << w;
  }
}

// A COLORREF keeps red in its lowest byte, the image in its highest. RGB(255, 0, 0) is 0x0000FF
// and becomes 0xFF0000.
std::uint32_t Pixel(COLORREF colour) {
  return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

TEST_F(GridPixelTest, ListAndEditBoxOverTheValueCell) {
  Work(0)->SetObjectName("R1");
  Select({Work(0)});
  ClickRow(RowOf("对象可见"));
  const compat::PixelSurface list = Painted("list");
  const CRect visible = grid_->GetRowRect(RowOf("对象可见"), 0);
  // A point in the cell's corner, clear of the text, shows the background colour.
  EXPECT_EQ(At(list, visible.left + 1, visible.top + 2), Pixel(::GetSysColor(COLOR_HIGHLIGHT)))
      << "the current row's name is highlighted";
  const CRect locked = grid_->GetRowRect(RowOf("对象锁定"), 1);
  EXPECT_GT(DarkIn(list, CRect(locked.left + 2, locked.top + 2, locked.left + 30, locked.bottom - 1)), 5)
      << "the list covers its own cell only";
  ClickRow(RowOf("对象名称"));
  const compat::PixelSurface edit = Painted("edit");
  const CRect name = grid_->GetRowRect(RowOf("对象名称"), 1);
  ASSERT_EQ(ShownEditor(), static_cast<UINT>(IDC_PROP_EDIT));
  // Compares the same cell in both images: the first was taken while the list was open on another
  // row, the second with the edit box here. One differing pixel is enough, and the cell's border
  // is left out.
  bool moved = false;
  for (int y = name.top + 1; y < name.bottom; ++y) {
    for (int x = name.left + 1; x < name.right - 1; ++x) moved |= At(list, x, y) != At(edit, x, y);
  }
  EXPECT_TRUE(moved) << "the edit box with its own text lies over the name's cell";
}

}  // namespace
