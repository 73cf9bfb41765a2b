// Printer DCs and print jobs: PDF and PNG pages read back, file names that never escape the output
// folder nor overwrite, and jobs that fail or are aborted leaving nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TempRoot.h"
#include "afxgdi.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace {

namespace fs = std::filesystem;

// Returns whatever the command prints to standard output; error output arrives only where the
// command itself redirects it. Lines longer than 511 characters come in several pieces and join up
// again. A pipe that can't be opened gives an empty string, and the exit status is dropped because
// pclose runs as the pointer's deleter.
std::string RunCommand(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

// Literals here are GBK bytes, while names on disk are compared as UTF-8, so expected file names
// pass through this first.
std::string Utf8(const std::string& gbkText) {
  std::string out;
  gbk::ToUtf8(gbkText, out);
  return out;
}

// Sorted because directory_iterator promises no order. A missing folder counts as an empty one, so
// a test can expect no files whether or not the job created the folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PrintJobTest : public ::testing::Test {
 protected:
  // The output folder is given in the backslash form that the printing code takes; it has to stay
  // the same place as OutFolder(), which names it for direct file access.
  compat::PrinterSetup Printer(compat::PrintFormat format, int width, int height, int dpi) {
    compat::PrinterSetup setup;
    setup.name = "测试打印机";
    setup.format = format;
    setup.widthPixels = width;
    setup.heightPixels = height;
    setup.dpi = dpi;
    setup.outputFolder = compat::KvPath("print\\out");
    return setup;
  }
  std::string OutFolder() const { return root.Join("print/out"); }

  // Page n: a filled rectangle at a place of its own, in a colour of its own.
  static void DrawPage(HDC dc, int n, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    // Page 1 fills x 100 to 179 and page 2 x 200 to 279, both over y 50 to 129. So (140, 90) tells
    // page 1 and (240, 90) tells page 2.
    RECT box{100 * n, 50, 100 * n + 80, 130};
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  }

  // gtest builds a new fixture object for each test, so files written by one test don't change the
  // numbered names another expects.
  TempRoot root;
};

TEST_F(PrintJobTest, DeviceReportsThePrintersPageAndResolution) {
  HDC dc = compat::CreatePrinterDC(Printer(compat::PrintFormat::Pdf, 2480, 3508, 300));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  // 2480 * 25.4 / 300 is 209.97, so the size is cut down and not rounded.
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 209);  // millimetres of an A4 page
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // A tenth of a millimetre is 300 / 254 pixels here.
  SetMapMode(dc, MM_LOMETRIC);
  // 254 tenths of a millimetre are one inch, 300 pixels. The y axis points up in this mode, so
  // -508 lands 600 pixels down.
  POINT p{254, -508};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 600);
  compat::PrinterSetup back;
  ASSERT_TRUE(compat::GetPrinterSetup(dc, &back));
  EXPECT_EQ(back.name, "测试打印机");
  CDC wrapper;
  wrapper.Attach(dc);
  EXPECT_TRUE(wrapper.IsPrinting());
  // Gives the handle back so that the DeleteDC below is what ends it, and not the wrapper.
  wrapper.Detach();
  DeleteDC(dc);

  // No width, no resolution, and a page of 3,600,000,000 pixels, more than a signed 32-bit count
  // holds.
  const compat::PrinterSetup bad[] = {Printer(compat::PrintFormat::Pdf, 0, 100, 300),
                                      Printer(compat::PrintFormat::Pdf, 100, 100, 0),
                                      Printer(compat::PrintFormat::Pdf, 60000, 60000, 1200)};
  for (const auto& setup : bad) EXPECT_EQ(compat::CreatePrinterDC(setup), nullptr) << setup.widthPixels;
}

