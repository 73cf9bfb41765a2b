// The picture display object: file name and kind, aspect lock, binding of animated pictures,
// data blocks, copies, the animation window over a view, and printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempRoot.h"
#include "afxwin.h"
#include "compat/wnd/input_driver.h"
#include "gif_test_builder.h"
#include "graph/ClassVersion.h"
#include "graph/GifBaseWnd.h"
#include "graph/Global.h"
#include "graph/ImageObj.h"
#include "graph/PrintColor.h"
#include "graph/RunPath.h"
#include "graph/TransDriver.h"

namespace {

// A BMP of 24 bits, all of one colour (0xRRGGBB).
std::string FlatBmp(int width, int height, std::uint32_t rgb) {
  // Rounds a row up to a multiple of four bytes: width 4 gives (96 + 31) / 32 = 3 words, or 12
  // bytes, with no padding, while width 2 would give 8 bytes for 6 of pixels.
  const int rowBytes = ((width * 24 + 31) / 32) * 4;
  std::string bmp = "BM";
  // Low byte first, which turns a 0xRRGGBB colour into the blue, green, red bytes that a BMP
  // stores.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  put(static_cast<std::uint32_t>(54 + rowBytes * height), 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<std::uint32_t>(width), 4);
  put(static_cast<std::uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  // BMP files with a positive height store the bottom row first; with a single colour the order
  // makes no difference.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) put(rgb, 3);
    for (int pad = width * 3; pad < rowBytes; ++pad) bmp.push_back('\0');
  }
  return bmp;
}

// A single full-size image with every pixel at index 0, so any point of the first frame is
// 0x00FF00. The view test below relies on that colour.
std::string Animated32() {
  gif_test::GifBuilder gif(32, 32, {0x00FF00, 0x000000});
  gif_test::GifBuilder::Image box;
  box.width = 32;
  box.height = 32;
  gif.GraphicControl(1, false, 0, 5).ImageFromPixels(box, gif_test::Bytes(32 * 32, 0)).Trailer();
  return gif.Text();
}

// Sets up the three kinds of file the tests need: a 200 x 100 picture whose 2:1 ratio the aspect
// checks count on, a BMP whose name has no extension, and a GIF that is played in a window.
class ImageObjTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunPath(m_root.Path().c_str());
    m_root.WriteFile("bmp/wide.bmp", FlatBmp(200, 100, 0x336699));
    m_root.WriteFile("bmp/still", FlatBmp(4, 2, 0x336699));
    m_root.WriteFile("bmp/spin.gif", Animated32());
  }
  TempRoot m_root;
};

CFRect Box(double width, double height) { return CFRect(0, 0, width, height); }

}  // namespace

TEST_F(ImageObjTest, FileNameIsKeptAt39BytesAndTheKindComesFromIt) {
  CImageObj image(Box(10, 10));
  EXPECT_EQ(image.GetObjectShape(), SHAPE_IMAGE);
  EXPECT_EQ(image.CanRotate(), 0);
  // The name is 40 digits and an extension, so the cut at 39 bytes falls inside the digits and the
  // stored name has no dot left.
  const std::string name45 = "0123456789012345678901234567890123456789.bmp";
  image.SetImageFile(name45.c_str());
  EXPECT_EQ(std::string(image.GetImageFile()), name45.substr(0, 39));
  image.SetImageFile("still");  // no dot: read as a BMP
  EXPECT_TRUE(image.GetPicture().IsValid());
  EXPECT_EQ(image.GetPicture().GetType(), CxImage::FormatBmp);
  // As a path this leads back to the file just loaded, so the folder part is what gets the name
  // refused, and the picture held before is dropped.
  image.SetImageFile("..\\bmp\\still");
  EXPECT_FALSE(image.GetPicture().IsValid()) << "only bare names of the bmp folder";
}

