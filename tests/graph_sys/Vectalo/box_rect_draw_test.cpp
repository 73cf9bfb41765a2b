// Drawing rectangles on pixels: fills, outlines, gradients, pen widths and colour precedence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/RectObj.h"
#include "graph/RunPath.h"
#include "graph/TransDriver.h"

namespace {

// Draws CRectObj boxes into an off-screen surface through a device context and checks the colour
// of chosen pixels. The fixture's Open builds the window, coordinate driver, surface and context;
// a test then sets the CGlobal switches, draws a box and reads pixels back with At. Those switches
// are shared by the whole process, so the fixture stores them when it is constructed and restores
// them in TearDown. Tests that loop over cases wipe the surface before each drawing, otherwise the
// previous box would show through.
constexpr COLORREF kBoxRectDrawWhite = RGB(255, 255, 255);
constexpr COLORREF kBoxRectDrawRed = RGB(255, 0, 0);
constexpr COLORREF kBoxRectDrawBlue = RGB(0, 0, 255);
constexpr COLORREF kBoxRectDrawGreen = RGB(0, 255, 0);

// A window whose world point (x, y) shows at client (x, height - y) at scale 1, and a white
// surface of the same size to draw on.
class BoxDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(200, 200); }
  // Can be called again within a test to change the surface size; it closes the previous context
  // and window first, and the old driver and surface are replaced below.
  void Open(int width, int height) {
    Close();
    width_ = width;
    height_ = height;
    window_ = CreateWindow(AfxRegisterWndClass(0), "box", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(window_, nullptr);
    driver_ = std::make_unique<CTransDriver>();
    ASSERT_EQ(driver_->AttachWnd(window_), 1);
    RECT page{0, 0, width, height};
    ASSERT_EQ(driver_->SetPage(&page), 1);
    // Puts the middle of the page at the middle of the client area, which gives the mapping stated
    // above the class.
    ASSERT_EQ(driver_->SetPara(CFPoint(width / 2.0, height / 2.0), 1.0), 1);
    surface_ = std::make_unique<compat::PixelSurface>(width, height, 0xFFFFFF);
    dc_ = std::make_unique<CDC>();
    dc_->Attach(compat::CreateSurfaceDC(surface_.get(), POINT{0, 0}, RECT{0, 0, width, height}));
  }
  // Also works before anything has been opened. The context goes before Open replaces the surface
  // it was created on, and Detach takes the handle from the wrapper so that it is deleted once.
  void Close() {
    if (dc_) DeleteDC(dc_->Detach());
    dc_.reset();
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
  }
  void TearDown() override {
    Close();
    CGlobal::m_IsPaintFlag = saved_.paint;
    CGlobal::m_PenWidthChangeFlag = saved_.penWidth;
    CGlobal::basescale = saved_.basescale;
    CGlobal::m_FreshColor = saved_.fresh;
    CGlobal::slctLineStyle.m_color = saved_.selectedLine;
    CGlobal::slctBrushStyle.m_color = saved_.selectedFill;
    CGlobal::m_GrpBackColor = saved_.background;
  }
  // Converts from the surface's pixel order, so results can be compared directly with RGB()
  // values.
  COLORREF At(int x, int y) { return compat::PixelToColorRef(surface_->GetPixel(x, y)); }

  // A rectangle on the world box (20, 40)-(180, 160): client x 20..180, y 40..160; its top field
  // shows at client y 160, its bottom field at client y 40.
  static std::unique_ptr<CRectObj> Box(COLORREF line, int width, COLORREF fill, bool filled) {
    auto box = std::make_unique<CRectObj>(FRECT{20, 40, 180, 160});
    box->SetObjectStatus(OBJECT_STATUS_NORMAL);
    box->GetLineStyle() = CLineStyle(PS_SOLID, line, static_cast<short>(width));
    box->GetBrushStyle().m_color = fill;
    // The flag means the opposite of the parameter: 1 leaves the inside empty.
    box->GetBrushStyle().m_hollowFlag = filled ? 0 : 1;
    return box;
  }

  // The member initialisers run while the fixture is constructed, before SetUp and the test body,
  // so they hold the values from before the test.
  struct Saved {
    int paint = CGlobal::m_IsPaintFlag;
    int penWidth = CGlobal::m_PenWidthChangeFlag;
    double basescale = CGlobal::basescale;
    COLORREF fresh = CGlobal::m_FreshColor;
    COLORREF selectedLine = CGlobal::slctLineStyle.m_color;
    COLORREF selectedFill = CGlobal::slctBrushStyle.m_color;
    COLORREF background = CGlobal::m_GrpBackColor;
  } saved_;
  int width_ = 0;
  int height_ = 0;
  HWND window_ = nullptr;
  std::unique_ptr<CTransDriver> driver_;
  std::unique_ptr<compat::PixelSurface> surface_;
  std::unique_ptr<CDC> dc_;
};

