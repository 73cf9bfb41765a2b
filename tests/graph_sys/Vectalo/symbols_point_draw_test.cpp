// Symbol objects and device symbols on pixels: the fitted and mirrored picture, live statuses, the
// quality frame, the placeholder of a missing symbol, link nodes by connection, and the label.
#include <gtest/gtest.h>

#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/PointDevice.h"

using namespace symbol_test;

namespace {

constexpr int kSymbolsPointDrawSize = 200;
constexpr COLORREF kFrame = RGB(200, 0, 200);

// World point (x, y) shows at client (x, 200 - y).
class SymbolDrawTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_TRUE(canvas_.Ready());
    g_SymLib.AddSymbolObject("开关", "半色", HalvesPicture());      // 1001/0, status 0
    g_SymLib.AddSymbolObject("开关", "两态", NodesPicture(kGreen, {}));  // 1001/1, status 0 green
    g_SymLib.AddSymbolObject("开关", "两态", NodesPicture(kBlue, {}));   // status 1 blue
    g_SymLib.AddSymbolObject("开关", "接点", NodesPicture(kGreen, {CFPoint(25, 50), CFPoint(75, 50)}));  // 1001/2
  }
  COLORREF At(int x, int y) { return symbol_test::At(canvas_.surface, x, y); }
  void Clear() { canvas_.surface.Fill(0xFFFFFF); }
  // A pixel of the colour within one pixel of (x, y).
  bool Near(int x, int y, COLORREF colour) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (At(x + dx, y + dy) == colour) return true;
      }
    }
    return false;
  }

  template <typename T>
  static void Place(T& obj, short symbolId, short status) {
    obj.SetSymbolInfo(1001, symbolId, status);
    obj.SetObjectStatus(OBJECT_STATUS_NORMAL);
  }

  WorldCanvas canvas_{kSymbolsPointDrawSize, 0};
};

}  // namespace

TEST_F(SymbolDrawTest, ThePictureIsFittedAndMirrored) {
  CPointObj symbol(CFRect(20, 40, 180, 160));
  Place(symbol, 0, 0);
  symbol.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "symbol-fitted");
  // The picture's (0..100, 0..100) lies on (20..180, 40..160): the halves meet at x = 100.
  EXPECT_EQ(At(25, 100), kRed);
  EXPECT_EQ(At(95, 100), kRed);
  EXPECT_EQ(At(105, 100), kBlue);
  EXPECT_EQ(At(175, 100), kBlue);
  EXPECT_EQ(At(15, 100), kWhite);
  EXPECT_EQ(At(100, 35), kWhite);
  EXPECT_EQ(At(100, 165), kWhite);

  Clear();
  symbol.SetHTurnFlag(1);
  symbol.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "symbol-mirrored");
  EXPECT_EQ(At(25, 100), kBlue);
  EXPECT_EQ(At(175, 100), kRed);
  EXPECT_EQ(At(15, 100), kWhite);

  // Drawing again unmirrored starts from the library's picture: no trace of the flip.
  Clear();
  symbol.SetHTurnFlag(0);
  symbol.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(25, 100), kRed);
  EXPECT_EQ(g_SymLib.GetSymbolObject(1001, 0, 0)->GetObjectRect(), CFRect(0, 0, 100, 100)) << "the library's own stays";
}

TEST_F(SymbolDrawTest, ALiveStatusShowsTheOtherPicture) {
  CPointObj symbol(CFRect(50, 50, 150, 150));
  Place(symbol, 1, 0);
  symbol.SetSymbolStatus(0, 0);
  symbol.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(100, 100), kGreen);
  symbol.SetSymbolStatus(1, 0);
  symbol.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "symbol-status1");
  EXPECT_EQ(At(100, 100), kBlue);
  EXPECT_EQ(At(55, 55), kBlue);
  EXPECT_EQ(At(45, 100), kWhite);

  // Class, symbol and status all 0: only handles, never a picture or the placeholder.
  Clear();
  CPointObj empty(CFRect(50, 50, 150, 150));
  empty.SetObjectStatus(OBJECT_STATUS_NORMAL);
  empty.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kWhite), kSymbolsPointDrawSize * kSymbolsPointDrawSize);
}

TEST_F(SymbolDrawTest, TheQualityFrameIsOnOffAndNeverPrinted) {
  CPointDevice device(CFRect(40, 40, 160, 160));
  Place(device, 1, 0);
  device.SetUserColor(kFrame);
  device.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "device-frame");
  // Client rectangle (40, 40, 160, 160) grown by 2: lines at 38, 163 (right + 1) and 162.
  EXPECT_TRUE(Near(100, 38, kFrame));
  EXPECT_TRUE(Near(38, 100, kFrame));
  EXPECT_TRUE(Near(163, 100, kFrame));
  EXPECT_TRUE(Near(100, 162, kFrame));
  EXPECT_EQ(At(100, 100), kGreen);
  EXPECT_EQ(At(100, 34), kWhite);
  EXPECT_EQ(At(100, 45), kGreen) << "the frame lies outside the symbol";

  Clear();
  device.SetUserControl(0);
  device.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kFrame), 0);
  EXPECT_EQ(At(100, 100), kGreen);

  device.SetUserControl(1);
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(kSymbolsPointDrawSize, kSymbolsPointDrawSize, 1 << 24));
  device.Draw(&printer, &canvas_.driver);
  const compat::PixelSurface* paper = compat::SurfaceOfDC(printer.GetSafeHdc());
  ASSERT_NE(paper, nullptr);
  EXPECT_NE(symbol_test::At(*paper, 100, 100), kWhite) << "the symbol is printed";
  EXPECT_EQ(CountColour(*paper, RECT{0, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kFrame), 0) << "the frame is not";
  DeleteDC(printer.Detach());
}

