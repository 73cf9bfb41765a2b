// The common-symbol dialog: toolboxes and kinds from the toolbox file and the catalogue, symbols
// and states from the library, and what it hands back.
#include <filesystem>

#include "../canvas/CanvasInputFixture.h"
#include "Drafton/SymbolStateStrip.h"
#include "Drafton/CanvasTextBox.h"
#include "Drafton/editors/EditorsInstall.h"
#include "Drafton/editors/SymbolBoxDlg.h"
#include "SymbolFixture.h"
#include "ViewWndTestPeer.h"

namespace {

using editorstest::Kind;
using editorstest::Picture;
using editorstest::SymbolTest;

// Entries are returned in list order with their blanks kept, so one comparison covers order, count
// and exact text.
std::vector<std::string> Items(CComboBox& box) {
  std::vector<std::string> out;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString text;
    box.GetLBText(i, text);
    out.emplace_back(static_cast<const char*>(text));
  }
  return out;
}

std::vector<std::string> Items(CListBox& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    out.emplace_back(static_cast<const char*>(text));
  }
  return out;
}

class SymbolBoxTest : public SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    // The blanks after 断路器 are deliberate: the kind list shows them, while the symbol below is
    // filed under the bare name. Number 200 appears twice to give two entries for one kind.
    Catalogue({{100, "断路器  "}, {200, "刀闸"}, {300, "变压器"}, {200, "接地刀闸"}});
    AddSymbol("断路器", "开关A", 3, [](int) { return Picture(20, 10); });
  }
  void Toolboxes(const std::string& ini) { root_.WriteFile("cfg/graphset/Draftonbox.ini", ini); }
  // The empty 箱1 makes list positions differ from file numbers: position 0 is 箱0, but position 1
  // is 箱2.
  static std::string Standard() {
    return "[全局定义]\n自定义工具箱个数=3\n[工具箱]\n箱0=开关柜\n箱1=\n箱2=主变\n"
           "[开关柜]\n种类数=2\n种类0=100\n种类1=200\n[主变]\n种类数=1\n种类0=300\n";
  }
  // The dialog made modeless, as a modal run shows it.
  std::unique_ptr<CSymbolBoxDlg> Open() {
    // The toolbox file has to be written before this call, because the tests read the filled lists
    // as soon as it returns.
    auto dialog = std::make_unique<CSymbolBoxDlg>("", nullptr);
    EXPECT_TRUE(dialog->Create(IDD_SYMBOL_BOX, main_.get()));
    dialog->ShowWindow(SW_SHOW);
    Pump();
    return dialog;
  }
  static void Notify(CDialog* dialog, CWnd& control, UINT code) {
    // SetCurSel sends no notification, so the tests send what a user's choice would: control id in
    // the low word, code in the high word and the control's handle in lParam.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(control.GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(control.m_hWnd));
    Pump();
  }
  // Replaces an edit box's text by typing, as a user does.
  static void TypeInto(HWND control, const char* text) {
    ::SetFocus(control);  // a combo box hands the focus to its edit field
    ::SendMessage(::GetFocus(), EM_SETSEL, 0, -1);
    // The old text is selected at this point, so typing replaces it. Otherwise the new characters
    // would join the number or name already there.
    compat::input::TypeText(text);
    Pump();
  }
  static std::string Text(CDialog* dialog, int id) {
    CString text;
    dialog->GetDlgItemText(id, text);
    return static_cast<const char*>(text);
  }
};