::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance = 4) {
  // Takes the difference both ways as int, so a lower channel value cannot wrap round; the
  // tolerance holds for each channel separately.
  auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
  if (close(GetRValue(actual), GetRValue(expected)) && close(GetGValue(actual), GetGValue(expected)) &&
      close(GetBValue(actual), GetBValue(expected))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

TEST_F(BoxDrawTest, ADefaultRectangleDrawsItsOutlineOnly) {
  CGlobal::m_IsPaintFlag = 0;
  auto box = std::make_unique<CRectObj>(FRECT{20, 40, 180, 160});
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->GetLineStyle().m_color = kBoxRectDrawRed;
  // Counted around the drawing: pens and brushes made by Draw must be gone when it returns.
  const std::size_t objects = compat::LiveGdiObjectCount();
  box->Draw(dc_.get(), driver_.get());
  EXPECT_EQ(At(100, 40), kBoxRectDrawRed);
  EXPECT_EQ(At(20, 100), kBoxRectDrawRed);
  EXPECT_EQ(At(100, 100), kBoxRectDrawWhite);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
}

TEST_F(BoxDrawTest, WidthZeroFillsWithoutAnOutline) {
  CGlobal::m_IsPaintFlag = 0;
  auto box = Box(kBoxRectDrawRed, 0, kBoxRectDrawGreen, true);
  box->Draw(dc_.get(), driver_.get());
  EXPECT_EQ(At(100, 100), kBoxRectDrawGreen);
  // Runs five pixels beyond both ends of the top and bottom edges. Row 159 is the last one inside
  // the box, as 160 is excluded.
  for (int x = 15; x < 186; ++x) {
    ASSERT_NE(At(x, 40), kBoxRectDrawRed) << x;
    ASSERT_NE(At(x, 159), kBoxRectDrawRed) << x;
  }
  // Counter-check: the same box with width 1 does show red, so the absence above is due to the
  // width.
  auto outlined = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, true);
  outlined->Draw(dc_.get(), driver_.get());
  EXPECT_EQ(At(100, 40), kBoxRectDrawRed);
}

TEST_F(BoxDrawTest, GradientTypesAndDirections) {
  CGlobal::m_IsPaintFlag = 0;
  // One gradient: its type, direction, three colours and three probes. Two-colour cases still set
  // colour 3, to a value that none of their probes expects, so its use would show.
  struct Case {
    int type;
    int direction;
    COLORREF c1, c2, c3;
    struct Probe {
      int x, y;
      COLORREF colour;
    } probes[3];
  } cases[] = {
      // Two colours, direction 0: colour 2 along the top field, colour 1 along the bottom field.
      {1, 0, kBoxRectDrawRed, kBoxRectDrawWhite, kBoxRectDrawBlue, {{100, 158, kBoxRectDrawWhite}, {100, 41, kBoxRectDrawRed}, {100, 100, RGB(255, 128, 128)}}},
      // Three colours: colour 3 along the top field, colour 2 across the middle, colour 1 below.
      {2, 0, kBoxRectDrawRed, kBoxRectDrawWhite, kBoxRectDrawBlue, {{100, 158, kBoxRectDrawBlue}, {100, 100, kBoxRectDrawWhite}, {100, 41, kBoxRectDrawRed}}},
      // Direction 1: colour 1 along the left edge, colour 2 along the right.
      {1, 1, kBoxRectDrawRed, kBoxRectDrawBlue, kBoxRectDrawWhite, {{21, 100, kBoxRectDrawRed}, {178, 100, kBoxRectDrawBlue}, {100, 100, RGB(128, 0, 128)}}},
      // Direction 2: the mean colour on the diagonal through corners 0 and 2, colour 1 at corner 3, colour 2 at corner 1.
      {1, 2, RGB(0, 0, 0), RGB(254, 254, 254), kBoxRectDrawBlue, {{100, 100, RGB(127, 127, 127)},
       {22, 42, RGB(0, 0, 0)}, {178, 158, RGB(254, 254, 254)}}},
      // Direction 4: colour 1 at the centre, colour 2 at the edges.
      {1, 4, kBoxRectDrawRed, kBoxRectDrawWhite, kBoxRectDrawBlue, {{100, 100, kBoxRectDrawRed}, {21, 100, kBoxRectDrawWhite}, {100, 41, kBoxRectDrawWhite}}},
      {2, 4, kBoxRectDrawRed, kBoxRectDrawWhite, kBoxRectDrawBlue, {{100, 100, kBoxRectDrawRed}, {60, 100, kBoxRectDrawWhite}, {100, 159, kBoxRectDrawBlue}}},
  };
  for (const Case& c : cases) {
    surface_->Fill(0xFFFFFF);
    // Line and fill are both green, which no gradient here contains, so green on the edge would
    // reveal an ordinary outline.
    auto box = Box(kBoxRectDrawGreen, 1, kBoxRectDrawGreen, true);
    box->SetShadowType(static_cast<unsigned char>(c.type));
    box->SetShadowDirection(static_cast<unsigned char>(c.direction));
    box->SetShadowColor1(c.c1);
    box->SetShadowColor2(c.c2);
    box->SetShadowColor3(c.c3);
    box->Draw(dc_.get(), driver_.get());
    for (const auto& p : c.probes) {
      // The probes lie a pixel or two inside the edges, where the colour is not yet pure. With
      // three colours each half spans 60 rows, so two rows from the edge a channel is off by 2 /
      // 60 * 255 = 8.5, within the 10 allowed.
      EXPECT_TRUE(Near(At(p.x, p.y), p.colour, 10)) << c.type << "/" << c.direction << " at " << p.x << "," << p.y;
    }
    EXPECT_NE(At(100, 40), kBoxRectDrawGreen) << "no outline over a gradient";
  }
}

TEST_F(BoxDrawTest, AnUnknownDirectionDrawsOnlyTheHandles) {
  CGlobal::m_IsPaintFlag = 1;
  auto box = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, true);
  box->GetShadowInfo().nType = 1;
  box->GetShadowInfo().nDirection = 7;  // as a file may hold it
  box->SetObjectStatus(OBJECT_STATUS_SELECTED);
  box->Draw(dc_.get(), driver_.get());
  // The box has a fill and a pen, yet its inside and edge stay white: with an unusable direction
  // the drawing does not fall back to the plain brush.
  EXPECT_EQ(At(100, 100), kBoxRectDrawWhite);
  EXPECT_EQ(At(100, 40), kBoxRectDrawWhite);
  // Client (20, 40) is the box's corner at world (20, 160), where a handle sits. It shows because
  // the box is selected and the paint flag is 1.
  EXPECT_EQ(At(20, 40), _objpaintinfo.crHandle);
}

