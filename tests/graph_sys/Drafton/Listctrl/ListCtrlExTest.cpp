// The report list with in-place cell editors, driven by clicks and keys through compat's input
// driver, with an owner of the test's own that keeps the rows' values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Drafton/Listctrl/ListCtrlEx.h"
#include "afxgdi.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

namespace {

// The values behind one line of the list. hidden and unselectable double as the index preselected
// in their cells' lists, where 0 is the first choice; style is an index too, while width is the
// number shown.
struct Row {
  std::string name;
  int hidden = 0;
  int unselectable = 0;
  int style = 0;
  COLORREF colour = 0;
  int width = 1;
};

// The list's parent: keeps the rows and records every call the list makes.
class Owner : public CWnd, public IListCellOwner {
 public:
  Owner() {
    // The static initialiser registers the window class once for the process, although each test
    // builds a new Owner.
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = "ListCtrlExTestOwner";
      RegisterClass(&wc);
      return "ListCtrlExTestOwner";
    }();
    CreateEx(0, kClass, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 420, 240, nullptr, nullptr, nullptr);
  }
  ~Owner() override {
    if (m_hWnd) DestroyWindow();
  }
  // Column numbers follow the order in which SetUp inserts the headings. Columns without a number
  // of their own here give 1, and a row out of range throws from at().
  int GetCellValue(int row, int column) override {
    const Row& r = rows.at(static_cast<size_t>(row));
    switch (column) {
      case 2: return r.hidden;
      case 3: return r.unselectable;
      case 4: return r.style;
      case 6: return r.width;
      default: return 1;
    }
  }
  // Only records the call and leaves rows as it was, so a test sees exactly what was passed: "cell
  // 0,6=4,0" is row 0, column 6, index 4, reserved 0.
  void SetCellValue(int row, int column, int index, int reserved) override {
    calls.push_back("cell " + std::to_string(row) + "," + std::to_string(column) + "=" + std::to_string(index) + "," +
                    std::to_string(reserved));
  }
  void SetLayerName(int row, const char* name) override {
    calls.push_back("name " + std::to_string(row));
    rows.at(static_cast<size_t>(row)).name = name;
  }
  void SetLayerColor(int row, COLORREF colour) override {
    calls.push_back("colour " + std::to_string(row));
    rows.at(static_cast<size_t>(row)).colour = colour;
  }
  std::vector<Row> rows;
  std::vector<std::string> calls;
};

// The widths add up to 370, less than the 400-pixel list, so there is room to the right of the
// last column that belongs to no cell.
constexpr int kWidths[7] = {40, 80, 50, 50, 60, 50, 40};

class ListCtrlExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under the manual clock time moves only when a test advances it, so click timing does not
    // depend on the machine's speed. Input state and queued answers belong to the process and are
    // cleared in case an earlier test left some.
    compat::UseManualMessageClock();
    compat::input::Reset();
    compat::modal::ClearAnswers();
    owner_ = std::make_unique<Owner>();
    owner_->rows = {{"基本层", 0, 0, 0, RGB(255, 0, 0), 3}, {"设备层", 1, 1, 2, RGB(0, 128, 0), 1},
                    {"文字层", 0, 0, 4, RGB(0, 0, 255), 5}};
    list_ = std::make_unique<CListCtrlEx>();
    ASSERT_TRUE(list_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 400, 200),
                              owner_.get(), 77));
    const char* headings[7] = {"序号", "名称", "显示", "可选", "线型", "颜色", "线宽"};
    for (int c = 0; c < 7; ++c) list_->InsertColumn(c, headings[c], LVCFMT_LEFT, kWidths[c]);
    const char* styles[5] = {"实线", "虚线", "点线", "点划线", "双点划线"};
    for (int r = 0; r < 3; ++r) {
      const Row& row = owner_->rows[static_cast<size_t>(r)];
      list_->InsertItem(r, std::to_string(r + 1).c_str());
      list_->SetItemText(r, 1, row.name.c_str());
      list_->SetItemText(r, 2, row.hidden ? "隐藏" : "显示");
      list_->SetItemText(r, 3, row.unselectable ? "不可选" : "可选");
      list_->SetItemText(r, 4, styles[row.style]);
      // The colour travels as item data; column 5 gets no text.
      list_->SetItemData(r, row.colour);
      list_->SetItemText(r, 6, std::to_string(row.width).c_str());
    }
    list_->SetFocus();
    Pump();
  }
  void TearDown() override {
    // The list goes first, while its parent window still exists.
    list_.reset();
    owner_.reset();
    Pump();
    compat::modal::ClearAnswers();
    compat::input::Reset();
    compat::UseSteadyMessageClock();
  }
  static void Pump() { compat::PumpPendingMessages(); }
  // Starts from the left bound the control reports for row 0 and adds the widths before the
  // column: column 2 begins 40 + 80 = 120 pixels in.
  int ColumnLeft(int column) {
    CRect bounds;
    list_->GetItemRect(0, &bounds, LVIR_BOUNDS);
    int left = bounds.left;
    for (int c = 0; c < column; ++c) left += kWidths[c];
    return left;
  }
  CPoint CellCentre(int row, int column) {
    CRect bounds;
    list_->GetItemRect(row, &bounds, LVIR_BOUNDS);
    return CPoint(ColumnLeft(column) + kWidths[column] / 2, (bounds.top + bounds.bottom) / 2);
  }
  void ClickAt(CWnd* wnd, CPoint client) {
    POINT p{client.x, client.y};
    ::ClientToScreen(wnd->m_hWnd, &p);
    // A full second between clicks keeps two in a row from counting as a double click.
    compat::AdvanceMessageClock(1000);
    compat::input::Click(p);
    Pump();
  }
  void ClickCell(int row, int column) { ClickAt(list_.get(), CellCentre(row, column)); }
  // Null when no name box is open, which is how the tests tell that editing has ended.
  CWnd* Editor() { return list_->GetDlgItem(kCellEditId); }
  std::string Text(int row, int column) { return static_cast<const char*>(list_->GetItemText(row, column)); }

  std::unique_ptr<Owner> owner_;
  std::unique_ptr<CListCtrlEx> list_;
};

