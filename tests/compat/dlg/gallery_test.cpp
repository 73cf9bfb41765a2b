// A dialog with every control normal, focused, pressed, checked and disabled, saved as PNG for
// people to look at, and checked at computed points.
#include <algorithm>
#include <cstdlib>

#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "dlg_test_support.h"
#include "res/resource.h"

namespace dlgtest {
namespace {

class GalleryTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog_.Create(IDD_GALLERY, Owner()));
    HWND d = dialog_.m_hWnd;
    CheckDlgButton(d, IDC_G_CHECK, BST_CHECKED);
    CheckDlgButton(d, IDC_G_CHECK_GREY, BST_CHECKED);
    CheckDlgButton(d, IDC_G_RADIO, BST_CHECKED);
    SetDlgItemText(d, IDC_G_EDIT, "编辑框文字");
    SetDlgItemText(d, IDC_G_EDIT_GREY, "禁用的编辑框");
    for (const char* item : {"第一项", "第二项", "第三项", "第四项"})
      SendDlgItemMessage(d, IDC_G_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessage(d, IDC_G_LIST, LB_SETCURSEL, 1, 0);
    for (const char* item : {"甲", "乙"})
      SendDlgItemMessage(d, IDC_G_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessage(d, IDC_G_COMBO, CB_SETCURSEL, 0, 0);
    HWND bar = GetDlgItem(d, IDC_G_SCROLL);
    SendMessage(bar, SBM_SETRANGE, 0, 100);
    SendMessage(bar, SBM_SETPOS, 75, TRUE);
    dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_G_PUSH));  // focused
    SendDlgItemMessage(d, IDCANCEL, BM_SETSTATE, TRUE, 0);  // pressed
    Pump(d);
    dialog_.UpdateWindow();
    ASSERT_TRUE(compat::CaptureWindow(d, shot_));
    // For people to look at: beside the test programs.
    std::string path = compat::ProgramFolder() + "/dialog_gallery.png";
    EXPECT_TRUE(compat::SaveWindowPng(d, path.c_str()));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    DialogTest::TearDown();
  }
  // A control's rectangle in the captured window's pixels.
  RECT Place(int id) {
    RECT r{}, w{};
    GetWindowRect(GetDlgItem(dialog_.m_hWnd, id), &r);
    GetWindowRect(dialog_.m_hWnd, &w);
    OffsetRect(&r, -w.left, -w.top);
    return r;
  }
  int Count(const RECT& r, bool (*match)(std::uint32_t)) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += match(shot_.GetPixel(x, y)) ? 1 : 0;
    return n;
  }
  CDialog dialog_;
  compat::PixelSurface shot_{1, 1};
};

std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
bool Dark(std::uint32_t p) { return ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90; }
bool Black(std::uint32_t p) { return p == 0; }
std::uint32_t g_grey = 0;
bool GreyText(std::uint32_t p) { return p == g_grey; }

TEST_F(GalleryTest, CheckedBoxShowsItsTick) {
  RECT on = Place(IDC_G_CHECK), off = Place(IDC_G_CHECK_OFF);
  // The box is the square at the left of the control.
  RECT onBox{on.left + 2, on.top + 1, on.left + 12, on.bottom - 1};
  RECT offBox{off.left + 2, off.top + 1, off.left + 12, off.bottom - 1};
  EXPECT_GT(Count(onBox, Dark), Count(offBox, Dark) + 5);
}

TEST_F(GalleryTest, DefaultFrameFollowsTheFocusedPushButton) {
  // The focused push button carries the default frame; the dialog's default gets it back when the
  // focus leaves the push buttons.
  auto framed = [this](int id) {
    RECT r = Place(id);
    auto deep = [](std::uint32_t p) { return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80; };
    return deep(shot_.GetPixel(r.left, (r.top + r.bottom) / 2)) && deep(shot_.GetPixel(r.left + 2, r.top));
  };
  EXPECT_TRUE(framed(IDC_G_PUSH));
  EXPECT_FALSE(framed(IDOK));
  EXPECT_FALSE(framed(IDC_G_GREY));
  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_G_EDIT));
  Pump(dialog_.m_hWnd);
  dialog_.UpdateWindow();
  ASSERT_TRUE(compat::CaptureWindow(dialog_.m_hWnd, shot_));
  EXPECT_TRUE(framed(IDOK));
  EXPECT_FALSE(framed(IDC_G_PUSH));
}