TEST_F(ImageObjTest, AspectLockTable) {
  struct Case {
    double width, height, expectedWidth, expectedHeight;
  };
  // wide.bmp is twice as wide as high: 100 x 100 loses half its height, 300 x 100 loses a third of
  // its width, and 200 x 100 already fits.
  const std::vector<Case> cases = {{100, 100, 100, 50}, {300, 100, 200, 100}, {200, 100, 200, 100}};
  for (const Case& c : cases) {
    CImageObj image(Box(c.width, c.height));
    image.SetImageFile("wide.bmp");
    // With the lock off the box must still have the size it was built with, so loading the picture
    // has not reshaped it.
    image.SetLockWH(0);
    EXPECT_DOUBLE_EQ(image.GetObjectRect().Width(), c.width) << "unlocked boxes keep their shape";
    // Turning the lock on reshapes the box at once, without waiting for a size change or a draw.
    EXPECT_EQ(image.SetLockWH(1), 0);
    EXPECT_DOUBLE_EQ(image.GetObjectRect().Width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(image.GetObjectRect().Height(), c.expectedHeight) << c.width << "x" << c.height;
  }
}

// SetLock guards the object as a whole and is separate from SetLockWH, which ties width to height.
// A refused change returns a zero size, which is how a caller can tell that nothing happened.
TEST_F(ImageObjTest, LockedObjectRefusesToChangeSize) {
  CImageObj image(Box(100, 50));
  image.SetImageFile("wide.bmp");
  image.SetLock(1);
  const CFSize refused = image.ChangeSize(CFSize(300, 300));
  EXPECT_DOUBLE_EQ(refused.cx, 0);
  EXPECT_DOUBLE_EQ(refused.cy, 0);
  EXPECT_DOUBLE_EQ(image.GetObjectRect().Width(), 100);
  image.SetLock(0);
  // The argument is added to the size: 100 x 50 becomes 100 x 150, the 2:1 lock cuts that back to
  // 100 x 50, and the corrected size is what comes back.
  const CFSize changed = image.ChangeSize(CFSize(0, 100));  // taller: the aspect lock narrows it back
  EXPECT_DOUBLE_EQ(changed.cx, 100);
  EXPECT_DOUBLE_EQ(changed.cy, 50);
  image.InitImagerect();
  EXPECT_DOUBLE_EQ(image.GetObjectRect().Width(), 200) << "sized to the BMP file";
  EXPECT_DOUBLE_EQ(image.GetObjectRect().Height(), 100);
}

TEST_F(ImageObjTest, OnlyAnimatedPicturesTakeADeviceBinding) {
  CImageObj still(Box(10, 10));
  still.SetImageFile("wide.bmp");
  char code[] = "DEV-01";
  // On a still picture the setters are ignored, so the getters go on giving null and 0 rather than
  // an empty string.
  still.SetGifDevCode(code);
  still.SetGifDevType(-3);
  EXPECT_EQ(still.GetGifYxCode(), nullptr);
  EXPECT_EQ(still.GetGifDevCode(), nullptr);
  EXPECT_EQ(still.GetGifDevType(), 0);
  EXPECT_EQ(still.GetHandleCount(), 4u);
  EXPECT_EQ(still.IsGif(), 0);

  CImageObj animated(Box(10, 10));
  animated.SetImageFile("spin.gif");
  EXPECT_EQ(animated.IsGif(), 1);
  // The kind of picture also decides the handles: a still one has four, an animated one none, as
  // it is shown at its own pixel size.
  EXPECT_EQ(animated.GetHandleCount(), 0u);
  // 27 bytes long; the field keeps the first 23, up to "POINT-0123456789-ABCDEF", and its
  // terminator.
  char point[] = "POINT-0123456789-ABCDEFGHIJ";  // longer than the field
  animated.SetGifDevCode(code);
  animated.SetGifYxCode(point);
  animated.SetGifDevType(-3);
  EXPECT_STREQ(animated.GetGifDevCode(), "DEV-01");
  EXPECT_EQ(std::string(animated.GetGifYxCode()), std::string(point).substr(0, 23));
  EXPECT_EQ(animated.GetGifDevType(), -3);
  EXPECT_EQ(animated.GetImageInfo().nDevType, -3) << "sign-extended";
}

TEST_F(ImageObjTest, DataBlockCarriesTheRecordWithoutLoading) {
  CImageObj image(Box(100, 50));
  image.SetImageFile("wide.bmp");
  image.SetMaskColor(RGB(1, 2, 3));
  image.SetLockWH(0);
  // The 16 spare bytes past the object's length hold a filler, so the block does not end where the
  // data does.
  std::vector<char> block(static_cast<size_t>(image.GetObjLength()) + 16, '\x5A');
  char* data = block.data();
  ASSERT_EQ(image.GetObjectData(&data), 1);
  EXPECT_EQ(data, block.data()) << "the caller's pointer is not moved";

  CImageObj copy;
  // SetObjectData is given no buffer size and reports through `used` how much it read. That must
  // equal GetObjLength, or a caller stepping through several objects in one block would lose its
  // place.
  int used = 0;
  ASSERT_EQ(copy.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, image.GetObjLength());
  EXPECT_EQ(std::string(copy.GetImageFile()), "wide.bmp");
  EXPECT_EQ(copy.GetMaskColor(), RGB(1, 2, 3));
  EXPECT_EQ(copy.IsLockWH(), 0);
  EXPECT_FALSE(copy.GetPicture().IsValid()) << "a data block restores the name without loading";
}

TEST_F(ImageObjTest, FileRoundTripRestoresTheRecordAndLoadsThePicture) {
  CImageObj image(Box(100, 50));
  image.SetImageFile("wide.bmp");
  image.SetMaskColor(RGB(9, 8, 7));
  CImageObj animated(Box(10, 10));
  animated.SetImageFile("spin.gif");
  char device[] = "DEV-7";
  animated.SetGifDevCode(device);
  animated.SetGifDevType(12);
  // Closes the file on each way out, also when an assertion returns early.
  struct Closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, Closer> file(std::tmpfile());
  ASSERT_NE(file, nullptr);
  // The version info goes in front of the objects and has to be read back first, in the same
  // order. The last argument chooses the direction: 1 writes and 0 reads.
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  ASSERT_EQ(image.RWPicFile(file.get(), 1), 1);
  ASSERT_EQ(animated.RWPicFile(file.get(), 1), 1);
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  CImageObj readImage;
  CImageObj readAnimated;
  ASSERT_EQ(readImage.RWPicFile(file.get(), 0), 1);
  ASSERT_EQ(readAnimated.RWPicFile(file.get(), 0), 1);
  // Freed only after both objects have been read, as the version info belongs to the file being
  // read.
  FreeClassVersionInfo();
  // Compares the raw bytes, so what follows the terminators in the text fields has to survive the
  // round trip as well.
  EXPECT_EQ(std::memcmp(&readImage.GetImageInfo(), &image.GetImageInfo(), sizeof(STRUCT_IMAGEINFO)), 0);
  EXPECT_EQ(readImage.GetObjectRect(), image.GetObjectRect());
  EXPECT_TRUE(readImage.GetPicture().IsValid()) << "reading loads the picture";
  EXPECT_STREQ(readAnimated.GetGifDevCode(), "DEV-7");
  EXPECT_EQ(readAnimated.GetGifDevType(), 12);
}

TEST_F(ImageObjTest, CopiesAndClonesHoldTheirOwnPicture) {
  auto original = std::make_unique<CImageObj>(Box(100, 50));
  original->SetImageFile("wide.bmp");
  CImageObj copy(*original);
  // Clone hands over a new object that the caller must delete. The cast below checks that it is a
  // full CImageObj and not just its base.
  std::unique_ptr<CBaseObj> clone(original->Clone());
  ASSERT_NE(clone, nullptr);
  original.reset();
  EXPECT_TRUE(copy.GetPicture().IsValid());
  auto* cloned = dynamic_cast<CImageObj*>(clone.get());
  ASSERT_NE(cloned, nullptr);
  EXPECT_TRUE(cloned->GetPicture().IsValid());
  EXPECT_EQ(std::string(cloned->GetImageFile()), "wide.bmp");
}

// A view that counts the left presses it gets.
class PressCountingView : public CWnd {
 public:
  int presses = 0;

 protected:
  // The press is counted and then still passed on, so the window keeps its normal handling.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN) ++presses;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Adds a visible window, a mapping attached to it and a device context, so that Draw can run as it
// does on screen. The picture files of the base fixture must be in place first, hence the call to
// its SetUp.
class ImageObjViewTest : public ImageObjTest {
 protected:
  void SetUp() override {
    ImageObjTest::SetUp();
    ASSERT_TRUE(m_view.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr));
    ASSERT_EQ(m_driver.AttachWnd(m_view.m_hWnd), 1);
    m_dc.Attach(::GetDC(m_view.m_hWnd));
  }
  // The DC goes back while its window still exists, and Detach takes it out of m_dc so that the
  // CDC destructor does not delete it a second time.
  void TearDown() override {
    ::ReleaseDC(m_view.m_hWnd, m_dc.Detach());
    m_view.DestroyWindow();
  }
  PressCountingView m_view;
  CTransDriver m_driver;
  CDC m_dc;
};

TEST_F(ImageObjViewTest, AnimatedPictureGetsOneWindowAtItsPixelSize) {
  // Marks this mapping as the one whose view may hold the animation window; the miniature in the
  // next test is left without the mark.
  m_driver.SetHostsObjectWindows(true);
  // A 10 x 10 box around a 32 x 32 picture shows which of the two sizes the window takes.
  const CFRect stored(100, 100, 110, 110);
  CImageObj image(stored);
  image.SetImageFile("spin.gif");
  image.Draw(&m_dc, &m_driver);
  CGifBaseWnd* window = image.GetGifCtrl();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(::IsChild(m_view.m_hWnd, window->m_hWnd));
  CFRect box = stored;
  m_driver.MapToClient(&box);
  CRect placed;
  window->GetWindowRect(&placed);
  // GetWindowRect gives screen coordinates, while the mapped box is in client coordinates of the
  // view.
  m_view.ScreenToClient(&placed);
  EXPECT_EQ(placed, CRect(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.left) + 32,
                          static_cast<int>(box.top) + 32))
      << "the picture's own pixel size from the box's top-left corner";
  EXPECT_EQ(image.GetObjectRect(), stored) << "drawing never writes the box back";
  // The window lets the mouse through: a press on it reaches the view.
  CPoint middle = placed.CenterPoint();
  // The click is given in screen coordinates, so the point has to be turned back first.
  m_view.ClientToScreen(&middle);
  compat::input::Click(middle);
  // The press is counted only when its message is dispatched, so the queue is emptied before the
  // count is read.
  compat::PumpPendingMessages();
  EXPECT_EQ(m_view.presses, 1);

  image.Draw(&m_dc, &m_driver);
  EXPECT_EQ(image.GetGifCtrl(), window) << "drawn twice at the same place";
  // The brush colour of the object serves as the background of the animation, and the next Draw
  // passes it on.
  image.GetBrushStyle().m_color = RGB(0, 0, 255);
  image.Draw(&m_dc, &m_driver);
  EXPECT_EQ(image.GetGifCtrl(), window);
  EXPECT_EQ(window->GetBkColor(), RGB(0, 0, 255)) << "restarted with the new background";
  image.SetGifRun(0);
  EXPECT_EQ(window->GetRunFlag(), 0);

  // Saved because `window` may point to a deleted object once the moved box gets its new window.
  const HWND firstHandle = window->m_hWnd;
  image.MoveObject(CFSize(20, 0));
  image.Draw(&m_dc, &m_driver);
  ASSERT_NE(image.GetGifCtrl(), nullptr);
  EXPECT_FALSE(::IsWindow(firstHandle)) << "a moved box gets a new window";

  // The argument does not mean "show": after SetGifVisible(1) the object holds no animation
  // window.
  image.SetGifVisible(1);
  EXPECT_EQ(image.GetGifCtrl(), nullptr);
}

