// Printing from a view: two pages to PDF (read back with pdfinfo) and to PNG (pixels as drawn),
// Cancel in the print dialog printing nothing, the runtime's 96-dpi mapping on a 300-dpi printer,
// and print preview paging and closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "afxcdlg.h"
#include "afxext.h"
#include "compat/frame/print_info.h"
#include "compat/frame/print_preview.h"
#include "compat/gdi/printing.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "frame_test_support.h"

namespace {

namespace fs = std::filesystem;

// Page n is white with a block at (40 * n, 40) of 60 x 60 pixels in a colour of its own.
COLORREF PageColour(UINT page) { return page == 1 ? RGB(200, 30, 30) : RGB(30, 30, 200); }

// Records the printing callbacks so that the tests can check which pages were printed and that
// begin and end are paired.
class PagesView : public CView {
 public:
  int began = 0;
  int ended = 0;
  int previewEnded = 0;
  std::vector<UINT> printed;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    // The last page is set before DoPreparePrinting, so the print dialog already knows the range 1
    // to 2.
    pInfo->SetMaxPage(2);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { ++began; }
  void OnEndPrinting(CDC*, CPrintInfo*) override { ++ended; }
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPreviewView* pView) override {
    ++previewEnded;
    // The base call has to stay: the framework's part of leaving the preview, such as ending the
    // print job and bringing back the normal view, happens there.
    CView::OnEndPrintPreview(pDC, pInfo, point, pView);
  }
  // The default OnPrint would call OnDraw; overriding it keeps the black square of OnDraw off the
  // printed pages.
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    printed.push_back(pInfo->m_nCurPage);
    int x = 40 * static_cast<int>(pInfo->m_nCurPage);
    pDC->FillSolidRect(x, 40, 60, 60, PageColour(pInfo->m_nCurPage));
  }
  void OnDraw(CDC* pDC) override { pDC->FillSolidRect(0, 0, 10, 10, RGB(0, 0, 0)); }
};

// The runtime's way: 800 x 600 logical units on 96-dpi pixels, whatever the printer's resolution.
class RuntimeMappingView : public CView {
 public:
  void SetMapping(CDC* pDC) {
    // The mode comes first, because the extents are ignored while a fixed mode such as MM_TEXT is
    // set.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(800, 600);
    // Multiplying before dividing keeps the integer result exact: at 300 dpi the height is 300 *
    // 600 / 96 = 1875, while 300 / 96 taken first would be cut to 3 and give 1800.
    pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX) * 800 / 96, pDC->GetDeviceCaps(LOGPIXELSY) * 600 / 96);
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return DoPreparePrinting(pInfo); }
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
    SetMapping(pDC);
    // The page count is set only after DoPreparePrinting has run, so this view also checks that a
    // limit given in OnBeginPrinting is respected.
    pInfo->SetMaxPage(1);
  }
  void OnPrint(CDC* pDC, CPrintInfo*) override {
    // Set again for the page, so the drawing does not depend on the mapping from OnBeginPrinting
    // surviving until here.
    SetMapping(pDC);
    // One inch of the screen: 96 logical units.
    pDC->FillSolidRect(0, 0, 96, 96, RGB(0, 0, 0));
  }
  void OnDraw(CDC*) override {}
};

class PrintTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because KVROOT is read on the next line and has to be set by
    // then.
    FrameTest::SetUp();
    fs::path cfg = fs::path(std::getenv("KVROOT")) / "cfg";
    fs::create_directories(cfg);
    // A 72-dpi A4 PDF printer, a small PNG printer and a 300-dpi PNG printer.
    frametest::WriteBytes((cfg / "printers.ini").string(),
                          "[printers]\n"
                          "Office=PDF,A4,portrait,72,out\\pdf\n"
                          "Snap=PNG,60x40,portrait,100,out\\png\n"
                          "Fine=PNG,60x40,portrait,300,out\\fine\n");
    // A printer chosen in an earlier test would otherwise carry over into this one.
    compat::print::ClearPrinterSelection();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "打印测试", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600)));
    status_.Create(frame_);
    UINT panes[] = {ID_SEPARATOR};
    status_.SetIndicators(panes, 1);
  }
  void TearDown() override {
    if (::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    // Pump uses the application object, so it has to run before the base TearDown releases it.
    Pump();
    compat::print::ClearPrinterSelection();
    FrameTest::TearDown();
  }
  template <class View>
  View* MakeView() {
    auto* view = new View;
    // The pane number is what makes RecalcLayout stretch the view over the free client area; the
    // 10 x 10 rectangle is only a starting size. The view is not deleted by the tests, since a
    // CView deletes itself when its window is destroyed.
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame_,
                             AFX_IDW_PANE_FIRST, nullptr));
    frame_->SetActiveView(view);
    frame_->RecalcLayout();
    return view;
  }
  static std::vector<fs::path> Files(const fs::path& folder) {
    std::vector<fs::path> found;
    // A printer that has written nothing may have no folder yet; that counts as no files, not as
    // an error.
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    // Directory iteration has no defined order, and the tests take files[page - 1] as the picture
    // of that page.
    std::sort(found.begin(), found.end());
    return found;
  }
  fs::path Out(const char* name) const { return fs::path(std::getenv("KVROOT")) / "out" / name; }

  CFrameWnd* frame_ = nullptr;
  CStatusBar status_;
};