TEST_F(GalleryTest, DisabledTextIsGrey) {
  g_grey = Rgb(GetSysColor(COLOR_GRAYTEXT));
  RECT grey = Place(IDC_G_GREY), normal = Place(IDC_G_PUSH);
  InflateRect(&grey, -3, -3);
  InflateRect(&normal, -4, -4);
  EXPECT_GT(Count(grey, GreyText), 10);
  EXPECT_EQ(Count(grey, Black), 0);
  EXPECT_GT(Count(normal, Black), 10);
  RECT greyCheck = Place(IDC_G_CHECK_GREY);
  greyCheck.left += 16;  // its caption
  EXPECT_GT(Count(greyCheck, GreyText), 5);
  EXPECT_EQ(Count(greyCheck, Black), 0);
}

TEST_F(GalleryTest, FocusedButtonShowsTheFocusRectangle) {
  // A dotted line inside the focused button: dark and light pixels alternate along it.
  auto changes = [this](const RECT& r, int inset) {
    int y = r.top + inset, n = 0;
    for (int x = r.left + inset; x + 1 < r.right - inset; ++x)
      n += Dark(shot_.GetPixel(x, y)) != Dark(shot_.GetPixel(x + 1, y)) ? 1 : 0;
    return n;
  };
  RECT focused = Place(IDC_G_PUSH), other = Place(IDC_G_GREY);
  int best = 0, otherBest = 0;
  for (int inset = 2; inset <= 5; ++inset) {
    best = std::max(best, changes(focused, inset));
    otherBest = std::max(otherBest, changes(other, inset));
  }
  EXPECT_GT(best, 20);
  EXPECT_LT(otherBest, 5);
}

TEST_F(GalleryTest, ScrollThumbSitsAtItsPosition) {
  RECT bar = Place(IDC_G_SCROLL);
  int height = bar.bottom - bar.top, y = (bar.top + bar.bottom) / 2;
  int trackLeft = bar.left + height, trackRight = bar.right - height;
  std::uint32_t face = Rgb(GetSysColor(COLOR_3DFACE));
  // The thumb: the longest run of face-coloured pixels along the middle of the track.
  int bestStart = 0, bestLength = 0;
  for (int x = trackLeft; x < trackRight;) {
    int start = x;
    while (x < trackRight && shot_.GetPixel(x, y) == face) ++x;
    if (x - start > bestLength) {
      bestLength = x - start;
      bestStart = start;
    }
    if (x == start) ++x;
  }
  ASSERT_GT(bestLength, 3);
  double center = bestStart + bestLength / 2.0;
  double expected = trackLeft + bestLength / 2.0 + (trackRight - trackLeft - bestLength) * 0.75;
  EXPECT_NEAR(center, expected, 4.0);
}

}  // namespace
}  // namespace dlgtest

namespace dlgtest {
namespace {

TEST_F(GalleryTest, PressedButtonLooksSunken) {
  // Pressed: the shadow runs along the top-left edge, where a raised button shows its light.
  RECT pressed = Place(IDCANCEL), raised = Place(IDC_G_GREY);
  auto light = [this](const RECT& r) {
    std::uint32_t p = shot_.GetPixel(r.left, r.top + 3);
    return ((p >> 16) & 0xFF) >= 0xC0;
  };
  EXPECT_TRUE(light(raised));
  EXPECT_FALSE(light(pressed));
}

}  // namespace
}  // namespace dlgtest