// Zooming the hosting view, and drawing into a second view at another scale (a miniature), leave
// the stored box as it was; the second view shows the first frame in the box and never takes or
// moves the window, which stays where the hosting view put it.
TEST_F(ImageObjViewTest, DrawingAtAnyScaleOrInAnotherViewKeepsTheBoxAndTheWindow) {
  m_driver.SetHostsObjectWindows(true);
  const CFRect stored(100, 100, 140, 140);
  CImageObj image(stored);
  image.SetImageFile("spin.gif");
  image.Draw(&m_dc, &m_driver);
  ASSERT_NE(image.GetGifCtrl(), nullptr);
  const HWND played = image.GetGifCtrl()->m_hWnd;
  CRect placed;
  ::GetWindowRect(played, &placed);

  CWnd mini;
  ASSERT_TRUE(mini.CreateEx(0, AfxRegisterWndClass(0), "mini", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  // This mapping is never told to host windows, so Draw has to paint the frame into the DC
  // instead.
  CTransDriver miniature;
  ASSERT_EQ(miniature.AttachWnd(mini.m_hWnd), 1);
  miniature.SetPage(nullptr);
  // (120, 120) is the centre of the stored box, which keeps the box in sight in the small window
  // at half scale.
  miniature.SetPara(CFPoint(120, 120), 0.5);
  CDC miniDC;
  miniDC.Attach(::GetDC(mini.m_hWnd));
  // Starts from black, so green at the centre must come from Draw and black at (5, 5) shows that
  // it stayed inside the box.
  miniDC.FillSolidRect(0, 0, 200, 200, RGB(0, 0, 0));
  image.Draw(&miniDC, &miniature);
  CFRect inMini = stored;
  miniature.MapToClient(&inMini);
  compat::PixelSurface* surface = compat::SurfaceOfDC(miniDC.m_hDC);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetPixel(static_cast<int>(inMini.CenterPoint().x), static_cast<int>(inMini.CenterPoint().y)),
            0x00FF00u)
      << "the first frame (all of the GIF's first colour) fills the box";
  EXPECT_EQ(surface->GetPixel(5, 5), 0u) << "and nothing outside it";
  ::ReleaseDC(mini.m_hWnd, miniDC.Detach());

  CTransDriver zoomed(&m_driver);
  EXPECT_FALSE(zoomed.HostsObjectWindows()) << "a mapping made from another does not host windows";
  // Goes well below and above the normal scale and then back to 1. A Draw that stored a rounded or
  // enlarged box would leave a trace that the checks below find.
  m_driver.SetScale(0.25);
  image.Draw(&m_dc, &m_driver);
  m_driver.SetScale(4);
  image.Draw(&m_dc, &m_driver);
  m_driver.SetScale(1);
  image.Draw(&m_dc, &m_driver);

  EXPECT_EQ(image.GetObjectRect(), stored);
  // The control is fetched again rather than kept from before, because the draws in between may
  // have replaced it.
  ASSERT_NE(image.GetGifCtrl(), nullptr);
  EXPECT_TRUE(::IsChild(m_view.m_hWnd, image.GetGifCtrl()->m_hWnd)) << "the window stays on the hosting view";
  CRect again;
  image.GetGifCtrl()->GetWindowRect(&again);
  EXPECT_EQ(again, placed);
  mini.DestroyWindow();
}

TEST_F(ImageObjViewTest, PrintingWithoutPicturesDrawsAOnePixelFrame) {
  // The flag is shared by the whole process, so its old value is put back before the on-screen
  // part below and for later tests.
  const int oldFlag = CGlobal::m_PrintImageFlag;
  CGlobal::m_PrintImageFlag = 0;
  CImageObj image(CFRect(100, 100, 150, 140));
  image.SetImageFile("wide.bmp");
  // Width 0 asks GDI for its thinnest pen, which is one pixel wide at any scale.
  image.GetLineStyle().m_width = 0;
  image.GetLineStyle().m_color = RGB(0, 0, 200);
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(800, 600, 256));
  // The printer DC is drawn through the mapping of the view, so the expected frame can be worked
  // out with the same m_driver.
  image.Draw(&printer, &m_driver);
  CFRect box = image.GetObjectRect();
  m_driver.MapToClient(&box);
  const CRect frame(static_cast<int>(box.left), static_cast<int>(box.top), static_cast<int>(box.right),
                    static_cast<int>(box.bottom));
  // Printing does not use the line colour as it stands: it goes through GetPrintColor with the
  // group background, so the expected value must take the same way.
  const COLORREF expected = GetPrintColor(&printer, RGB(0, 0, 200), CGlobal::m_GrpBackColor);
  compat::PixelSurface* page = compat::SurfaceOfDC(printer.m_hDC);
  ASSERT_NE(page, nullptr);
  const std::uint32_t pen = compat::ColorRefToPixel(expected);
  EXPECT_EQ(page->GetPixel(frame.left, frame.top), pen);
  // The right and bottom edges lie on the box's own coordinates, not one pixel inside them.
  EXPECT_EQ(page->GetPixel(frame.right, frame.top + 5), pen);
  EXPECT_EQ(page->GetPixel(frame.left + 5, frame.bottom), pen);
  EXPECT_EQ(page->GetPixel(frame.left + 5, frame.top + 5), 0xFFFFFFu) << "no picture inside";
  EXPECT_EQ(page->GetPixel(frame.left + 5, frame.top + 1), 0xFFFFFFu) << "one pixel wide";
  // Detached before deletion, so the CDC destructor finds no DC left to delete.
  DeleteDC(printer.Detach());
  CGlobal::m_PrintImageFlag = oldFlag;

  // On screen the picture fills the box.
  image.Draw(&m_dc, &m_driver);
  compat::PumpPendingMessages();
  // The 1 x 1 size is only a start: CaptureWindow has to resize the surface to the window for the
  // pixel read below to exist.
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(m_view.m_hWnd, shot));
  EXPECT_EQ(shot.GetPixel(frame.left + 5, frame.top + 5), 0x336699u);
}