TEST_F(PrintTest, TwoPagesGoToOnePdfOfThePrintersPaper) {
  PagesView* view = MakeView<PagesView>();
  frame_->SetTitle("平面图");
  // The answer is queued before the call because the print dialog is modal and consumes it inside
  // OnFilePrint.
  compat::modal::QueueAnswer(IDOK, "Office");
  view->OnFilePrint();
  EXPECT_EQ(view->printed, (std::vector<UINT>{1, 2}));
  EXPECT_EQ(view->began, 1);
  EXPECT_EQ(view->ended, 1);
  std::vector<fs::path> files = Files(Out("pdf"));
  ASSERT_EQ(files.size(), 1u);
  ToolRun info = RunProgram("/usr/bin/pdfinfo", {files[0].string()});
  ASSERT_EQ(info.exitCode, 0) << info.out;
  EXPECT_TRUE(std::regex_search(info.out, std::regex("Pages:\\s+2\\b"))) << info.out;
  // A4 is 210 x 297 mm, which is about 595.3 x 841.9 points; the pattern leaves room for rounding
  // to whole points.
  EXPECT_TRUE(std::regex_search(info.out, std::regex("Page size:\\s+59[45](\\.\\d+)? x 84[12]"))) << info.out;
}

TEST_F(PrintTest, PngPagesHoldWhatTheViewDrewAndCancelPrintsNothing) {
  PagesView* view = MakeView<PagesView>();
  // Cancel makes OnPreparePrinting fail, so neither OnBeginPrinting nor any page may follow.
  compat::modal::QueueAnswer(IDCANCEL);
  view->OnFilePrint();
  EXPECT_TRUE(view->printed.empty());
  EXPECT_EQ(view->began, 0);
  EXPECT_TRUE(Files(Out("png")).empty());

  compat::modal::QueueAnswer(IDOK, "Snap");
  view->OnFilePrint();
  std::vector<fs::path> files = Files(Out("png"));
  ASSERT_EQ(files.size(), 2u);
  for (UINT page = 1; page <= 2; ++page) {
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(picture.ReadPng(files[page - 1].string())) << files[page - 1];
    // 60 x 40 mm at 100 dpi.
    EXPECT_EQ(picture.Width(), 236);
    // 60 / 25.4 * 100 is 236.2 and 40 / 25.4 * 100 is 157.5; both are cut to whole pixels.
    EXPECT_EQ(picture.Height(), 157);
    int x = 40 * static_cast<int>(page);
    // Samples the middle of the block and the pixels just outside its left and right edges. For
    // page 1 the block covers x 40 to 99, so the samples are at 70, 39 and 100.
    EXPECT_EQ(picture.GetPixel(x + 30, 70), compat::ColorRefToPixel(PageColour(page))) << "page " << page;
    EXPECT_EQ(picture.GetPixel(x - 1, 70), 0xFFFFFFu) << "page " << page;
    EXPECT_EQ(picture.GetPixel(x + 60, 70), 0xFFFFFFu) << "page " << page;
  }
}

