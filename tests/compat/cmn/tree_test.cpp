// Tree controls: insertion order, check boxes clicked after NM_CLICK, hit-test parts, expanding
// and collapsing, selection by mouse and keys, and a drag that ends on a drop target.
#include <algorithm>
#include <memory>

#include "cmn_test_support.h"
#include "compat/sys/library.h"

namespace cmntest {
namespace {

constexpr int kTreeId = 1300;

class TreeTest : public CommonTest {
 protected:
  void Build(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS) {
    parent_ = CreateParent();
    ASSERT_TRUE(tree_.Create(style | WS_VISIBLE | WS_BORDER, CRect(10, 10, 250, 290), CWnd::FromHandle(parent_),
                             kTreeId));
    station_ = tree_.InsertItem("车站图层");
    devices_ = tree_.InsertItem("设备", station_);
    lines_ = tree_.InsertItem("线路", station_);
    texts_ = tree_.InsertItem("文字", station_, devices_);  // after 设备
    labels_ = tree_.InsertItem("标注", station_, TVI_FIRST);
    power_ = tree_.InsertItem("供电图层");
    tree_.Expand(station_, TVE_EXPAND);
    Pump();
    Received().notices.clear();
  }
  std::vector<std::string> Children(HTREEITEM parent) const {
    std::vector<std::string> names;
    for (HTREEITEM at = tree_.GetChildItem(parent); at; at = tree_.GetNextSiblingItem(at)) {
      names.emplace_back(tree_.GetItemText(at));
    }
    return names;
  }
  // The screen point of an item's label (or a point in its row at a given x).
  POINT LabelPoint(HTREEITEM item) {
    CRect rect;
    EXPECT_TRUE(tree_.GetItemRect(item, &rect, TRUE));
    return ScreenPoint(tree_.GetSafeHwnd(), rect.left + 4, rect.CenterPoint().y);
  }
  int RowPointY(HTREEITEM item) { return RowPoint(item, 0).y; }
  POINT RowPoint(HTREEITEM item, int x) {
    CRect rect;
    EXPECT_TRUE(tree_.GetItemRect(item, &rect, FALSE));
    return POINT{x, rect.CenterPoint().y};
  }

  HWND parent_ = nullptr;
  CTreeCtrl tree_;
  HTREEITEM station_ = nullptr, devices_ = nullptr, lines_ = nullptr, texts_ = nullptr, labels_ = nullptr,
            power_ = nullptr;
};

TEST_F(TreeTest, InsertFirstLastAndAfterKeepTheirPlaces) {
  Build();
  EXPECT_EQ(Children(TVI_ROOT), (std::vector<std::string>{"车站图层", "供电图层"}));
  EXPECT_EQ(Children(station_), (std::vector<std::string>{"标注", "设备", "文字", "线路"}));
  EXPECT_EQ(tree_.GetCount(), 6u);
  EXPECT_EQ(tree_.GetParentItem(texts_), station_);
  EXPECT_EQ(tree_.GetParentItem(station_), nullptr);
  EXPECT_EQ(tree_.GetRootItem(), station_);
  EXPECT_EQ(tree_.GetPrevSiblingItem(devices_), labels_);
  EXPECT_TRUE(tree_.ItemHasChildren(station_));
  EXPECT_FALSE(tree_.ItemHasChildren(power_));
  // An insertion point that is not a child of the parent is refused.
  EXPECT_EQ(tree_.InsertItem("错", power_, devices_), nullptr);
  // Data, images and texts.
  EXPECT_TRUE(tree_.SetItemData(lines_, 77));
  EXPECT_EQ(tree_.GetItemData(lines_), 77u);
  EXPECT_TRUE(tree_.SetItemImage(lines_, 3, 4));
  int image = 0, selected = 0;
  EXPECT_TRUE(tree_.GetItemImage(lines_, image, selected));
  EXPECT_EQ(image, 3);
  EXPECT_EQ(selected, 4);
  // Visible walk: the expanded branch shows its children between the two layers.
  std::vector<HTREEITEM> visible;
  for (HTREEITEM at = tree_.GetFirstVisibleItem(); at; at = tree_.GetNextVisibleItem(at)) visible.push_back(at);
  EXPECT_EQ(visible, (std::vector<HTREEITEM>{station_, labels_, devices_, texts_, lines_, power_}));
  // Deleting a branch announces each item and leaves stale handles finding nothing.
  EXPECT_TRUE(tree_.DeleteItem(station_));
  EXPECT_EQ(Received().Of(TVN_DELETEITEM).size(), 5u);
  EXPECT_EQ(tree_.GetCount(), 1u);
  EXPECT_EQ(std::string(tree_.GetItemText(devices_)), "");
  EXPECT_FALSE(tree_.SetItemText(devices_, "x"));
  EXPECT_FALSE(tree_.DeleteItem(nullptr));
}

TEST_F(TreeTest, CheckBoxClickComesAfterNmClickAndTogglesTheBox) {
  Build();
  EXPECT_FALSE(tree_.GetCheck(devices_));
  EXPECT_TRUE(tree_.SetCheck(lines_, TRUE));
  EXPECT_TRUE(tree_.GetCheck(lines_));
  std::vector<BOOL> checkDuringClick;
  Received().onNotify = [&](NMHDR* header) {
    if (header->code == NM_CLICK) checkDuringClick.push_back(tree_.GetCheck(devices_));
  };
  UINT flags = 0;
  POINT box = RowPoint(devices_, 2 * static_cast<int>(tree_.GetIndent()) + 8);
  EXPECT_EQ(tree_.HitTest(CPoint(box), &flags), devices_);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));
  compat::input::Click(ScreenPoint(tree_.GetSafeHwnd(), box.x, box.y));
  Pump();
  ASSERT_EQ(checkDuringClick.size(), 1u);
  EXPECT_FALSE(checkDuringClick[0]);  // the parent's click handler sees the old state
  EXPECT_TRUE(tree_.GetCheck(devices_));
  EXPECT_EQ(tree_.GetSelectedItem(), nullptr);  // a box click does not select
  compat::input::Click(ScreenPoint(tree_.GetSafeHwnd(), box.x, box.y));
  Pump();
  EXPECT_FALSE(tree_.GetCheck(devices_));
  // Space ticks the selected item's box.
  tree_.SelectItem(power_);
  tree_.SetFocus();
  compat::input::PressKey(VK_SPACE);
  Pump();
  EXPECT_TRUE(tree_.GetCheck(power_));
}