TEST_F(PrintJobTest, TwoPagesToPdfReadBack) {
  // 8.5 x 11 inches at 100 dpi: 612 x 792 points.
  HDC dc = compat::CreatePrinterDC(Printer(compat::PrintFormat::Pdf, 850, 1100, 100));
  ASSERT_NE(dc, nullptr);
  DOCINFO info;
  info.lpszDocName = "线路图";
  ASSERT_GT(StartDoc(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  DrawPage(dc, 1, RGB(255, 0, 0));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);  // starts white again
  DrawPage(dc, 2, RGB(0, 0, 255));
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  // The list is asked of the DC, so it must be fetched before DeleteDC.
  std::vector<std::string> files = compat::PrintJobFiles(dc);
  DeleteDC(dc);

  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], compat::KvPath("print\\out\\线路图.pdf"));
  EXPECT_EQ(FilesIn(OutFolder()), std::vector<std::string>{Utf8("线路图.pdf")});
  std::string pdf = OutFolder() + "/" + Utf8("线路图.pdf");
  // Joining error output to the text puts the tool's own complaint into the failure message.
  std::string info_text = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  size_t pages = info_text.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info_text;
  // The 6 steps over "Pages:", and atoi skips the blanks before the number.
  EXPECT_EQ(std::atoi(info_text.c_str() + pages + 6), 2) << info_text;
  EXPECT_NE(info_text.find("612 x 792 pts"), std::string::npos) << info_text;

  std::string prefix = root.Join("page");
  // The same 100 dpi as the printer, so one device pixel comes back as one image pixel and the
  // coordinates of DrawPage can be used unchanged.
  RunCommand("pdftoppm -r 100 -png '" + pdf + "' '" + prefix + "'");
  compat::PixelSurface page1(0, 0), page2(0, 0);
  ASSERT_TRUE(page1.ReadPng(prefix + "-1.png"));
  ASSERT_TRUE(page2.ReadPng(prefix + "-2.png"));
  EXPECT_EQ(page1.Width(), 850);
  EXPECT_EQ(page1.Height(), 1100);
  // Surface pixels read as 0xRRGGBB, the reverse byte order of the COLORREF that RGB() makes.
  EXPECT_EQ(page1.GetPixel(140, 90), 0xFF0000u);
  EXPECT_EQ(page1.GetPixel(240, 90), 0xFFFFFFu);
  EXPECT_EQ(page2.GetPixel(140, 90), 0xFFFFFFu);
  EXPECT_EQ(page2.GetPixel(240, 90), 0x0000FFu);
}

TEST_F(PrintJobTest, TwoPagesToPngEqualThePageSurface) {
  HDC dc = compat::CreatePrinterDC(Printer(compat::PrintFormat::Png, 400, 300, 72));
  ASSERT_NE(dc, nullptr);
  CDC printer;
  printer.Attach(dc);
  ASSERT_GT(printer.StartDoc("report"), 0);
  std::vector<compat::PixelSurface> drawn;
  for (int n = 1; n <= 2; ++n) {
    ASSERT_GT(printer.StartPage(), 0);
    DrawPage(dc, n, RGB(0, 160, 0));
    // A copy by value, taken while the page is still open, since the next page starts from a white
    // surface.
    drawn.push_back(*compat::SurfaceOfDC(dc));
    ASSERT_GT(printer.EndPage(), 0);
  }
  ASSERT_GT(printer.EndDoc(), 0);
  EXPECT_EQ(compat::PrintJobFiles(dc).size(), 2u);
  printer.Detach();
  DeleteDC(dc);

  // A PNG job gives one file per page, numbered from 1.
  ASSERT_EQ(FilesIn(OutFolder()), (std::vector<std::string>{"report-1.png", "report-2.png"}));
  for (int n = 1; n <= 2; ++n) {
    compat::PixelSurface written(0, 0);
    ASSERT_TRUE(written.ReadPng(OutFolder() + "/report-" + std::to_string(n) + ".png"));
    const compat::PixelSurface& expected = drawn[static_cast<size_t>(n - 1)];
    ASSERT_EQ(written.Width(), expected.Width());
    ASSERT_EQ(written.Height(), expected.Height());
    // Counting instead of asserting per pixel gives one figure per page when a page is wrong.
    int differing = 0;
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x) differing += written.GetPixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(differing, 0) << "page " << n;
  }
}

