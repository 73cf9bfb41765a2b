// Data exchange: what each DDX_/DDV_ accepts, what it refuses and where the focus goes.
#include <cmath>

#include "dlg_test_support.h"
#include "res/resource.h"

namespace dlgtest {
namespace {

// Selects which member is tied to IDC_VALUE; the last two kinds add a check after the transfer.
enum class Kind { Int, UInt, Byte, Short, Float, Double, IntInRange, MaxChars };

// One dialog template serves all the value types: a test sets kind, and each UpdateData then moves
// IDC_VALUE to or from the matching member. The integer members start at values that no accepted
// text in the table produces, so a refused text can be told from a stored one.
class ExchangeDialog : public CDialog {
 public:
  explicit ExchangeDialog(CWnd* parent) : CDialog(IDD_EXCHANGE, parent) {}
  Kind kind = Kind::Int;
  CString m_second = "before";
  int m_int = -99;
  UINT m_uint = 99;
  BYTE m_byte = 9;
  short m_short = 9;
  float m_float = 0;
  double m_double = 0;
  CString m_text;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, IDC_SECOND, m_second);  // before the field under test: stored even when it fails
    switch (kind) {
      case Kind::Int: DDX_Text(pDX, IDC_VALUE, m_int); break;
      case Kind::UInt: DDX_Text(pDX, IDC_VALUE, m_uint); break;
      case Kind::Byte: DDX_Text(pDX, IDC_VALUE, m_byte); break;
      case Kind::Short: DDX_Text(pDX, IDC_VALUE, m_short); break;
      case Kind::Float: DDX_Text(pDX, IDC_VALUE, m_float); break;
      case Kind::Double: DDX_Text(pDX, IDC_VALUE, m_double); break;
      case Kind::IntInRange:
        // The DDV_ call must directly follow the DDX_ call for the same control, because a failed
        // check sends the focus to the control exchanged last.
        DDX_Text(pDX, IDC_VALUE, m_int);
        DDV_MinMaxInt(pDX, m_int, 0, 100);
        break;
      case Kind::MaxChars:
        DDX_Text(pDX, IDC_VALUE, m_text);
        DDV_MaxChars(pDX, m_text, 4);
        break;
    }
  }
};

// One row of the table. A double holds every expected integer exactly, even the unsigned
// 4000000000 that does not fit an int.
struct Case {
  Kind kind;
  const char* typed;
  bool accepted;
  double stored;         // the member afterwards (also when refused: what it held or what was stored)
  const char* message;   // the message shown on refusal
};

class ExchangeTest : public DialogTest {};

TEST_F(ExchangeTest, TypedTextsAcceptedOrRefused) {
  // Several rows sit at or just past a limit: 2147483648 is one more than the largest int, 256 one
  // more than the largest byte, and 40000 is above the short's 32767. The byte's refusal names its
  // range, while the short's is the general integer message.
  const Case cases[] = {
      {Kind::Int, "12", true, 12, nullptr},
      {Kind::Int, " -5 ", true, -5, nullptr},
      {Kind::Int, "+7", true, 7, nullptr},
      {Kind::Int, "1,000", false, -99, "请输入一个整数。"},
      {Kind::Int, "12a", false, -99, "请输入一个整数。"},
      {Kind::Int, "", false, -99, "请输入一个整数。"},
      {Kind::Int, "- 5", false, -99, "请输入一个整数。"},
      {Kind::Int, "2147483648", false, -99, "请输入一个整数。"},
      {Kind::UInt, "4000000000", true, 4000000000.0, nullptr},
      {Kind::UInt, "-5", false, 99, "请输入一个正整数。"},
      {Kind::Byte, "255", true, 255, nullptr},
      {Kind::Byte, "256", false, 9, "请输入一个介于 0 和 255 之间的整数。"},
      {Kind::Short, "-32768", true, -32768, nullptr},
      {Kind::Short, "40000", false, 9, "请输入一个整数。"},
      {Kind::Float, "2.5", true, 2.5, nullptr},
      {Kind::Float, " 1e3 ", true, 1000, nullptr},
      {Kind::Float, "1.2.3", false, 0, "请输入一个数字。"},
      {Kind::Double, "0.1", true, 0.1, nullptr},
      {Kind::Double, "abc", false, 0, "请输入一个数字。"},
      // The range check follows the store: the typed value stays in the member.
      {Kind::IntInRange, "150", false, 150, "请输入一个介于 0 和 100 之间的整数。"},
      {Kind::IntInRange, "100", true, 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " kind " + std::to_string(static_cast<int>(c.kind)));
    // Emptied on each pass, so that the count of one below belongs to this case alone.
    compat::modal::ClearShownMessageBoxes();
    ExchangeDialog dialog(Owner());
    dialog.kind = c.kind;
    ASSERT_TRUE(dialog.Create(IDD_EXCHANGE, Owner()));
    dialog.SetDlgItemText(IDC_SECOND, "after");
    dialog.SetDlgItemText(IDC_VALUE, c.typed);
    // The focus is parked on the other field first. Finding it on IDC_VALUE later then proves that
    // the refusal moved it.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(IDC_SECOND));
    // A refusal opens a message box inside this call. No answer is queued for it, so the call
    // returns only because an empty queue still yields an answer.
    BOOL ok = dialog.UpdateData(TRUE);
    EXPECT_EQ(ok != FALSE, c.accepted);
    EXPECT_EQ(dialog.m_second, "after");
    // Reads back the member that this kind wrote. Int and IntInRange both fall through to m_int;
    // MaxChars stores a string and has no row in the table.
    double stored = c.kind == Kind::UInt    ? dialog.m_uint
                    : c.kind == Kind::Byte  ? dialog.m_byte
                    : c.kind == Kind::Short ? dialog.m_short
                    : c.kind == Kind::Float ? dialog.m_float
                    : c.kind == Kind::Double ? dialog.m_double
                                             : dialog.m_int;
    EXPECT_DOUBLE_EQ(stored, c.stored);
    auto shown = compat::modal::ShownMessageBoxes();
    if (c.accepted) {
      EXPECT_TRUE(shown.empty());
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_TRUE(shown[0].type & MB_ICONEXCLAMATION);
      // The focus goes to the refused field, its text selected whole.
      EXPECT_EQ(FocusId(), IDC_VALUE);
      // The selection must run from 0 to the text's length, so "12a" gives 0 and 3. For the empty
      // text both ends are 0.
      DWORD start = 0, end = 0;
      SendMessage(dialog.GetDlgItem(IDC_VALUE)->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                  reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, 0u);
      EXPECT_EQ(end, std::strlen(c.typed));
    }
    // The dialog object dies at the end of the pass, so its window is destroyed before it.
    dialog.DestroyWindow();
  }
}