TEST_F(TreeTest, HitTestFlagsNameEachPartOfARow) {
  Build();
  const int indent = static_cast<int>(tree_.GetIndent());
  CRect label;
  ASSERT_TRUE(tree_.GetItemRect(devices_, &label, TRUE));
  const int y = label.CenterPoint().y;
  struct Case {
    POINT point;
    HTREEITEM item;
    UINT flags;
  };
  const Case cases[] = {
      {{2, y}, devices_, TVHT_ONITEMINDENT},
      {{indent + 10, y}, devices_, TVHT_ONITEMINDENT},  // a leaf has no button
      {{2 * indent + 8, y}, devices_, TVHT_ONITEMSTATEICON},
      {{label.left + 3, y}, devices_, TVHT_ONITEMLABEL},
      {{label.right + 5, y}, devices_, TVHT_ONITEMRIGHT},
      {{10, RowPointY(station_)}, station_, TVHT_ONITEMBUTTON},
      {{50, 270}, nullptr, TVHT_NOWHERE},
      {{50, -4}, nullptr, TVHT_ABOVE},
      {{50, 1000}, nullptr, TVHT_BELOW},
      {{-3, y}, nullptr, TVHT_TOLEFT},
      {{1000, y}, nullptr, TVHT_TORIGHT},
  };
  for (const Case& c : cases) {
    TVHITTESTINFO info{};
    info.pt = c.point;
    EXPECT_EQ(tree_.HitTest(&info), c.item) << c.point.x << "," << c.point.y;
    EXPECT_EQ(info.flags, c.flags) << c.point.x << "," << c.point.y;
  }
}

TEST_F(TreeTest, ExpandAndCollapseByButtonKeysAndProgram) {
  Build();
  EXPECT_TRUE(tree_.GetItemState(station_, TVIS_EXPANDED) & TVIS_EXPANDED);
  tree_.SelectItem(texts_);
  // Collapsing a branch with the selection inside moves the selection up to the branch.
  EXPECT_TRUE(tree_.Expand(station_, TVE_COLLAPSE));
  EXPECT_EQ(tree_.GetSelectedItem(), station_);
  CRect rect;
  EXPECT_FALSE(tree_.GetItemRect(devices_, &rect, FALSE));  // hidden rows have no place
  EXPECT_EQ(tree_.GetNextVisibleItem(station_), power_);
  // A click on the button expands, announced as the user's.
  Received().notices.clear();
  POINT button = RowPoint(station_, static_cast<int>(tree_.GetIndent()) / 2 + 2);
  compat::input::Click(ScreenPoint(tree_.GetSafeHwnd(), button.x, button.y));
  Pump();
  EXPECT_TRUE(tree_.GetItemState(station_, TVIS_EXPANDED) & TVIS_EXPANDED);
  ASSERT_EQ(Received().Of(TVN_ITEMEXPANDED).size(), 1u);
  EXPECT_EQ(Received().Of(TVN_ITEMEXPANDED)[0].action, static_cast<UINT>(TVE_EXPAND));
  // Keys: Down selects the first child, Left goes back to the parent, Left again collapses.
  Received().notices.clear();
  compat::input::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(tree_.GetSelectedItem(), labels_);
  auto changes = Received().Of(TVN_SELCHANGED);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].action, static_cast<UINT>(TVC_BYKEYBOARD));
  EXPECT_EQ(changes[0].treeItem, labels_);
  compat::input::PressKey(VK_LEFT);
  compat::input::PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(tree_.GetSelectedItem(), station_);
  EXPECT_FALSE(tree_.GetItemState(station_, TVIS_EXPANDED) & TVIS_EXPANDED);
  compat::input::PressKey(VK_RIGHT);
  Pump();
  EXPECT_TRUE(tree_.GetItemState(station_, TVIS_EXPANDED) & TVIS_EXPANDED);
  // EnsureVisible opens the ancestors.
  tree_.Expand(station_, TVE_COLLAPSE);
  EXPECT_TRUE(tree_.EnsureVisible(lines_));
  EXPECT_TRUE(tree_.GetItemRect(lines_, &rect, FALSE));
  // Programs' selections are TVC_UNKNOWN; a label click is by mouse and comes before NM_CLICK.
  Received().notices.clear();
  compat::input::Click(LabelPoint(power_));
  Pump();
  auto codes = Received().Codes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(Received().Of(TVN_SELCHANGED).back().action, static_cast<UINT>(TVC_BYMOUSE));
  EXPECT_LT(std::find(codes.begin(), codes.end(), TVN_SELCHANGED), std::find(codes.begin(), codes.end(), NM_CLICK));
}

