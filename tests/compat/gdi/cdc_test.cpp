#include "gdi_test_support.h"

#include <thread>

namespace {

using CdcTest = SurfaceTest;

TEST_F(CdcTest, ObjectsSelectAndComeBackThroughTheClassWrappers) {
  CDC* cdc = CDC::FromHandle(dc);
  ASSERT_NE(cdc, nullptr);
  EXPECT_EQ(CDC::FromHandle(dc), cdc) << "one temporary wrapper per handle";
  {
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush blue(RGB(0, 0, 255));
    CPen* oldPen = cdc->SelectObject(&red);
    CBrush* oldBrush = cdc->SelectObject(&blue);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
    cdc->Rectangle(CRect(0, 0, 10, 10));
    EXPECT_EQ(Px(0, 0), 0xFF0000u);
    EXPECT_EQ(Px(5, 5), 0x0000FFu);
    EXPECT_EQ(cdc->GetCurrentPen()->m_hObject, red.m_hObject);
    cdc->SelectObject(oldPen);
    cdc->SelectObject(oldBrush);
  }
  CDC::DeleteTempMap();
}

TEST_F(CdcTest, ATemporaryWrapperFollowsTheKindOfItsHandle) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  CGdiObject* wrapper = CGdiObject::FromHandle(brush);
  ASSERT_NE(dynamic_cast<CBrush*>(wrapper), nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(brush), wrapper) << "one wrapper while the brush lives";
  ASSERT_TRUE(DeleteObject(brush));
  // The handle value may come back for a pen: the brush's wrapper is not handed out for it.
  CGdiObject* after = CGdiObject::FromHandle(brush);
  EXPECT_EQ(dynamic_cast<CBrush*>(after), nullptr);
  EXPECT_EQ(after->m_hObject, static_cast<HGDIOBJ>(brush));
  CDC::DeleteTempMap();
}

// A DC just used on this thread and then deleted, here or on another thread, is no longer found.
TEST_F(CdcTest, ADeletedDcIsNotFoundAgainOnAnyThread) {
  for (const bool elsewhere : {false, true}) {
    HDC other = CreateCompatibleDC(dc);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SetBkMode(other, TRANSPARENT), OPAQUE);
    EXPECT_EQ(GetBkMode(other), TRANSPARENT);
    if (elsewhere) {
      std::thread([other] { EXPECT_TRUE(DeleteDC(other)); }).join();
    } else {
      EXPECT_TRUE(DeleteDC(other));
    }
    EXPECT_EQ(SetBkMode(other, OPAQUE), 0) << "deleted " << (elsewhere ? "on another thread" : "here");
    EXPECT_EQ(GetBkMode(other), 0);
    EXPECT_NE(GetBkMode(dc), 0) << "the DC still alive is found";
  }
}

// A window DC released through CWnd::ReleaseDC leaves its wrapper without a handle until idle
// time; the next DC can have the same handle value, and its wrapper must draw into it (and a
// wrapper whose object was deleted through it likewise takes the object now behind the value).
TEST_F(CdcTest, AReleasedWrapperTakesTheNextHandleOfTheSameValue) {
  CDC* first = CDC::FromHandle(dc);
  ASSERT_NE(first, nullptr);
  first->ReleaseOutputDC();
  first->ReleaseAttribDC();
  CDC* again = CDC::FromHandle(dc);
  ASSERT_EQ(again->m_hDC, dc);
  CPen red(PS_SOLID, 2, RGB(255, 0, 0));
  CPen* old = again->SelectObject(&red);
  again->MoveTo(2, 5);
  again->LineTo(20, 5);
  again->SelectObject(old);
  EXPECT_EQ(Px(10, 5), 0xFF0000u);

  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  CGdiObject* wrapper = CGdiObject::FromHandle(pen);
  wrapper->m_hObject = nullptr;  // as a DeleteObject through the wrapper leaves it
  EXPECT_EQ(CGdiObject::FromHandle(pen)->m_hObject, static_cast<HGDIOBJ>(pen));
  DeleteObject(pen);
  CDC::DeleteTempMap();
}

