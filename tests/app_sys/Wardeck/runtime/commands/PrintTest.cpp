// Printing the base display: page-wide slices of the window's image, and the print dialog moved
// onto the monitor under the cursor.
#include <algorithm>
#include <filesystem>

#include "ViewFixture.h"
#include "afxcdlg.h"
#include "compat/cdlg/printers.h"
#include "compat/gdi/device.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/screen.h"
#include "graph/GraphGUI.h"

namespace {

class ViewPrinting : public ViewTest {
 protected:
  void TearDown() override {
    ViewTest::TearDown();
    compat::print::ClearPrinterSelection();
    compat::SetMonitorLayout({});
    compat::modal::ClearAnswers();
  }
};

TEST_F(ViewPrinting, WideBaseDisplayPrintsItsSlicesSideBySide) {
  namespace fs = std::filesystem;
  // 127 x 254 mm at 96 dpi: a page of 480 x 960 pixels, mapped one to one.
  root_.WriteFile("cfg/printers.ini", "[printers]\nSlices=PNG,127x254,portrait,96,out\\pages\n");
  compat::print::ClearPrinterSelection();
  compat::SetMonitorLayout({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}});
  DisplaySpec spec;
  spec.rect = CRect(0, 0, 1200, 700);  // 2.5 pages wide
  WriteDisplay("WIDE.svm", spec);
  CWardeckView* view = MakeView(false);
  ASSERT_EQ(1, view->OpenDisplay("WIDE", 1, 0, nullptr, nullptr, nullptr));
  CGWnd* base = view->GetBaseWnd();
  ASSERT_NE(nullptr, base);
  compat::PumpPendingMessages();
  CRect client;
  base->GetClientRect(&client);
  ASSERT_EQ(1200, client.Width());

  // What the window shows, as the print takes it.
  CClientDC windowDc(base);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&windowDc));
  CBitmap image;
  ASSERT_TRUE(image.CreateCompatibleBitmap(&windowDc, client.Width(), client.Height()));
  CBitmap* old = memory.SelectObject(&image);
  view->GetBaseGraphGUI()->BitBlt2DC(&memory, CRect(0, 0, client.Width(), client.Height()));
  const compat::PixelSurface* shown = compat::SurfaceOfDC(memory.GetSafeHdc());
  ASSERT_NE(nullptr, shown);

  // The slices differ, so a page taken from the wrong place shows.
  int slicesDiffer = 0;
  for (int y = 0; y < 700; y += 7) {
    for (int x = 0; x < 480; x += 5) slicesDiffer += shown->GetPixel(x, y) != shown->GetPixel(480 + x, y);
  }
  ASSERT_GT(slicesDiffer, 0);

  ::SetCursorPos(1280 + 400, 300);  // on the second monitor
  CRect dialogAt;
  compat::modal::QueueAction([&dialogAt](HWND dialog) {
    ::GetWindowRect(dialog, &dialogAt);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  });
  view->SendMessage(WM_COMMAND, 57607, 0);
  EXPECT_EQ(CPoint(1615, 297), dialogAt.TopLeft());
  EXPECT_EQ(0u, compat::modal::PendingAnswers());

  std::vector<fs::path> pages;
  for (const auto& entry : fs::directory_iterator(root_.Path() + "/out/pages")) pages.push_back(entry.path());
  std::sort(pages.begin(), pages.end());
  ASSERT_EQ(3u, pages.size());
  int differing = 0;
  for (int n = 0; n < 3; ++n) {
    compat::PixelSurface page(1, 1);
    ASSERT_TRUE(page.ReadPng(pages[static_cast<size_t>(n)].string()));
    ASSERT_EQ(480, page.Width());
    const int sliceWidth = std::min(480, 1200 - 480 * n);
    for (int y = 0; y < 700; y += 7) {
      for (int x = 0; x < sliceWidth; x += 5) {
        if (page.GetPixel(x, y) != shown->GetPixel(480 * n + x, y)) ++differing;
      }
    }
    // Beyond the slice and below the window the page stays blank.
    EXPECT_EQ(0xFFFFFFu, page.GetPixel(479, 959)) << n;
    if (sliceWidth < 480) {
      EXPECT_EQ(0xFFFFFFu, page.GetPixel(sliceWidth + 10, 10)) << n;
    }
  }
  EXPECT_EQ(0, differing);
  memory.SelectObject(old);
}

}  // namespace
