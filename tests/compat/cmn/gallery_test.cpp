// One window with a report list, a check-box tree, tabs, a spin box, a slider and a date picker, saved as PNG
// beside the test programs for people to look at, and checked at computed points.
#include "cmn_test_support.h"
#include "compat/sys/library.h"

namespace cmntest {
namespace {

using GalleryTest = CommonTest;

TEST_F(GalleryTest, CommonControlsTogether) {
  HWND parent = CreateParent(640, 360);
  CWnd* owner = CWnd::FromHandle(parent);
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE, CRect(10, 10, 630, 350), owner, 1));
  for (const char* name : {"数字量", "保护", "模拟量", "电度量"}) tabs.InsertItem(tabs.GetItemCount(), name);
  tabs.SetCurSel(2);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(20, 50, 330, 250), owner, 2));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  list.InsertColumn(0, "点名", LVCFMT_LEFT, 120);
  list.InsertColumn(1, "数值", LVCFMT_RIGHT, 80);
  list.InsertColumn(2, "单位", LVCFMT_LEFT, 80);
  const char* names[] = {"1#进线电压", "1#进线电流", "母线电压", "2#进线电流", "馈线功率"};
  for (int i = 0; i < 5; ++i) {
    list.InsertItem(i, names[i]);
    list.SetItemText(i, 1, i % 2 ? "412.5" : "35.2");
    list.SetItemText(i, 2, i % 2 ? "A" : "kV");
  }
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES |
                              TVS_SHOWSELALWAYS,
                          CRect(340, 50, 620, 250), owner, 3));
  HTREEITEM layer = tree.InsertItem("车站图层");
  tree.SetCheck(tree.InsertItem("设备", layer), TRUE);
  tree.InsertItem("文字", layer);
  tree.InsertItem("供电图层");
  tree.Expand(layer, TVE_EXPAND);
  tree.SelectItem(layer);
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(20, 270, 120, 292), owner, 4));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS,
                          CRect(0, 0, 16, 22), owner, 5));
  spin.SetRange32(1, 32767);
  spin.SetPos32(1000);
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_AUTOTICKS, CRect(140, 265, 400, 300), owner, 6));
  slider.SetRange(-10, 10);
  slider.SetTicFreq(5);
  slider.SetPos(5);
  CDateTimeCtrl date;
  ASSERT_TRUE(date.Create(WS_VISIBLE | WS_BORDER, CRect(420, 270, 560, 292), owner, 7));
  SYSTEMTIME day{};
  day.wYear = 2024;
  day.wMonth = 3;
  day.wDay = 20;
  date.SetTime(&day);
  // The pages' controls lie over the tab control, as a dialog that lists the tab last has them.
  SetWindowPos(tabs.GetSafeHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(parent);
  Pump();

  compat::PixelSurface picture(0, 0);
  ASSERT_TRUE(compat::CaptureWindow(parent, picture));
  std::string path = compat::ProgramFolder() + "/common_controls.png";
  EXPECT_TRUE(compat::SaveWindowPng(parent, path.c_str()));
  char text[16] = {};
  edit.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "1,000");
  date.GetWindowText(text, sizeof text);
  EXPECT_STREQ(text, "2024-03-20");
  // The selected row without focus in the face colour, the tree's tick ink, the tab frame.
  CRect row;
  list.GetItemRect(1, &row, LVIR_BOUNDS);
  EXPECT_EQ(PixelOf(picture, parent, list.GetSafeHwnd(), 200, row.top + 2), SysPixel(COLOR_BTNFACE));
  CRect item;
  ASSERT_TRUE(tree.GetItemRect(tree.GetChildItem(layer), &item, FALSE));
  int ink = 0;
  const int boxLeft = 2 * static_cast<int>(tree.GetIndent()) + 2;
  for (int x = boxLeft; x < boxLeft + 14; ++x)
    for (int y = item.top; y < item.bottom; ++y)
      ink += PixelOf(picture, parent, tree.GetSafeHwnd(), x, y) == SysPixel(COLOR_WINDOWTEXT) ? 1 : 0;
  EXPECT_GT(ink, 12);  // the box's frame and its tick
}

}  // namespace
}  // namespace cmntest