TEST_F(BoxDrawTest, ColourPrecedence) {
  // Each source of colour gets a value of its own, so the pixel tells which one was used.
  CGlobal::slctLineStyle.m_color = RGB(1, 2, 3);
  CGlobal::slctBrushStyle.m_color = RGB(4, 5, 6);
  CGlobal::m_FreshColor = RGB(7, 8, 9);
  // The rows give the order: refresh comes before both selection and override, override before the
  // box's own colours, and the selection colours apply while the paint flag is 0.
  struct Case {
    const char* name;
    int paintFlag;
    OBJECT_STATUS status;
    int fresh;
    int override;
    COLORREF pen;
    COLORREF fill;
  } cases[] = {
      {"plain", 0, OBJECT_STATUS_NORMAL, 0, 0, kBoxRectDrawRed, kBoxRectDrawGreen},
      {"selected while running", 0, OBJECT_STATUS_SELECTED, 0, 0, RGB(1, 2, 3), RGB(4, 5, 6)},
      {"selected while editing", 1, OBJECT_STATUS_CIRCLES, 0, 0, kBoxRectDrawRed, kBoxRectDrawGreen},
      {"refresh beats selection", 0, OBJECT_STATUS_SELECTED, 1, 1, RGB(7, 8, 9), RGB(7, 8, 9)},
      {"override", 0, OBJECT_STATUS_NORMAL, 0, 1, RGB(10, 11, 12), RGB(10, 11, 12)},
  };
  for (const Case& c : cases) {
    surface_->Fill(0xFFFFFF);
    CGlobal::m_IsPaintFlag = c.paintFlag;
    auto box = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, true);
    box->SetObjectStatus(c.status);
    box->SetFreshFlag(c.fresh);
    box->SetRealSetColor(c.override, RGB(10, 11, 12));
    box->Draw(dc_.get(), driver_.get());
    EXPECT_EQ(At(100, 40), c.pen) << c.name;
    EXPECT_EQ(At(100, 100), c.fill) << c.name;
  }
}

