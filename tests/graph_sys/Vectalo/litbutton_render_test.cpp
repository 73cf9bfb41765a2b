// Lit buttons: the light direction, the shading of one point, the lit disc, the stretched button and the pixels on
// true-colour and palette devices.
#include <gtest/gtest.h>

#include <cmath>

#include "afxgdi.h"
#include "graph/KVGraphics.h"

namespace {

constexpr COLORREF kLitbuttonRenderWhite = 0xFFFFFF;

// Reaches the protected steps.
class Renderer : public CKVGraphics {
 public:
  using CKVGraphics::BuildButtonPalette;
  using CKVGraphics::PrepareButton;
  using CKVGraphics::PrepareSphere;
};

// Light on the viewing axis: the flat centre gets n = 1 and v = 1.
KVLIGHTMODEL HeadOnLight() {
  KVLIGHTMODEL light;
  light.bodyColor = RGB(100, 50, 200);
  light.lightColor = RGB(40, 40, 40);
  light.intensity = 1.0f;
  light.ambient = 0.25f;
  light.diffuse = 0.5f;
  light.specular = 1.0f;
  light.shininess = 2;
  light.lx = 0.0f;
  light.ly = 0.0f;
  light.lz = -1.0f;
  return light;
}

DWORD Packed(int r, int g, int b) { return static_cast<DWORD>(r << 16 | g << 8 | b); }

TEST(LitButtonLight, DirectionFromElevationAndAzimuth) {
  float lx = 9, ly = 9, lz = 9;
  CKVGraphics::LightDirection(0.0f, 45.0f, lx, ly, lz);
  EXPECT_FLOAT_EQ(lx, 0.0f);
  EXPECT_FLOAT_EQ(ly, 0.0f);
  EXPECT_FLOAT_EQ(lz, -1.0f);
  CKVGraphics::LightDirection(90.0f, 0.0f, lx, ly, lz);
  EXPECT_NEAR(lx, 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(ly, 0.0f);
  EXPECT_NEAR(lz, 0.0f, 1e-5);
}

TEST(LitButtonLight, SpecularPowerIsTwiceTheShininessLessOne) {
  KVLIGHTMODEL light;
  light.bodyColor = 0;
  light.lightColor = kLitbuttonRenderWhite;
  light.intensity = 1.0f;
  light.specular = 1.0f;
  struct Case {
    int shininess;
    int channel;  // 255 * 0.5^(2 * shininess - 1), truncated
  } cases[] = {{1, 127}, {2, 31}, {3, 7}};
  for (const Case& c : cases) {
    light.shininess = c.shininess;
    EXPECT_EQ(CKVGraphics::ShadePoint(1.0f, 0.5f, light), Packed(c.channel, c.channel, c.channel))
        << "shininess " << c.shininess;
  }
}

TEST(LitButtonLight, ChannelsAreTruncatedAndLimited) {
  KVLIGHTMODEL light;
  light.bodyColor = RGB(200, 100, 10);
  light.lightColor = 0;
  struct Case {
    float ambient, diffuse, n;
    DWORD pixel;
  } cases[] = {
      {0.5f, 0.0f, 0.0f, Packed(100, 50, 5)},    // ambient only
      {2.0f, 0.0f, 0.0f, Packed(255, 200, 20)},  // red above 255 becomes 255
      {-1.0f, 0.0f, 0.0f, Packed(0, 0, 0)},      // negative becomes 0
      {0.0f, 1.0f, -0.5f, Packed(0, 0, 0)},      // facing away: no diffuse term
      {0.0f, 1.0f, 0.25f, Packed(50, 25, 2)},    // diffuse term, 2.5 truncated
  };
  for (const Case& c : cases) {
    light.ambient = c.ambient;
    light.diffuse = c.diffuse;
    EXPECT_EQ(CKVGraphics::ShadePoint(c.n, 1.0f, light), c.pixel) << c.ambient << " " << c.diffuse << " " << c.n;
  }
}

TEST(LitButtonDisc, FlatCentreRimAndBackground) {
  Renderer renderer;
  const KVLIGHTMODEL light = HeadOnLight();
  const int r = 10;
  const int side = 2 * r + 1;
  const CKVGraphics::PixelBuffer disc = renderer.PrepareSphere(nullptr, 0, 0, r, 4, light, RGB(1, 2, 3));
  ASSERT_EQ(disc.size(), static_cast<size_t>(side * side));
  auto at = [&](int i, int j) { return disc[static_cast<size_t>(r + i) * side + (r + j)]; };

  // Centre: a = 0.25 + 0.5, s = 1: body * 0.75 + light.
  const DWORD flat = Packed(75 + 40, 37 + 40, 150 + 40);
  EXPECT_EQ(at(0, 0), flat);
  EXPECT_EQ(at(3, 2), flat);
  // The outer rim faces sideways: no light reaches it beyond the ambient level.
  EXPECT_EQ(at(0, r), Packed(25, 12, 50));
  EXPECT_EQ(at(-r, 0), Packed(25, 12, 50));
  // Between the flat edge and the rim the shading falls off.
  EXPECT_LT(at(0, 7) & 0xFF, flat & 0xFF);
  EXPECT_GT(at(0, 7) & 0xFF, 50u);
  // Outside the disc: the background, channels swapped into the buffer's order, top byte set.
  EXPECT_EQ(at(-r, -r), 0xFF010203u);
}

TEST(LitButtonDisc, FlatRadiusEqualToTheRadiusLeavesNoRim) {
  Renderer renderer;
  const KVLIGHTMODEL light = HeadOnLight();
  const int r = 6;
  const CKVGraphics::PixelBuffer disc = renderer.PrepareSphere(nullptr, 0, 0, r, r, light, kLitbuttonRenderWhite);
  const DWORD flat = disc[static_cast<size_t>(r) * (2 * r + 1) + r];
  for (int i = -r; i <= r; ++i) {
    for (int j = -r; j <= r; ++j) {
      if (i * i + j * j > r * r) continue;
      EXPECT_EQ(disc[static_cast<size_t>(r + i) * (2 * r + 1) + (r + j)], flat);
    }
  }
}

// A disc whose every pixel tells where it came from.
CKVGraphics::PixelBuffer NumberedDisc(int r) {
  const int side = 2 * r + 1;
  CKVGraphics::PixelBuffer disc(static_cast<size_t>(side) * side);
  for (int row = 0; row < side; ++row) {
    for (int col = 0; col < side; ++col)
      disc[static_cast<size_t>(row) * side + col] = static_cast<DWORD>(row * 100 + col);
  }
  return disc;
}

TEST(LitButtonStretch, SquareOfTwiceTheRadiusIsTheFourCorners) {
  Renderer renderer;
  const int r = 3;
  const CKVGraphics::PixelBuffer button = renderer.PrepareButton(2 * r, 2 * r, NumberedDisc(r), r);
  ASSERT_EQ(button.size(), 36u);
  for (int row = 0; row < 2 * r; ++row) {
    for (int col = 0; col < 2 * r; ++col) {
      const int discRow = row < r ? row : row + 1;  // the centre row and column are skipped
      const int discCol = col < r ? col : col + 1;
      EXPECT_EQ(button[static_cast<size_t>(row) * 2 * r + col], static_cast<DWORD>(discRow * 100 + discCol))
          << row << "," << col;
    }
  }
}

TEST(LitButtonStretch, EdgesBandsAndInteriorRepeatTheRowsNextToTheCentre) {
  Renderer renderer;
  const int r = 2, w = 9, h = 7;
  const CKVGraphics::PixelBuffer button = renderer.PrepareButton(w, h, NumberedDisc(r), r);
  auto at = [&](int row, int col) { return button[static_cast<size_t>(row) * w + col]; };
  EXPECT_EQ(at(0, 0), 0u);            // bottom-left corner
  EXPECT_EQ(at(h - 1, w - 1), 404u);  // top-right corner from disc row 4, column 4
  EXPECT_EQ(at(3, 1), 301u);          // left edge: disc row r + 1
  EXPECT_EQ(at(3, w - 1), 304u);      // right edge
  EXPECT_EQ(at(1, 4), 103u);          // bottom band: disc column r + 1
  EXPECT_EQ(at(h - 1, 4), 403u);      // top band
  EXPECT_EQ(at(3, 4), 303u);          // interior
}

// Draws on a 60x40 white surface.
class LitButtonDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { dc_.Attach(compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, 60, 40})); }
  void TearDown() override { ::DeleteDC(dc_.Detach()); }
  compat::PixelSurface surface_{60, 40, 0xFFFFFF};
  CDC dc_;
};

