// The palette's item pictures on pixels: sample objects for the fixed tools, fitted copies of the
// symbols' first pictures, captions, the chosen frame, and captions clipped at the item area.
// Each picture is kept beside the test program.
#include "PaletteFixture.h"
#include "graph/PaintInfo.h"
#include "graph/RunPath.h"

#include <cstdint>
#include <filesystem>

using palettetest::IsRed;
using palettetest::Picture;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

bool Inked(std::uint32_t px) { return px != kWhite; }

// Inked pixels of a rectangle of the capture.
int InkIn(const compat::PixelSurface& shot, const CRect& r) {
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) ink += Inked(shot.GetPixel(x, y));
  return ink;
}

}  // namespace

TEST_F(PaletteTest, FixedToolPicturesAreTheirSampleObjects) {
  const COLORREF savedText = _objpaintinfo.crDefaultText;
  _objpaintinfo.crDefaultText = 0xFFFFFF;
  CGfxOutBarCtrl* palette = MakePalette(140, 400);
  const compat::PixelSurface shot = Shot();
  _objpaintinfo.crDefaultText = savedText;
  Keep(shot, "palette_general.png");

  // 直线: corner to corner over its 44 x 44 picture area, its caption below.
  const CRect cell = palette->GetItemRect(0);
  const CRect p(cell.left + 8, cell.top, cell.right - 8, cell.bottom - 16);
  ASSERT_EQ(44, p.Width());
  ASSERT_EQ(44, p.Height());
  for (int k = 4; k < 40; k += 5) {
    const CPoint on = Pixel(CPoint(p.left + k, p.top + k));
    int near = 0;
    for (int d = -1; d <= 1; ++d) near += Inked(shot.GetPixel(on.x + d, on.y));
    EXPECT_GT(near, 0) << "line at " << k;
    const CPoint off = Pixel(CPoint(p.left + k, p.top + 43 - k));
    if (std::abs(k - 21) > 3) {
      EXPECT_FALSE(Inked(shot.GetPixel(off.x, off.y))) << "other diagonal at " << k;
    }
  }
  const CPoint bandTop = Pixel(CPoint(cell.left, cell.bottom - 16));
  EXPECT_GT(InkIn(shot, CRect(bandTop.x, bandTop.y, bandTop.x + 60, bandTop.y + 16)), 10) << "caption 直线";

  // 文本: "A字" in red when new texts would be white.
  const CRect text = palette->GetItemRect(8);
  const CPoint t0 = Pixel(CPoint(text.left + 8, text.top));
  int red = 0;
  for (int y = t0.y; y < t0.y + 44; ++y)
    for (int x = t0.x; x < t0.x + 44; ++x) red += IsRed(shot.GetPixel(x, y));
  EXPECT_GT(red, 10);
}

TEST_F(PaletteTest, SymbolPicturesKeepTheirProportionsAndCaptions) {
  g_SymLib.AddSymbolObject("状态量", "宽", Picture(40, 20, RGB(0, 0, 0)));
  g_SymLib.AddSymbolObject("状态量", "很长的图元名称甲乙丙丁戊", Picture(10, 10));
  for (int i = 0; i < 6; ++i) {
    g_SymLib.AddSymbolObject("状态量", ("长名称的图元第" + std::to_string(i) + "个").c_str(), Picture(10, 20));
  }
  UseToolboxes({{"开关量", {253}}});
  CGfxOutBarCtrl* palette = MakePalette(140, 265);
  palette->SetSelFolder(2);
  palette->SelectItem(0);
  const compat::PixelSurface shot = Shot();
  Keep(shot, "palette_toolbox.png");

  // The 2:1 picture: the full 44-pixel width, 22 pixels high, centred vertically.
  const CRect cell = palette->GetItemRect(0);
  const CRect p(cell.left + 5, cell.top, cell.right - 5, cell.bottom - 10);
  const CRect d(p.left + 3, p.top + 3, p.right - 3, p.bottom - 3);
  ASSERT_EQ(44, d.Width());
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = d.top; y < d.bottom; ++y) {
    const CPoint at = Pixel(CPoint(d.CenterPoint().x, y));
    if (shot.GetPixel(at.x, at.y) == 0) (top < 0 ? top : bottom) = y;
  }
  for (int x = d.left - 2; x < d.right + 2; ++x) {
    const CPoint at = Pixel(CPoint(x, d.CenterPoint().y));
    if (shot.GetPixel(at.x, at.y) == 0) (left < 0 ? left : right) = x;
  }
  EXPECT_NEAR(d.left, left, 1);
  EXPECT_NEAR(d.right, right, 1);
  EXPECT_NEAR(22, bottom - top, 1);
  EXPECT_NEAR(d.top + 11, top, 1);

  // The chosen item's frame on its picture rectangle.
  const CPoint frame = Pixel(CPoint(p.left, p.top + 20));
  EXPECT_EQ(0xC4C4C4u, shot.GetPixel(frame.x, frame.y));

  // Captions of the last row run to the item area's bottom and stop there.
  const CRect inside = palette->GetInsideRect();
  const int count = palette->GetItemCount(2);
  int lastVisible = count - 1;
  while (lastVisible > 0 && palette->GetItemRect(lastVisible).top > inside.bottom) --lastVisible;
  const CRect last = palette->GetItemRect(lastVisible);
  ASSERT_GT(last.bottom + 15, inside.bottom) << "the caption band must cross the bottom";
  const CPoint above = Pixel(CPoint(last.left, inside.bottom - 4));
  EXPECT_GT(InkIn(shot, CRect(above.x, above.y, above.x + 60, above.y + 4)), 0) << "caption near the bottom";
  const std::uint32_t separator = shot.GetPixel(Pixel(CPoint(1, inside.bottom)).x, Pixel(CPoint(1, inside.bottom)).y);
  for (int x = last.left; x < last.right; ++x) {
    const CPoint at = Pixel(CPoint(x, inside.bottom));
    ASSERT_EQ(separator, shot.GetPixel(at.x, at.y)) << "caption drawn over the folder button at " << x;
  }

  // A new name shows at the next paint.
  const CRect band(cell.left, cell.bottom - 10, cell.right, cell.bottom + 5);
  const CPoint b0 = Pixel(band.TopLeft());
  const CRect bandPixels(b0.x, b0.y, b0.x + band.Width(), b0.y + band.Height());
  const int before = InkIn(shot, bandPixels);
  g_SymLib.GetSymbolObject(253, 0, 0);
  static_cast<CSymbol*>(g_SymLib.GetSymByClass(253)->lstSymbol.GetNth(0))->SetSymbolName("更宽的名称");
  const compat::PixelSurface renamed = Shot();
  Keep(renamed, "palette_renamed.png");
  EXPECT_GT(InkIn(renamed, bandPixels), before);
}

