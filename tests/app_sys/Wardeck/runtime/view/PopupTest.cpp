// The pop-up display window: placement on the view's screen, size, the keys it keeps, and type 1
// shown with its own caption.
#include <cstdlib>

#include "ViewFixture.h"
#include "view/PopWndDlg.h"

namespace {

// A solid 24-bit bitmap file of w x h.
std::string SolidBmp(int w, int h, COLORREF colour) {
  // Rows in a bitmap file are padded to a multiple of four bytes: 5 pixels take 15 bytes and give
  // a stride of 16, while the 24 and 8 pixel widths used below need no padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string out = "BM";
  // Appends the low n bytes of v, lowest byte first, the byte order the format uses whatever the
  // host's own is.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // File size, reserved, offset of the pixels (14 bytes of file header and 40 of info header make
  // 54), then the info header's own size, width and height.
  for (std::uint32_t v : {54u + stride * h, 0u, 54u, 40u, std::uint32_t(w), std::uint32_t(h)}) put(v, 4);
  put(1, 2);
  put(24, 2);
  // No compression, the size of the pixel data, the resolution per metre both ways, and no
  // palette.
  for (std::uint32_t v : {0u, std::uint32_t(stride * h), 2835u, 2835u, 0u, 0u}) put(v, 4);
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      out.push_back(static_cast<char>(GetBValue(colour)));
      out.push_back(static_cast<char>(GetGValue(colour)));
      out.push_back(static_cast<char>(GetRValue(colour)));
    }
    out.append(stride - w * 3, '\0');
  }
  return out;
}

class PopupWindow : public ViewTest {
 protected:
  // The cast is unchecked, so this holds only for displays opened in a pop-up dialog, whose parent
  // is that dialog.
  CPopWndDlg* HostOf(CGWnd* wnd) { return static_cast<CPopWndDlg*>(wnd->GetParent()); }
  // A failed open is recorded without stopping the test, so callers assert the returned window
  // before using it.
  CGWnd* OpenOn(CWardeckView* view, const char* name) {
    EXPECT_EQ(view->OpenDisplay(name, 1, 0, nullptr, nullptr, nullptr), 1) << name;
    compat::PumpPendingMessages();
    return view->FindDisplayWnd(name, 1);
  }
};

TEST_F(PopupWindow, PlacedOnTheViewsScreenAndSizedAroundTheDisplay) {
  const int frameX = ::GetSystemMetrics(SM_CXDLGFRAME), frameY = ::GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  struct Case {
    const char* name;
    int screen;
    CRect rect;
    int type;
    // On screen 1 a left edge of 100 is taken as relative to the screen and lands at 1920 + 100 =
    // 2020, while 2000 already lies past the first screen and stays.
    int x;  // where the dialog lands
  } cases[] = {
      {"P100", 1, CRect(100, 50, 400, 250), 2, 2020},
      {"P2000", 1, CRect(2000, 50, 2300, 250), 2, 2000},
      {"S0", 0, CRect(100, 50, 400, 250), 2, 100},
      {"T1", 1, CRect(100, 50, 400, 250), 1, 2020},
  };
  for (const Case& c : cases) {
    DisplaySpec spec;
    spec.rect = c.rect;
    spec.type = c.type;
    WriteDisplay(std::string(c.name) + ".SVM", spec);
    services_.nextScreen = c.screen;
    CWardeckView* view = MakeView(false);
    CGWnd* wnd = OpenOn(view, c.name);
    ASSERT_NE(wnd, nullptr) << c.name;
    CPopWndDlg* host = HostOf(wnd);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsWindowVisible()) << c.name;
    EXPECT_EQ(host->IsCustomCaption(), c.type == 1 ? 1 : 0);
    CRect placed, client;
    host->GetWindowRect(&placed);
    wnd->GetClientRect(&client);
    EXPECT_EQ(placed.TopLeft(), CPoint(c.x, c.rect.top)) << c.name;
    // Both types share this outer size, so type 1's own caption must take the same room as the
    // system one.
    EXPECT_EQ(placed.Size(), CSize(c.rect.Width() + 2 * frameX, c.rect.Height() + 2 * frameY + caption)) << c.name;
    EXPECT_EQ(client.Size(), c.rect.Size()) << c.name;
    host->GetClientRect(&client);
    EXPECT_EQ(client.Size(), c.rect.Size()) << c.name;
    if (c.type == 2) {
      CString title;
      host->GetWindowText(title);
      EXPECT_EQ(std::string(title), c.name);
    }
    CloseViews();
  }
}

