// Report lists: GBK rows by the thousand, selection by mouse and keys with its notifications,
// the selection mark, custom draw, owner-drawn rows, the header's sizing and double click, and
// what out-of-range calls answer.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cmn_test_support.h"
#include "compat/sys/library.h"

namespace cmntest {
namespace {

constexpr int kListId = 40092;

// The list is built by a call from the test and not in SetUp, so that a test can choose rows and
// style or, like the owner-draw one, make its own control. The wrapper is a member and outlives
// TearDown, which destroys its window.
class ListTest : public CommonTest {
 protected:
  // A report list of `rows` rows and three columns: "名称", "数值" (right-aligned) and "说明".
  void Build(int rows, DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, RECT rect = RECT{10, 10, 330, 250}) {
    // A failed ASSERT leaves Build alone; the calling test carries on after it.
    parent_ = CreateParent();
    ASSERT_TRUE(list_.CreateEx(WS_EX_CLIENTEDGE, style | WS_VISIBLE | WS_BORDER, rect, CWnd::FromHandle(parent_),
                               kListId));
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The widths fix the coordinates used by the tests: column 0 covers x 0 to 99, column 1 100 to
    // 179 and column 2 180 to 289, in the list's client area.
    ASSERT_EQ(list_.InsertColumn(0, "名称", LVCFMT_LEFT, 100), 0);
    ASSERT_EQ(list_.InsertColumn(1, "数值", LVCFMT_RIGHT, 80), 1);
    ASSERT_EQ(list_.InsertColumn(2, "说明", LVCFMT_LEFT, 110), 2);
    for (int i = 0; i < rows; ++i) {
      char name[32], value[32];
      std::snprintf(name, sizeof name, "测点%d", i);
      std::snprintf(value, sizeof value, "%d", i * 10);
      ASSERT_EQ(list_.InsertItem(i, name), i);
      list_.SetItemText(i, 1, value);
      list_.SetItemText(i, 2, i % 2 ? "遥测" : "遥信");
      // The data differs from the row number, so the two cannot be mistaken for each other: row
      // 500 carries 1500, its value column reads 5000, and as an even row it has "遥信".
      list_.SetItemData(i, static_cast<DWORD_PTR>(1000 + i));
    }
    Pump();
    // Tests count notices from here, without those of the insertions. Handlers and measuredHeight
    // are left as they were.
    Received().notices.clear();
  }
  HWND List() const { return list_.GetSafeHwnd(); }
  // The client point in the middle of a row's cell.
  POINT Cell(int row, int subItem) {
    // The middle of the cell is returned in screen coordinates, as the mouse input takes them. The
    // row has to be in view, or the point would fall outside the visible rows.
    CRect rect;
    EXPECT_TRUE(list_.GetSubItemRect(row, subItem, LVIR_LABEL, rect));
    return ScreenPoint(List(), (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  std::vector<int> Selected() const {
    std::vector<int> rows;
    // GetNextSelectedItem moves pos on by reference and sets it to null after the last selected
    // row, which ends the loop. The rows come in ascending order, so tests can compare whole
    // vectors.
    POSITION pos = list_.GetFirstSelectedItemPosition();
    while (pos) rows.push_back(list_.GetNextSelectedItem(pos));
    return rows;
  }

  HWND parent_ = nullptr;
  CListCtrl list_;
};

TEST_F(ListTest, AThousandGbkRowsKeepTheirTextsDataAndColumns) {
  Build(1000);
  EXPECT_EQ(list_.GetItemCount(), 1000);
  EXPECT_EQ(std::string(list_.GetItemText(999, 0)), "测点999");
  EXPECT_EQ(std::string(list_.GetItemText(998, 1)), "9980");
  EXPECT_EQ(std::string(list_.GetItemText(997, 2)), "遥测");
  EXPECT_EQ(list_.GetItemData(500), 1500U);
  EXPECT_EQ(list_.GetHeaderCtrl()->GetItemCount(), 3);
  EXPECT_EQ(list_.GetColumnWidth(1), 80);
  char title[16] = {};
  LVCOLUMN column{};
  column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  column.pszText = title;
  // The list copies the title into the caller's buffer, so both the pointer and its size have to
  // be set before GetColumn.
  column.cchTextMax = sizeof title;
  ASSERT_TRUE(list_.GetColumn(1, &column));
  EXPECT_EQ(std::string(title), "数值");
  // The format can hold other bits besides the alignment, so the mask is applied before comparing.
  EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
  EXPECT_EQ(column.cx, 80);

  // Rows lie under the header, one row height apart; a page is the rows that fit whole.
  CRect first, second;
  ASSERT_TRUE(list_.GetItemRect(0, &first, LVIR_BOUNDS));
  ASSERT_TRUE(list_.GetItemRect(1, &second, LVIR_BOUNDS));
  CRect headerRect;
  list_.GetHeaderCtrl()->GetWindowRect(&headerRect);
  EXPECT_EQ(first.top, headerRect.Height());
  const int rowHeight = second.top - first.top;
  EXPECT_GT(rowHeight, 0);
  CRect client;
  list_.GetClientRect(&client);
  const int perPage = list_.GetCountPerPage();
  // The integer division drops a row that is cut off at the bottom edge.
  EXPECT_EQ(perPage, (client.Height() - headerRect.Height()) / rowHeight);

  // The last row made visible puts it on the last whole line; Scroll moves by whole rows.
  EXPECT_TRUE(list_.EnsureVisible(999, FALSE));
  // With 12 rows to a page, for example, the top row would be 988 and the lines would show 988 to
  // 999.
  EXPECT_EQ(list_.GetTopIndex(), 1000 - perPage);
  EXPECT_TRUE(list_.Scroll(CSize(0, -5 * rowHeight)));
  EXPECT_EQ(list_.GetTopIndex(), 1000 - perPage - 5);
  // A distance far beyond the first row is cut short at row 0 and does not fail.
  list_.Scroll(CSize(0, -100000));
  EXPECT_EQ(list_.GetTopIndex(), 0);
  // Deleting keeps the order of the rest.
  EXPECT_TRUE(list_.DeleteItem(0));
  EXPECT_EQ(std::string(list_.GetItemText(0, 0)), "测点1");
  EXPECT_EQ(list_.GetItemCount(), 999);
}

TEST_F(ListTest, HitTestsNameRowSubItemAndPart) {
  Build(20);
  CRect row;
  ASSERT_TRUE(list_.GetItemRect(2, &row, LVIR_BOUNDS));
  // Two pixels below the top edge is well inside row 2. These points are client coordinates,
  // unlike those given to the mouse input.
  const int y = row.top + 2;
  struct Case {
    POINT point;
    int item;
    int subItem;
    UINT flags;
  };
  const Case cases[] = {
      {{5, y}, 2, 0, LVHT_ONITEMLABEL},
      {{140, y}, 2, 1, LVHT_ONITEMLABEL},   // full-row selection: other columns count as the item
      {{250, y}, 2, 2, LVHT_ONITEMLABEL},
      {{293, y}, -1, -1, LVHT_NOWHERE},     // right of the last column
      {{5, 5}, -1, -1, LVHT_ABOVE},         // on the header
      {{5, -3}, -1, -1, LVHT_ABOVE},
      {{5, 1000}, -1, -1, LVHT_BELOW},
  };
  for (const Case& c : cases) {
    LVHITTESTINFO info{};
    info.pt = c.point;
    EXPECT_EQ(list_.SubItemHitTest(&info), c.item) << c.point.x << "," << c.point.y;
    EXPECT_EQ(info.iItem, c.item);
    // On a miss just the item and the flags are compared; the -1 given as subItem in those cases
    // is a filler.
    if (c.item >= 0) {
      EXPECT_EQ(info.iSubItem, c.subItem);
    }
    EXPECT_EQ(info.flags, c.flags) << c.point.x << "," << c.point.y;
  }
  UINT flags = 0;
  EXPECT_EQ(list_.HitTest(CPoint(140, y), &flags), 2);
  // Without full-row selection only the first column is the item.
  list_.SetExtendedStyle(0);
  // The same point as before, x 140 in the second column: it belonged to row 2 while the full-row
  // style was set and is nowhere without it.
  EXPECT_EQ(list_.HitTest(CPoint(140, y), &flags), -1);
  EXPECT_EQ(flags, static_cast<UINT>(LVHT_NOWHERE));
}

TEST_F(ListTest, ClickAndShiftDownSelectWithItemChangedThenClick) {
  Build(30);
  compat::input::Click(Cell(2, 1));
  Pump();
  // The press selects (LVN_ITEMCHANGING/LVN_ITEMCHANGED), the release clicks.
  auto changed = Received().Of(LVN_ITEMCHANGED);
  // Selection and focus arrive together in one notice, so a single click on an unselected row
  // gives one LVN_ITEMCHANGED with both bits in newState.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].id, static_cast<UINT_PTR>(kListId));
  EXPECT_EQ(changed[0].item, 2);
  EXPECT_EQ(changed[0].newState, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(changed[0].oldState, 0u);
  EXPECT_EQ(changed[0].changed, static_cast<UINT>(LVIF_STATE));
  auto codes = Received().Codes();
  auto click = std::find(codes.begin(), codes.end(), NM_CLICK);
  ASSERT_NE(click, codes.end());
  // Compares positions in the sequence of codes, so other notices may come in between without
  // failing the test.
  EXPECT_GT(click - codes.begin(), std::find(codes.begin(), codes.end(), LVN_ITEMCHANGED) - codes.begin());
  EXPECT_EQ(Received().Of(NM_CLICK)[0].item, 2);
  EXPECT_EQ(Received().Of(NM_CLICK)[0].subItem, 1);
  EXPECT_EQ(list_.GetSelectionMark(), 2);

  // Shift+Down twice extends from the mark; the focus follows, the mark stays.
  Received().notices.clear();
  // Shift has to stay down over both key presses. The mark is at 2 and the focus moves to 3 and
  // then 4, so the range becomes 2 to 4.
  compat::input::KeyDown(VK_SHIFT);
  compat::input::PressKey(VK_DOWN);
  compat::input::PressKey(VK_DOWN);
  compat::input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(list_.GetNextItem(-1, LVNI_FOCUSED), 4);
  EXPECT_EQ(list_.GetSelectionMark(), 2);
  EXPECT_EQ(list_.GetSelectedCount(), 3u);
  int selectedNotices = 0;
  // Counts the changes from unselected to selected. Rows 3 and 4 make two; row 2 was selected
  // already, and notices that just move the focus do not count.
  for (const Notice& n : Received().Of(LVN_ITEMCHANGED)) selectedNotices += (n.newState & LVIS_SELECTED) && !(n.oldState & LVIS_SELECTED);
  EXPECT_EQ(selectedNotices, 2);

  // A plain Down selects one row alone; Ctrl+click adds one; a right click keeps the selection.
  compat::input::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{5}));
  compat::input::KeyDown(VK_CONTROL);
  // The plain Down before this left row 5 selected alone. Ctrl adds row 7 without touching the
  // rows between, where Shift would have taken in row 6.
  compat::input::Click(Cell(7, 0));
  compat::input::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{5, 7}));
  Received().notices.clear();
  compat::input::Click(Cell(5, 0), VK_RBUTTON);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{5, 7}));
  ASSERT_EQ(Received().Of(NM_RCLICK).size(), 1u);
  EXPECT_EQ(Received().Of(NM_RCLICK)[0].item, 5);
  // A double click announces NM_DBLCLK on the row.
  compat::input::DoubleClick(Cell(9, 2));
  Pump();
  ASSERT_FALSE(Received().Of(NM_DBLCLK).empty());
  EXPECT_EQ(Received().Of(NM_DBLCLK).back().item, 9);
}

