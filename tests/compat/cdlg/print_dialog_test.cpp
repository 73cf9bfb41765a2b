// Printers from printers.ini, and print and print-setup dialogs answered by queued texts and by
// actions on their controls, giving printer DCs of the chosen page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempRoot.h"
#include "afxcdlg.h"
#include "compat/diag.h"
#include "compat/sys/library.h"

namespace {

// Checks the way from lines in cfg/printers.ini to Printer records, on to a page size in pixels,
// and at last to a printer DC handed out by a print or setup dialog. Tests write the ini before
// opening a dialog and queue the answers before DoModal. The chosen printer outlives the dialog
// that chose it, so the fixture clears it around each test. The last test also installs a hook
// that moves the dialog as it is activated.
std::vector<std::string>* g_traced = nullptr;
// The callback receives just the text, so it finds its vector through g_traced and drops the text
// while that is null.
void Collect(const char* text) {
  if (g_traced) g_traced->push_back(text);
}

class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::print::ClearPrinterSelection();
  }
  void TearDown() override {
    compat::modal::ClearAnswers();
    compat::print::ClearPrinterSelection();
    // The vector behind g_traced is a local of the test body and is gone by now, so both the sink
    // and the pointer are reset.
    compat::SetTraceSink(nullptr);
    g_traced = nullptr;
  }
  // Three printers with different formats, papers and resolutions. Office comes first and is
  // therefore the one offered while nothing has been chosen; Small leaves out the optional output
  // folder.
  void WritePrinters() {
    root.WriteFile("cfg/printers.ini",
                   "; printers of the control room\n"
                   "[printers]\n"
                   "Office=PDF,A4,portrait,300,print\\office\n"
                   "Plotter=PNG,A3,landscape,150,print\\plots\n"
                   "Small=PNG,100x50,portrait,100\n");
  }
  TempRoot root;
};

TEST_F(PrintDialogTest, PrintersFromTheSettingWithDamagedLinesSkipped) {
  // Without the setting: the built-in PDF printer.
  std::vector<compat::print::Printer> printers = compat::print::LoadPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].name, "PDF");
  EXPECT_EQ(printers[0].dpi, 300);
  EXPECT_EQ(printers[0].outputFolder, compat::KvPath("print"));
  compat::PrinterSetup a4 = compat::print::PageSetup(printers[0]);
  // A4 is 210 by 297 mm: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9, each rounded to
  // the nearest pixel.
  EXPECT_EQ(a4.widthPixels, 2480);
  EXPECT_EQ(a4.heightPixels, 3508);

  root.WriteFile("cfg/printers.ini",
                 "[other]\nIgnored=PDF,A4,portrait,300\n"
                 "[printers]\n"
                 "绘图仪=png,a3,横向,150,/tmp/plots\n"
                 "no equals sign here\n"
                 "Bad format=PS,A4,portrait,300\n"
                 "Bad paper=PDF,A9,portrait,300\n"
                 "Bad turn=PDF,A4,sideways,300\n"
                 "Bad dpi=PDF,A4,portrait,9000\n"
                 "Short=PDF,A4\n"
                 "=PDF,A4,portrait,300\n"
                 "绘图仪=PDF,A4,portrait,300\n"
                 "Custom = PDF , 100x200 , portrait , 254 , out\\a,b\n");
  std::vector<std::string> traced;
  g_traced = &traced;
  compat::SetTraceSink(Collect);
  printers = compat::print::LoadPrinters();
  // Taken off at once, so that the eight lines counted below come from this one load.
  compat::SetTraceSink(nullptr);
  ASSERT_EQ(printers.size(), 2u);
  EXPECT_EQ(printers[0].name, "绘图仪");
  EXPECT_EQ(printers[0].format, compat::PrintFormat::Png);
  EXPECT_TRUE(printers[0].landscape);
  // An absolute folder is kept as written; the relative one of the second printer goes through
  // KvPath.
  EXPECT_EQ(printers[0].outputFolder, "/tmp/plots");
  compat::PrinterSetup a3 = compat::print::PageSetup(printers[0]);
  EXPECT_EQ(a3.widthPixels, 2480);  // 420 mm across at 150 dpi
  EXPECT_EQ(a3.heightPixels, 1754);
  EXPECT_EQ(printers[1].name, "Custom");
  EXPECT_EQ(printers[1].outputFolder, compat::KvPath("out\\a,b"));
  compat::PrinterSetup custom = compat::print::PageSetup(printers[1]);
  // 100 mm at 254 dpi is 100 / 25.4 * 254 = 1000 pixels.
  EXPECT_EQ(custom.widthPixels, 1000);
  EXPECT_EQ(custom.heightPixels, 2000);
  // One log line per damaged line, naming it.
  ASSERT_EQ(traced.size(), 8u);
  for (int line : {5, 6, 7, 8, 9, 10, 11, 12}) {
    bool named = false;
    for (const std::string& text : traced) named |= text.find("line " + std::to_string(line) + " ") != std::string::npos;
    EXPECT_TRUE(named) << "line " << line;
  }
}

