// Terminal measurements: the type table from the ini, what counts as a change, the rebuilt items
// and their point codes looked up with the device code bound, a failed lookup, the list's clicks
// and colours.
#include <cstdio>

#include "BindingModel.h"
#include "Drafton/binding/StatusSelector.h"
#include "Drafton/binding/TermMeasDlg.h"
#include "Drafton/controls/ColorPopupWnd.h"
#include "binding_ids.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/paint_api.h"
#include "graph/TermObj.h"
#include "TestPictures.h"

namespace {

using namespace dlgtest;

// Keys count from 1 while entries count from 0, and count is the number of entries, including
// those the reader later skips.
std::string Ini(const std::vector<std::string>& entries) {
  std::string text = "[量测类型]\r\ncount=" + std::to_string(entries.size()) + "\r\n";
  for (size_t i = 0; i < entries.size(); ++i) text += std::to_string(i + 1) + "=" + entries[i] + "\r\n";
  return text;
}

// List rows follow this order, so row 0 is type 1, row 1 is type 2, row 2 is type 3 and row 3 is
// type 43. The tests click by row and compare by type.
const std::vector<std::string> kTypes = {"1,开关", "2,电压", "3,电流", "43,电流I"};

// Holds the parts of an item that the tests compare, so that whole lists can be checked with one
// EXPECT_EQ.
struct ItemView {
  short id;
  std::string code, text;
  COLORREF colour;
  bool operator==(const ItemView& o) const {
    return id == o.id && code == o.code && text == o.text && colour == o.colour;
  }
};
// Lets a failed comparison print the items in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ItemView& v) {
  return out << v.id << "/" << v.code << "/" << v.text << "/" << v.colour;
}
std::vector<ItemView> Items(const CTermObj& term) {
  std::vector<ItemView> out;
  for (int i = 0; i < term.GetYCCount(); ++i) {
    DynaField item{};
    term.GetYCItem(i, item);
    // The text belongs to a separate list with the same index; an item without one is shown as
    // empty.
    const TermTextItem* text = term.GetTextItem(i);
    out.push_back({item.nID, item.szYCCode, text ? text->szText : "", item.crText});
  }
  return out;
}

// Each test starts with the four types, a built model and an empty terminal object for DEV0001.
class TermMeasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    // The type list is a single shared object, so types read under another test's root have to be
    // dropped here, and these again in TearDown.
    CMeasTypeList::GetInstance().Reset();
    model_.Root().WriteFile("cfg/TermMeas.ini", Ini(kTypes));
    model_.Build();
    term_.SetDevCode("DEV0001");
  }
  void TearDown() override {
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    CMeasTypeList::GetInstance().Reset();
  }

  // Runs the dialog on term_, acting inside it, then pressing button.
  int Run(const std::function<void(HWND)>& act, int button = IDOK) {
    compat::modal::QueueAction([=](HWND dialog) {
      if (act) act(dialog);
      Press(dialog, button);
    });
    // Kept as a member rather than a local so that a test can read m_bModified after the dialog
    // has closed, and an action can reach the dialog while it is open.
    dialog_ = std::make_unique<CDeviceSideYcDlg>();
    dialog_->SetTermObj(&term_);
    return static_cast<int>(dialog_->DoModal());
  }
  static CRect Cell(HWND dialog, int row, int column) {
    RECT rect{};
    // LVM_GETSUBITEMRECT reads its input from the rectangle it fills: top carries the column and
    // left the part wanted.
    rect.top = column;
    rect.left = LVIR_LABEL;
    SendMessage(GetDlgItem(dialog, IDC_TM_LIST), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
    return CRect(rect);
  }
  static void ClickCell(HWND dialog, int row, int column) {
    CRect cell = Cell(dialog, row, column);
    // Client coordinates of the list: 20 pixels in from the cell's left edge, at half its height.
    const LPARAM at = MAKELPARAM(cell.left + 20, cell.top + cell.Height() / 2);
    HWND list = GetDlgItem(dialog, IDC_TM_LIST);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(list, WM_LBUTTONUP, 0, at);
  }
  static void SetDevCode(HWND dialog, const char* code) { SetDlgItemText(dialog, IDC_TM_DEVCODE, code); }

  BindingModel model_;
  CTermObj term_{CFRect(10, 10, 80, 60)};
  std::unique_ptr<CDeviceSideYcDlg> dialog_;
};

