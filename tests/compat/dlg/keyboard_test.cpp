// The dialog keyboard: Tab order, arrows in a radio group, Enter, Esc and mnemonics.
#include "dlg_test_support.h"
#include "res/resource.h"

namespace dlgtest {
namespace {

class KeysDialog : public CDialog {
 public:
  KeysDialog() : CDialog(IDD_SETTINGS) {}
  int oks = 0, cancels = 0;
  void OnOK() override { ++oks; }
  void OnCancel() override { ++cancels; }
};

class KeyboardTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(dialog_.Create(IDD_SETTINGS, Owner()));
    dialog_.ShowWindow(SW_SHOW);
    dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_NAME));
    Pump(dialog_.m_hWnd);
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    DialogTest::TearDown();
  }
  void Key(int key, bool shift = false, bool alt = false) { Press(dialog_.m_hWnd, key, shift, alt); }
  KeysDialog dialog_;
};

TEST_F(KeyboardTest, TabVisitsEnabledVisibleTabStopsInOrder) {
  // Hidden and disabled buttons are passed over; only the first radio of the group is a stop.
  const int forward[] = {IDC_ENABLED, IDC_MODE_A, IDC_NOTES, IDOK, IDCANCEL, IDC_NAME};
  for (int id : forward) {
    Key(VK_TAB);
    EXPECT_EQ(FocusId(), id);
  }
  Key(VK_TAB, true);
  EXPECT_EQ(FocusId(), IDCANCEL);
  Key(VK_TAB, true);
  EXPECT_EQ(FocusId(), IDOK);
}

TEST_F(KeyboardTest, ArrowsMoveInsideARadioGroupAndChoose) {
  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_MODE_A));
  struct Step {
    int key;
    int focus;
  } steps[] = {{VK_RIGHT, IDC_MODE_B}, {VK_DOWN, IDC_MODE_C}, {VK_RIGHT, IDC_MODE_A}, {VK_LEFT, IDC_MODE_C}};
  for (const Step& step : steps) {
    Key(step.key);
    EXPECT_EQ(FocusId(), step.focus);
    EXPECT_EQ(dialog_.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), step.focus);
  }
}

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonUnlessTheFocusWantsIt) {
  Key(VK_RETURN);  // focus in the single-line name edit
  EXPECT_EQ(dialog_.oks, 1);

  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_NOTES));
  Key(VK_RETURN);  // a multi-line edit with ES_WANTRETURN keeps Enter for a new line
  EXPECT_EQ(dialog_.oks, 1);
  CString notes;
  dialog_.GetDlgItemText(IDC_NOTES, notes);
  EXPECT_NE(notes.Find("\r\n"), -1);

  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDCANCEL));
  Key(VK_RETURN);  // a focused push button is the one Enter presses
  EXPECT_EQ(dialog_.cancels, 1);
  EXPECT_EQ(dialog_.oks, 1);
  // Meanwhile the default frame moved to the focused button and comes back with the focus.
  EXPECT_EQ(dialog_.GetDlgItem(IDCANCEL)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(dialog_.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
  dialog_.GotoDlgCtrl(dialog_.GetDlgItem(IDC_NAME));
  EXPECT_EQ(dialog_.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(dialog_.GetDlgItem(IDCANCEL)->GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
}

TEST_F(KeyboardTest, EscapeCancels) {
  Key(VK_ESCAPE);
  EXPECT_EQ(dialog_.cancels, 1);
  EXPECT_EQ(dialog_.oks, 0);
}

TEST_F(KeyboardTest, MnemonicsReachTheirControls) {
  Key('E', false, true);  // Alt+E: the check box, ticked
  EXPECT_EQ(FocusId(), IDC_ENABLED);
  EXPECT_EQ(dialog_.IsDlgButtonChecked(IDC_ENABLED), 1u);
  Key('B', false, true);  // Alt+B: the radio button, chosen
  EXPECT_EQ(FocusId(), IDC_MODE_B);
  EXPECT_EQ(dialog_.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), IDC_MODE_B);
  Key('N', false, true);  // Alt+N: a label's mnemonic goes to the control after it
  EXPECT_EQ(FocusId(), IDC_NAME);
  Key('P', false, true);  // a disabled button does nothing
  EXPECT_EQ(FocusId(), IDC_NAME);
  EXPECT_EQ(dialog_.oks + dialog_.cancels, 0);
}

}  // namespace
}  // namespace dlgtest