TEST_F(TreeTest, DragWithItsImageEndsOnADropTarget) {
  Build();
  HTREEITEM dragged = nullptr;
  Received().onNotify = [&](NMHDR* header) {
    if (header->code == TVN_BEGINDRAG) dragged = reinterpret_cast<NMTREEVIEW*>(header)->itemNew.hItem;
  };
  POINT from = LabelPoint(lines_);
  compat::input::PressButton(VK_LBUTTON, from);
  compat::input::MoveMouse(POINT{from.x + 2, from.y + 1});
  Pump();
  EXPECT_EQ(dragged, nullptr);  // within the drag distance
  compat::input::MoveMouse(POINT{from.x + 3, from.y + 30});
  Pump();
  ASSERT_EQ(dragged, lines_);
  EXPECT_EQ(Received().Of(TVN_BEGINDRAG).size(), 1u);
  // The parent takes over: a picture of the item, the drop target under the pointer.
  std::unique_ptr<CImageList> image(tree_.CreateDragImage(dragged));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageCount(), 1);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image->GetSafeHandle(), &cx, &cy);
  EXPECT_GT(cx, 10);
  EXPECT_EQ(cy, tree_.GetItemHeight());
  // The picture follows the pointer as a topmost window that takes no input.
  ASSERT_TRUE(image->BeginDrag(0, CPoint(4, 4)));
  POINT over = LabelPoint(power_);
  ScreenToClient(tree_.GetSafeHwnd(), &over);
  ASSERT_TRUE(CImageList::DragEnter(&tree_, CPoint(over.x, over.y - 20)));
  ASSERT_TRUE(CImageList::DragMove(CPoint(over)));
  HWND shown = WindowFromPoint(ScreenPoint(tree_.GetSafeHwnd(), over.x, over.y));
  ASSERT_NE(shown, tree_.GetSafeHwnd());
  EXPECT_TRUE(GetWindowLongPtr(shown, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(SendMessage(shown, WM_NCHITTEST, 0, 0), HTTRANSPARENT);  // the pointer goes through
  Pump();
  compat::PixelSurface screen(0, 0);
  compat::CaptureScreen(screen);
  POINT corner = ScreenPoint(tree_.GetSafeHwnd(), over.x - 4, over.y - 4);
  int ink = 0;
  for (int x = 0; x < cx; ++x)
    for (int y = 0; y < cy; ++y) ink += screen.GetPixel(corner.x + x, corner.y + y) == SysPixel(COLOR_WINDOWTEXT);
  EXPECT_GT(ink, 10);  // the label's text, black on the window colour even over the highlight
  EXPECT_TRUE(CImageList::DragShowNolock(FALSE));
  EXPECT_TRUE(CImageList::DragLeave(&tree_));
  CImageList::EndDrag();
  EXPECT_FALSE(CImageList::DragMove(CPoint(0, 0)));
  UINT flags = 0;
  HTREEITEM target = tree_.HitTest(CPoint(over), &flags);
  EXPECT_EQ(target, power_);
  EXPECT_TRUE(tree_.SelectDropTarget(target));
  EXPECT_EQ(tree_.GetDropHilightItem(), power_);
  EXPECT_TRUE(tree_.GetItemState(power_, TVIS_DROPHILITED) & TVIS_DROPHILITED);
  compat::input::ReleaseButton(VK_LBUTTON, ScreenPoint(tree_.GetSafeHwnd(), over.x, over.y));
  Pump();
  // The drop: the program moves the item and clears the target.
  HTREEITEM moved = tree_.InsertItem(tree_.GetItemText(dragged), target);
  tree_.DeleteItem(dragged);
  tree_.SelectDropTarget(nullptr);
  EXPECT_EQ(Children(power_), (std::vector<std::string>{"线路"}));
  EXPECT_EQ(tree_.GetDropHilightItem(), nullptr);
  EXPECT_NE(moved, nullptr);
}

}  // namespace
}  // namespace cmntest