TEST_F(PrintTest, TheRuntimesMappingMakesAScreenInchAPrinterInchAt300Dpi) {
  RuntimeMappingView* view = MakeView<RuntimeMappingView>();
  compat::modal::QueueAnswer(IDOK, "Fine");
  view->OnFilePrint();
  std::vector<fs::path> files = Files(Out("fine"));
  ASSERT_EQ(files.size(), 1u);
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(picture.ReadPng(files[0].string()));
  // Viewport 300 x 800 / 96 = 2500 pixels for 800 units: 96 units are 300 pixels.
  EXPECT_EQ(picture.GetPixel(299, 299), 0x000000u);
  // The block ends before pixel 300, so 299 is its last black pixel and 300 the first white one in
  // each direction.
  EXPECT_EQ(picture.GetPixel(300, 150), 0xFFFFFFu);
  EXPECT_EQ(picture.GetPixel(150, 300), 0xFFFFFFu);
}

TEST_F(PrintTest, PreviewShowsPagesStepsToTheNextAndCloses) {
  PagesView* view = MakeView<PagesView>();
  compat::print::SelectPrinter("Snap", false);
  view->OnFilePrintPreview();
  // During the preview the first pane's number belongs to the preview view, so looking it up finds
  // the preview and not the PagesView.
  auto* preview = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(frame_->GetDlgItem(AFX_IDW_PANE_FIRST)->m_hWnd));
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(status_.IsWindowVisible());
  EXPECT_EQ(preview->GetCurrentPage(), 1u);
  CWnd* bar = frame_->GetDlgItem(AFX_IDW_PREVIEW_BAR);
  ASSERT_NE(bar, nullptr);
  CString text;
  bar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->GetWindowText(text);
  EXPECT_EQ(text, CString("下一页"));

  // 下一页 through its button, then once more at the last page: nothing.
  bar->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                   reinterpret_cast<LPARAM>(bar->GetDlgItem(AFX_ID_PREVIEW_NEXT)->m_hWnd));
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  // Sent straight to the preview without a control handle, unlike the button click above; on the
  // last page it must leave the page number at 2.
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  // The preview has to be painted before it is captured.
  preview->UpdateWindow();
  Pump();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(preview->m_hWnd, picture));
  std::string path = compat::ProgramFolder() + "/print_preview_page.png";
  EXPECT_TRUE(compat::SaveWindowPng(preview->m_hWnd, path.c_str()));
  // Page 2's block, scaled with the page: its middle shows the page's colour.
  CRect page = preview->GetPageRect(0);
  CSize paper = preview->GetPaperSize();
  // Page 2's block starts at 80 and is 60 wide, so its middle is at 110, and 40 + 30 = 70 down.
  // Both are scaled from paper to screen: on paper 236 wide shown 472 wide, 110 becomes 110 * 472
  // / 236 = 220.
  int x = page.left + (80 + 30) * page.Width() / paper.cx;
  int y = page.top + 70 * page.Height() / paper.cy;
  EXPECT_EQ(picture.GetPixel(x, y), compat::ColorRefToPixel(PageColour(2)));

  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  Pump();
  EXPECT_EQ(view->previewEnded, 1);
  // The preview runs the begin and end callbacks as a print job does, so closing it must end the
  // job exactly once.
  EXPECT_EQ(view->ended, 1);
  // The view has its pane number back, which the frame's layout needs to find it again.
  EXPECT_EQ(frame_->GetDlgItem(AFX_IDW_PANE_FIRST), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(status_.IsWindowVisible());
  EXPECT_EQ(frame_->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
  // Nothing was printed by the preview.
  EXPECT_TRUE(Files(Out("png")).empty());
}

}  // namespace

TEST_F(PrintTest, PrintSetupChoosesThePrinterOfLaterJobs) {
  compat::modal::QueueAnswer(IDOK, "Snap");
  AfxGetApp()->OnFilePrintSetup();
  // GetDefaults shows no dialog, so no answer is queued for it; it reports the printer that later
  // jobs would use.
  CPrintDialog defaults(FALSE, PD_RETURNDC);
  ASSERT_TRUE(defaults.GetDefaults());
  EXPECT_EQ(std::string(defaults.GetDeviceName()), "Snap");
  // With PD_RETURNDC the caller owns the printer DC and has to delete it.
  DeleteDC(defaults.GetPrinterDC());

  // Cancel keeps the printer chosen before.
  compat::modal::QueueAnswer(IDCANCEL);
  AfxGetApp()->OnFilePrintSetup();
  CPrintDialog again(FALSE, PD_RETURNDC);
  ASSERT_TRUE(again.GetDefaults());
  EXPECT_EQ(std::string(again.GetDeviceName()), "Snap");
  DeleteDC(again.GetPrinterDC());
}