TEST_F(CdcTest, FillSolidRectAndDraw3dRect) {
  CDC* cdc = CDC::FromHandle(dc);
  cdc->FillSolidRect(CRect(2, 2, 12, 12), RGB(0, 255, 0));
  EXPECT_EQ(Px(2, 2), 0x00FF00u);
  EXPECT_EQ(Px(11, 11), 0x00FF00u);
  EXPECT_EQ(Px(12, 12), kBackground);
  cdc->Draw3dRect(CRect(20, 20, 30, 30), RGB(255, 255, 255), RGB(0, 0, 0));
  EXPECT_EQ(Px(20, 20), 0xFFFFFFu);
  EXPECT_EQ(Px(29, 29), 0u);
  EXPECT_EQ(Px(29, 20), 0u) << "the top-right corner belongs to the bottom-right colour";
  EXPECT_EQ(Px(25, 25), kBackground);
  CDC::DeleteTempMap();
}

TEST_F(CdcTest, CompatibleDcWithABitmapAndTextExtent) {
  CDC* window = CDC::FromHandle(dc);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(window));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(window, 20, 10));
  CBitmap* old = memory.SelectObject(&bitmap);
  memory.FillSolidRect(0, 0, 20, 10, RGB(255, 255, 0));
  window->BitBlt(5, 5, 20, 10, &memory, 0, 0, SRCCOPY);
  EXPECT_EQ(Px(5, 5), 0xFFFF00u);
  EXPECT_EQ(Px(24, 14), 0xFFFF00u);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, "宋体"));
  CFont* oldFont = memory.SelectObject(&font);
  CSize one = memory.GetTextExtent("电");
  CSize three = memory.GetTextExtent(CString("电力站"));
  EXPECT_GT(one.cx, 0);
  EXPECT_GT(three.cx, 2 * one.cx);
  EXPECT_FALSE(memory.IsPrinting());
  memory.SelectObject(oldFont);
  memory.SelectObject(old);
  CDC::DeleteTempMap();
}

TEST_F(CdcTest, PrinterDcIsPrinting) {
  HDC printer = compat::CreatePrinterDC(50, 50, 2);
  CDC cdc;
  cdc.Attach(printer);
  EXPECT_TRUE(cdc.IsPrinting());
  EXPECT_EQ(cdc.GetDeviceCaps(NUMCOLORS), 2);
  cdc.Detach();
  DeleteDC(printer);
}

TEST_F(CdcTest, ScreenDcHasTheConfiguredSize) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1080);
  compat::PixelSurface custom(800, 600, 0);
  compat::SetScreenSurface(&custom);
  HDC other = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(other, HORZRES), 800);
  SetPixel(other, 1, 1, RGB(255, 0, 0));
  EXPECT_EQ(custom.GetPixel(1, 1), 0xFF0000u);
  DeleteDC(other);
  compat::SetScreenSurface(nullptr);
  ReleaseDC(nullptr, screen);
}

// A screen DC taken to measure text costs no pixels; the screen is made when one draws.
TEST_F(CdcTest, ScreenDcMakesTheScreenOnlyWhenItDraws) {
  compat::SetScreenSize(640, 400);  // a size no earlier use made
  const size_t before = compat::PixelBytesInUse();
  HDC screen = GetDC(nullptr);
  SIZE extent{};
  EXPECT_TRUE(GetTextExtentPoint32(screen, "measure", 7, &extent));
  EXPECT_GT(extent.cx, 0);
  EXPECT_EQ(compat::PixelBytesInUse(), before);
  SetPixel(screen, 1, 1, RGB(255, 0, 0));
  EXPECT_EQ(compat::ScreenSurface()->Width(), 640);
  EXPECT_EQ(compat::ScreenSurface()->GetPixel(1, 1), 0xFF0000u);
  ReleaseDC(nullptr, screen);
  compat::SetScreenSize(1920, 1080);
}

}  // namespace
