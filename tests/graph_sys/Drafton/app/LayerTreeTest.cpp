// The layer tree on the layer bar: filling from the display, check boxes through the mouse, and
// drag and drop through compat's input driver, with the display's lists read back after each drop.
#include <vector>

#include "LayerFixture.h"

namespace editortest {
namespace {

using LayerTreeTest = LayerTest;

TEST_F(LayerTreeTest, FillShowsGroupsInBracketsTheCurrentLayerAndTheBoxes) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:1,G{B:2,C:3}", "B");
  graph_->GetLayer("C")->CloseLayer();
  Frame()->AttachGraph(canvas_);
  EXPECT_EQ(std::string(Tree().GetItemText(Root())), "图层控制");
  EXPECT_EQ(TreeText(true), "A,【G】{[B],C}");
  EXPECT_EQ(Tree().GetWorkLayerItem(), Item("B"));
  struct Row {
    const char* name;
    int image;
    BOOL checked;
  } rows[] = {{"A", 0, TRUE}, {"G", 1, TRUE}, {"B", 0, TRUE}, {"C", 0, FALSE}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    int image = -1, selected = -1;
    Tree().GetItemImage(Item(r.name), image, selected);
    EXPECT_EQ(image, r.image);
    EXPECT_EQ(Tree().GetCheck(Item(r.name)), r.checked);
  }
  int image = -1, selected = -1;
  Tree().GetItemImage(Root(), image, selected);
  EXPECT_EQ(image, 2);
  EXPECT_TRUE(Tree().GetCheck(Root()));
  Frame()->ShowControlBar(&Bar(), TRUE, FALSE);
  Pump();
  EXPECT_TRUE(compat::SaveWindowPng(Bar().m_hWnd, Picture("layer-bar-tree.png").c_str()));

  // Unbound, the tree is empty and its operations do nothing.
  Bar().Detach();
  EXPECT_EQ(Tree().GetCount(), 0u);
  Tree().SetLayerVisible(graph_->GetLayer("A"), 0);
  EXPECT_EQ(graph_->GetLayer("A")->IsClosed(), 0);
  EXPECT_EQ(Tree().DeleteLayer(graph_->GetLayer("A"), nullptr), 0);
  EXPECT_EQ(Display(), "A,G{B,C}");
}

TEST_F(LayerTreeTest, CheckBoxesShowAndHideLayersThroughGroups) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  Build("A:0,G{B:0,C:3},D:5", "D");
  for (const char* name : {"A", "B", "C", "D"}) {
    auto* layer = static_cast<CFeatureLayer*>(graph_->GetLayer(name));
    layer->SetSelectable(1);
    layer->SetEditable(1);
  }
  struct Step {
    const char* click;  // the item whose box (or label) is clicked
    bool onBox;
    const char* closed;      // layers closed afterwards
    const char* selectable;  // layers selectable afterwards
  } steps[] = {
      {"A", false, "", "ABCD"},     // a label toggles nothing
      {"G", true, "GBC", "ABD"},    // B is of kind 0 and not current: it keeps its flags
      {"D", true, "GBCD", "AB"},    // the current layer follows its box
      {"G", true, "D", "ABC"},
      {"A", true, "AD", "ABC"},     // kind 0 and not current: flags kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    const CPoint at = s.onBox ? BoxPoint(Item(s.click)) : LabelPoint(Item(s.click));
    compat::input::Click(at);
    Pump();
    std::string closed, selectable;
    for (const char* name : {"A", "G", "B", "C", "D"}) {
      CVGLayer* layer = graph_->GetLayer(name);
      if (layer->IsClosed()) closed += name;
      if (layer->GetLayerType() == LAYER_TYPE_FEATURE && layer->IsSelectable()) selectable += name;
      if (layer->GetLayerType() == LAYER_TYPE_FEATURE) {
        EXPECT_EQ(layer->IsEditable(), layer->IsSelectable()) << name;
      }
      EXPECT_EQ(Tree().GetCheck(Item(name)), layer->IsClosed() ? FALSE : TRUE) << name;
    }
    EXPECT_EQ(closed, s.closed);
    EXPECT_EQ(selectable, s.selectable);
  }
}