TEST_F(SymbolDrawTest, AMissingSymbolDrawsThePlaceholder) {
  CPointObj missing(CFRect(40, 60, 160, 140));
  missing.SetSymbolInfo(4321, 0, 0);
  missing.SetObjectStatus(OBJECT_STATUS_NORMAL);
  missing.GetLineStyle().m_color = RGB(0, 0, 0);
  missing.GetLineStyle().m_width = 1;
  missing.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "symbol-placeholder");
  // Outline on the client rectangle (40, 60, 160, 140); red text inside, nothing outside.
  EXPECT_TRUE(Near(100, 60, RGB(0, 0, 0)));
  EXPECT_TRUE(Near(40, 100, RGB(0, 0, 0)));
  EXPECT_TRUE(Near(160, 100, RGB(0, 0, 0)));
  EXPECT_GT(CountColour(canvas_.surface, RECT{41, 61, 160, 140}, kRed), 20);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, kSymbolsPointDrawSize, 58}, kRed), 0);

  // A status the symbol lacks draws the placeholder too.
  Clear();
  CPointObj noStatus(CFRect(40, 60, 160, 140));
  Place(noStatus, 0, 3);
  noStatus.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_GT(CountColour(canvas_.surface, RECT{41, 61, 160, 140}, kRed), 20);

  // So small that the fitting font falls below size 2: nothing at all.
  Clear();
  CPointObj tiny(CFRect(100, 100, 110, 101));
  tiny.SetSymbolInfo(4321, 0, 0);
  tiny.SetObjectStatus(OBJECT_STATUS_NORMAL);
  tiny.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kWhite), kSymbolsPointDrawSize * kSymbolsPointDrawSize);

  // Two pixels wide: no room to wrap in, one line, and no fault.
  Clear();
  CPointObj narrow(CFRect(100, 20, 102, 180));
  narrow.SetSymbolInfo(4321, 0, 0);
  narrow.SetObjectStatus(OBJECT_STATUS_NORMAL);
  narrow.GetLineStyle().m_color = RGB(0, 0, 0);
  narrow.GetLineStyle().m_width = 1;
  narrow.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_TRUE(Near(100, 100, RGB(0, 0, 0)));
}

TEST_F(SymbolDrawTest, LinkNodesShowTheirConnectionsInTheEditorOnly) {
  // Nodes at the picture's (25, 50) and (75, 50) land on client (50, 100) and (150, 100).
  CPointDevice device(CFRect(0, 0, 200, 200));
  Place(device, 2, 0);
  STRUCT_LINKINFO link{1, 5, 42};
  device.Link()->Add(link);

  CGlobal::m_IsPaintFlag = 1;
  device.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "device-linknodes-editor");
  EXPECT_EQ(At(50, 100), kGrey) << "node 0 has nothing attached";
  EXPECT_EQ(At(150, 100), kOrange) << "node 1 has";
  EXPECT_EQ(At(100, 100), kGreen);

  // A plain symbol object has no connections: every node orange.
  Clear();
  CPointObj plain(CFRect(0, 0, 200, 200));
  Place(plain, 2, 0);
  plain.Draw(&canvas_.dc, &canvas_.driver);
  EXPECT_EQ(At(50, 100), kOrange);
  EXPECT_EQ(At(150, 100), kOrange);

  // At run time the nodes are not drawn.
  Clear();
  CGlobal::m_IsPaintFlag = 0;
  device.Draw(&canvas_.dc, &canvas_.driver);
  Snapshot(canvas_.surface, "device-linknodes-runtime");
  EXPECT_EQ(At(50, 100), kGreen);
  EXPECT_EQ(At(150, 100), kGreen);
}

TEST_F(SymbolDrawTest, TheLabelFlipsLeftAtTheWindowsRightEdge) {
  const auto drawLabel = [this](double left, double right) {
    Clear();
    CPointDevice device(CFRect(left, 90, right, 110));
    Place(device, 1, 0);
    device.SetLabelInfo("标签");
    device.SetLabelColor(kRed);
    device.SetDrawLabelFlag(1);
    device.DrawDynaLabel(&canvas_.dc, &canvas_.driver, 0);
  };
  drawLabel(40, 60);
  Snapshot(canvas_.surface, "device-label-middle");
  // Centre x 50, dx = 10 + 3: the text starts at 63, at the centre's height.
  EXPECT_GT(CountColour(canvas_.surface, RECT{63, 95, kSymbolsPointDrawSize, 130}, kRed), 10);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, 63, kSymbolsPointDrawSize}, kRed), 0);

  drawLabel(170, 190);
  Snapshot(canvas_.surface, "device-label-edge");
  EXPECT_GT(CountColour(canvas_.surface, RECT{0, 95, 167, 130}, kRed), 10);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{167, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kRed), 0);

  // Off the window: nothing.
  drawLabel(400, 420);
  EXPECT_EQ(CountColour(canvas_.surface, RECT{0, 0, kSymbolsPointDrawSize, kSymbolsPointDrawSize}, kRed), 0);
}