TEST_F(PopupWindow, EnterAndEscapeKeepItOpenDataSourceKeysGoToTheDisplay) {
  DisplaySpec spec;
  spec.rect = CRect(100, 50, 400, 250);
  spec.type = 2;
  WriteDisplay("P.SVM", spec);
  CWardeckView* view = MakeView(false);
  CGWnd* wnd = OpenOn(view, "P");
  ASSERT_NE(wnd, nullptr);
  CPopWndDlg* host = HostOf(wnd);
  // Hands the key straight to the dialog's filter, addressed to the display window inside it; TRUE
  // means the key goes no further.
  auto key = [&](WPARAM k) {
    MSG msg{};
    msg.hwnd = wnd->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = k;
    return host->PreTranslateMessage(&msg);
  };
  struct Case {
    WPARAM key;
    BOOL consumed;
  } cases[] = {{VK_RETURN, TRUE}, {VK_ESCAPE, TRUE}, {VK_INSERT, TRUE}, {VK_DELETE, TRUE}, {VK_F5, FALSE}};
  for (const Case& c : cases) {
    EXPECT_EQ(key(c.key), c.consumed) << c.key;
    // Lets a close that the key may have posted take effect before the window is checked.
    compat::PumpPendingMessages();
    EXPECT_TRUE(::IsWindow(host->GetSafeHwnd())) << c.key;
    EXPECT_EQ(view->GetDisplayWndCount(), 1) << c.key;
  }
  // Closing the dialog takes the display window down first; the view forgets it.
  host->SendMessage(WM_CLOSE);
  compat::PumpPendingMessages();
  EXPECT_EQ(view->GetDisplayWndCount(), 0);
}

TEST_F(PopupWindow, TypeOneShowsItsOwnCaption) {
  const COLORREF closeColour = RGB(220, 30, 30), stripColour = RGB(20, 60, 20);
  root_.WriteFile("bmp/close.bmp", SolidBmp(24, 24, closeColour));
  root_.WriteFile("bmp/strip.bmp", SolidBmp(8, 8, stripColour));
  // The ini and its bitmaps are in place before the view and its pop-up are made.
  WriteIni("[弹出窗口]\n标题栏=strip.bmp\n关闭平常=close.bmp\n");
  DisplaySpec spec;
  spec.rect = CRect(100, 50, 400, 250);
  spec.type = 1;
  WriteDisplay("标题.SVM", spec);
  CWardeckView* view = MakeView(false);
  CGWnd* wnd = OpenOn(view, "标题");
  ASSERT_NE(wnd, nullptr);
  CPopWndDlg* host = HostOf(wnd);
  ASSERT_TRUE(host->IsWindowVisible());
  compat::PumpPendingMessages();
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(host->GetSafeHwnd(), shot));
  if (const char* keep = std::getenv("WARDECK_TEST_PNG_DIR")) {
    compat::SaveWindowPng(host->GetSafeHwnd(), (std::string(keep) + "/popup-type1.png").c_str());
  }
  const int strip = CPopWndDlg::CustomCaptionHeight();
  ASSERT_EQ(shot.Width(), 300 + 2 * ::GetSystemMetrics(SM_CXDLGFRAME));
  // COLORREF keeps red in the low byte, captured pixels keep blue there: RGB(220, 30, 30) is
  // compared as 0xDC1E1E.
  auto bgr = [](COLORREF c) { return static_cast<std::uint32_t>(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16); };
  EXPECT_EQ(shot.GetPixel(10, 2), bgr(stripColour));
  // 12 is half the close bitmap's width, so the sample falls in the middle of the button.
  const int closeX = shot.Width() - ::GetSystemMetrics(SM_CXFRAME) - 12;
  EXPECT_EQ(shot.GetPixel(closeX, strip / 2), bgr(closeColour));
  // Neither bitmap contains white, so white pixels in the strip come from the caption's text.
  int white = 0;
  for (int y = 0; y < strip; ++y) {
    for (int x = 0; x < shot.Width(); ++x) white += shot.GetPixel(x, y) == 0xFFFFFF ? 1 : 0;
  }
  EXPECT_GT(white, 10);  // the title
  // Below the strip the display's client area begins.
  CRect client;
  wnd->GetWindowRect(&client);
  CRect window;
  host->GetWindowRect(&window);
  EXPECT_EQ(client.top - window.top, strip);
}

}  // namespace
