// List boxes and combo boxes: the sort order, prefix search, silent program choices and the
// notifications of a user's choice with the mouse and the wheel, owner drawing.
#include "ctl_test_support.h"

namespace ctltest {
namespace {

// Exercises list boxes and combo boxes through window messages and simulated input, then checks
// their items, their selection and the notices or draw requests their parent receives. Most tests
// use the recording parent, fill the controls, clear the log and only then act, so that setup
// noise is not counted. The last two put the controls under a plain CWnd frame instead, where
// owner drawing comes back to the control's own C++ object. Click positions are computed from the
// item and window rectangles the controls report.
constexpr int kListId = 201;
constexpr int kComboId = 202;

// The flag picks the message family, since list boxes and combo boxes use different numbers for
// the same question. LB_GETTEXT and CB_GETLBTEXT take no buffer size, so an item must fit in 127
// bytes and its terminator.
std::vector<std::string> Items(HWND list, bool combo = false) {
  std::vector<std::string> items;
  int count = static_cast<int>(SendMessage(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[128] = {};
    SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

using ListTest = ControlTest;

TEST_F(ListTest, SortedListsOrderAsciiWithoutCaseThenGbkBytes) {
  HWND parent = CreateParent();
  HWND list = CreateControl(WC_LISTBOX, "", LBS_SORT | LBS_NOTIFY, RECT{10, 10, 150, 200}, parent, kListId);
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_SORT, RECT{160, 10, 300, 200}, parent, kComboId);
  // The items arrive out of order on purpose. Digits compare as text, so "10" and "11" come before
  // "2"; "A" is added before "a" and stays ahead of it.
  for (const char* item : {"2", "11", "b", "中", "0", "阿", "A", "10", "1", "a"}) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // "阿" (B0 A2) sorts before "中" (D6 D0) by its bytes; equal letters keep their arrival order.
  const std::vector<std::string> expected = {"0", "1", "10", "11", "2", "A", "a", "b", "阿", "中"};
  EXPECT_EQ(Items(list), expected);
  EXPECT_EQ(Items(combo, true), expected);
  // An unsorted list keeps the order of arrival; InsertString puts the item where it is told.
  HWND plain = CreateControl(WC_LISTBOX, "", 0, RECT{10, 210, 150, 290}, parent, 203);
  SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
  SendMessage(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  // Index 1 lies between the two items already there, which gives b, c, a.
  SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("c"));
  EXPECT_EQ(Items(plain), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(ListTest, PrefixSearchIgnoresAsciiCaseStartsAfterTheGivenItemAndWraps) {
  HWND parent = CreateParent();
  HWND list = CreateControl(WC_LISTBOX, "", 0, RECT{10, 10, 150, 200}, parent, kListId);
  for (const char* item : {"Apple", "apricot", "Banana", "中文", "中国", "ap"}) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  struct Case {
    int start;
    const char* prefix;
    bool exact;
    int found;
  };
  // The search begins one past the start index, so -1 begins at item 0. From 1, "AP" passes items
  // 2 to 4 and finds 5; from 5 it wraps to 0; from 2, "ban" goes all the way round and finds item
  // 2 itself. An index beyond the end, 99, behaves like -1. The exact search for "AP" passes over
  // "Apple" and "apricot", which merely begin with it, and finds 5.
  const Case cases[] = {
      {-1, "ap", false, 0},      {0, "ap", false, 1},      {1, "AP", false, 5},  {5, "ap", false, 0},
      {-1, "BAN", false, 2},     {2, "ban", false, 2},     {-1, "中", false, 3}, {3, "中", false, 4},
      {-1, "中国", false, 4},    {-1, "x", false, LB_ERR}, {-1, "AP", true, 5},  {-1, "appl", true, LB_ERR},
      {-1, "", false, 0},        {99, "ap", false, 0},
  };
  for (const Case& item : cases) {
    UINT message = item.exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
    EXPECT_EQ(SendMessage(list, message, static_cast<WPARAM>(item.start), reinterpret_cast<LPARAM>(item.prefix)),
              item.found)
        << item.start << " " << item.prefix;
  }
  // Unlike the find messages, this one also moves the selection, as the next check shows.
  EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("bAn")), 2);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListTest, ProgramChoicesAreSilentAUsersClickIsAnnounced) {
  HWND parent = CreateParent();
  HWND list = CreateControl(WC_LISTBOX, "", LBS_NOTIFY, RECT{10, 10, 150, 200}, parent, kListId);
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST, RECT{160, 10, 300, 200}, parent, kComboId);
  for (const char* item : {"one", "two", "three"}) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  Received().Clear();
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
  // This selects "three", so the click on item 0 further down is a real change of selection.
  SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("thr"));
  Pump();
  EXPECT_TRUE(Received().notices.empty());
  // The text of a closed drop-down list is that of its chosen item.
  EXPECT_EQ(TextOf(combo), "three");

  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  // The item rectangle is in client coordinates and the input driver wants screen ones. Aiming at
  // the vertical middle keeps the click inside the row whatever the font height.
  compat::input::Click(ScreenPoint(list, 5, (item.top + item.bottom) / 2));
  Pump();
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Received().Count(kListId, LBN_SELCHANGE), 1);
}

TEST_F(ListTest, ExtendedSelectionTakesShiftAndCtrlClicks) {
  HWND parent = CreateParent();
  HWND list = CreateControl(WC_LISTBOX, "", LBS_NOTIFY | LBS_EXTENDEDSEL, RECT{10, 10, 150, 200}, parent, kListId);
  for (const char* item : {"a", "b", "c", "d"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // Clicks the middle of a row with an optional modifier held; key 0 means a plain click. The
  // modifier is released before the next click.
  auto clickItem = [&](int index, int key) {
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (key) compat::input::KeyDown(key);
    compat::input::Click(ScreenPoint(list, 5, (item.top + item.bottom) / 2));
    if (key) compat::input::KeyUp(key);
    Pump();
  };
  // The plain click on 0 sets the anchor, and Shift on 2 takes the range 0 to 2, three items. Ctrl
  // on 1 then toggles that one off, leaving 0 and 2.
  clickItem(0, 0);
  clickItem(2, VK_SHIFT);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 3);
  clickItem(1, VK_CONTROL);
  int chosen[4] = {};
  ASSERT_EQ(SendMessage(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(chosen)), 2);
  EXPECT_EQ(chosen[0], 0);
  EXPECT_EQ(chosen[1], 2);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), LB_ERR);  // not for a multiple-selection list
  // An index of -1 applies to every item, so all four end up selected.
  EXPECT_EQ(SendMessage(list, LB_SETSEL, TRUE, -1), LB_OKAY);
  EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 4);
}