TEST_F(ListTest, SingleSelectionListKeepsOneRowAndProgramChangesAreAnnouncedToo) {
  Build(10, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
  list_.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // Selecting row 3 first takes the selection from row 1, so this one call sends two notices, the
  // loss before the gain.
  list_.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(Selected(), (std::vector<int>{3}));
  auto changed = Received().Of(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 3u);  // 1 on, 1 off, 3 on
  EXPECT_EQ(changed[1].item, 1);
  EXPECT_EQ(changed[1].newState, 0u);
  compat::input::KeyDown(VK_SHIFT);
  // Shift does not extend a range in a single-selection list: the clicked row 6 simply replaces
  // row 3.
  compat::input::Click(Cell(6, 0));
  compat::input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{6}));
}

TEST_F(ListTest, SelectionMarkIsShownNowhereAndAnchorsAShiftClick) {
  Build(12);
  list_.SetFocus();
  // The call returns the previous mark, and -1 means there was none.
  EXPECT_EQ(list_.SetSelectionMark(5), -1);
  Pump();
  EXPECT_EQ(list_.GetSelectionMark(), 5);
  EXPECT_TRUE(Received().Of(LVN_ITEMCHANGED).empty());
  EXPECT_EQ(list_.GetItemState(5, LVIS_SELECTED | LVIS_FOCUSED), 0u);
  list_.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent_, picture));
  CRect row;
  list_.GetItemRect(5, &row, LVIR_BOUNDS);
  // One pixel below the row's top edge lies above the digits, so this reads the background: the
  // window colour shows that the mark by itself does not highlight the row.
  EXPECT_EQ(PixelOf(picture, parent_, List(), 150, row.top + 1), SysPixel(COLOR_WINDOW));

  compat::input::KeyDown(VK_SHIFT);
  // The click extends from the mark set by the program, although row 5 was neither selected nor
  // focused: 5 to 7 are taken.
  compat::input::Click(Cell(7, 0));
  compat::input::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(Selected(), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(list_.SetSelectionMark(99), 5);  // out of range: no mark
  EXPECT_EQ(list_.GetSelectionMark(), -1);
}

