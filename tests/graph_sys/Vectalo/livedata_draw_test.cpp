// Live values on pixels, each state compared with its other: status pictures and the quality
// frame, the measured value's frame and live background, the remote-control pictures, and
// terminal rows with a back colour.
#include <gtest/gtest.h>

#include <string>

#include "LiveDataFixtures.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "compat/gdi/device.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

using namespace livedata_test;
using symbol_test::CountColour;
using symbol_test::Snapshot;

namespace {

// Draws live-data objects on a 200 by 200 canvas and judges them by single pixels and by colour
// counts. Each test sets up an object, draws it, clears the surface and draws it again in another
// state, so a pixel left from the earlier drawing cannot pass for a new one. The fixture fixes the
// global base scale at 1.0, which keeps world units and pixels equal, and puts the old value back
// afterwards. World y grows upwards and client y downwards, so expected positions are mirrored by
// subtracting from 200.
constexpr int kLivedataDrawSize = 200;
constexpr COLORREF kLivedataDrawWhite = RGB(255, 255, 255);
// Counting this colour stands for finding the frame, so nothing else drawn in these tests may use
// it.
constexpr COLORREF kFrame = RGB(200, 0, 200);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kLever = RGB(128, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// World point (x, y) shows at client (x, 200 - y).
class LiveDrawTest : public symbol_test::LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_TRUE(canvas_.Ready());
    // Saved before it is changed, because the scale is global and other tests would otherwise
    // inherit 1.0. TearDown also runs when the assertion above fails; savedScale_ then still holds
    // its initial 1.0.
    savedScale_ = CGlobal::basescale;
    CGlobal::basescale = 1.0;
  }
  void TearDown() override {
    CGlobal::basescale = savedScale_;
    LibraryTest::TearDown();
  }
  COLORREF At(int x, int y) { return symbol_test::At(canvas_.surface, x, y); }
  void Clear() { canvas_.surface.Fill(0xFFFFFF); }
  int Count(COLORREF colour) { return CountColour(canvas_.surface, RECT{0, 0, kLivedataDrawSize, kLivedataDrawSize}, colour); }

  WorldCanvas canvas_{kLivedataDrawSize, 0};

 private:
  double savedScale_ = 1.0;
};

}  // namespace

TEST_F(LiveDrawTest, StatusSymbolShowsItsStatusAndAOnePixelFrame) {
  g_SymLib.AddSymbolObject("开关", "两态", symbol_test::NodesPicture(symbol_test::kGreen, {}));
  // The same class and symbol name again: this picture becomes the symbol's state 1 beside the
  // green state 0.
  g_SymLib.AddSymbolObject("开关", "两态", symbol_test::NodesPicture(symbol_test::kBlue, {}));
  CStatusObj status(CFRect(50, 50, 150, 150));
  status.SetSymbolInfo(1001, 0, 0);
  status.SetObjectStatus(OBJECT_STATUS_NORMAL);
  status.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "status-0");
  EXPECT_EQ(At(100, 100), symbol_test::kGreen);
  EXPECT_EQ(Count(kFrame), 0);

  Clear();
  status.SetSymbolStatus(1, 0);
  status.SetUserColor(kFrame);
  status.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "status-1-framed");
  EXPECT_EQ(At(100, 100), symbol_test::kBlue);
  // The client rectangle (50..150) enlarged by 2; one pixel wide.
  for (const POINT& p : {POINT{48, 100}, POINT{152, 100}, POINT{100, 48}, POINT{100, 152}}) {
    EXPECT_EQ(At(p.x, p.y), kFrame) << p.x << "," << p.y;
  }
  for (const POINT& p : {POINT{47, 100}, POINT{49, 100}, POINT{153, 100}, POINT{100, 47}, POINT{100, 49}}) {
    EXPECT_EQ(At(p.x, p.y), kLivedataDrawWhite) << p.x << "," << p.y;
  }

  Clear();
  // Switches the frame off but leaves the state alone, so the blue picture stays.
  status.SetUserControl(0);
  status.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(Count(kFrame), 0);
  EXPECT_EQ(At(100, 100), symbol_test::kBlue);
}

