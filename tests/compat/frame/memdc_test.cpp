// CMemDC: drawing goes off screen with the target's coordinates and reaches the window only when
// the memory DC goes away.
#include "frame_test_support.h"
#include "memdc.h"

namespace {

using frametest::FrameTest;

class MemDcTest : public FrameTest {};

std::uint32_t PixelAt(HWND window, int x, int y) {
  compat::PixelSurface picture(0, 0);
  if (!compat::CaptureWindow(window, picture)) return 0xFFFFFFFFu;
  return picture.GetPixel(x, y);
}

TEST_F(MemDcTest, DrawingAppearsOnlyWhenTheMemoryDcEndsAndKeepsTheTargetsOrigin) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "memdc", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
  {
    CClientDC dc(&window);
    dc.FillSolidRect(CRect(0, 0, 200, 150), RGB(255, 255, 255));
  }
  const std::uint32_t red = compat::ColorRefToPixel(RGB(255, 0, 0));
  const std::uint32_t white = compat::ColorRefToPixel(RGB(255, 255, 255));
  {
    CClientDC dc(&window);
    dc.SetViewportOrg(-30, -40);  // as a scrolled view prepares it
    dc.SetBkColor(RGB(0, 0, 255));
    CRect area(30, 40, 130, 140);  // device (0, 0)-(100, 100)
    {
      CMemDC mem(&dc, &area);
      mem->FillSolidRect(CRect(50, 60, 60, 70), RGB(255, 0, 0));  // device (20, 20)-(30, 30)
      EXPECT_EQ(PixelAt(window.m_hWnd, 25, 25), white);  // still off screen
    }
    EXPECT_EQ(PixelAt(window.m_hWnd, 25, 25), red);
    // The rest of the area took the target's background colour; outside it nothing changed.
    EXPECT_EQ(PixelAt(window.m_hWnd, 90, 90), compat::ColorRefToPixel(RGB(0, 0, 255)));
    EXPECT_EQ(PixelAt(window.m_hWnd, 150, 120), white);
  }
  window.DestroyWindow();
}

}  // namespace