TEST_F(PaletteTest, SymbolWithoutPicturesLeavesAnEmptyCell) {
  g_SymLib.AddSymbolObject("状态量", "有图", Picture(10, 10));
  g_SymLib.AddSymbolObject("状态量", "无图", Picture(10, 10));
  CSymbol* bare = g_SymLib.GetSymbol("状态量", "无图");
  ASSERT_NE(nullptr, bare);
  bare->FreeSym();
  g_SymLib.BackupToCopyList();
  UseToolboxes({{"开关量", {253}}});
  CGfxOutBarCtrl* palette = MakePalette(140, 300);
  palette->SetSelFolder(2);
  const compat::PixelSurface shot = Shot();
  const CRect full = palette->GetItemRect(0), empty = palette->GetItemRect(1);
  const CPoint f = Pixel(full.TopLeft()), e = Pixel(empty.TopLeft());
  EXPECT_GT(InkIn(shot, CRect(f.x, f.y, f.x + 60, f.y + 70)), 20);
  EXPECT_EQ(0, InkIn(shot, CRect(e.x, e.y, e.x + 60, e.y + 70))) << "no picture and no caption";
}

// The 位图 tool's picture is the sample's own bmpdemo.bmp from the root's bmp folder: with the
// sample's pictures in place its cell shows the picture's sky and hills, not an empty frame.
TEST_F(PaletteTest, ThePictureToolShowsTheSamplesDemoPicture) {
  namespace fs = std::filesystem;
  fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "bmp", root_->Join("bmp"), fs::copy_options::recursive);
  SetRunPath(root_->Path().c_str());
  CGfxOutBarCtrl* palette = MakePalette(140, 900);
  const compat::PixelSurface shot = Shot();
  SetRunPath("");
  Keep(shot, "palette_picture_tool.png");

  constexpr int kPictureTool = 9;
  const CRect cell = palette->GetItemRect(kPictureTool);
  const CPoint p0 = Pixel(CPoint(cell.left + 8, cell.top));
  auto near = [](std::uint32_t px, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    auto close = [](std::uint32_t a, std::uint32_t e) { return a + 24 >= e && a <= e + 24; };
    return close((px >> 16) & 0xFF, r) && close((px >> 8) & 0xFF, g) && close(px & 0xFF, b);
  };
  int sky = 0, hills = 0;
  for (int y = p0.y; y < p0.y + 44; ++y) {
    for (int x = p0.x; x < p0.x + 44; ++x) {
      sky += near(shot.GetPixel(x, y), 90, 160, 230);
      hills += near(shot.GetPixel(x, y), 40, 150, 60);
    }
  }
  EXPECT_GT(sky, 100) << "no sky of bmpdemo.bmp in the 位图 cell";
  EXPECT_GT(hills, 100) << "no hills of bmpdemo.bmp in the 位图 cell";
}