TEST_F(BoxDrawTest, PrintersTakeThePrintingColourRule) {
  CGlobal::m_IsPaintFlag = 0;
  // Made equal to the box's fill on purpose, so the printing rule sees the fill as background.
  CGlobal::m_GrpBackColor = kBoxRectDrawGreen;
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(200, 200, 2));
  ASSERT_TRUE(printer.IsPrinting());
  auto box = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, true);  // the fill is the display's background colour
  box->Draw(&printer, driver_.get());
  // The printer has a surface of its own; it must be read before the context is deleted below.
  compat::PixelSurface* printed = compat::SurfaceOfDC(printer.m_hDC);
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(printed->GetPixel(100, 40), 0u);          // a two-colour printer prints red black
  EXPECT_EQ(printed->GetPixel(100, 100), 0xFFFFFFu);  // the background prints white
  DeleteDC(printer.Detach());
}

TEST_F(BoxDrawTest, PenWidthsFollowTheZoomAndAreClamped) {
  CGlobal::m_IsPaintFlag = 0;
  // Counts the red pixels of a whole column, so for a box crossing it the result is the sum of
  // both horizontal edges.
  auto thickness = [&](int x) {
    int n = 0;
    for (int y = 0; y < height_; ++y) n += At(x, y) == kBoxRectDrawRed ? 1 : 0;
    return n;
  };
  // Widths following the zoom: stored 2 at base scale 1 shown at scale 4 is 0.5 + 0.5, one pixel.
  CGlobal::m_PenWidthChangeFlag = 1;
  CGlobal::basescale = 1;
  // At this scale a pixel covers four world units: the 400-unit box shows at client x 25..125 and
  // y 75..175, so column 100 crosses both edges.
  ASSERT_EQ(driver_->SetPara(CFPoint(100, 100), 4.0), 1);
  auto zoomed = std::make_unique<CRectObj>(FRECT{-200, -200, 200, 200});
  zoomed->SetObjectStatus(OBJECT_STATUS_NORMAL);
  zoomed->GetLineStyle() = CLineStyle(PS_SOLID, kBoxRectDrawRed, 2);
  zoomed->Draw(dc_.get(), driver_.get());
  EXPECT_EQ(thickness(100), 2);  // the top and the bottom edge, one pixel each

  // Stored 1 at scale 4 rounds to 0 and is raised to one pixel.
  surface_->Fill(0xFFFFFF);
  // 1 / 4 + 0.5 is 0.75, which is cut to 0 before the lower limit applies.
  zoomed->GetLineStyle().m_width = 1;
  zoomed->Draw(dc_.get(), driver_.get());
  EXPECT_EQ(thickness(100), 2);
  // With the flag off the stored width counts as pixels directly, so 3000 reaches the upper limit.
  CGlobal::m_PenWidthChangeFlag = 0;

  // 3000 pixels are held at 1024: half of it either side of an edge.
  Open(1800, 200);
  auto wide = std::make_unique<CRectObj>(FRECT{880, 90, 920, 110});
  wide->SetObjectStatus(OBJECT_STATUS_NORMAL);
  wide->GetLineStyle() = CLineStyle(PS_SOLID, kBoxRectDrawRed, 3000);
  wide->Draw(dc_.get(), driver_.get());
  // Half of 1024 is 512, so the red reaches from 880 down to 368 and from 920 up to 1432. The
  // probes at 380 and 1420 lie inside, those at 350 and 1450 outside; the 1800-pixel surface holds
  // them all.
  EXPECT_EQ(At(880 - 500, 100), kBoxRectDrawRed);
  EXPECT_EQ(At(880 - 530, 100), kBoxRectDrawWhite);
  EXPECT_EQ(At(920 + 500, 100), kBoxRectDrawRed);
  EXPECT_EQ(At(920 + 530, 100), kBoxRectDrawWhite);
}