TEST_F(PrintDialogTest, QueuedTextsChoosePrinterPagesAndCopies) {
  WritePrinters();
  struct Case {
    std::vector<std::pair<int, std::string>> answers;
    INT_PTR result;
    const char* printer;
    int from, to, copies;
    bool range;
  };
  // An empty text accepts the printer offered, and names match without regard to case. A refused
  // text passes the turn to the next answer; with none left the dialog cancels and still reports
  // Office and one copy.
  const Case cases[] = {
      {{{IDOK, ""}}, IDOK, "Office", 1, 1, 1, false},
      {{{IDOK, "plotter"}}, IDOK, "Plotter", 1, 1, 1, false},
      {{{IDOK, "Office,pages=2-3,copies=2"}}, IDOK, "Office", 2, 3, 2, true},
      {{{IDOK, "Nowhere"}, {IDOK, "Small"}}, IDOK, "Small", 1, 1, 1, false},
      {{{IDOK, "Office,pages=3-2"}}, IDCANCEL, "Office", 1, 1, 1, false},
      {{{IDOK, "Office,pages=1-9"}}, IDCANCEL, "Office", 1, 1, 1, false},  // beyond the last page
      {{{IDOK, "Office,copies=0"}}, IDCANCEL, "Office", 1, 1, 1, false},
      {{{IDCANCEL, "Plotter"}}, IDCANCEL, "Office", 1, 1, 1, false},
  };
  for (const Case& c : cases) {
    // An accepted choice becomes the next dialog's starting printer, so without this the cases
    // after "plotter" would not start from Office.
    compat::print::ClearPrinterSelection();
    for (const auto& answer : c.answers) compat::modal::QueueAnswer(answer.first, answer.second);
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_RETURNDC | PD_NOSELECTION);
    dialog.m_pd.nMinPage = 1;
    // The upper limit that makes "pages=1-9" a refused range while "2-3" passes.
    dialog.m_pd.nMaxPage = 5;
    EXPECT_EQ(dialog.DoModal(), c.result) << c.answers.front().second;
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    EXPECT_EQ(std::string(dialog.GetDeviceName()), c.printer) << c.answers.front().second;
    EXPECT_EQ(dialog.PrintRange(), c.range ? TRUE : FALSE);
    // The from and to values in the table count only for cases with a page range.
    if (c.range) {
      EXPECT_EQ(dialog.GetFromPage(), c.from);
      EXPECT_EQ(dialog.GetToPage(), c.to);
    }
    EXPECT_EQ(dialog.GetCopies(), c.copies);
    HDC dc = dialog.GetPrinterDC();
    EXPECT_EQ(dc != nullptr, c.result == IDOK);
    // The DC belongs to the caller once the dialog has handed it out.
    if (dc) DeleteDC(dc);
  }
}

