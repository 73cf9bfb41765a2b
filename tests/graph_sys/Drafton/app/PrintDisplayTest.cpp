// "打印布局设置..." of the file menu and printing the current display by its answers: where the
// display's ink falls on a printed page follows the scale (or fitting), the position (or centring)
// and the margins; the layout holds for the session; Cancel keeps the last one; margins that leave
// no room refuse the print. The pages are PNG files of a printer the test sets up.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Drafton/PrintDisplay.h"
#include "LayerFixture.h"
#include "compat/cdlg/printers.h"
#include "compat/gdi/surface.h"
#include "graph/RectObj.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

// 100 x 80 mm at 127 dpi: 5 pixels to the millimetre, a page of 500 x 400 pixels.
constexpr int kPixelsPerMm = 5;

struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;  // pixels, inclusive
  bool operator==(const Ink& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
};
void PrintTo(const Ink& ink, std::ostream* os) {
  *os << "(" << ink.left << ", " << ink.top << ") - (" << ink.right << ", " << ink.bottom << ")";
}

// Ink within a pixel or two of a box given in millimetres.
::testing::AssertionResult Near(const Ink& ink, double left, double top, double right, double bottom) {
  const double want[4] = {left * kPixelsPerMm, top * kPixelsPerMm, right * kPixelsPerMm - 1, bottom * kPixelsPerMm - 1};
  const int got[4] = {ink.left, ink.top, ink.right, ink.bottom};
  for (int i = 0; i < 4; ++i) {
    if (std::abs(got[i] - want[i]) > 2) {
      return ::testing::AssertionFailure() << "ink (" << ink.left << ", " << ink.top << ") - (" << ink.right << ", "
                                           << ink.bottom << "), wanted about (" << want[0] << ", " << want[1]
                                           << ") - (" << want[2] << ", " << want[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

class PrintDisplayTest : public LayerTest {
 protected:
  void TearDown() override {
    LayerTest::TearDown();
    compat::print::ClearPrinterSelection();
  }

  // The sample project with a display holding one red box of 20 x 10 drawing units, filled, its
  // outline of no width (a pen's width is in drawing units: it would widen the ink).
  void PrepareDisplay() {
    root_->WriteFile("cfg/printers.ini", "[printers]\nPage=PNG,100x80,portrait,127,out\n");
    compat::print::ClearPrinterSelection();
    ASSERT_NO_FATAL_FAILURE(OpenSample());
    Build("A:0", "A");
    auto* box = new CRectObj(CFRect(0, 0, 20, 10));
    box->SetDispMode(1);  // its own style, not the layer's
    box->GetLineStyle().m_color = RGB(255, 0, 0);
    box->GetLineStyle().m_width = 0;
    box->GetBrushStyle().m_color = RGB(255, 0, 0);
    box->GetBrushStyle().m_hollowFlag = 0;
    box->GetBrushStyle().m_style = -1;
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, box));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    CViewWndTestPeer::SelectSingleObject(*canvas_, box);  // its handles are the editor's, not the page's
    Boxes();
  }

  // "打印布局设置..." with the dialog's steps.
  void Layout(const std::function<void()>& steps) { FromFileMenu(IDM_PRINT_LAYOUT, steps); }

  // Prints from the file menu (the print dialog's OK) and reads the new page's red ink.
  Ink Print() {
    namespace fs = std::filesystem;
    std::vector<fs::path> before = Pages();
    FromFileMenu(ID_FILE_PRINT, [] { compat::modal::QueueAnswer(IDOK); });
    EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
    std::vector<fs::path> after = Pages();
    Ink ink;
    if (after.size() != before.size() + 1) {
      ADD_FAILURE() << "no page printed";
      return ink;
    }
    fs::path page;
    for (const fs::path& p : after)
      if (std::find(before.begin(), before.end(), p) == before.end()) page = p;
    compat::PixelSurface picture(1, 1);
    EXPECT_TRUE(picture.ReadPng(page.string()));
    EXPECT_EQ(picture.Width(), 100 * kPixelsPerMm);
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::copy_file(page, Picture("print-" + test + "-" + std::to_string(++printed_) + ".png"),
                  fs::copy_options::overwrite_existing);
    const std::uint32_t red = compat::ColorRefToPixel(RGB(255, 0, 0));
    ink = Ink{picture.Width(), picture.Height(), -1, -1};
    int other = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const std::uint32_t pixel = picture.GetPixel(x, y);
        if (pixel == red) {
          ink.left = std::min(ink.left, x), ink.top = std::min(ink.top, y);
          ink.right = std::max(ink.right, x), ink.bottom = std::max(ink.bottom, y);
        } else if (pixel != compat::ColorRefToPixel(RGB(255, 255, 255))) {
          ++other;
        }
      }
    }
    EXPECT_EQ(other, 0) << "nothing but the box is printed: no handles, no grey";
    return ink;
  }

  std::vector<std::filesystem::path> Pages() {
    std::vector<std::filesystem::path> pages;
    if (!std::filesystem::exists(root_->Join("out"))) return pages;
    for (const auto& entry : std::filesystem::directory_iterator(root_->Join("out"))) pages.push_back(entry.path());
    return pages;
  }

  // The layout dialog's fields filled as a user fills them, then the button that ends it.
  static void FillLayout(const std::vector<std::pair<int, std::string>>& fields, bool toggleCentre, int button = IDOK) {
    dialogsteps::Step([fields, toggleCentre](HWND dialog) {
      if (toggleCentre) ::SendMessage(dialogsteps::Ctl(dialog, IDC_PL_CENTRE), BM_CLICK, 0, 0);
      for (const auto& [id, text] : fields) ::SetDlgItemText(dialog, id, text.c_str());
    });
    dialogsteps::Press(button);
  }

  static void ChooseScale(int entry) {
    dialogsteps::Step([entry](HWND dialog) {
      HWND list = dialogsteps::Ctl(dialog, IDC_PL_SCALE);
      ::SendMessage(list, CB_SETCURSEL, entry, 0);
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PL_SCALE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    });
  }

  int printed_ = 0;
};