TEST_F(LayerTreeTest, DropsMoveLayersInTheTreeAndTheDisplayAlike) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  const std::string layout = "A,G{B,C,E},H{F},D";
  struct Case {
    const char* drag;
    const char* onto;  // "" for the root, nullptr for empty space
    const char* after;
  } cases[] = {
      {"A", "", "G{B,C,E},H{F},D,A"},        // top level onto the root
      {"D", "A", "A,D,G{B,C,E},H{F}"},       // after a top-level layer above it
      {"A", "D", "G{B,C,E},H{F},D,A"},       // after a top-level layer below it
      {"A", "G", "G{B,C,E,A},H{F},D"},       // into a group
      {"A", "B", "G{B,A,C,E},H{F},D"},       // after a layer in a group
      {"B", "", "A,G{C,E},H{F},D,B"},        // out of a group onto the root
      {"B", "H", "A,G{C,E},H{F,B},D"},       // from group to group
      {"C", "A", "A,C,G{B,E},H{F},D"},       // out of a group after a top-level layer
      {"B", "C", "A,G{C,B,E},H{F},D"},       // within its group, after a layer below it
      {"E", "B", "A,G{B,E,C},H{F},D"},       // within its group, after a layer above it
      {"B", "F", "A,G{C,E},H{F,B},D"},       // after a layer of another group
      {"G", "", "A,H{F},D,G{B,C,E}"},        // a whole group onto the root
      {"H", "B", "A,G{B,H{F},C,E},D"},       // a group into another group
      {"G", "B", "A,G{B,C,E},H{F},D"},       // a group onto its own child: no change
      {"G", "G", "A,G{B,C,E},H{F},D"},       // onto itself: no change
      {"A", nullptr, "A,G{B,C,E},H{F},D"},   // onto empty space: no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drag << " onto " << (c.onto ? c.onto : "(nothing)"));
    Build(layout, "D");
    CPoint to;
    if (c.onto == nullptr) {
      CRect client;
      Tree().GetClientRect(&client);
      to = CPoint(client.CenterPoint().x, client.bottom - 4);
      Tree().ClientToScreen(&to);
    } else {
      to = LabelPoint(*c.onto ? Item(c.onto) : Root());
    }
    Drag(Item(c.drag), to);
    EXPECT_FALSE(Tree().IsDragging());
    EXPECT_EQ(Tree().GetScrollTimer(), 0u);
    EXPECT_EQ(Display(), c.after);
    EXPECT_EQ(TreeText(), c.after);
    EXPECT_EQ(Tree().GetWorkLayerItem(), Item("D"));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
  }

  // A pull sooner than 60 ms after the press is a click, not a drag.
  Build(layout, "D");
  Drag(Item("A"), LabelPoint(Item("D")), 30);
  EXPECT_EQ(Display(), layout);
  EXPECT_EQ(TreeText(), layout);
}

TEST_F(LayerTreeTest, DraggingAboveTheTreeScrollsFasterFartherOut) {
  ASSERT_NO_FATAL_FAILURE(OpenSample());
  std::string layout;
  for (int i = 0; i < 60; ++i) layout += (i ? ",L" : "L") + std::to_string(i);
  struct Case {
    int above;  // pixels above the tree's top edge
    int lines;  // lines scrolled in 12 ticks of 40 ms
  } cases[] = {{5, 2}, {50, 4}, {90, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    Build(layout, "L0");
    Tree().SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    auto firstRow = [&] {
      int row = 0;
      for (HTREEITEM item = Root(); item != nullptr && item != Tree().GetFirstVisibleItem();
           item = Tree().GetNextVisibleItem(item)) {
        ++row;
      }
      return row;
    };
    const int before = firstRow();
    ASSERT_GT(before, 12);
    HTREEITEM dragged = Tree().GetFirstVisibleItem();
    const CPoint start = LabelPoint(dragged);
    compat::input::PressButton(VK_LBUTTON, start);
    Pump();
    compat::AdvanceMessageClock(100);
    compat::input::MoveMouse(start + CPoint(0, 6));
    Pump();
    ASSERT_TRUE(Tree().IsDragging());
    CRect client;
    Tree().GetClientRect(&client);
    Tree().ClientToScreen(&client);
    const CPoint out(start.x, client.top - c.above);
    compat::input::MoveMouse(out);
    Pump();
    for (int tick = 0; tick < 12; ++tick) {
      compat::AdvanceMessageClock(CLayerTreeCtrl::kScrollPeriod);
      Pump();
    }
    EXPECT_EQ(Tree().GetScrollTicks(), 12u);
    EXPECT_EQ(before - firstRow(), c.lines);
    compat::input::ReleaseButton(VK_LBUTTON, out);
    Pump();
    EXPECT_FALSE(Tree().IsDragging());
    EXPECT_EQ(TreeText(), Display());
  }
}

}  // namespace
}  // namespace editortest