TEST_F(PrintDialogTest, DcHasTheSettingsPageSizeAndResolution) {
  WritePrinters();
  struct Case {
    const char* answer;
    int width, height, dpi;
    const char* driver;
  };
  // Small is 100 by 50 mm at 100 dpi: 393.7 and 196.9 round to 394 and 197.
  const Case cases[] = {
      {"Office", 2480, 3508, 300, "PDF"},
      {"Plotter", 2480, 1754, 150, "PNG"},  // A3 lying on its side
      {"Small", 394, 197, 100, "PNG"},
  };
  for (const Case& c : cases) {
    compat::modal::QueueAnswer(IDOK, c.answer);
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_RETURNDC);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    HDC dc = dialog.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width) << c.answer;
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height) << c.answer;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi) << c.answer;
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi) << c.answer;
    EXPECT_EQ(std::string(dialog.GetDriverName()), c.driver);
    compat::PrinterSetup setup;
    ASSERT_TRUE(compat::GetPrinterSetup(dc, &setup));
    // The DC carries the output folder of the printer that was picked, not just its page size.
    EXPECT_EQ(setup.outputFolder, dialog.GetPrinter().outputFolder);
    DeleteDC(dc);
  }
}

TEST_F(PrintDialogTest, SetupChoiceStaysForLaterJobs) {
  WritePrinters();
  // "landscape" overrides the portrait given for Office in the ini.
  compat::modal::QueueAnswer(IDOK, "Office,landscape");
  CPrintDialog setup(TRUE);
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_EQ(setup.GetPrinterDC(), nullptr);  // setup hands out no DC unless asked

  CPrintDialog defaults(FALSE, PD_RETURNDC);
  // GetDefaults fills the dialog's data without an answer from the queue, which is empty here.
  ASSERT_TRUE(defaults.GetDefaults());
  EXPECT_EQ(std::string(defaults.GetDeviceName()), "Office");
  HDC dc = defaults.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  // Width and height of the 300 dpi A4 page have changed places, which shows the orientation was
  // kept as well as the printer.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
  DeleteDC(dc);
  // Nothing queued: the safe answer, nothing chosen.
  CPrintDialog untouched(FALSE, PD_RETURNDC);
  EXPECT_EQ(untouched.DoModal(), IDCANCEL);
  EXPECT_EQ(untouched.GetPrinterDC(), nullptr);
}