TEST_F(PrintDisplayTest, ThePageFollowsScalePositionCentringAndMargins) {
  ASSERT_NO_FATAL_FAILURE(PrepareDisplay());
  // The session starts fitted and centred within margins of 10 mm: the box, twice as wide as
  // high, fills the 80 mm width and is 40 mm high in the middle of the 60 mm.
  EXPECT_TRUE(Near(Print(), 10, 20, 90, 60));

  // One millimetre to the drawing unit, placed 5 and 7 mm from the margins' corner.
  Layout([] {
    FillLayout({{IDC_PL_CUSTOM, "1"}, {IDC_PL_X, "5"}, {IDC_PL_Y, "7"}, {IDC_PL_LEFT, "10"}, {IDC_PL_TOP, "12"},
                {IDC_PL_RIGHT, "0"}, {IDC_PL_BOTTOM, "0"}},
               true);
  });
  EXPECT_TRUE(Near(Print(), 15, 19, 35, 29));
  // Wider margins move it; "1:2" halves it (two units to the millimetre).
  Layout([] { FillLayout({{IDC_PL_LEFT, "30"}}, false); });
  EXPECT_TRUE(Near(Print(), 35, 19, 55, 29));
  Layout([] {
    ChooseScale(3);  // "1:2"
    dialogsteps::Press(IDOK);
  });
  EXPECT_TRUE(Near(Print(), 35, 19, 45, 24));
  // Centred at that scale, in the 70 x 68 mm within the margins.
  Layout([] { FillLayout({}, true); });
  EXPECT_TRUE(Near(Print(), 30 + 35 - 5, 12 + 34 - 2.5, 30 + 35 + 5, 12 + 34 + 2.5));
  // Ink stays within the margins: a box larger than the room is cut at them.
  Layout([] { FillLayout({{IDC_PL_CUSTOM, "0.1"}}, false); });
  EXPECT_TRUE(Near(Print(), 30, 12, 100, 80));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PrintDisplayTest, CancelKeepsTheLayoutAndMarginsWithoutRoomRefuseThePrint) {
  ASSERT_NO_FATAL_FAILURE(PrepareDisplay());
  Layout([] {
    FillLayout({{IDC_PL_CUSTOM, "1"}, {IDC_PL_LEFT, "0"}, {IDC_PL_TOP, "0"}, {IDC_PL_X, "0"}, {IDC_PL_Y, "0"}}, true);
  });
  const Ink placed = Print();
  EXPECT_TRUE(Near(placed, 0, 0, 20, 10));
  // Values changed, a preset chosen, then Cancel: the page stays as it was.
  Layout([] {
    dialogsteps::Step([](HWND dialog) { ::SetDlgItemText(dialog, IDC_PL_LEFT, "40"); });
    ChooseScale(8);  // "1:10"
    dialogsteps::Press(IDCANCEL);
  });
  EXPECT_EQ(Print(), placed);
  // The dialog shows what the session holds.
  std::string shown;
  Layout([&shown] {
    dialogsteps::Step([&shown](HWND dialog) {
      shown = dialogsteps::Text(dialog, IDC_PL_CUSTOM) + "|" + dialogsteps::Text(dialog, IDC_PL_LEFT);
    });
    dialogsteps::Press(IDCANCEL);
  });
  EXPECT_EQ(shown, "1.00|0.00");

  // Margins wider than the paper: told, and no page.
  Layout([] { FillLayout({{IDC_PL_LEFT, "60"}, {IDC_PL_RIGHT, "45"}}, false); });
  const size_t pages = Pages().size();
  FromFileMenu(ID_FILE_PRINT, [] { compat::modal::QueueAnswer(IDOK); });
  EXPECT_EQ(Boxes(), std::vector<std::string>{"页边距超出纸张,无法打印!"});
  EXPECT_EQ(Pages().size(), pages);
}