// A 2 x 2 picture of one colour, as a BMP file of the picture folder.
void WritePicture(const std::filesystem::path& path, COLORREF colour) {
  // File header of 14 bytes, info header of 40 and 16 of pixels: a row of two 3-byte pixels takes
  // 6 bytes and is padded to 8. The total of 70, like the other header values, fits in the low
  // byte of its field.
  std::vector<unsigned char> b(14 + 40 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  b[2] = static_cast<unsigned char>(b.size());
  // The pixels start right after both headers, 14 + 40 = 54.
  b[10] = 54;
  b[14] = 40;
  b[18] = 2;
  b[22] = 2;
  b[26] = 1;
  b[28] = 24;
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      unsigned char* p = &b[54 + row * 8 + x * 3];
      // BMP stores a pixel as blue, green, red.
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(BoxDrawTest, BackImagesFillAsPatternsAndMissingOnesFallBackToTheBrush) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / "box_back_image";
  // The picture goes into a "bmp" folder below the run path, while the brush style holds the bare
  // file name.
  fs::create_directories(root / "bmp");
  WritePicture(root / "bmp" / "tile.bmp", kBoxRectDrawBlue);
  SetRunPath(root.string().c_str());
  CGlobal::m_IsPaintFlag = 0;
  struct Case {
    const char* name;
    bool filled;
    COLORREF inside;
  } cases[] = {{"tile.bmp", false, kBoxRectDrawBlue}, {"missing.bmp", true, kBoxRectDrawGreen}, {"missing.bmp", false, kBoxRectDrawWhite}};
  for (const Case& c : cases) {
    surface_->Fill(0xFFFFFF);
    auto box = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, c.filled);
    box->GetBrushStyle().SetBackImageFlag(1);
    box->GetBrushStyle().SetBackImageName(c.name);
    const std::size_t objects = compat::LiveGdiObjectCount();
    box->Draw(dc_.get(), driver_.get());
    // Holds for the missing picture too, so a failed load must not leave an object behind.
    EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
    EXPECT_EQ(At(100, 100), c.inside) << c.name;
    EXPECT_EQ(At(100, 40), kBoxRectDrawRed) << c.name;
  }
  SetRunPath("");
  fs::remove_all(root);
}

TEST_F(BoxDrawTest, DynamicLabelsAreDrawnInsideTheBox) {
  auto box = Box(kBoxRectDrawRed, 1, kBoxRectDrawGreen, false);
  box->SetLabelInfo("AB");
  // Blue is neither the box's line colour nor its fill, so each blue pixel belongs to the text.
  box->SetLabelColor(kBoxRectDrawBlue);
  box->DrawDynaLabel(dc_.get(), driver_.get(), 1);
  int blue = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (At(x, y) != kBoxRectDrawBlue) continue;
      ++blue;
      // Strict comparisons keep the text off the outline as well as inside the box.
      EXPECT_TRUE(x > 20 && x < 180 && y > 40 && y < 160) << x << "," << y;
    }
  }
  EXPECT_EQ(blue, 0) << "the label flag is off";
  // The same call as before, now with the flag on, has to produce blue pixels; how many depends on
  // the font, so any number above 0 will do.
  box->SetDrawLabelFlag(1);
  box->DrawDynaLabel(dc_.get(), driver_.get(), 1);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (At(x, y) != kBoxRectDrawBlue) continue;
      ++blue;
      ASSERT_TRUE(x > 20 && x < 180 && y > 40 && y < 160) << x << "," << y;
    }
  }
  EXPECT_GT(blue, 0);

  surface_->Fill(0xFFFFFF);
  auto tiny = std::make_unique<CRectObj>(FRECT{100, 100, 103, 103});  // too small for a 4-pixel font
  tiny->SetLabelInfo("AB");
  tiny->SetLabelColor(kBoxRectDrawBlue);
  tiny->SetDrawLabelFlag(1);
  // The flag, text and colour are all set, so the 3-unit box size alone explains why nothing
  // appears.
  tiny->DrawDynaLabel(dc_.get(), driver_.get(), 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_NE(At(x, y), kBoxRectDrawBlue) << x << "," << y;
  }
}

}  // namespace