TEST_F(PrintDialogTest, ControlsChoosePrinterRangeAndCopies) {
  WritePrinters();
  std::string details;
  compat::modal::QueueAction([&](HWND dialog) {
    HWND printers = GetDlgItem(dialog, IDC_PRINT_PRINTER);
    EXPECT_EQ(SendMessage(printers, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(printers, CB_GETCURSEL, 0, 0), 0);
    // PD_NOSELECTION greys out the selection button.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_PRINT_SELECTION)));
    SendMessage(printers, CB_SETCURSEL, 1, 0);
    // CB_SETCURSEL does not notify the parent, so the test sends the change itself before reading
    // the details text.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTER, CBN_SELCHANGE), reinterpret_cast<LPARAM>(printers));
    char text[256] = {};
    GetDlgItemText(dialog, IDC_PRINT_DETAILS, text, sizeof text);
    details = text;
    compat::PumpPendingMessages();
    std::string path = compat::ProgramFolder() + "/print_dialog.png";
    EXPECT_TRUE(compat::SaveWindowPng(dialog, path.c_str()));
    // Checks the range button and clears the others between the two outer ids.
    CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_RANGE, IDC_PRINT_RANGE);
    SetDlgItemText(dialog, IDC_PRINT_FROM, "4");
    SetDlgItemText(dialog, IDC_PRINT_TO, "2");
    SetDlgItemText(dialog, IDC_PRINT_COPIES, "3");
    // A reversed range is refused with a message and the dialog stays.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dialog));
    // Only the end page is mended; 4 to 5 lies within 1 to 9, and the copies typed earlier are
    // still in their field.
    SetDlgItemText(dialog, IDC_PRINT_TO, "5");
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CPrintDialog dialog(FALSE, PD_PAGENUMS | PD_NOSELECTION | PD_RETURNDC);
  dialog.m_pd.nMinPage = 1;
  dialog.m_pd.nMaxPage = 9;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_NE(details.find("PNG"), std::string::npos) << details;
  EXPECT_NE(details.find("A3"), std::string::npos) << details;
  EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(std::string(dialog.GetDeviceName()), "Plotter");
  EXPECT_TRUE(dialog.PrintRange());
  EXPECT_EQ(dialog.GetFromPage(), 4);
  EXPECT_EQ(dialog.GetToPage(), 5);
  EXPECT_EQ(dialog.GetCopies(), 3);
  HDC dc = dialog.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
  // Released before dc is used again for the setup dialog's DC.
  DeleteDC(dc);

  // Setup: the orientation radio turns the page.
  compat::modal::QueueAction([](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PRINT_LANDSCAPE), BST_CHECKED);  // Plotter, as chosen above
    CheckRadioButton(dialog, IDC_PRINT_PORTRAIT, IDC_PRINT_LANDSCAPE, IDC_PRINT_PORTRAIT);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  CPrintDialog setup(TRUE, PD_RETURNDC);
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_FALSE(setup.GetPrinter().landscape);
  dc = setup.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  // The same A3 sheet upright: 297 mm at 150 dpi gives 1754 pixels across.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1754);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
  DeleteDC(dc);
}

// The runtime's centring hook: the first window activated while the flag is set is moved to the
// middle of the monitor under the cursor, as the screen device measures a monitor.
bool g_centre = false;
// Kept globally because the hook procedure needs it to pass calls on and the test needs it to
// unhook.
HHOOK g_centring = nullptr;
LRESULT CALLBACK CentreDialogHook(int code, WPARAM wParam, LPARAM lParam) {
  // For HCBT_ACTIVATE, wParam is the handle of the window about to become active.
  if (code == HCBT_ACTIVATE && g_centre) {
    HDC screen = GetDC(nullptr);
    int cx = GetDeviceCaps(screen, HORZRES);
    int cy = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Index of the monitor under the cursor, counted from 0, for monitors of equal width side by
    // side: with x = 1500 and cx = 1280, 2779 / 1280 is 2, less 1 gives 1.
    int k = (cursor.x + cx - 1) / cx - 1;
    int left = static_cast<int>(cx * k + cx / 2.0 - 305.0);
    int top = cy / 2 - 215;
    // Positions left of or above the origin are held at 0; SWP_NOSIZE makes the two zero sizes
    // count for nothing.
    SetWindowPos(reinterpret_cast<HWND>(wParam), nullptr, left > 0 ? left : 0, top > 0 ? top : 0, 0, 0, SWP_NOSIZE);
    // One move per setting of the flag, so windows activated later stay where they are.
    g_centre = false;
  }
  // Other hooks in the chain still get the call, whether or not the window was moved.
  return CallNextHookEx(g_centring, code, wParam, lParam);
}

TEST_F(PrintDialogTest, ACbtHookMovesThePrintDialogOnTheSecondMonitor) {
  compat::SetMonitorLayout({RECT{0, 0, 1280, 1024}, RECT{1280, 0, 2560, 1024}});
  compat::input::MoveMouse(POINT{1500, 400});
  g_centre = true;
  // Layout, cursor and flag must be in place by the time DoModal activates the dialog, since the
  // hook reads all three then. The hook covers this thread only.
  g_centring = SetWindowsHookEx(WH_CBT, CentreDialogHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_centring, nullptr);
  RECT placed{};
  compat::modal::QueueAction([&](HWND dialog) {
    // Taken while the dialog is still open and after its activation, so it holds the moved
    // position.
    GetWindowRect(dialog, &placed);
    // A message box from the dialog is not moved: only the first window is.
    ::MessageBox(dialog, "提示", "打印", MB_OK);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CPrintDialog dialog(FALSE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(UnhookWindowsHookEx(g_centring));
  // TearDown does not touch the monitor layout, so the test hands back an empty one itself.
  compat::SetMonitorLayout({});
  EXPECT_EQ(placed.left, 1615);  // 1280 + 640 - 305
  EXPECT_EQ(placed.top, 297);    // 512 - 215
  // A cleared flag shows that the hook did run.
  EXPECT_FALSE(g_centre);
}

}  // namespace