// Every component steps by its own amount and wraps at 256 on its own. Record 9 gives 255-80=175,
// 160 and 255-240=15; for record 10 the blue value is 255-270=-15, which wraps to 241; for record
// 14 the green value is 260, which wraps to 4.
TEST(MeasTypeListTest, ColoursStepPerRecordAndWrapEachComponent) {
  TempRoot root;
  std::vector<std::string> entries;
  for (int i = 1; i <= 30; ++i) entries.push_back(std::to_string(100 + i) + ",类型" + std::to_string(i));
  // Record 5 has no comma and is left out, yet it still uses up its colour step: the records after
  // it keep the colour of their place in the file.
  entries[4] = "没有逗号";  // skipped
  root.WriteFile("cfg/TermMeas.ini", Ini(entries));
  CMeasTypeList& types = CMeasTypeList::GetInstance();
  types.Reset();
  types.Prepare();
  ASSERT_EQ(29, types.GetCount());
  auto expected = [](int record) {  // record counted from 1 in the file
    return RGB((255 - 10 * (record - 1)) & 0xFF, (20 * (record - 1)) & 0xFF, (255 - 30 * (record - 1)) & 0xFF);
  };
  const struct {
    int record;
    COLORREF colour;
  } cases[] = {{1, RGB(255, 0, 255)},   {9, RGB(175, 160, 15)}, {10, RGB(165, 180, 241)},
               {13, RGB(135, 240, 151)}, {14, RGB(125, 4, 121)}, {26, RGB(5, 244, 17)},
               {27, RGB(251, 8, 243)}};
  for (const auto& c : cases) {
    // The formula is first held against the worked numbers, then the list against the same
    // numbers.
    EXPECT_EQ(c.colour, expected(c.record));
    // Records after the skipped one move up by one: record 9 is at index 7, record 3 still at
    // index 2.
    const int index = c.record - 1 - (c.record > 5 ? 1 : 0);
    EXPECT_EQ(c.colour, types.GetAt(index)->crColor) << "record " << c.record;
    EXPECT_EQ(100 + c.record, types.GetAt(index)->nTypeId);
  }
  types.Reset();
}

TEST_F(TermMeasTest, OkRebuildsItemsAndLooksUpCodesByType) {
  // Choose 电压 (2), 电流 (3) and 电流I (43): 2 and 3 have points of DEV0001, 43 has none.
  ASSERT_EQ(IDOK, Run([](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, IDOK)) << "no type chosen";
    // Each click on the name column toggles the row; the first one is enough to enable OK.
    for (int row : {1, 2, 3}) ClickCell(dialog, row, 0);
    EXPECT_TRUE(Enabled(dialog, IDOK));
  }));
  EXPECT_TRUE(dialog_->m_bModified);
  CMeasTypeList& types = CMeasTypeList::GetInstance();
  // Types 2 and 3 get the code of their point and the plain number text. Type 43 has no point for
  // this device, so its code stays empty and its text is a placeholder with the type's prefix.
  const std::vector<ItemView> expected = {{2, "YC0001", "99.999", types.GetAt(1)->crColor},
                                          {3, "YC0002", "99.999", types.GetAt(2)->crColor},
                                          {43, "", "I:##.###", types.GetAt(3)->crColor}};
  EXPECT_EQ(expected, Items(term_));
  EXPECT_EQ(0, term_.GetTermId());

  // Nothing changed: the object is not touched.
  term_.SetYCCode(2, "HANDMADE");
  ASSERT_EQ(IDOK, Run(nullptr));
  EXPECT_FALSE(dialog_->m_bModified);
  EXPECT_EQ("HANDMADE", Items(term_)[2].code);
}

