// The grid kit as a recall table uses it: a window of class "MFCGridCtrl" bound to the kit,
// read-only cells, list-mode row selection, header sorting and columns of zero width kept hidden.
#include <gtest/gtest.h>

#include <vector>

#include "afxcmn.h"
#include "compat/kits/GridCtrl.h"

namespace {

struct Notices {
  std::vector<UINT> codes;
  std::vector<int> rows;
};
Notices& Received() {
  static Notices notices;
  return notices;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* notice = reinterpret_cast<NM_GRIDVIEW*>(lParam);
    Received().codes.push_back(notice->hdr.code);
    Received().rows.push_back(notice->iRow);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseManualMessageClock();
    Received() = Notices{};
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.lpszClassName = "GridTestParent";
    RegisterClass(&windowClass);
    parent_ = CreateWindowEx(0, "GridTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr,
                             nullptr, nullptr);
    // As a dialog template makes it, then bound as DDX_Control binds it.
    HWND window = CreateWindowEx(0, GRIDCTRL_CLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 460, 250,
                                 parent_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1124)), nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(grid_.SubclassWindow(window));
  }
  void TearDown() override {
    grid_.DestroyWindow();
    DestroyWindow(parent_);
    compat::PumpPendingMessages();
  }
  POINT Screen(int row, int col, int dx = 4, int dy = 4) {
    RECT rect{};
    EXPECT_TRUE(grid_.GetCellRect(row, col, &rect));
    POINT point{rect.left + dx, rect.top + dy};
    ClientToScreen(grid_.GetSafeHwnd(), &point);
    return point;
  }
  HWND parent_ = nullptr;
  CGridCtrl grid_;
};

TEST_F(GridTest, ARecallTableSelectsRowsSortsAndKeepsHiddenColumnsHidden) {
  grid_.SetRowResize(FALSE);
  grid_.SetHeaderSort(FALSE);
  grid_.SetVirtualMode(FALSE);
  grid_.SetEditable(FALSE);
  grid_.SetFixedRowSelection(TRUE);
  grid_.SetListMode(TRUE);
  grid_.SetHiddenColUnhide(FALSE);
  grid_.SetHeaderSort(TRUE);
  grid_.SetFixedRowCount(1);
  grid_.SetFixedColumnCount(1);
  grid_.SetRowCount(4);
  grid_.SetColumnCount(4);
  grid_.SetColumnWidth(0, 80);
  grid_.SetColumnWidth(1, 120);
  grid_.SetColumnWidth(2, 0);
  grid_.SetColumnWidth(3, 120);
  const char* texts[4][4] = {{"点代码\\时间", "10:00:01", "隐藏", "10:00:02"},
                             {"P3", "3.00( 正常 )", "x", "1 ( 越限 )"},
                             {"P1", "1.00( 正常 )", "y", "0 ( 正常 )"},
                             {"P2", "2.00( 锁定 )", "z", "1 ( 正常 )"}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      GV_ITEM item;
      item.mask = GVIF_TEXT;
      item.row = r;
      item.col = c;
      item.strText = texts[r][c];
      ASSERT_TRUE(grid_.SetItem(&item));
    }
  }
  EXPECT_EQ(std::string(grid_.GetItemText(0, 0)), "点代码\\时间");
  EXPECT_EQ(std::string(grid_.GetItemText(2, 1)), "1.00( 正常 )");
  EXPECT_FALSE(grid_.IsCellEditable(1, 1));
  EXPECT_FALSE(grid_.SetItemText(4, 0, "out"));
  EXPECT_EQ(std::string(grid_.GetItemText(9, 9)), "");
  compat::PumpPendingMessages();

  // A click on a cell selects its whole row and tells the parent.
  compat::input::Click(Screen(2, 3));
  compat::PumpPendingMessages();
  EXPECT_EQ(grid_.GetSelectedRows(), (std::vector<int>{2}));
  ASSERT_EQ(Received().codes.size(), 1u);
  EXPECT_EQ(Received().codes[0], static_cast<UINT>(GVN_SELCHANGED));
  EXPECT_EQ(Received().rows[0], 2);
  // Down moves the row selection.
  compat::input::PressKey(VK_DOWN);
  compat::PumpPendingMessages();
  EXPECT_EQ(grid_.GetSelectedRows(), (std::vector<int>{3}));

  // A click on the header row sorts by that column; the header row stays first.
  compat::input::Click(Screen(0, 1));
  compat::PumpPendingMessages();
  EXPECT_EQ(grid_.GetSortColumn(), 1);
  std::vector<std::string> codes;
  for (int r = 0; r < 4; ++r) codes.emplace_back(grid_.GetItemText(r, 0));
  EXPECT_EQ(codes, (std::vector<std::string>{"点代码\\时间", "P1", "P2", "P3"}));

  // The divider between column 1 and the hidden column 2 widens column 1, never column 2.
  RECT first{};
  ASSERT_TRUE(grid_.GetCellRect(0, 1, &first));
  POINT from{first.right - 1, 5};
  ClientToScreen(grid_.GetSafeHwnd(), &from);
  compat::input::PressButton(VK_LBUTTON, from);
  compat::input::MoveMouse(POINT{from.x + 20, from.y});
  compat::input::ReleaseButton(VK_LBUTTON, POINT{from.x + 20, from.y});
  compat::PumpPendingMessages();
  EXPECT_EQ(grid_.GetColumnWidth(2), 0);
  EXPECT_EQ(grid_.GetColumnWidth(1), 140);
}

}  // namespace
