// Copying a window's client area into a bitmap, clipped to the client area.
#include <gtest/gtest.h>

#include <memory>

#include "afxgdi.h"
#include "afxwin.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/GraphUtil.h"

namespace {

// Copies parts of a window's client area into bitmaps and checks their size and colours. SetUp
// makes a 200 x 100 popup that is white with a red strip from x = 150, and the tests ask
// GetClientDDB for rectangles that cross or miss its edges. Width and height go in as the wish and
// come back as the clipped size; a bitmap that is returned belongs to the caller.
class ClientCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindow(AfxRegisterWndClass(0), "copy", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(window_, nullptr);
    HDC dc = GetDC(window_);
    RECT all{0, 0, 200, 100};
    RECT right{150, 0, 200, 100};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // White goes first over the whole area; in the other order it would cover the red strip.
    FillRect(dc, &all, white);
    FillRect(dc, &right, red);
    DeleteObject(white);
    DeleteObject(red);
    ReleaseDC(window_, dc);
  }
  void TearDown() override {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }
  HWND window_ = nullptr;
};

TEST_F(ClientCopyTest, ARectangleBeyondTheClientAreaIsClipped) {
  int cx = 100;
  int cy = 500;
  CBitmap* bitmap = nullptr;
  CPalette sentinel;
  CPalette* palette = &sentinel;
  // Clipping leaves 200 - 140 = 60 columns and 100 - 20 = 80 rows. The palette pointer starts
  // non-null, so finding null afterwards proves that the call wrote it.
  ASSERT_EQ(GetClientDDB(CWnd::FromHandle(window_), 140, 20, cx, cy, &bitmap, &palette), 1);
  std::unique_ptr<CBitmap> owned(bitmap);
  EXPECT_EQ(palette, nullptr);  // the device has no palette
  EXPECT_EQ(cx, 60);
  EXPECT_EQ(cy, 80);
  ASSERT_NE(bitmap, nullptr);
  BITMAP description{};
  ASSERT_NE(bitmap->GetBitmap(&description), 0);
  EXPECT_EQ(description.bmWidth, 60);
  EXPECT_EQ(description.bmHeight, 80);

  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CBitmap* previous = memory.SelectObject(bitmap);
  EXPECT_EQ(memory.GetPixel(5, 5), RGB(255, 255, 255));
  // Bitmap x 15 is window x 155, inside the red strip; x 5 is 145, still white.
  EXPECT_EQ(memory.GetPixel(15, 5), RGB(255, 0, 0));
  memory.SelectObject(previous);
}

TEST_F(ClientCopyTest, AnOriginOutsideTheClientAreaMakesNothing) {
  int cx = 10;
  int cy = 10;
  CBitmap* bitmap = nullptr;
  CPalette* palette = nullptr;
  // Columns run from 0 to 199 and rows from 0 to 99, so 200 and 100 are the first values outside.
  EXPECT_EQ(GetClientDDB(CWnd::FromHandle(window_), 200, 0, cx, cy, &bitmap, &palette), 0);
  EXPECT_EQ(GetClientDDB(CWnd::FromHandle(window_), 0, 100, cx, cy, &bitmap, &palette), 0);
  EXPECT_EQ(GetClientDDB(nullptr, 0, 0, cx, cy, &bitmap, &palette), 0);
  EXPECT_EQ(bitmap, nullptr);
}

}  // namespace