// The object starts with type 2 chosen and terminal 1, and every case cancels, so each one is
// compared with the same starting state.
TEST_F(TermMeasTest, WhatCountsAsAChange) {
  term_.AddYCItem("YC0001", 2, "99.999", RGB(1, 2, 3), 0);
  term_.SetTermId(1);
  const struct {
    const char* what;
    // The colour case sends a pick without a cell having been clicked first, so there is no row
    // for it to colour and nothing changes.
    std::function<void(HWND)> act;
    bool modified;
  } cases[] = {
      {"nothing", nullptr, false},
      {"terminal", [](HWND d) { ChooseCombo(d, IDC_TM_TERMINAL, 2); }, true},
      {"device code", [](HWND d) { SetDevCode(d, "DEV0002"); }, true},
      {"another type", [](HWND d) { ClickCell(d, 0, 0); }, true},
      {"colour", [](HWND d) { SendMessage(GetDlgItem(d, IDC_TM_LIST), WM_COLORPOPUP_PICK, RGB(9, 9, 9), 0); }, false},
  };
  for (const auto& c : cases) {
    CTermObj saved(CFRect(0, 0, 1, 1));
    saved.SetObjectProp(&term_);
    // The action reaches dialog_ through the test object when it runs, so it can be queued before
    // the dialog is created below.
    compat::modal::QueueAction([&](HWND dialog) {
      if (c.act) c.act(dialog);
      // Brings terminal and device code from the controls into the dialog's members before
      // IsModified is asked.
      dialog_->UpdateData(TRUE);
      EXPECT_EQ(c.modified, dialog_->IsModified() != FALSE) << c.what;
      Press(dialog, IDCANCEL);
    });
    dialog_ = std::make_unique<CDeviceSideYcDlg>();
    dialog_->SetTermObj(&term_);
    EXPECT_EQ(IDCANCEL, dialog_->DoModal());
  }
  // A colour picked on a chosen row is a change; the new colour is the item's.
  ASSERT_EQ(IDOK, Run([](HWND dialog) {
    ClickCell(dialog, 1, 1);  // remembers the row, opens the pop-up
    SendMessage(GetDlgItem(dialog, IDC_TM_LIST), WM_COLORPOPUP_PICK, RGB(0, 128, 255), 0);
  }));
  EXPECT_TRUE(dialog_->m_bModified);
  // Only the colour differs; the code is looked up again for DEV0001 and comes out the same.
  EXPECT_EQ((std::vector<ItemView>{{2, "YC0001", "99.999", RGB(0, 128, 255)}}), Items(term_));
}