TEST_F(LitButtonDrawTest, ButtonLandsInItsRectangleWithTheFlatColourInside) {
  CKVGraphics renderer;
  CPalette palette;
  const std::size_t objects = compat::LiveGdiObjectCount();
  renderer.DrawRoundedButton(&dc_, 10, 5, 30, 20, 6, 2, &palette, RGB(0, 0, 200), kLitbuttonRenderWhite, 0.0f, 0.0f, 1.0f, 1, 0.0f,
                             1.0f, 0.0f, RGB(0, 255, 0));
  EXPECT_EQ(surface_.GetPixel(25, 15), 0x0000C8u);  // interior: full diffuse light on the body
  EXPECT_EQ(surface_.GetPixel(10, 5), 0x00FF00u);   // corner outside the rounded shape: background
  EXPECT_EQ(surface_.GetPixel(39, 24), 0x00FF00u);
  EXPECT_EQ(surface_.GetPixel(9, 15), 0xFFFFFFu);  // nothing outside the button
  EXPECT_EQ(surface_.GetPixel(40, 15), 0xFFFFFFu);
  EXPECT_EQ(surface_.GetPixel(25, 25), 0xFFFFFFu);
  EXPECT_EQ(palette.GetSafeHandle(), nullptr);  // no palette on a true-colour device
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
}

