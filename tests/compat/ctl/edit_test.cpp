// The edit control over GBK text: typing joins double-byte characters, the caret, deleting,
// the selection and the byte limit never split one; EN_CHANGE counts; the clipboard keys.
#include "ctl_test_support.h"

namespace ctltest {
namespace {

// Drives an edit control with simulated keys, wheel and clicks and checks its text, its selection
// and the notices its parent logs. The fixture makes one focused single-line edit per test; tests
// of other styles create a second edit on the same parent and move the focus to it, since typed
// input follows the focus. Offsets and limits are GBK bytes, so a Chinese character counts as two.
// Key and Type pump the messages before returning, which lets a test check the result on the next
// line.
constexpr int kEditId = 101;

class EditTest : public ControlTest {
 protected:
  // The base SetUp comes first because it resets the input state and the log. The final Clear
  // drops the EN_SETFOCUS caused by SetFocus, so a test counts only its own notices.
  void SetUp() override {
    ControlTest::SetUp();
    parent = CreateParent();
    edit = CreateControl(WC_EDIT, "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 210, 34}, parent, kEditId);
    SetFocus(edit);
    Pump();
    Received().Clear();
  }
  // EM_GETSEL writes both ends through the pointers. They are byte offsets, and equal values mean
  // a bare caret with nothing selected.
  std::pair<int, int> Selection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
  // The modifiers go down before the key and come up after it, so no call leaves one held for the
  // next.
  void Key(int key, bool shift = false, bool control = false) {
    if (shift) compat::input::KeyDown(VK_SHIFT);
    if (control) compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey(key);
    if (control) compat::input::KeyUp(VK_CONTROL);
    if (shift) compat::input::KeyUp(VK_SHIFT);
    Pump();
  }
  void Type(const char* text) {
    compat::input::TypeText(text);
    Pump();
  }
  HWND parent = nullptr;
  HWND edit = nullptr;
};

TEST_F(EditTest, TypedDoubleByteCharactersStayWholeUnderCaretDeleteAndSelection) {
  Type("ab中文c");
  EXPECT_EQ(TextOf(edit), "ab中文c");
  // Two letters, two double-byte characters and one letter make 2 + 4 + 1 = 7 bytes, with the
  // caret at the end.
  EXPECT_EQ(Selection(), std::make_pair(7, 7));

  struct Step {
    const char* what;
    int key;
    bool shift;
    const char* text;
    std::pair<int, int> selection;
  };
  // The steps build on each other, so their order matters: the caret goes 7, 6, 4, 2, and the
  // later rows select and delete from there.
  const Step steps[] = {
      {"Backspace deletes the ASCII letter", VK_BACK, false, "ab中文", {6, 6}},
      {"Left steps over a whole character", VK_LEFT, false, "ab中文", {4, 4}},
      {"Left again lands before the first one", VK_LEFT, false, "ab中文", {2, 2}},
      {"Shift+Right selects one whole character", VK_RIGHT, true, "ab中文", {2, 4}},
      {"Delete removes the selected character", VK_DELETE, false, "ab文", {2, 2}},
      {"Delete removes the next whole character", VK_DELETE, false, "ab", {2, 2}},
      {"Shift+Home selects to the start", VK_HOME, true, "ab", {0, 2}},
  };
  for (const Step& step : steps) {
    Key(step.key, step.shift);
    EXPECT_EQ(TextOf(edit), step.text) << step.what;
    EXPECT_EQ(Selection(), step.selection) << step.what;
  }
  // The last step left all of "ab" selected, so typing replaces it. One Backspace then removes
  // both bytes of the new character.
  Type("中");
  EXPECT_EQ(TextOf(edit), "中");
  Key(VK_BACK);
  EXPECT_EQ(TextOf(edit), "");
}

TEST_F(EditTest, SelectionSetInsideACharacterSnapsToItsStart) {
  SetWindowText(edit, "中文");
  // The characters occupy bytes 0-1 and 2-3. Offset 1 falls inside the first and moves back to 0;
  // offset 3 falls inside the second and moves back to 2.
  SendMessage(edit, EM_SETSEL, 1, 3);
  EXPECT_EQ(Selection(), std::make_pair(0, 2));
  SendMessage(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(), std::make_pair(0, 4));
}

TEST_F(EditTest, TheLimitCountsBytesAndNeverKeepsHalfACharacter) {
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  Type("ab中文");
  EXPECT_EQ(TextOf(edit), "ab中");  // 文 would make six bytes
  EXPECT_EQ(Received().Count(kEditId, EN_MAXTEXT), 1);

  CEdit wrapper;
  wrapper.Attach(edit);
  EXPECT_EQ(wrapper.GetLimitText(), 5u);
  SetWindowText(edit, "");
  // Six bytes are pasted against a limit of five. The paste is cut to four, because the fifth byte
  // would be the first half of the third character.
  compat::ctl::SetClipboardText("中中中");
  Key('V', false, true);
  EXPECT_EQ(TextOf(edit), "中中");
  // Detach gives the handle back before the wrapper is destroyed, leaving the window to the
  // fixture.
  wrapper.Detach();
}

TEST_F(EditTest, ChangeIsAnnouncedOncePerChangeIncludingSetWindowText) {
  struct Case {
    const char* what;
    std::function<void()> act;
    int changes;
  };
  // Every case works on the text and caret the previous one left, while the log is cleared before
  // each, so the counts are per action and not running totals.
  const Case cases[] = {
      {"SetWindowText", [&] { SetWindowText(edit, "x"); }, 1},
      {"three letters", [&] { Type("abc"); }, 3},
      {"one double-byte character", [&] { Type("中"); }, 1},
      {"Backspace", [&] { Key(VK_BACK); }, 1},
      {"a caret move", [&] { Key(VK_LEFT); }, 0},
      {"Backspace at the start", [&] {
         SendMessage(edit, EM_SETSEL, 0, 0);
         Key(VK_BACK);
       }, 0},
      {"EM_REPLACESEL", [&] { SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("yz")); }, 1},
  };
  for (const Case& item : cases) {
    Received().Clear();
    item.act();
    EXPECT_EQ(Received().Count(kEditId, EN_CHANGE), item.changes) << item.what;
  }
}

TEST_F(EditTest, ClipboardKeysCutCopyAndPaste) {
  Type("abc中");
  Key('A', false, true);  // select all
  Key('C', false, true);
  EXPECT_EQ(compat::ctl::ClipboardText(), "abc中");
  // Bytes 1 to 3 are "bc". After the cut, End puts the caret behind the Chinese character, so the
  // paste lands at the end.
  SendMessage(edit, EM_SETSEL, 1, 3);
  Key('X', false, true);
  EXPECT_EQ(compat::ctl::ClipboardText(), "bc");
  EXPECT_EQ(TextOf(edit), "a中");
  Key(VK_END);
  Key('V', false, true);
  EXPECT_EQ(TextOf(edit), "a中bc");
}

TEST_F(EditTest, NumberPasswordAndReadOnlyStyles) {
  HWND number = CreateControl(WC_EDIT, "", ES_NUMBER, RECT{10, 40, 110, 60}, parent, 102);
  SetFocus(number);
  // Only the refused characters are dropped; the digits typed around them still arrive.
  Type("1a2-3");
  EXPECT_EQ(TextOf(number), "123");

  HWND password = CreateControl(WC_EDIT, "", ES_PASSWORD, RECT{10, 70, 110, 90}, parent, 103);
  SetFocus(password);
  // Seeding the clipboard makes an unwanted copy visible: it would replace "kept".
  compat::ctl::SetClipboardText("kept");
  Type("secret");
  Key('A', false, true);
  Key('C', false, true);
  EXPECT_EQ(TextOf(password), "secret");
  EXPECT_EQ(compat::ctl::ClipboardText(), "kept");  // a password is never copied out
  EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');

  HWND readOnly = CreateControl(WC_EDIT, "fixed", ES_READONLY, RECT{10, 100, 110, 120}, parent, 104);
  SetFocus(readOnly);
  Type("x");
  Key(VK_BACK);
  EXPECT_EQ(TextOf(readOnly), "fixed");
}

TEST_F(EditTest, MultiLineKeepsLinesAndMovesBetweenThem) {
  HWND multi = CreateControl(WC_EDIT, "", ES_MULTILINE | ES_WANTRETURN, RECT{10, 40, 210, 140}, parent, 105);
  SetFocus(multi);
  Type("中文\rab");
  EXPECT_EQ(TextOf(multi), "中文\r\nab");
  EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
  // The first line has four bytes and its break "\r\n" two more, so the second line starts at 6.
  EXPECT_EQ(SendMessage(multi, EM_LINEINDEX, 1, 0), 6);
  // Home goes to the start of the second line, not of the text, which puts the caret right behind
  // the break.
  Key(VK_HOME);
  Key(VK_BACK);  // joins the lines: the line break goes as one
  EXPECT_EQ(TextOf(multi), "中文ab");
}

TEST_F(EditTest, MultiLineScrollsByWheelAndItsScrollBar) {
  HWND multi = CreateControl(WC_EDIT, "", ES_MULTILINE | WS_VSCROLL, RECT{10, 40, 210, 140}, parent, 107);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "行" + std::to_string(i) + "\r\n";
  SetWindowText(multi, text.c_str());
  EXPECT_EQ(SendMessage(multi, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Two notches are sent but only three lines of scrolling are expected: the first goes out while
  // the fixture's edit still has the focus, and only the one after SetFocus counts.
  compat::input::Wheel(ScreenPoint(multi, 20, 20), -WHEEL_DELTA);
  SetFocus(multi);
  compat::input::Wheel(ScreenPoint(multi, 20, 20), -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessage(multi, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  // The down arrow of the edit's own bar, at the bottom of its right edge.
  RECT rect{};
  GetWindowRect(multi, &rect);
  // The right and bottom of a window rectangle lie just outside it, so stepping back three pixels
  // lands on the arrow. One click moves one line, from 3 to 4.
  compat::input::Click(POINT{rect.right - 3, rect.bottom - 3});
  Pump();
  EXPECT_EQ(SendMessage(multi, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  EXPECT_EQ(GetScrollPos(multi, SB_VERT), 4);
}

TEST_F(EditTest, FocusLossIsAnnounced) {
  HWND other = CreateControl(WC_EDIT, "", 0, RECT{10, 40, 110, 60}, parent, 106);
  SetFocus(other);
  EXPECT_EQ(Received().Count(kEditId, EN_KILLFOCUS), 1);
  EXPECT_EQ(Received().Count(106, EN_SETFOCUS), 1);
}

TEST_F(EditTest, DestroyingTheFocusedEditAnnouncesTheFocusLoss) {
  // The fixture's handle is dead from here on. TearDown works from the top-level windows it
  // enumerates and does not use this member.
  DestroyWindow(edit);
  EXPECT_EQ(Received().Count(kEditId, EN_KILLFOCUS), 1);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(EditTest, WrapperWithoutWindowFailsQuietly) {
  CEdit never;
  never.LimitText(3);
  never.SetSel(0, -1);
  never.ReplaceSel("x");
  EXPECT_EQ(never.GetLimitText(), 0u);
  EXPECT_EQ(never.GetLineCount(), 0);
  CListBox list;
  EXPECT_EQ(list.AddString("a"), LB_ERR);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  // The text starts non-empty so the check shows that GetText empties it on failure instead of
  // leaving it alone.
  CString text = "untouched";
  list.GetText(0, text);
  EXPECT_TRUE(text.IsEmpty());
  CComboBox combo;
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  CButton button;
  EXPECT_EQ(button.GetCheck(), 0);
}

TEST_F(EditTest, CreatedThroughTheWrapperWithTheStaticId) {
  CWnd* owner = CWnd::FromHandle(parent);
  CEdit wrapped;
  ASSERT_TRUE(wrapped.Create(WS_VISIBLE | WS_BORDER, CRect(10, 40, 110, 60), owner, 0xFFFF));
  // The id must come back as 65535 and not sign-extended to -1.
  EXPECT_EQ(wrapped.GetDlgCtrlID(), 0xFFFF);
  wrapped.SetWindowText("中");
  CString text;
  wrapped.GetWindowText(text);
  EXPECT_EQ(std::string(text), "中");
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, CRect(10, 70, 110, 90), owner, 0xFFFF));
  EXPECT_EQ(plain.GetWindowTextLength(), 0);
  wrapped.DestroyWindow();
  plain.DestroyWindow();
}

}  // namespace
}  // namespace ctltest