// Each value is written to the control as text, and some are read back with an exact comparison.
// 1.3f survives six digits and 0.1 survives fifteen. One third does not return exactly from
// fifteen digits, so only its text is checked.
TEST_F(ExchangeTest, NumbersRoundTripWithTheirDigits) {
  ExchangeDialog dialog(Owner());
  ASSERT_TRUE(dialog.Create(IDD_EXCHANGE, Owner()));
  CString text;
  dialog.kind = Kind::Float;
  dialog.m_float = 1.3f;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dialog.GetDlgItemText(IDC_VALUE, text);
  EXPECT_EQ(text, "1.3");  // six significant digits: no float noise
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.m_float, 1.3f);

  dialog.kind = Kind::Double;
  dialog.m_double = 1.0 / 3.0;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dialog.GetDlgItemText(IDC_VALUE, text);
  EXPECT_EQ(text, "0.333333333333333");
  dialog.m_double = 0.1;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.m_double, 0.1);

  dialog.kind = Kind::Int;
  dialog.m_int = -42;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dialog.GetDlgItemText(IDC_VALUE, text);
  EXPECT_EQ(text, "-42");
}

TEST_F(ExchangeTest, MaxCharsLimitsTheEditAndRefusesLongerText) {
  ExchangeDialog dialog(Owner());
  dialog.kind = Kind::MaxChars;
  ASSERT_TRUE(dialog.Create(IDD_EXCHANGE, Owner()));
  // Writing to the control is the direction in which DDV_MaxChars sets the edit's limit, so this
  // call has to precede the EM_GETLIMITTEXT query.
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ(SendMessage(dialog.GetDlgItem(IDC_VALUE)->m_hWnd, EM_GETLIMITTEXT, 0, 0), 4);
  dialog.SetDlgItemText(IDC_VALUE, "abcdef");  // set by code, past the typing limit
  EXPECT_FALSE(dialog.UpdateData(TRUE));
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "请输入不超过 4 个字符。");
}

TEST_F(ExchangeTest, ChecksRadiosListsAndControls) {
  // DDX_Control ties the list member to the real control, which the test confirms by comparing
  // handles. The list is exchanged by zero-based index and the combo box by its string.
  struct Lists : CDialog {
    explicit Lists(CWnd* parent) : CDialog(IDD_EXCHANGE, parent) {}
    int listIndex = 1;
    CString comboText = "乙";
    CListBox list;
    void DoDataExchange(CDataExchange* pDX) override {
      DDX_Control(pDX, IDC_LIST, list);
      DDX_LBIndex(pDX, IDC_LIST, listIndex);
      DDX_CBString(pDX, IDC_COMBO, comboText);
    }
  } dialog(Owner());
  ASSERT_TRUE(dialog.Create(IDD_EXCHANGE, Owner()));
  HWND list = dialog.GetDlgItem(IDC_LIST)->m_hWnd, combo = dialog.GetDlgItem(IDC_COMBO)->m_hWnd;
  for (const char* item : {"零", "一", "二"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  for (const char* item : {"甲", "乙", "丙"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // The items are added before this call because a selection can only land on an entry that
  // exists. Index 1 picks the second list item, and "乙" is found at index 1 of the combo box.
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ(dialog.list.m_hWnd, list);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  // Both selections move away from what the members hold, so the values read back must come from
  // the controls.
  SendMessage(list, LB_SETCURSEL, 2, 0);
  SendMessage(combo, CB_SETCURSEL, 2, 0);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(dialog.listIndex, 2);
  EXPECT_EQ(dialog.comboText, "丙");
  dialog.DestroyWindow();
}

}  // namespace
}  // namespace dlgtest