TEST_F(LitButtonDrawTest, RadiusLargerThanTheButtonIsCutToHalfTheSmallerSide) {
  CKVGraphics renderer;
  renderer.DrawRoundedButton(&dc_, 4, 4, 12, 6, 40, 2, nullptr, RGB(0, 0, 200), kLitbuttonRenderWhite, 0.0f, 0.0f, 1.0f, 1, 0.0f, 1.0f,
                             0.0f, RGB(0, 255, 0));
  EXPECT_EQ(surface_.GetPixel(4, 4), 0x00FF00u);
  EXPECT_EQ(surface_.GetPixel(10, 6), 0x0000C8u);
  EXPECT_EQ(surface_.GetPixel(16, 6), 0xFFFFFFu);
  EXPECT_EQ(surface_.GetPixel(10, 10), 0xFFFFFFu);
}

TEST_F(LitButtonDrawTest, BackgroundFromTheDevice) {
  dc_.FillSolidRect(0, 0, 60, 40, RGB(255, 0, 0));
  CKVGraphics renderer;
  renderer.DrawRoundedButton(&dc_, 0, 0, 20, 20, 8, 2, nullptr, RGB(0, 0, 200), kLitbuttonRenderWhite, 0.0f, 0.0f, 1.0f, 1, 0.0f, 1.0f,
                             0.0f, static_cast<COLORREF>(-1));
  EXPECT_EQ(surface_.GetPixel(0, 0), 0xFF0000u);
  EXPECT_EQ(surface_.GetPixel(19, 19), 0xFF0000u);
  EXPECT_EQ(surface_.GetPixel(10, 10), 0x0000C8u);
}

TEST(LitButtonPalette, PaletteDeviceBuildsSelectsAndReleasesTheButtonPalette) {
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(40, 40, 256));
  ASSERT_GE(printer.GetDeviceCaps(SIZEPALETTE), 1);
  const std::size_t objects = compat::LiveGdiObjectCount();
  CKVGraphics renderer;
  CPalette palette;
  renderer.DrawRoundedButton(&printer, 0, 0, 20, 20, 6, 2, &palette, RGB(0, 0, 200), kLitbuttonRenderWhite, 30.0f, 45.0f, 1.0f, 2,
                             0.5f, 0.6f, 0.2f, kLitbuttonRenderWhite);
  EXPECT_EQ(palette.GetSafeHandle(), nullptr);  // deleted after drawing
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
  EXPECT_EQ(compat::SurfaceOfDC(printer.GetSafeHdc())->GetPixel(0, 0), 0xFFFFFFu);
  ::DeleteDC(printer.Detach());
}

TEST(LitButtonPalette, CurrentEntriesFirstThenTheButtonColoursUpTo256) {
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(8, 8, 256));
  const HPALETTE current = static_cast<HPALETTE>(::GetCurrentObject(printer.GetSafeHdc(), OBJ_PAL));
  WORD currentCount = 0;
  ::GetObject(current, sizeof currentCount, &currentCount);

  Renderer renderer;
  CKVGraphics::PixelBuffer few = {0x112233, 0xFF445566, 0x112233};
  CPalette palette;
  ASSERT_TRUE(renderer.BuildButtonPalette(&printer, few, 3, 1, &palette));
  ASSERT_EQ(palette.GetEntryCount(), currentCount + 2);
  PALETTEENTRY added[2];
  palette.GetPaletteEntries(currentCount, 2, added);
  EXPECT_EQ(added[0].peRed, 0x11);
  EXPECT_EQ(added[0].peBlue, 0x33);
  EXPECT_EQ(added[1].peRed, 0x44);  // the top byte is not a colour
  EXPECT_EQ(added[1].peBlue, 0x66);

  CKVGraphics::PixelBuffer many(1000);
  for (DWORD k = 0; k < many.size(); ++k) many[k] = k;
  ASSERT_TRUE(renderer.BuildButtonPalette(&printer, many, 1000, 1, &palette));  // replaces the old palette
  EXPECT_EQ(palette.GetEntryCount(), 256);
  palette.DeleteObject();
  ::DeleteDC(printer.Detach());
}

}  // namespace