TEST_F(SymbolBoxTest, ToolboxesAndKindsFromTheFile) {
  const struct {
    const char* what;
    std::string ini;
    std::vector<std::string> boxes;
    std::vector<std::string> kinds;
  } cases[] = {
      {"no file", "", {}, {}},
      {"count 0", "[全局定义]\n自定义工具箱个数=0\n", {}, {}},
      {"count not a number", "[全局定义]\n自定义工具箱个数=abc\n[工具箱]\n箱0=开关柜\n", {}, {}},
      {"count 2", "[全局定义]\n自定义工具箱个数=2\n[工具箱]\n箱0=主变\n箱1=开关柜\n[主变]\n种类数=1\n种类0=300\n",
       {"主变", "开关柜"}, {"变压器"}},
      // A kind the catalogue holds twice is listed twice.
      {"count 3, 箱1 empty", Standard(), {"开关柜", "主变"}, {"断路器  ", "刀闸", "接地刀闸"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one root, so a file left by the previous case must go before a case without
    // a file can mean what it says.
    std::filesystem::remove(root_.Join("cfg/graphset/Draftonbox.ini"));
    if (!c.ini.empty()) Toolboxes(c.ini);
    auto dialog = Open();
    EXPECT_EQ(Items(dialog->BoxList()), c.boxes);
    // No toolbox has been chosen yet, so these are the kinds of the first one listed. With count 2
    // that is 主变, whose kind 300 is 变压器.
    EXPECT_EQ(Items(dialog->KindList()), c.kinds);
    dialog->DestroyWindow();
  }
}

TEST_F(SymbolBoxTest, SecondListedToolboxLoadsItsOwnKinds) {
  Toolboxes(Standard());
  auto dialog = Open();
  // Position 1 shows 主变, which is 箱2 in the file.
  dialog->BoxList().SetCurSel(1);
  Notify(dialog.get(), dialog->BoxList(), CBN_SELCHANGE);
  EXPECT_EQ(Items(dialog->KindList()), (std::vector<std::string>{"变压器"})) << "箱2's kinds, not the empty 箱1's";
  EXPECT_EQ(dialog->KindList().GetCurSel(), 0);
  dialog->DestroyWindow();
}

TEST_F(SymbolBoxTest, StatesOfTheChosenSymbolAndTheProposedNumber) {
  Toolboxes(Standard());
  auto dialog = Open();
  ASSERT_EQ(dialog->KindList().GetCurSel(), 0);
  EXPECT_EQ(Items(dialog->TypeList()), (std::vector<std::string>{"开关A"}));
  EXPECT_EQ(Items(dialog->StateList()), (std::vector<std::string>{"0", "1", "2"}));
  // States 0 to 2 exist, so the proposed number is the next free one, 3.
  EXPECT_EQ(Text(dialog.get(), IDC_SYMBOX_STATE), "3");
  // A new name typed: no states, state 0.
  TypeInto(dialog->TypeList().m_hWnd, "新开关");
  // No Notify is needed here: the typed keys alone must make the dialog look the name up again.
  EXPECT_TRUE(Items(dialog->StateList()).empty());
  EXPECT_EQ(Text(dialog.get(), IDC_SYMBOX_STATE), "0");
  // A kind without symbols: no types, state 0.
  dialog->KindList().SetCurSel(1);
  // Kind 1 is 刀闸, for which the fixture adds no symbol.
  Notify(dialog.get(), dialog->KindList(), CBN_SELCHANGE);
  EXPECT_TRUE(Items(dialog->TypeList()).empty());
  EXPECT_EQ(Text(dialog.get(), IDC_SYMBOX_STATE), "0");
  Keep(Capture(dialog->m_hWnd), "symbol_box_dialog.png");
  dialog->DestroyWindow();
}

TEST_F(SymbolBoxTest, OkHandsBackTrimmedNamesOrStaysOpen) {
  // Without a kind OK does nothing: the run ends only by the cancel that follows.
  bool stayed = false;
  // DoModal does not return until the dialog ends, so what happens inside it has to be queued
  // beforehand. No toolbox file exists yet, which is why there is no kind.
  compat::modal::QueueAction([&](HWND dialog) {
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    stayed = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  {
    CSymbolBoxDlg empty("", nullptr);
    EXPECT_EQ(empty.DoModal(), IDCANCEL);
  }
  EXPECT_TRUE(stayed);
  // A state that is no whole number is refused with the standard message and the dialog stays.
  Toolboxes(Standard());
  // Clearing first makes sure that a box seen in the action below comes from the refused state
  // number.
  compat::modal::ClearShownMessageBoxes();
  bool refused = false;
  compat::modal::QueueAction([&](HWND dialog) {
    TypeInto(::GetDlgItem(dialog, IDC_SYMBOX_STATE), "2x");
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    refused = ::IsWindow(dialog) && !compat::modal::ShownMessageBoxes().empty();
    // A new type name sets the state back to 0, which also replaces the "2x", so the second OK can
    // go through.
    TypeInto(::GetDlgItem(dialog, IDC_SYMBOX_TYPE), "  新开关 ");
    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  CSymbolBoxDlg dialog("", nullptr);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(refused);
  // The catalogue's 断路器 with two trailing blanks comes back without them, and the typed name loses
  // its blanks on both sides.
  EXPECT_STREQ(dialog.KindName(), "断路器");
  EXPECT_STREQ(dialog.TypeName(), "新开关");
  EXPECT_EQ(dialog.StateNumber(), 0);
  // The new name has no states in the library, and -1 stands for that.
  EXPECT_EQ(dialog.LastExistingState(), -1);
}

// The canvas's "加入符号库" through the installed dialog: the group lands in the library file.
class CanvasSymbolBoxTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    // This sets global hooks, which TearDown puts back to null so that later tests do not run with
    // these dialogs.
    InstallDraftonEditors();
    g_SymLib.Empty();
    std::filesystem::create_directories(root_.Join("cfg/graphset"));
    g_SymLib.SetLoadPath(root_.Join("cfg/graphset/symbolset.dat").c_str());
    // The catalogue is global too. Emptying it first leaves kind 100 as its single record,
    // matching the one kind in the toolbox file.
    g_FeatureMan.Free();
    auto* record = new _featureinfo{};
    record->nFID = 100;
    std::snprintf(record->szName, sizeof record->szName, "%s", "断路器");
    g_FeatureMan.GetAllFeature()->AddLast(record);
    root_.WriteFile("cfg/graphset/Draftonbox.ini",
                    "[全局定义]\n自定义工具箱个数=1\n[工具箱]\n箱0=开关柜\n[开关柜]\n种类数=1\n种类0=100\n");
  }
  void TearDown() override {
    SetCanvasTextBoxMaker(nullptr);
    SetSymbolBoxRunner(nullptr);
    SetSymbolStateStripMaker(nullptr);
    g_SymLib.Empty();
    g_FeatureMan.Free();
    CanvasInputTest::TearDown();
  }
};

TEST_F(CanvasSymbolBoxTest, GroupAddedAsANewStateOfTheChosenSymbol) {
  g_SymLib.AddSymbolObject("断路器", "开关A", Picture(20, 10));
  // The library file starts with one state of 开关A, so the count read back at the end shows what
  // the canvas added.
  ASSERT_EQ(g_SymLib.Save(), 1);
  CBaseObj* group = FirstOfShape(SHAPE_CONTAINER);
  ASSERT_NE(group, nullptr) << "the sample holds a group";
  // The group goes straight into the canvas's selection, without mouse input, as the thing to be
  // added to the library.
  CViewWndTestPeer::SelList(*canvas_).AddLast(group);
  // The dialog proposes state 1 of 开关A, a new state: OK adds it.
  compat::modal::QueueAction([](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, IDOK, 0); });
  canvas_->AddToSymbolLib();
  // A second library reads the file afresh, so the check covers what was saved and not just what
  // g_SymLib holds in memory.
  CSymbolLib reopened;
  reopened.SetLoadPath(root_.Join("cfg/graphset/symbolset.dat").c_str());
  ASSERT_EQ(reopened.Load(), 1);
  CSymbol* symbol = reopened.GetSymbol("断路器", "开关A");
  ASSERT_NE(symbol, nullptr);
  // One state saved at the start plus the added group makes 2.
  EXPECT_EQ(symbol->GetStatusNum(), 2);
  // The test filled the selection by hand, so it empties it again before the canvas is torn down.
  CViewWndTestPeer::SelList(*canvas_).DelAll(nullptr);
}

}  // namespace