// From the row's left edge the columns begin at 0, 40, 120, 170, 220, 280 and 330, and the row
// ends at 370. So offset 120 is expected in column 1 and 121 in column 2, while 370 is a miss
// although the other right edges count as inside.
TEST_F(ListCtrlExTest, CellFromPointOverColumnEdges) {
  CRect bounds;
  list_->GetItemRect(1, &bounds, LVIR_BOUNDS);
  const int y = (bounds.top + bounds.bottom) / 2;
  const int left2 = ColumnLeft(2);
  const struct {
    int x, y, row, column;
  } cases[] = {
      {ColumnLeft(0), y, 1, 0},        // the first column's left edge
      {left2 - 1, y, 1, 1},            // inside the name column
      {left2, y, 1, 1},                // a shared edge belongs to the column on its left
      {left2 + 1, y, 1, 2},            // just right of it
      {left2 + kWidths[2], y, 1, 2},   // the right edge is inside too
      {ColumnLeft(6) + kWidths[6] - 1, y, 1, 6},
      {ColumnLeft(6) + kWidths[6], y, -1, -1},  // the row's bounds end at the last column's edge
      {left2 + 5, bounds.bottom + 3 * bounds.Height(), -1, -1},  // below the last row
  };
  for (const auto& c : cases) {
    int column = -1;
    EXPECT_EQ(list_->CellFromPoint(CPoint(c.x, c.y), &column), c.row) << c.x << "," << c.y;
    // On a miss only the returned row is checked, so the test does not fix what is left in column.
    if (c.row >= 0) {
      EXPECT_EQ(column, c.column) << c.x;
    }
  }
}

TEST_F(ListCtrlExTest, OneListOpenAtATime) {
  ClickCell(0, 2);
  ASSERT_NE(list_->OpenList(), nullptr);
  EXPECT_EQ(g_CellListOpen, 1);
  EXPECT_EQ(list_->OpenList()->GetCurSel(), 0) << "shown layer preselects 显示";
  // Another cell closes the list and opens that cell's editor.
  ClickCell(1, 3);
  ASSERT_NE(list_->OpenList(), nullptr);
  // Still 1 after moving straight from one cell to another: the first list must be closed and
  // counted off when the second opens.
  EXPECT_EQ(g_CellListOpen, 1);
  EXPECT_EQ(list_->OpenList()->GetCurSel(), 1) << "unselectable layer preselects 不可选";
  EXPECT_EQ(list_->LastRow(), 1);
  EXPECT_EQ(list_->LastColumn(), 3);
  CPoint below = CellCentre(2, 2);
  // Moves 60 pixels down from the last row's centre, to a place below the rows where no cell can
  // be hit.
  below.y += 60;
  ClickAt(list_.get(), below);
  EXPECT_EQ(list_->OpenList(), nullptr);
  EXPECT_EQ(g_CellListOpen, 0);
  EXPECT_EQ(list_->LastRow(), -1);
  // Column 0 opens nothing.
  ClickCell(0, 0);
  EXPECT_EQ(list_->OpenList(), nullptr);
  EXPECT_EQ(Editor(), nullptr);
  // Opening and closing lists without choosing anything must not reach the owner.
  EXPECT_TRUE(owner_->calls.empty());
}