TEST_F(LiveDrawTest, MeasuredValueFrameIsTwoPixelsAndNeverPrinted) {
  CYaoCeObj measure(CFRect(50, 80, 150, 120));
  measure.SetObjectStatus(OBJECT_STATUS_NORMAL);
  measure.SetText("1.00");
  // Read back after SetText instead of assuming the constructor's numbers. For a rectangle 50, 80,
  // 150, 120 the lines below give left 48, right 153, top 78 and middle 100; r.bottom is the
  // larger world y and so the upper edge on screen.
  const CFRect r = measure.GetObjectRect();
  const int left = static_cast<int>(r.left - 2 + 0.5);
  const int right = static_cast<int>(r.right + 2 + 1);
  const int top = static_cast<int>(kLivedataDrawSize - r.bottom - 2 + 0.5);
  const int middle = kLivedataDrawSize - static_cast<int>((r.top + r.bottom) / 2);

  measure.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(Count(kFrame), 0);

  Clear();
  measure.SetUserColor(1, kFrame);
  measure.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "measure-framed");
  // Each side two pixels thick.
  auto thickness = [&](int x0, int y0, int dx, int dy) {
    int n = 0;
    // Looks at seven pixels across the side, three on either side of the expected position, so a
    // frame shifted by one pixel still counts in full while a thinner or thicker one does not give
    // 2.
    for (int i = -3; i <= 3; ++i) n += At(x0 + i * dx, y0 + i * dy) == kFrame ? 1 : 0;
    return n;
  };
  EXPECT_EQ(thickness(left, middle, 1, 0), 2);
  EXPECT_EQ(thickness(right, middle, 1, 0), 2);
  EXPECT_EQ(thickness((left + right) / 2, top, 0, 1), 2);

  Clear();
  // The flag decides, not the colour: with 0 the frame is gone although its colour is passed
  // again.
  measure.SetUserColor(0, kFrame);
  measure.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(Count(kFrame), 0);

  // Switched on again, so that its absence on the printer is due to the device and not to the
  // flag.
  measure.SetUserColor(1, kFrame);
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(kLivedataDrawSize, kLivedataDrawSize, 1 << 24));
  ASSERT_TRUE(printer.IsPrinting());
  measure.Draw(&printer, &canvas_.driver);
  compat::PixelSurface* printed = compat::SurfaceOfDC(printer.m_hDC);
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(CountColour(*printed, RECT{0, 0, kLivedataDrawSize, kLivedataDrawSize}, kFrame), 0) << "no frame on a printer";
  DeleteDC(printer.Detach());
}

TEST_F(LiveDrawTest, LiveBackgroundFillsThenStopsWithItsColoursRestored) {
  CYaoCeObj measure(CFRect(50, 80, 150, 120));
  measure.SetObjectStatus(OBJECT_STATUS_NORMAL);
  measure.SetText("1.00");
  measure.SetTextColor(RGB(0, 0, 0));
  measure.Draw(&canvas_.dc, &canvas_.driver);
  const int redBefore = Count(RGB(255, 0, 0));
  EXPECT_EQ(redBefore, 0);

  Clear();
  measure.SetRealBackColor(RGB(255, 0, 0));
  measure.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "measure-live-back");
  EXPECT_GT(Count(RGB(255, 0, 0)), 100) << "the background is filled";

  Clear();
  // Ends the live background without another colour being set; the text colour must still be the
  // black given at the start.
  measure.SetUserControl(0);
  measure.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "measure-live-back-off");
  EXPECT_EQ(Count(RGB(255, 0, 0)), 0);
  EXPECT_EQ(measure.GetTextColor(), RGB(0, 0, 0));
}