TEST_F(ListTest, CustomDrawColoursOneSubItemAndSeesEveryStage) {
  Build(8);
  const COLORREF red = RGB(255, 0, 0);
  Received().customDraw = [red](NMLVCUSTOMDRAW& draw) -> LRESULT {
    // Later stages have to be asked for one level at a time: this answer requests the item stages
    // and the final post-paint, and the item stage in turn requests the sub-items. With
    // CDRF_DODEFAULT here the cell below would not be reached.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW;
    if (draw.nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && draw.nmcd.dwItemSpec == 3 &&
        draw.iSubItem == 1) {
      // The handler works on the control's own record, so the colours written here are the ones
      // the list then draws the cell with.
      draw.clrTextBk = red;
      draw.clrText = RGB(255, 255, 255);
    }
    return CDRF_DODEFAULT;
  };
  list_.Invalidate();
  list_.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent_, picture));
  CRect cell, other;
  ASSERT_TRUE(list_.GetSubItemRect(3, 1, LVIR_BOUNDS, cell));
  ASSERT_TRUE(list_.GetSubItemRect(4, 1, LVIR_BOUNDS, other));
  // A point near the left edge of a right-aligned column is clear of its digits. The next two
  // checks take the cell below and, at x 95, the end of the first column, to show the colour did
  // not spread.
  EXPECT_EQ(PixelOf(picture, parent_, List(), cell.left + 2, cell.top + 1), compat::ColorRefToPixel(red));
  EXPECT_EQ(PixelOf(picture, parent_, List(), other.left + 2, other.top + 1), SysPixel(COLOR_WINDOW));
  EXPECT_EQ(PixelOf(picture, parent_, List(), cell.left - 5, cell.top + 1), SysPixel(COLOR_WINDOW));

  // Stages: the list's pre-paint, each row's item and sub-item stages, then the post-paint.
  std::vector<DWORD> stages;
  for (const Notice& n : Received().Of(NM_CUSTOMDRAW)) {
    // Keeps row 0 and the stages of the whole list. One paint gives six entries: pre-paint, the
    // row, its three sub-items, post-paint. A further paint would add more, so the size is checked
    // as a minimum and the end through back().
    if (n.item == 0 || n.stage == CDDS_PREPAINT || n.stage == CDDS_POSTPAINT) stages.push_back(n.stage);
  }
  const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  ASSERT_GE(stages.size(), 6u);
  EXPECT_EQ(stages.front(), static_cast<DWORD>(CDDS_PREPAINT));
  EXPECT_EQ(stages[1], static_cast<DWORD>(CDDS_ITEMPREPAINT));
  EXPECT_EQ(stages[2], sub);
  EXPECT_EQ(stages[3], sub);
  EXPECT_EQ(stages[4], sub);
  EXPECT_EQ(stages.back(), static_cast<DWORD>(CDDS_POSTPAINT));

  // CDRF_SKIPDEFAULT at the item stage leaves the row to the parent.
  Received().customDraw = [](NMLVCUSTOMDRAW& draw) -> LRESULT {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // Sub-item stages are not requested this time, so row 2 comes here once per paint, at its item
    // stage, and rc is the rectangle of the row.
    if (draw.nmcd.dwItemSpec == 2) {
      HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
      FillRect(draw.nmcd.hdc, &draw.nmcd.rc, green);
      // The brush is made anew for every paint of the row and belongs to the handler, so it is
      // deleted before returning.
      DeleteObject(green);
      return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
  };
  list_.Invalidate();
  list_.UpdateWindow();
  ASSERT_TRUE(compat::CaptureWindow(parent_, picture));
  CRect row2;
  list_.GetItemRect(2, &row2, LVIR_BOUNDS);
  EXPECT_EQ(PixelOf(picture, parent_, List(), 150, row2.top + 1), compat::ColorRefToPixel(RGB(0, 200, 0)));
}