TEST_F(ListCtrlExTest, WidthListPreselectsAndPassesTheIndex) {
  ClickCell(0, 6);  // width 3
  CComboBox* list = list_->OpenList();
  ASSERT_NE(list, nullptr);
  // The list starts at width 1, so width 3 sits at index 2.
  EXPECT_EQ(list->GetCurSel(), 2);
  CString text;
  list->GetLBText(list->GetCurSel(), text);
  EXPECT_STREQ(text, "3");
  // The user drops the list down and picks "5".
  CRect field;
  list->GetClientRect(&field);
  ClickAt(list, field.CenterPoint());
  // Two steps lead from index 2 to index 4, the entry "5". The owner is to get the index 4, not
  // the width, and only once: passing over index 3 must not be reported.
  compat::input::PressKey(VK_DOWN);
  compat::input::PressKey(VK_DOWN);
  compat::input::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(owner_->calls, (std::vector<std::string>{"cell 0,6=4,0"}));
  // Still open until it loses the focus.
  EXPECT_EQ(list_->OpenList(), list);
  list_->SetFocus();
  Pump();
  EXPECT_EQ(list_->OpenList(), nullptr);
  EXPECT_EQ(g_CellListOpen, 0);
}

// The four runs edit the same cell of one list, so each starts from the name the previous one
// committed; the escape run must leave the third run's name standing.
TEST_F(ListCtrlExTest, NameEditEndsByEnterClickFocusLossAndEscape) {
  const struct {
    const char* how;
    const char* expected;
  } cases[] = {{"enter", "甲层"}, {"click", "乙层"}, {"focus", "丙层"}, {"escape", nullptr}};
  const char* typed[] = {"甲层", "乙层", "丙层", "丁层"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].how);
    owner_->calls.clear();
    const std::string before = Text(1, 1);
    ClickCell(1, 1);
    CWnd* edit = Editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(CWnd::GetFocus(), edit);
    compat::input::TypeText(typed[i]);  // replaces the selected old name
    Pump();
    const std::string how = cases[i].how;
    if (how == "enter") {
      compat::input::PressKey(VK_RETURN);
    } else if (how == "escape") {
      compat::input::PressKey(VK_ESCAPE);
    } else if (how == "click") {
      // Column 0 has no editor, so the click ends the edit without opening another box that
      // Editor() would find.
      ClickCell(2, 0);
    } else {
      owner_->SetFocus();
    }
    Pump();
    EXPECT_EQ(Editor(), nullptr) << "the box is gone";
    if (cases[i].expected != nullptr) {
      EXPECT_EQ(Text(1, 1), cases[i].expected);
      EXPECT_EQ(owner_->rows[1].name, cases[i].expected);
      // Comparing the whole list of calls also catches a double commit, such as one for Enter and
      // another for the focus lost as the box goes away.
      EXPECT_EQ(owner_->calls, (std::vector<std::string>{"name 1"}));
    } else {
      EXPECT_EQ(Text(1, 1), before);
      EXPECT_TRUE(owner_->calls.empty());
    }
  }
}

TEST_F(ListCtrlExTest, LongNameStopsAtThirtyNineBytesOnACharacterBoundary) {
  ClickCell(0, 1);
  CWnd* edit = Editor();
  ASSERT_NE(edit, nullptr);
  // 45 bytes: one ASCII letter, then 22 double-byte characters.
  std::string name = "A";
  for (int i = 0; i < 22; ++i) name += "层";
  // Holds only if the literal is compiled in a double-byte character set: 1 + 22 * 2 = 45, where
  // UTF-8 would give 67.
  ASSERT_EQ(name.size(), 45u);
  compat::input::TypeText(name.c_str());
  compat::input::PressKey(VK_RETURN);
  Pump();
  const std::string kept = owner_->rows[0].name;
  EXPECT_LE(kept.size(), 39u);
  // 39 bytes are the letter and 19 double-byte characters, 1 + 19 * 2, so the last three
  // characters are dropped.
  EXPECT_EQ(kept, name.substr(0, 39)) << "the whole characters that fit";
}