// Where the display goes on the paper, for the layouts a dialog can give.
TEST(PrintPlacement, ScaleFittingPositionCentringAndMargins) {
  const CFRect extent(100, 200, 300, 300);  // 200 x 100 drawing units
  struct Case {
    const char* what;
    drafton::PrintLayout layout;
    CFRect area, picture;
  } cases[] = {
      {"fitted, centred", {0, 0, 0, 1, 10, 10, 10, 10}, {10, 10, 190, 90}, {20, 10, 180, 90}},
      {"a scale, at a position", {2, 3, 4, 0, 10, 10, 10, 10}, {10, 10, 190, 90}, {13, 14, 113, 64}},
      {"a scale that is no number fits", {std::nan(""), 0, 0, 0, 0, 0, 0, 0}, {0, 0, 200, 100}, {0, 0, 200, 100}},
      {"negative margins count as none", {1, 0, 0, 0, -5, -5, -5, -5}, {0, 0, 200, 100}, {0, 0, 200, 100}},
      {"a negative position reaches out of the area", {1, -50, -20, 0, 0, 0, 0, 0}, {0, 0, 200, 100}, {-50, -20, 150, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const drafton::PagePlacement placed = drafton::PlaceOnPage(c.layout, 200, 100, extent);
    EXPECT_EQ(placed.area, c.area);
    EXPECT_EQ(placed.picture, c.picture);
  }
  const drafton::PagePlacement none = drafton::PlaceOnPage({0, 0, 0, 1, 120, 90, 0, 0}, 200, 100, extent);
  EXPECT_FALSE(none.area.Width() > 0);
  EXPECT_EQ(none.scale, 0);
}

// The editor program itself, driven by an input script as a user drives it: the sample display
// printed twice, each time after "打印布局设置..." gave it a scale of 10 drawing units to the
// millimetre at the margins' corner; the second layout's margins are 20 mm wider and 10 mm higher,
// and its page shows the same ink moved by as much.
TEST_F(PrintDisplayTest, TheProgramPrintsByTheLayoutFromAnInputScript) {
  root_->WriteFile("cfg/printers.ini", "[printers]\nPage=PNG,100x80,portrait,127,out\n");
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Stop();
  const auto set = [](int id, const std::string& text) {
    return "modal set " + std::to_string(id) + " " + text + "\n";
  };
  // The session starts centred: the first layout clears the box, the second finds it clear.
  const auto layout = [&set](int left, int top, bool toggleCentre) {
    std::string steps = "answer " + std::to_string(IDM_PRINT_LAYOUT) + "\n";
    steps += "modal select " + std::to_string(IDC_PL_SCALE) + " 9\n" + set(IDC_PL_CUSTOM, "10");
    if (toggleCentre) steps += "modal press " + std::to_string(IDC_PL_CENTRE) + "\n";
    steps += set(IDC_PL_X, "0") + set(IDC_PL_Y, "0") + set(IDC_PL_LEFT, std::to_string(left)) +
             set(IDC_PL_TOP, std::to_string(top)) + set(IDC_PL_RIGHT, "0") + set(IDC_PL_BOTTOM, "0");
    return steps + "modal press 1\nkeydown MENU\nkey F\nkeyup MENU\nwait 300\n";
  };
  const std::string print =
      "answer " + std::to_string(ID_FILE_PRINT) + "\nanswer 1\nkeydown MENU\nkey F\nkeyup MENU\nwait 300\n";
  root_->WriteFile("print.script", layout(10, 10, true) + print + layout(30, 20, false) + print + "quit 0\n");
  setenv("COMPAT_INPUT_SCRIPT", root_->Join("print.script").c_str(), 1);
  const ToolRun run = RunProgram(DRAFTON_EDITOR, {gbk::ToUtf8Lossy(root_->Path() + "\\graph\\Sample.Prj")}, "");
  unsetenv("COMPAT_INPUT_SCRIPT");
  ASSERT_EQ(0, run.exitCode) << run.out;

  std::vector<std::filesystem::path> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
    return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
  });
  Ink inks[2];
  for (int i = 0; i < 2; ++i) {
    const std::filesystem::path& file = pages[static_cast<size_t>(i)];
    compat::PixelSurface page(1, 1);
    ASSERT_TRUE(page.ReadPng(file.string()));
    fs::copy_file(file, Picture("print-program-" + std::to_string(i + 1) + ".png"),
                  fs::copy_options::overwrite_existing);
    Ink& ink = inks[i];
    ink = Ink{page.Width(), page.Height(), -1, -1};
    for (int y = 0; y < page.Height(); ++y) {
      for (int x = 0; x < page.Width(); ++x) {
        if (page.GetPixel(x, y) == compat::ColorRefToPixel(RGB(255, 255, 255))) continue;
        ink.left = std::min(ink.left, x), ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x), ink.bottom = std::max(ink.bottom, y);
      }
    }
  }
  // Within the first margins, the picture smaller than the page at that scale.
  EXPECT_GE(inks[0].left, 10 * kPixelsPerMm);
  EXPECT_GE(inks[0].top, 10 * kPixelsPerMm);
  EXPECT_LE(inks[0].left, 12 * kPixelsPerMm);
  EXPECT_LT(inks[0].right, 100 * kPixelsPerMm - 20 * kPixelsPerMm) << "it fits with room for the second";
  EXPECT_EQ(inks[1], (Ink{inks[0].left + 20 * kPixelsPerMm, inks[0].top + 10 * kPixelsPerMm,
                          inks[0].right + 20 * kPixelsPerMm, inks[0].bottom + 10 * kPixelsPerMm}));
}

}  // namespace
}  // namespace editortest