TEST_F(ListTest, OwnerDrawnRowsComeToTheParentOneByOne) {
  // Set before the control exists, because WM_MEASUREITEM is sent during its creation; set later,
  // it would not change the row height.
  Received().measuredHeight = 18;
  parent_ = CreateParent();
  HWND list = CreateControl(WC_LISTVIEW, LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                            RECT{10, 10, 300, 200}, parent_, kListId);
  LVCOLUMN column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 200;
  column.pszText = const_cast<LPSTR>("名称");
  SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < 4; ++i) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<LPSTR>("行");
    // Comes back as itemData when the row is drawn, so the values 70 to 73 tie each request to its
    // row.
    item.lParam = 70 + i;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
  }
  LVITEM selected{};
  // stateMask names the bits to change and state gives their new values. With an empty mask the
  // message would change nothing.
  selected.state = selected.stateMask = LVIS_SELECTED;
  SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&selected));
  Pump();
  // Forgets what was drawn while the list was being filled, so that the forced repaint accounts
  // for exactly four requests, one per row.
  Received().drawn.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  ASSERT_EQ(Received().drawn.size(), 4u);
  for (UINT i = 0; i < 4; ++i) {
    const DRAWITEMSTRUCT& d = Received().drawn[i];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTVIEW));
    EXPECT_EQ(d.CtlID, static_cast<UINT>(kListId));
    EXPECT_EQ(d.itemID, i);
    EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(d.itemData, 70u + i);
    EXPECT_EQ(d.hwndItem, list);
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 18);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, i == 2) << i;
  }
  // Rows follow one another without a gap: the bottom of a rectangle is exclusive and equals the
  // top of the next.
  EXPECT_EQ(Received().drawn[1].rcItem.top, Received().drawn[0].rcItem.bottom);
  EXPECT_TRUE(Received().Of(NM_CUSTOMDRAW).empty());
}