// Goes the whole way with the mouse, where the test above sends the pick message itself.
TEST_F(TermMeasTest, ColourColumnOpensThePopupWhoseChoiceColoursTheType) {
  term_.AddYCItem("YC0001", 2, "99.999", RGB(1, 2, 3), 0);
  COLORREF picked = 0;
  ASSERT_EQ(IDOK, Run([&](HWND dialog) {
    ClickCell(dialog, 1, 1);
    // The dialog does not hand out its pop-up, but the open pop-up holds the mouse capture, which
    // gives its window.
    HWND popupWnd = GetCapture();
    ASSERT_NE(nullptr, popupWnd) << "the pop-up opened and took the mouse";
    // FromHandlePermanent returns only an object already attached to the window and makes no
    // temporary one, so null here means that the window is not the expected class object.
    auto* popup = static_cast<CColorPopupWnd*>(CWnd::FromHandlePermanent(popupWnd));
    ASSERT_NE(nullptr, popup);
    const CRect cell = popup->GetCellRect(1, 2);
    // Colour and cell are read before the click, because the click closes the pop-up.
    picked = popup->GetCellColor(1, 2);
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    SendMessage(popupWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(popupWnd, WM_LBUTTONUP, 0, at);
    // Lets messages posted by the click run before the window is checked.
    compat::PumpPendingMessages();
    EXPECT_FALSE(IsWindow(popupWnd)) << "the pop-up is gone";
  }));
  // If the cell had the item's old colour, the comparison below would prove nothing.
  ASSERT_NE(RGB(1, 2, 3), picked);
  EXPECT_EQ((std::vector<ItemView>{{2, "YC0001", "99.999", picked}}), Items(term_));
}

// Terminal 5 has no entry, so the list opens on entry 0. That already differs from the object, and
// OK without any action writes 0 back.
TEST_F(TermMeasTest, TerminalOutsideTheListOpensOnTheFirstAndCountsAsModified) {
  term_.AddYCItem("YC0001", 2, "99.999", RGB(1, 2, 3), 0);
  term_.SetTermId(5);
  std::string shown;
  ASSERT_EQ(IDOK, Run([&](HWND dialog) { shown = ComboSelection(dialog, IDC_TM_TERMINAL); }));
  EXPECT_EQ("左(高)端", shown);
  EXPECT_TRUE(dialog_->m_bModified);
  EXPECT_EQ(0, term_.GetTermId());
}

// The accepted codes are bound as plain text: they match no device, so type 2 is rebuilt with an
// empty code and the placeholder text, and the typed code is stored unchanged. The refused one
// leaves items and device code alone.
TEST_F(TermMeasTest, TypedDeviceCodesAreValuesNeverStatement) {
  const struct {
    const char* code;
    bool refused;
  } cases[] = {{"x' or '1'='1", false}, {"'; drop table TB4007_ANAPOINT; --", true}, {"D'1", false}};
  for (const auto& c : cases) {
    compat::modal::ClearShownMessageBoxes();
    CTermObj fresh(CFRect(10, 10, 80, 60));
    // Copies an empty object over term_, since an accepted case leaves an item and its device code
    // behind.
    term_.SetObjectProp(&fresh);
    term_.SetDevCode("DEV0001");
    compat::modal::QueueAction([&](HWND dialog) {
      ClickCell(dialog, 1, 0);
      SetDevCode(dialog, c.code);
      Press(dialog, IDOK);
      if (c.refused) Press(dialog, IDCANCEL);  // still open after the refusal
    });
    // Queued after the action because the message opens from inside it, when OK is pressed.
    if (c.refused) compat::modal::QueueAnswer(IDOK);  // the refusal's message
    dialog_ = std::make_unique<CDeviceSideYcDlg>();
    dialog_->SetTermObj(&term_);
    dialog_->DoModal();
    if (c.refused) {
      ASSERT_EQ(1u, compat::modal::ShownMessageBoxes().size());
      EXPECT_EQ(0, term_.GetYCCount()) << "a refused code changes nothing";
      EXPECT_EQ("DEV0001", std::string(term_.GetDevCode()));
    } else {
      EXPECT_EQ((std::vector<ItemView>{{2, "", "##.###", CMeasTypeList::GetInstance().GetAt(1)->crColor}}),
                Items(term_))
          << c.code;
      EXPECT_EQ(c.code, std::string(term_.GetDevCode()));
    }
  }
  CKV_DBSession session;
  CKV_DBOption db;
  // Asks the model directly, past the dialog: the table still exists and holds its nine points.
  ASSERT_EQ(1, db.BeginSelectRcdSet("select count(*) from KVMODEL.TB4007_ANAPOINT", KVDB_MODEL_SELECTOR));
  EXPECT_EQ(9, db.GetIntVal(0, 0)) << "the model is as it was";
}

// With no database the lookup fails, but OK still takes the new choice of types and one message
// gives the reason.
TEST(TermMeasFailureTest, QueryThatCannotRunKeepsCodesAndSaysWhy) {
  compat::modal::ClearAnswers();
  compat::modal::ClearShownMessageBoxes();
  CMeasTypeList::GetInstance().Reset();
  TempRoot root;  // the ini, no databases
  root.WriteFile("cfg/TermMeas.ini", Ini(kTypes));
  CTermObj term(CFRect(10, 10, 80, 60));
  term.SetDevCode("DEV0001");
  term.AddYCItem("", 2, "99.999", RGB(1, 2, 3), 0);
  // The codes are set by hand, so the test can tell a kept code from one that was looked up.
  term.SetYCCode(0, "YC0001");
  term.AddYCItem("", 3, "99.999", RGB(1, 2, 3), 0);
  term.SetYCCode(1, "YC0002");
  compat::modal::QueueAction([](HWND dialog) {
    // Drop 电流 (3), add 开关 (1): the kept type keeps its code, the new one has none.
    RECT rect{};
    // Row 0 is type 1, not chosen yet, so the click adds it; row 2 is type 3, already chosen, so
    // the click removes it. Type 2 in row 1 is not touched.
    for (int row : {0, 2}) {
      rect.top = 0;
      rect.left = LVIR_BOUNDS;
      SendMessage(GetDlgItem(dialog, IDC_TM_LIST), LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&rect));
      const LPARAM at = MAKELPARAM(rect.left + 20, (rect.top + rect.bottom) / 2);
      SendMessage(GetDlgItem(dialog, IDC_TM_LIST), WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessage(GetDlgItem(dialog, IDC_TM_LIST), WM_LBUTTONUP, 0, at);
    }
    Press(dialog, IDOK);
  });
  compat::modal::QueueAnswer(IDOK);  // the message
  CDeviceSideYcDlg dialog;
  dialog.SetTermObj(&term);
  EXPECT_EQ(IDOK, dialog.DoModal());
  CMeasTypeList& types = CMeasTypeList::GetInstance();
  // The items come in the order of the type table, so the new type 1 stands before the kept type
  // 2. The kept item has its old code, text and colour; the new one has the colour of its type and
  // a placeholder text.
  EXPECT_EQ((std::vector<ItemView>{{1, "", "S:##.###", types.GetAt(0)->crColor},
                                   {2, "YC0001", "99.999", RGB(1, 2, 3)}}),
            Items(term));
  const auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_NE(std::string::npos, shown[0].text.find("KVMODEL"));
  types.Reset();
}

// Two ways to have no types: no root set at all, and a root without the ini. The dialog has to
// open in both, with an empty list.
TEST(TermMeasFailureTest, WithoutRootOrIniThereAreNoTypesAndOkStaysDisabled) {
  for (bool withRoot : {false, true}) {
    compat::modal::ClearAnswers();
    CMeasTypeList::GetInstance().Reset();
    TempRoot root(withRoot);  // with a root: no TermMeas.ini in it
    const char* old = std::getenv("KVROOT");
    // Copied at once, because the pointer from getenv may no longer hold after the environment is
    // changed.
    std::string saved = old ? old : "";
    if (!withRoot) unsetenv("KVROOT");
    CTermObj term(CFRect(10, 10, 80, 60));
    // Both start with values that the checks below reject, so an action that never ran cannot
    // pass.
    bool okEnabled = true;
    int rows = -1;
    compat::modal::QueueAction([&](HWND dialog) {
      okEnabled = Enabled(dialog, IDOK);
      rows = static_cast<int>(SendMessage(GetDlgItem(dialog, IDC_TM_LIST), LVM_GETITEMCOUNT, 0, 0));
      Press(dialog, IDCANCEL);
    });
    CDeviceSideYcDlg dialog;
    dialog.SetTermObj(&term);
    dialog.DoModal();
    // Put back before the checks and only when it was set before, so that later tests find the
    // environment they expect.
    if (!withRoot && !saved.empty()) setenv("KVROOT", saved.c_str(), 1);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(0, rows);
  }
  CMeasTypeList::GetInstance().Reset();
}

// Type 2 is an item of the object and so row 1 opens as chosen, while row 0 is free; the two are
// compared in one picture.
TEST_F(TermMeasTest, ListPaintsChosenRowsAndColours) {
  term_.AddYCItem("YC0001", 2, "99.999", RGB(0, 0, 200), 0);
  compat::PixelSurface shot(1, 1);
  CRect chosenName, freeName, colour;
  Run([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_TM_LIST);
    // The repaint is asked for and carried out before the capture, so the picture shows the
    // current state.
    InvalidateRect(list, nullptr, TRUE);
    compat::PumpPendingMessages();
    ASSERT_TRUE(compat::CaptureWindow(list, shot));
    // Cell positions are taken while the window exists; the pixels are checked after it has
    // closed.
    chosenName = Cell(dialog, 1, 0);
    freeName = Cell(dialog, 0, 0);
    colour = Cell(dialog, 1, 1);
    compat::PixelSurface whole(1, 1);
    // The picture of the whole dialog is only written for viewing; no check depends on it.
    if (compat::CaptureWindow(dialog, whole)) whole.WritePng(TestPictureFolder("DRAFTON_TEST_PNG_DIR") + "/binding.terminal.png");
  }, IDCANCEL);
  // Sampled close to the lower right corner of the cell, where the background shows rather than
  // the start of the name.
  EXPECT_EQ(0x7D7D7Du, shot.GetPixel(chosenName.right - 3, chosenName.bottom - 2)) << "a chosen row's name is grey";
  EXPECT_NE(0x7D7D7Du, shot.GetPixel(freeName.right - 3, freeName.bottom - 2));
  // Surface pixels read as red, green, blue from the high byte down: RGB(0, 0, 200) is 0x0000C8
  // here, although the COLORREF itself is 0xC80000.
  EXPECT_EQ(0x0000C8u, shot.GetPixel(colour.left + 5, colour.top + 3)) << "the item's colour";
}

}  // namespace