TEST_F(ListCtrlExTest, BoxGrowsToTheClientsRightEdgeAndNoFurther) {
  ClickCell(0, 1);
  CWnd* edit = Editor();
  ASSERT_NE(edit, nullptr);
  CRect start;
  edit->GetWindowRect(&start);
  // GetWindowRect gives screen coordinates, while the column positions are in the list's client
  // area.
  list_->ScreenToClient(&start);
  EXPECT_EQ(start.left, ColumnLeft(1) + 4);
  // These 36 characters stay below the 39-byte limit on names, so only the client's edge can stop
  // the box from growing.
  compat::input::TypeText("abcdefghijklmnopqrstuvwxyz0123456789");
  Pump();
  CRect grown;
  edit->GetWindowRect(&grown);
  list_->ScreenToClient(&grown);
  CRect client;
  list_->GetClientRect(&client);
  EXPECT_EQ(grown.left, start.left);
  EXPECT_GT(grown.right, start.right);
  EXPECT_LE(grown.right, client.right);
  EXPECT_EQ(grown.Height(), start.Height());
  // Ends the edit while list and owner are both alive, before TearDown destroys them.
  list_->SetFocus();
  Pump();
}

TEST_F(ListCtrlExTest, ScrollingTakesTheFocusAndSoCommits) {
  ClickCell(2, 1);
  ASSERT_NE(Editor(), nullptr);
  compat::input::TypeText("新名");
  Pump();
  // Sent straight to the list, without a click that could itself take the focus from the box.
  list_->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(owner_->rows[2].name, "新名");
}

TEST_F(ListCtrlExTest, ColourCellTakesTheDialogsColourOrNothingOnCancel) {
  // Queued before the click because the colour dialog runs inside it and needs its answer there;
  // the same holds for the IDOK below, whose text gives red, green and blue.
  compat::modal::QueueAnswer(IDCANCEL);
  ClickCell(1, 5);
  EXPECT_TRUE(owner_->calls.empty());
  EXPECT_EQ(list_->GetItemData(1), RGB(0, 128, 0));
  compat::modal::QueueAnswer(IDOK, "10,20,30");
  ClickCell(0, 0);  // another cell first: a click on the same cell again would be the same cell
  ClickCell(1, 5);
  EXPECT_EQ(owner_->calls, (std::vector<std::string>{"colour 1"}));
  EXPECT_EQ(owner_->rows[1].colour, RGB(10, 20, 30));
  EXPECT_EQ(list_->GetItemData(1), RGB(10, 20, 30));
}

// The colour cells as swatches in an outline, and the line-style list open over its cell.
TEST_F(ListCtrlExTest, ColourSwatchesAndTheOpenStyleList) {
  ClickCell(1, 4);
  CComboBox* styles = list_->OpenList();
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->GetCount(), 5);
  EXPECT_EQ(styles->GetCurSel(), 2) << "dotted";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<int>(styles->GetItemData(i)), i);
  compat::PumpPendingMessages();
  ::InvalidateRect(owner_->m_hWnd, nullptr, TRUE);
  ::UpdateWindow(list_->m_hWnd);
  ::UpdateWindow(styles->m_hWnd);
  compat::PixelSurface shot(1, 1);
  ASSERT_TRUE(compat::CaptureWindow(owner_->m_hWnd, shot));
  // The picture is only for looking at; no check reads it back.
  shot.WritePng(compat::ProgramFolder() + "/layer_list_cells.png");
  // COLORREF keeps red in the low byte while the surface's pixels are 0x00RRGGBB: RGB(255, 0, 0)
  // is 0x0000FF and becomes 0xFF0000.
  auto rgb = [](COLORREF c) -> std::uint32_t { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    CRect bounds;
    list_->GetItemRect(r, &bounds, LVIR_BOUNDS);
    // The swatch's middle lies 280 + 25 = 305 pixels from the row's left edge and the outline is
    // sampled at 281. Both points go from the list's client area through the screen to the
    // owner's, because the owner's window was captured.
    POINT centre{ColumnLeft(5) + kWidths[5] / 2, (bounds.top + bounds.bottom) / 2};
    POINT outline{ColumnLeft(5) + 1, centre.y};
    ::ClientToScreen(list_->m_hWnd, &centre);
    ::ClientToScreen(list_->m_hWnd, &outline);
    ::ScreenToClient(owner_->m_hWnd, &centre);
    ::ScreenToClient(owner_->m_hWnd, &outline);
    EXPECT_EQ(shot.GetPixel(centre.x, centre.y), rgb(owner_->rows[static_cast<size_t>(r)].colour));
    EXPECT_EQ(shot.GetPixel(outline.x, outline.y), 0x000000u) << "the 1-pixel outline";
  }
}

}  // namespace