TEST_F(ListTest, HeaderDoubleClickAndDividerDragReachTheParentUnderTheListsId) {
  Build(5);
  CHeaderCtrl* header = list_.GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  CRect title;
  ASSERT_TRUE(header->GetItemRect(1, &title));
  // Twenty pixels into the title keeps clear of the divider at its left edge, where a double click
  // would be meant for the divider.
  compat::input::DoubleClick(ScreenPoint(header->GetSafeHwnd(), title.left + 20, title.top + 5));
  Pump();
  auto doubles = Received().Of(HDN_ITEMDBLCLICK);
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].id, static_cast<UINT_PTR>(kListId));
  EXPECT_EQ(doubles[0].item, 1);
  // A title click is a column click too.
  ASSERT_FALSE(Received().Of(LVN_COLUMNCLICK).empty());
  // LVN_COLUMNCLICK gives the column in iSubItem, whereas header notices give it in iItem, so the
  // two checks read different fields.
  EXPECT_EQ(Received().Of(LVN_COLUMNCLICK)[0].subItem, 1);

  // Dragging the first divider 30 pixels right widens the first column.
  Received().notices.clear();
  // The first column ends at 100, so x 99 is within reach of its divider. Moving from 99 to 129
  // adds 30 to the width: 100 becomes 130, and the second column then starts there.
  POINT from = ScreenPoint(header->GetSafeHwnd(), 99, 5);
  compat::input::PressButton(VK_LBUTTON, from);
  compat::input::MoveMouse(POINT{from.x + 30, from.y});
  compat::input::ReleaseButton(VK_LBUTTON, POINT{from.x + 30, from.y});
  Pump();
  EXPECT_EQ(list_.GetColumnWidth(0), 130);
  CRect cell;
  list_.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
  EXPECT_EQ(cell.left, 130);
  ASSERT_FALSE(Received().Of(HDN_ITEMCHANGED).empty());
  EXPECT_EQ(Received().Of(HDN_ITEMCHANGED)[0].id, static_cast<UINT_PTR>(kListId));
  EXPECT_FALSE(Received().Of(HDN_ENDTRACK).empty());
  // The program's width goes to the header as well.
  list_.SetColumnWidth(2, 60);
  HDITEM item{};
  item.mask = HDI_WIDTH;
  ASSERT_TRUE(header->GetItem(2, &item));
  EXPECT_EQ(item.cxy, 60);
}

