// Property sheets answered through the modal queue: pages shown are applied by OK and Apply, an
// unvisited page is not; a page whose exchange fails is not left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxdlgs.h"
#include "compat/dlg/template_items.h"
#include "compat/gdi/surface.h"
#include "compat/res/resources.h"
#include "compat/sys/library.h"

namespace {

// Drives real property sheets without a user. Page templates are built in memory and registered,
// then each test queues an action, which DoModal runs with the sheet's window once the sheet is
// up. The action clicks tabs, fills edit boxes and presses buttons, and ends the sheet itself.
// Pages note their names in the shared Applied() list when they are applied, so after DoModal
// returns, the tests compare that list, the result and the pages' values. The list outlives a
// test, which is why SetUp clears it.
constexpr UINT kScalePage = 901;
constexpr UINT kSymbolPage = 902;
constexpr UINT kLabelPage = 903;
constexpr UINT kLargeFontPage = 904;
constexpr int kNumberEdit = 1012;

// Makes a page with a label and one edit box; sizes and positions are in dialog units, which
// depend on the page's font.
compat::res::DialogTemplate Page(UINT id, const char* caption, int cx, int cy) {
  compat::res::DialogTemplate page;
  page.name = compat::res::ResName(id);
  page.style = WS_CHILD | WS_CAPTION | DS_SETFONT;
  page.caption = caption;
  page.cx = static_cast<short>(cx);
  page.cy = static_cast<short>(cy);
  page.fontFace = "宋体";
  page.fontPointSize = 9;
  compat::res::DialogItem label;
  label.className = "STATIC";
  label.text = "大小";
  label.id = 0xFFFF;
  label.style = WS_CHILD | WS_VISIBLE;
  label.x = 10;
  label.y = 12;
  label.cx = 30;
  label.cy = 10;
  page.items.push_back(label);
  compat::res::DialogItem edit;
  edit.className = "EDIT";
  edit.id = kNumberEdit;
  edit.style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
  // The box spans 45 to 105 units, so it fits even the narrowest page here, which is 110 wide.
  edit.x = 45;
  edit.y = 10;
  edit.cx = 60;
  edit.cy = 14;
  page.items.push_back(edit);
  return page;
}

// Built on first use and kept for the whole run, so the address given to RegisterModule stays
// valid from test to test.
const compat::res::ModuleResources& Templates() {
  static const compat::res::ModuleResources table = [] {
    compat::res::ModuleResources made;
    made.module = "sheet_tests";
    made.dialogs.push_back(Page(kScalePage, "显示比例", 200, 100));
    made.dialogs.push_back(Page(kSymbolPage, "显示符号", 259, 114));
    made.dialogs.push_back(Page(kLabelPage, "标注", 230, 151));
    compat::res::DialogTemplate large = Page(kLargeFontPage, "大字", 110, 40);
    large.fontPointSize = 14;
    made.dialogs.push_back(large);
    return made;
  }();
  return table;
}

std::vector<std::string>& Applied() {
  static std::vector<std::string> applied;
  return applied;
}

// A page holding one number 0..100 in its edit box.
class NumberPage : public CPropertyPage {
 public:
  NumberPage(UINT id, const char* name) : CPropertyPage(id), name_(name) {}
  // Runs in both directions: it fills the edit box from value_, or reads the box into value_ and
  // then checks the range. The check has to follow the transfer, since it looks at the value just
  // read; 500 fails it and 50 passes.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kNumberEdit, value_);
    DDV_MinMaxInt(pDX, value_, 0, 100);
  }
  void OnOK() override { Applied().push_back(name_); }
  int value_ = 5;
  std::string name_;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  // The order of the AddPage calls sets the indices the tests use: 0 scale, 1 symbol, 2 label.
  void SetUp() override {
    compat::res::RegisterModule(&Templates(), nullptr);
    compat::UseManualMessageClock();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    Applied().clear();
    sheet_.AddPage(&scale_);
    sheet_.AddPage(&symbol_);
    sheet_.AddPage(&label_);
  }
  // Drops unused answers and handles waiting messages, so that neither reaches the next test.
  void TearDown() override {
    compat::modal::ClearAnswers();
    compat::PumpPendingMessages();
  }
  // Takes client coordinates and converts them, as the input is given in screen coordinates.
  // Pumping afterwards lets the click take effect before the caller checks anything.
  static void Click(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    compat::input::Click(point);
    compat::PumpPendingMessages();
  }
  // Asks the tab control where the tab lies and clicks its middle, so the page changes by way of
  // the control, as it would for a user.
  static void ClickTab(HWND sheet, int index) {
    HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
    RECT rect{};
    SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    Click(tab, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  // Sends the button's command straight to the sheet, so it is handled before this returns. The
  // button's enabled state is not consulted; tests that care check it themselves.
  static void Press(HWND sheet, int id) {
    SendMessage(sheet, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(sheet, id)));
  }

  CPropertySheet sheet_{"图层显示属性"};
  NumberPage scale_{kScalePage, "scale"};
  NumberPage symbol_{kSymbolPage, "symbol"};
  NumberPage label_{kLabelPage, "label"};
};

TEST_F(PropertySheetTest, OkAppliesOnlyThePagesThatWereShown) {
  std::vector<std::string> tabs;
  // Queued before DoModal, because that call does not return until the sheet has ended.
  compat::modal::QueueAction([&](HWND sheet) {
    HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
    for (int i = 0; i < 3; ++i) {
      char text[32] = {};
      TCITEM item{};
      item.mask = TCIF_TEXT;
      item.pszText = text;
      item.cchTextMax = sizeof text;
      SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      tabs.emplace_back(text);
    }
    char title[64] = {};
    GetWindowText(sheet, title, sizeof title);
    EXPECT_STREQ(title, "图层显示属性");
    // Going straight from page 0 to page 2 passes over the symbol page, which is why it has no
    // window and is missing from the applied names.
    ClickTab(sheet, 2);
    EXPECT_EQ(sheet_.GetActiveIndex(), 2);
    EXPECT_TRUE(IsWindowVisible(label_.GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(scale_.GetSafeHwnd()));
    EXPECT_EQ(symbol_.GetSafeHwnd(), nullptr);  // never shown, never made
    std::string path = compat::ProgramFolder() + "/property_sheet.png";
    UpdateWindow(sheet);
    EXPECT_TRUE(compat::SaveWindowPng(sheet, path.c_str()));
    // The page shows over the tab control's display area: its edit box's white inside.
    compat::PixelSurface picture(0, 0);
    ASSERT_TRUE(compat::CaptureWindow(sheet, picture));
    RECT edit{};
    GetWindowRect(GetDlgItem(label_.GetSafeHwnd(), kNumberEdit), &edit);
    POINT inside{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
    RECT frame{};
    GetWindowRect(sheet, &frame);
    // The box's middle is in screen coordinates; taking away the sheet's top left corner gives the
    // position in the captured picture.
    EXPECT_EQ(picture.GetPixel(inside.x - frame.left, inside.y - frame.top),
              compat::ColorRefToPixel(GetSysColor(COLOR_WINDOW)));
    Press(sheet, IDOK);
  });
  EXPECT_EQ(sheet_.DoModal(), IDOK);
  EXPECT_EQ(tabs, (std::vector<std::string>{"显示比例", "显示符号", "标注"}));
  EXPECT_EQ(Applied(), (std::vector<std::string>{"scale", "label"}));
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
}

TEST_F(PropertySheetTest, APageWhoseExchangeFailsIsNotLeft) {
  compat::modal::QueueAction([&](HWND sheet) {
    SetDlgItemText(scale_.GetSafeHwnd(), kNumberEdit, "500");
    ClickTab(sheet, 1);
    EXPECT_EQ(sheet_.GetActiveIndex(), 0);
    // The tab control's own selection must agree with the sheet, or the highlighted tab would
    // belong to a page that is not showing.
    EXPECT_EQ(SendMessage(GetDlgItem(sheet, AFX_IDC_TAB_CONTROL), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(sheet_.SetActivePage(2));
    EXPECT_EQ(compat::modal::ShownMessageBoxes().size(), 2u);  // one per refused attempt
    // OK with the bad value keeps the sheet open.
    Press(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    SetDlgItemText(scale_.GetSafeHwnd(), kNumberEdit, "50");
    ClickTab(sheet, 1);
    EXPECT_EQ(sheet_.GetActiveIndex(), 1);
    Press(sheet, IDCANCEL);
  });
  EXPECT_EQ(sheet_.DoModal(), IDCANCEL);
  EXPECT_TRUE(Applied().empty());
  // Leaving the page already moved 50 into value_. Cancel keeps OnOK from running but does not
  // take that value back.
  EXPECT_EQ(scale_.value_, 50);
}

TEST_F(PropertySheetTest, ApplyIsAvailableOnceAPageIsModifiedAndAppliesShownPages) {
  // Starting on the symbol page means the scale page is never shown, so Apply records "symbol"
  // alone.
  sheet_.m_psh.nStartPage = 1;
  compat::modal::QueueAction([&](HWND sheet) {
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_EQ(sheet_.GetActivePage(), &symbol_);
    // The page has to report the change itself; this is what makes Apply available.
    symbol_.SetModified(TRUE);
    EXPECT_TRUE(IsWindowEnabled(apply));
    SetDlgItemText(symbol_.GetSafeHwnd(), kNumberEdit, "77");
    Press(sheet, ID_APPLY_NOW);
    EXPECT_EQ(Applied(), (std::vector<std::string>{"symbol"}));
    EXPECT_EQ(symbol_.value_, 77);
    EXPECT_FALSE(IsWindowEnabled(apply));
    EXPECT_TRUE(IsWindow(sheet));
    Press(sheet, IDCANCEL);
  });
  EXPECT_EQ(sheet_.DoModal(), IDCANCEL);
  // Without any queued answer the sheet ends with the safe answer and applies nothing.
  Applied().clear();
  EXPECT_EQ(sheet_.DoModal(), IDCANCEL);
  EXPECT_TRUE(Applied().empty());
}

TEST_F(PropertySheetTest, APageIsSizedInItsOwnFontsUnits) {
  // The page's font is larger than the sheet's: measured in the sheet's units, its edit box, which
  // ends 5 units short of the page's right edge, would be cut.
  CPropertySheet sheet("大字");
  NumberPage large(kLargeFontPage, "large");
  sheet.AddPage(&large);
  compat::modal::QueueAction([&](HWND window) {
    ASSERT_NE(large.GetSafeHwnd(), nullptr);
    RECT page{};
    ::GetClientRect(large.m_hWnd, &page);
    // The size wanted is worked out from the template with its own 14 point font. The page may be
    // larger than this but not smaller.
    const SIZE wanted = compat::dlg::TemplateClientSize(*compat::res::FindDialog(compat::res::ResName(kLargeFontPage)));
    EXPECT_GE(page.right, wanted.cx);
    EXPECT_GE(page.bottom, wanted.cy);
    RECT edit{};
    ::GetWindowRect(::GetDlgItem(large.m_hWnd, kNumberEdit), &edit);
    ::MapWindowPoints(nullptr, large.m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
    // The box was mapped from screen to page coordinates as two points, so both right edges are
    // measured from the same origin.
    EXPECT_LT(edit.right, page.right);
    Press(window, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

}  // namespace