TEST_F(PrintJobTest, DocumentNamesBecomeBareNamesInTheFolder) {
  struct Case {
    const char* document;
    const char* bare;
  };
  // In the first row the separators turn into underscores, the leading dots go and the inner pair
  // of dots shrinks to one. A trailing dot is dropped too, and a name with nothing left becomes
  // "untitled".
  const Case cases[] = {
      {"..\\..\\cfg\\accounts", "_._cfg_accounts"},
      {"../../etc/passwd", "_._etc_passwd"},
      {"C:\\tmp\\a*b?.svm", "C__tmp_a_b_.svm"},
      {"...", "untitled"},
      {"", "untitled"},
      {"报表 1.", "报表 1"},
      {"a\tb|c\"d<e>f", "a_b_c_d_e_f"},
      {"\xC9\x5C名", "\xC9\x5C名"},  // the trail byte 0x5C is half of a character, not a separator
  };
  for (const Case& c : cases) EXPECT_EQ(compat::BarePrintName(c.document), c.bare) << c.document;
  EXPECT_EQ(compat::BarePrintName(nullptr), "untitled");
  EXPECT_LE(compat::BarePrintName(std::string(500, 'x').c_str()).size(), 120u);

  HDC dc = compat::CreatePrinterDC(Printer(compat::PrintFormat::Pdf, 200, 100, 72));
  ASSERT_NE(dc, nullptr);
  // One DC carries several jobs in turn. With no document name each would be "untitled", so the
  // second and third get a number.
  for (int run = 0; run < 3; ++run) {
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    StartPage(dc);
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
  }
  DOCINFO escaping;
  escaping.lpszDocName = "..\\..\\cfg\\x";
  ASSERT_GT(StartDoc(dc, &escaping), 0);
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  // Nothing is overwritten and nothing lands outside the folder.
  EXPECT_EQ(FilesIn(OutFolder()), (std::vector<std::string>{"_._cfg_x.pdf", "untitled (2).pdf",
                                                             "untitled (3).pdf", "untitled.pdf"}));
  // Two levels up from print/out is the root, so an unchanged name would have created cfg here.
  EXPECT_FALSE(fs::exists(root.Join("cfg")));
}

TEST_F(PrintJobTest, UnwritableFolderFailsTheJobWithAReason) {
  // A plain file takes the place of a parent folder, so the output folder below it can't be
  // created.
  root.WriteFile("print/blocked", "a file where the folder should be");
  compat::PrinterSetup setup = Printer(compat::PrintFormat::Pdf, 200, 100, 72);
  setup.outputFolder = compat::KvPath("print\\blocked\\out");
  HDC dc = compat::CreatePrinterDC(setup);
  ASSERT_NE(dc, nullptr);
  // The DC itself was created without complaint; the folder matters only once a document starts.
  EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);
  EXPECT_NE(compat::LastPrintError().find("print\\blocked\\out"), std::string::npos) << compat::LastPrintError();
  // The failed StartDoc left no document open, so the later calls have nothing to work on.
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  DeleteDC(dc);
}

TEST_F(PrintJobTest, AbortedOrAbandonedJobsLeaveNothing) {
  for (compat::PrintFormat format : {compat::PrintFormat::Pdf, compat::PrintFormat::Png}) {
    HDC dc = compat::CreatePrinterDC(Printer(format, 200, 100, 72));
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);  // one document at a time
    StartPage(dc);
    EndPage(dc);
    // Left open on purpose: the abort then meets one finished page and one unfinished page.
    StartPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_TRUE(compat::PrintJobFiles(dc).empty());
    EXPECT_EQ(FilesIn(OutFolder()), std::vector<std::string>{});

    // The DC must take a new job after an abort.
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    StartPage(dc);
    EndPage(dc);
    DeleteDC(dc);  // the program went away mid-job
    EXPECT_EQ(FilesIn(OutFolder()), std::vector<std::string>{});
  }
  // Page calls out of order fail without writing.
  HDC dc = compat::CreatePrinterDC(Printer(compat::PrintFormat::Png, 200, 100, 72));
  // First without a document, then below with a document but no open page.
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  ASSERT_GT(StartDoc(dc, nullptr), 0);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  // A document without pages still ends successfully.
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  // A screen DC is no printer, so it can't start a document.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(StartDoc(screen, nullptr), SP_ERROR);
  ReleaseDC(nullptr, screen);
}

}  // namespace