// A list that takes back the end of an in-place edit, as cell editors built by programs send it.
class EditableList : public CListCtrl {
 public:
  std::vector<std::string> ended;

 protected:
  // Runs in the list although the notice is sent to its parent. A null text means the edit was
  // cancelled: that is noted in ended, and the cell keeps its old text.
  afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
    ended.push_back(info->item.pszText ? info->item.pszText : "(cancelled)");
    if (info->item.pszText) SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

// The reflecting entry takes notices that the parent window hands back to the control they came
// from, so the parent needs no handler of its own.
BEGIN_MESSAGE_MAP(EditableList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnEndLabelEdit)
END_MESSAGE_MAP()

TEST_F(ListTest, EndOfALabelEditBuiltByTheProgramIsReflectedToTheList) {
  // The host is an MFC window because reflection is done by the parent's CWnd. The recording
  // parent of the other tests has a plain window procedure that would just log the notice.
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  EditableList list;
  ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(10, 10, 300, 200), &host, kListId));
  list.InsertColumn(0, "图层", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "名称", LVCFMT_LEFT, 100);
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, "层");
    list.SetItemText(i, 1, "旧名称");
  }
  auto commit = [&](int row, int column, const char* text) {
    NMLVDISPINFO info{};
    // The notice passes for one of the list's own: hwndFrom and the wParam of WM_NOTIFY both name
    // the list, and idFrom alone differs.
    info.hdr.hwndFrom = list.GetSafeHwnd();
    info.hdr.idFrom = 4097;  // the edit box's own id
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = const_cast<LPSTR>(text);
    info.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) : 0;
    // SendMessage returns after the handler has run, so info may live on the stack and ended is
    // filled in when commit returns.
    return host.SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&info));
  };
  commit(1, 1, "新名称");
  commit(2, 1, nullptr);  // Escape: nothing is written
  EXPECT_EQ(list.ended, (std::vector<std::string>{"新名称", "(cancelled)"}));
  EXPECT_EQ(std::string(list.GetItemText(1, 1)), "新名称");
  EXPECT_EQ(std::string(list.GetItemText(2, 1)), "旧名称");
  EXPECT_EQ(std::string(list.GetItemText(0, 1)), "旧名称");
  // Destroys the child list as well, while both wrappers still exist.
  host.DestroyWindow();
}