TEST_F(LiveDrawTest, RemoteControlShowsThePictureOfItsDisplayType) {
  TempKvRoot root("yaokong", "\\");
  root.Put("bmp/one.bmp", SolidBmp(20, 20, RGB(255, 0, 0)));
  root.Put("bmp/two.bmp", SolidBmp(20, 20, RGB(0, 0, 255)));
  CYaokongObj control(CFRect(50, 50, 150, 150));
  control.SetObjectStatus(OBJECT_STATUS_NORMAL);
  control.SetBmpFile(1, "one.bmp");
  control.SetBmpFile(2, "two.bmp");

  // Needed because SetBmpFile(2, ...) has moved the display type to 2. Types count from 0 and
  // pictures from 1: type 0 shows picture 1 and type 1 picture 2.
  control.SetDisplayType(0);
  EXPECT_EQ(control.PicturePath(), root.dir().string() + "\\bmp\\one.bmp") << "one separator before bmp";

  struct Case {
    int value;
    COLORREF centre;
    const char* snapshot;
  } cases[] = {{0, RGB(255, 0, 0), "yaokong-0"},
               {1, RGB(0, 0, 255), "yaokong-1"},
               {5, kGrey, "yaokong-5"},
               {-3, kGrey, "yaokong-minus-3"}};
  for (const Case& c : cases) {
    Clear();
    control.SetDisplayType(c.value);
    control.Draw(&canvas_.dc, &canvas_.driver);
    Snapshot(canvas_.surface, c.snapshot);
    EXPECT_EQ(At(100, 100), c.centre) << c.value;
    // A point near the corner shows that the 20 by 20 bitmap is stretched over the whole 100 by
    // 100 rectangle; the next one lies ten pixels outside it.
    EXPECT_EQ(At(140, 60), c.centre) << c.value;
    EXPECT_EQ(At(40, 100), kLivedataDrawWhite) << c.value;
  }

  // A new object shows grey until a type is set.
  Clear();
  CYaokongObj fresh(CFRect(50, 50, 150, 150));
  fresh.SetObjectStatus(OBJECT_STATUS_NORMAL);
  fresh.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(100, 100), kGrey);
}

TEST_F(LiveDrawTest, RemoteControlDrawsTheBuiltInPictureWithoutItsOwn) {
  TempKvRoot root("yaokong-missing");
  CYaokongObj control(CFRect(50, 50, 150, 150));
  control.SetObjectStatus(OBJECT_STATUS_NORMAL);
  control.SetBmpFile(1, "missing.bmp");
  // Naming a picture is enough to leave the grey of a new object: the file does not exist yet, and
  // the built-in picture appears instead.
  control.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "yaokong-builtin");
  // 34 x 46 stretched onto 100 x 100: the lever in the middle, the navy frame at the edges.
  EXPECT_EQ(At(100, 100), kLever);
  EXPECT_EQ(At(52, 100), kNavy);
  EXPECT_EQ(At(100, 52), kNavy);

  // Once the file is there, the next drawing loads it.
  root.Put("bmp/missing.bmp", SolidBmp(10, 10, RGB(0, 255, 0)));
  Clear();
  control.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(100, 100), RGB(0, 255, 0));

  // A root too long for a picture path also draws the built-in one.
  const std::string longRoot = "/" + std::string(250, 'r');
  setenv("KVROOT", longRoot.c_str(), 1);
  control.SetDisplayType(0);
  EXPECT_EQ(control.PicturePath(), "");
  Clear();
  control.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(100, 100), kLever);
}

TEST_F(LiveDrawTest, TerminalRowsWithABackColourFillTheirText) {
  PaintFlag runtime(0);
  CTermObj table(CFRect(20, 20, 21, 21));
  table.SetObjectStatus(OBJECT_STATUS_NORMAL);
  table.GetLineStyle().m_width = 0;
  table.AddTextItem("12.34", 1, RGB(0, 0, 0), 1, kYellow);
  table.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(Count(kYellow), 0) << "a transparent row fills nothing";
  EXPECT_GT(Count(RGB(0, 0, 0)), 0) << "the row is written";

  Clear();
  // Same row and same yellow; the zero now makes the row opaque, and that alone brings the fill.
  table.SetItemStyle(0, RGB(0, 0, 0), 0, kYellow);
  table.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "term-back-colour");
  // Taken after drawing, since the table was created as a mere 1 by 1 rectangle.
  const CFRect r = table.GetObjectRect();
  // The row's text rectangle starts at (left + m, bottom - m) in the world.
  const int x = static_cast<int>(r.left + 2);
  // With left 20 and bottom 40, say, x is 22 and y is 200 - 38 = 162; the yellow must then lie in
  // the 18 pixel rows from 162 down.
  const int y = kLivedataDrawSize - static_cast<int>(r.bottom - 2);
  const int filled = Count(kYellow);
  EXPECT_GT(filled, 20);
  // Equal counts mean that no yellow pixel lies outside the band, wherever else on the canvas it
  // might be.
  EXPECT_EQ(CountColour(canvas_.surface, RECT{x, y, kLivedataDrawSize, y + 18}, kYellow), filled)
      << "the fill lies within the row, right of the margin";
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, x, kLivedataDrawSize}, kYellow), 0);
}