TEST_F(ListTest, AClickChoiceInADropDownListGivesSelChangeThenCloseUp) {
  HWND parent = CreateParent();
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST, RECT{10, 10, 150, 150}, parent, kComboId);
  for (const char* item : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  Received().Clear();
  // The rectangle given at creation includes room for the open list, so the click stays near the
  // top, where the closed field is.
  compat::input::Click(ScreenPoint(combo, 20, 8));
  Pump();
  ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  // The focus arrives before the list opens, and the order of the two notices is part of the
  // check.
  EXPECT_EQ(Received().CodesOf(kComboId), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));

  RECT field{};
  GetWindowRect(combo, &field);
  int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  Received().Clear();
  // The open list hangs below the field. Starting one pixel past the field's bottom edge, two
  // whole rows and half of a third reach the middle of item 2; with rows of 16 pixels that would
  // be 1 + 32 + 8 = 41 pixels down.
  compat::input::Click(POINT{field.left + 20, field.bottom + 1 + itemHeight * 2 + itemHeight / 2});
  Pump();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(TextOf(combo), "three");
  EXPECT_EQ(Received().CodesOf(kComboId), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // A press outside the open list closes it without a choice.
  compat::input::Click(ScreenPoint(combo, 20, 8));
  Pump();
  Received().Clear();
  // The field ends at x = 150, so this point at 250 is still over the 400-pixel-wide parent, but
  // clear of the combo box and its list.
  compat::input::Click(POINT{field.right + 100, field.top});
  Pump();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  // A dismissed list reports SELENDCANCEL where a choice reports SELENDOK, and there is no
  // SELCHANGE because item 2 stays selected.
  EXPECT_EQ(Received().CodesOf(kComboId), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ListTest, TheWheelAndArrowsStepAClosedDropDownList) {
  HWND parent = CreateParent();
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST, RECT{10, 10, 150, 150}, parent, kComboId);
  for (const char* item : {"one", "two", "three"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  Pump();
  Received().Clear();
  // A negative delta is a turn towards the user and steps down the list, here from item 0 to 1.
  compat::input::Wheel(ScreenPoint(combo, 20, 8), -WHEEL_DELTA);
  Pump();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Received().Count(kComboId, CBN_SELCHANGE), 1);
  compat::input::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  compat::input::PressKey(VK_DOWN);  // already at the end: nothing changes, nothing is said
  Pump();
  // The log was not cleared between the steps, so this is the total: one for the wheel, one for
  // the first Down, none for the second.
  EXPECT_EQ(Received().Count(kComboId, CBN_SELCHANGE), 2);
}

TEST_F(ListTest, DropDownComboEditsItsOwnField) {
  HWND parent = CreateParent();
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWN, RECT{10, 10, 150, 150}, parent, kComboId);
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SetFocus(combo);
  Pump();
  Received().Clear();
  compat::input::TypeText("中x");
  Pump();
  EXPECT_EQ(TextOf(combo), "中x");
  // Two characters give two notices, although the first is two bytes long.
  EXPECT_EQ(Received().Count(kComboId, CBN_EDITCHANGE), 2);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(TextOf(combo), "first");
  // The list keys typed in the field work the list: F4 drops it, Down and Enter choose.
  SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
  Received().Clear();
  compat::input::PressKey(VK_F4);
  Pump();
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Item 0 is selected when the list opens, so one Down reaches "second" and Enter accepts it.
  compat::input::PressKey(VK_DOWN);
  compat::input::PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(TextOf(combo), "second");
  EXPECT_EQ(Received().Count(kComboId, CBN_CLOSEUP), 1);
}