TEST_F(ListTest, OutOfRangeCallsAnswerFailureAndChangeNothing) {
  Build(3);
  // Starts out non-empty so that the check after the loop can tell that the failed GetItemText
  // wrote an empty string.
  char buffer[8] = "x";
  CRect rect;
  LVITEM item{};
  item.mask = LVIF_TEXT;
  item.iItem = 7;
  struct Case {
    const char* what;
    // Wide enough for the BOOL, int and length results, so one table can hold them. The calls run
    // in order while the table is being built, before the first comparison; rows and columns are
    // numbered 0 to 2, which makes 3 the first index out of range.
    long long got;
    long long expected;
  };
  const Case cases[] = {
      {"InsertItem(-1)", list_.InsertItem(-1, "x"), -1},
      {"InsertColumn(-1)", list_.InsertColumn(-1, "x"), -1},
      {"DeleteItem(3)", list_.DeleteItem(3), FALSE},
      {"DeleteColumn(3)", list_.DeleteColumn(3), FALSE},
      {"SetItemText(5)", list_.SetItemText(5, 0, "x"), FALSE},
      {"SetItemText(-1)", list_.SetItemText(-1, 0, "x"), FALSE},
      {"GetItemText(9)", list_.GetItemText(9, 0, buffer, sizeof buffer), 0},
      {"SetItemState(4)", list_.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED), FALSE},
      {"GetItemRect(3)", list_.GetItemRect(3, &rect, LVIR_BOUNDS), FALSE},
      {"GetSubItemRect(0,9)", list_.GetSubItemRect(0, 9, LVIR_BOUNDS, rect), FALSE},
      {"EnsureVisible(3)", list_.EnsureVisible(3, FALSE), FALSE},
      {"GetItem(7)", list_.GetItem(&item), FALSE},
      {"GetColumnWidth(5)", list_.GetColumnWidth(5), 0},
      {"GetNextItem(2)", list_.GetNextItem(2, LVNI_ALL), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(list_.GetItemCount(), 3);
  EXPECT_EQ(list_.GetHeaderCtrl()->GetItemCount(), 3);
  EXPECT_EQ(list_.GetSelectedCount(), 0u);
  // A wrapper without a window answers the same way.
  CListCtrl none;
  // No window was created for this wrapper, so the answers are those of an empty list: no rows, no
  // mark, no header.
  EXPECT_EQ(none.GetItemCount(), 0);
  EXPECT_EQ(none.InsertItem(0, "x"), -1);
  EXPECT_EQ(none.GetSelectionMark(), -1);
  EXPECT_EQ(none.GetHeaderCtrl(), nullptr);
}

TEST_F(ListTest, PictureOfAReportListWithSelectionAndFocus) {
  Build(40);
  list_.SetFocus();
  compat::input::Click(Cell(3, 0));
  Pump();
  list_.UpdateWindow();
  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent_, picture));
  std::string path = compat::ProgramFolder() + "/report_list.png";
  EXPECT_TRUE(compat::SaveWindowPng(parent_, path.c_str()));
  CRect row, headerRect;
  list_.GetItemRect(3, &row, LVIR_BOUNDS);
  list_.GetHeaderCtrl()->GetClientRect(&headerRect);
  // The whole focused row in the highlight, its neighbours plain, the header in the face colour.
  EXPECT_EQ(PixelOf(picture, parent_, List(), 150, row.top + 3), SysPixel(COLOR_HIGHLIGHT));
  // x 285 is in the last column and 150 in the second, so together they show the highlight running
  // across the row.
  EXPECT_EQ(PixelOf(picture, parent_, List(), 285, row.top + 3), SysPixel(COLOR_HIGHLIGHT));
  // Three pixels above row 3 lies in row 2, which is not selected.
  EXPECT_EQ(PixelOf(picture, parent_, List(), 150, row.top - 3), SysPixel(COLOR_WINDOW));
  EXPECT_EQ(PixelOf(picture, parent_, List(), 50, headerRect.Height() / 2 - 1), SysPixel(COLOR_BTNFACE));
  // Some text in row 0: pixels of the text colour inside the first cell.
  CRect first;
  list_.GetItemRect(0, &first, LVIR_LABEL);
  // Counts pixels and does not compare shapes, so the check depends little on the font. Row 0 is
  // unselected, hence its text has the normal window text colour.
  int ink = 0;
  for (int x = first.left; x < first.right; ++x)
    for (int y = first.top; y < first.bottom; ++y)
      ink += PixelOf(picture, parent_, List(), x, y) == SysPixel(COLOR_WINDOWTEXT) ? 1 : 0;
  EXPECT_GT(ink, 10);
  // With the focus elsewhere, LVS_SHOWSELALWAYS keeps the selection in the face colour.
  SetFocus(parent_);
  Pump();
  list_.UpdateWindow();
  // The picture has to be taken again, as the earlier capture still shows the list with the focus.
  ASSERT_TRUE(compat::CaptureWindow(parent_, picture));
  EXPECT_EQ(PixelOf(picture, parent_, List(), 150, row.top + 3), SysPixel(COLOR_BTNFACE));
}

}  // namespace
}  // namespace cmntest