TEST_F(ListTest, OwnerDrawnItemsAreDrawnByTheParentAnEmptyFieldAsItemMinusOne) {
  HWND parent = CreateParent();
  HWND combo = CreateControl(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, RECT{10, 10, 150, 150}, parent,
                             kComboId);
  HWND list = CreateControl(WC_LISTBOX, "", LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, RECT{160, 10, 300, 150}, parent,
                            kListId);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 18);  // the parent's WM_MEASUREITEM answer
  // The first paint is finished and its requests dropped, so what is logged below comes from the
  // two InvalidateRect calls.
  UpdateWindow(parent);
  Received().drawn.clear();
  InvalidateRect(combo, nullptr, TRUE);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(parent);
  // Each control is updated by its own call, so the test does not depend on the parent's update
  // reaching its children.
  UpdateWindow(combo);
  UpdateWindow(list);
  bool comboField = false;
  bool listItem = false;
  for (const DRAWITEMSTRUCT& drawn : Received().drawn) {
    // No item was ever added to the combo box, so its field has nothing to show; itemID is
    // unsigned, hence the cast of -1.
    if (drawn.CtlType == ODT_COMBOBOX && drawn.itemID == static_cast<UINT>(-1)) comboField = true;
    if (drawn.CtlType == ODT_LISTBOX && drawn.itemID == 0 && drawn.hwndItem == list) listItem = true;
  }
  EXPECT_TRUE(comboField);
  EXPECT_TRUE(listItem);
}

// The parent's CWnd hands owner drawing back to the control's own DrawItem.
class DrawnList : public CListBox {
 public:
  int drawn = 0;
  int measured = 0;
  void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
  void MeasureItem(LPMEASUREITEMSTRUCT measure) override {
    ++measured;
    // A different height from the 18 of the recording parent, so the value read back shows who
    // answered.
    measure->itemHeight = 25;
  }
};

TEST_F(ListTest, OwnerDrawIsReflectedToTheControlsObject) {
  CWnd frame;
  // A CWnd frame is used here because ParentProc would answer the measure and draw messages itself
  // and the list's overrides would not run.
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  DrawnList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, CRect(10, 10, 200, 150), &frame, 7));
  list.AddString("x");
  // With the variable-height style the item is measured when it is added, before any painting.
  EXPECT_EQ(list.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 25);
  list.UpdateWindow();
  // How many paints it takes is not fixed, so the check asks only for at least one.
  EXPECT_GE(list.drawn, 1);
  // The child window goes before its frame, while both C++ objects are still alive.
  list.DestroyWindow();
  frame.DestroyWindow();
}

// An owner-drawn combo box whose items read their own text and data while they are drawn, as
// colour and style lists do: the questions must not ask for another paint.
class ReadingCombo : public CComboBox {
 public:
  int drawn = 0;
  // The answers are thrown away; asking is the point. Each question sends the combo box a message
  // in the middle of its own paint, and if one of them invalidated the window, painting would go
  // on without end.
  void DrawItem(LPDRAWITEMSTRUCT draw) override {
    ++drawn;
    CString text;
    GetLBText(static_cast<int>(draw->itemID), text);
    GetItemData(static_cast<int>(draw->itemID));
    GetCount();
    FindString(-1, "x");
  }
};

TEST_F(ListTest, QuestionsToAComboBoxDoNotRepaintIt) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  ReadingCombo combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_OWNERDRAWFIXED, CRect(10, 10, 200, 150),
                           &frame, 8));
  combo.AddString("x");
  // With item 0 selected, the field is drawn with a real index, which the questions in DrawItem
  // need.
  combo.SetCurSel(0);
  combo.UpdateWindow();
  const int drawn = combo.drawn;
  EXPECT_GE(drawn, 1);
  // The paint is over, and the four questions asked during it must have left no update region
  // behind.
  EXPECT_FALSE(GetUpdateRect(combo.GetSafeHwnd(), nullptr, FALSE));
  // Pumping would deliver a further WM_PAINT if one were pending; the unchanged count shows there
  // was none.
  compat::PumpPendingMessages();
  EXPECT_EQ(combo.drawn, drawn);
  combo.SetItemData(0, 5);  // a change paints again
  EXPECT_TRUE(GetUpdateRect(combo.GetSafeHwnd(), nullptr, FALSE));
  combo.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
}  // namespace ctltest
