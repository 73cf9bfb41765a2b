// The selection list operations, the focus that makes a canvas current, and the services the
// property view and the overview call: name checks, zooming to the overview's rectangle and the
// head and view-extent steps.
#include <cmath>

#include "CanvasFixture.h"
#include "graph/GraphGUI.h"
#include "ViewWndTestPeer.h"

namespace {

// An editing view and main frame as the canvas sees them: a canvas list and the panes.
class ListingHost : public CCanvasHost {
 public:
  // Every focus report is kept in order, repeats included, so a test can check the sequence and
  // not just the last canvas.
  std::vector<CViewWnd*> focused;
  // The counts exactly as they were sent, so the -1 sent for an empty selection shows up too.
  std::vector<int> selCounts;
  int overviews = 0;
  void CanvasFocused(CViewWnd* canvas) override { focused.push_back(canvas); }
  void SetSelCountText(int count) override { selCounts.push_back(count); }
  void UpdateOverview(COLORREF) override { ++overviews; }
};

class SelectionTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // The host goes in only after the base has set up, since the canvas tests here read what it
    // was told.
    SetCanvasHost(&host_);
  }
  void TearDown() override {
    // host_ belongs to this derived fixture and is destroyed before the base's members, so the
    // pointer is cleared before the base teardown can reach it.
    SetCanvasHost(nullptr);
    CanvasTest::TearDown();
  }
  ListingHost host_;
};

TEST_F(SelectionTest, ListOperationsAsATable) {
  CBaseObj* a = Work(0);
  CBaseObj* b = Work(1);
  CBaseObj* c = Work(2);
  struct Case {
    const char* what;
    std::function<void(CViewWnd&)> act;
    // Compared as a vector, so the order of the selection list counts as well as its contents.
    std::vector<CBaseObj*> selected;
  };
  const std::vector<Case> cases = {
      {"add twice keeps one", [&](CViewWnd& v) { CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::AddToSelection(v, nullptr); },
       {a}},
      {"list adds the unselected in order",
       [&](CViewWnd& v) {
         // b is already selected when the list c, b, a arrives. It keeps its place and is skipped
         // in the list, which gives b, c, a.
         CViewWndTestPeer::AddToSelection(v, b);
         CEasyList list;
         list.AddLast(c);
         list.AddLast(b);
         list.AddLast(a);
         CViewWndTestPeer::AddListToSelection(v, &list);
       },
       {b, c, a}},
      {"remove one", [&](CViewWnd& v) { CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::AddToSelection(v, b); CViewWndTestPeer::RemoveFromSelection(v, a); }, {b}},
      {"remove a list", [&](CViewWnd& v) {
         CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::AddToSelection(v, b); CViewWndTestPeer::AddToSelection(v, c);
         // The local list only borrows the objects: they are read after it is gone and used again
         // by the next case, so neither it nor the removal may delete them.
         CEasyList list;
         list.AddLast(a);
         list.AddLast(c);
         CViewWndTestPeer::RemoveListFromSelection(v, &list);
       }, {b}},
      {"clear", [&](CViewWnd& v) { CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::AddToSelection(v, b); CViewWndTestPeer::ClearSelection(v); }, {}},
      {"select one replaces", [&](CViewWnd& v) { CViewWndTestPeer::AddToSelection(v, a); CViewWndTestPeer::SelectSingleObject(v, c); }, {c}},
      {"select a list replaces", [&](CViewWnd& v) {
         CViewWndTestPeer::AddToSelection(v, a);
         CEasyList list;
         list.AddLast(b);
         list.AddLast(c);
         CViewWndTestPeer::SelectObjectList(v, &list);
       }, {b, c}},
  };
  for (const Case& t : cases) {
    // The cases share one canvas and the same three objects, so each starts from an empty
    // selection with the statuses put back.
    canvas_->DeselectAll();
    CViewWndTestPeer::CycleList(*canvas_).AddLast(a);
    t.act(*canvas_);
    std::vector<CBaseObj*> selected;
    for (int i = 0; i < CViewWndTestPeer::SelList(*canvas_).GetListLen(); ++i) {
      selected.push_back(static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(i)));
    }
    EXPECT_EQ(selected, t.selected) << t.what;
    for (CBaseObj* obj : {a, b, c}) {
      // Find gives a negative index for an object not in the list. Checking all three objects
      // catches one that left the list but kept its selected status, such as a after "select one
      // replaces".
      const bool in = CViewWndTestPeer::SelList(*canvas_).Find(obj) >= 0;
      EXPECT_EQ(obj->GetObjectStatus(), in ? OBJECT_STATUS_SELECTED : OBJECT_STATUS_NORMAL) << t.what;
    }
    // Some cases leave a in the cycle list, so it is emptied for the next one. The objects
    // themselves must survive, as the next case uses them again.
    CViewWndTestPeer::CycleList(*canvas_).DelAll(nullptr);
  }
}

TEST_F(SelectionTest, RectanglesTheRemovalsGive) {
  // With no object the result is still the 4 pixel margin on each side, not a null rectangle; the
  // list removal below differs in this.
  EXPECT_EQ(CViewWndTestPeer::RemoveFromSelection(*canvas_, nullptr), CRect(-4, -4, 4, 4)) << "8 by 8 about the origin";
  CViewWndTestPeer::CycleList(*canvas_).AddLast(Work(0));
  // The cycle list is emptied even when there is no object to remove.
  CViewWndTestPeer::RemoveFromSelection(*canvas_, nullptr);
  EXPECT_EQ(CViewWndTestPeer::CycleList(*canvas_).GetListLen(), 0);
  CEasyList empty;
  EXPECT_TRUE(CViewWndTestPeer::RemoveListFromSelection(*canvas_, &empty).IsRectNull());
  EXPECT_TRUE(CViewWndTestPeer::RemoveListFromSelection(*canvas_, nullptr).IsRectNull());

  // A flat line: the clearing widens it by 2 map units, the list removal does not.
  auto* flat = Own(new CPolyLine(), RGB(0, 0, 0));
  flat->GetLineStyle().m_width = 1;
  FPOINT points[2] = {{100, 200}, {160, 200}};
  flat->SetLineData(points, 2);
  ASSERT_EQ(graph_->AddAObject(flat), 1);
  // Taken before the line is selected, as the plain size both results are measured against.
  const CRect device = CViewWndTestPeer::DeviceRect(*canvas_, flat);
  double two = 2.0;
  // Turns the length of 2 map units into device units in place. The sign is dropped below, because
  // only the size of the widening matters.
  canvas_->GetGraphGUI()->MapToClient(&two);
  CViewWndTestPeer::AddToSelection(*canvas_, flat);
  const CRect cleared = CViewWndTestPeer::ClearSelection(*canvas_);
  // The widening applies above and below, and the 8 is the 4 pixel margin on both sides. If 2 map
  // units came to 3 pixels, the height would grow by 6 + 8 = 14.
  EXPECT_EQ(cleared.Height(), device.Height() + 2 * static_cast<int>(std::lround(std::fabs(two))) + 8);
  // The clearing emptied the selection, so the line is selected again for the second way of
  // removing it.
  CViewWndTestPeer::AddToSelection(*canvas_, flat);
  CEasyList list;
  list.AddLast(flat);
  const CRect removed = CViewWndTestPeer::RemoveListFromSelection(*canvas_, &list);
  EXPECT_EQ(removed.Height(), device.Height() + 8);
  EXPECT_EQ(canvas_->GetSelection(), nullptr) << "null, never an empty list";
  EXPECT_TRUE(canvas_->GetSelectionBound().IsRectNull());
}

TEST_F(SelectionTest, SelectionChangedTellsTheCountPane) {
  // Adding sends nothing to the pane by itself: two additions and one SelectionChanged give the
  // single count 2.
  CViewWndTestPeer::AddToSelection(*canvas_, Work(0));
  CViewWndTestPeer::AddToSelection(*canvas_, Work(1));
  canvas_->SelectionChanged();
  CViewWndTestPeer::ClearSelection(*canvas_);
  canvas_->SelectionChanged();
  // Emptying the list tells the pane at once too, so no count outlives the selection.
  EXPECT_EQ(host_.selCounts, (std::vector<int>{2, -1, -1}));
}

// Which window the focus makes current is the project's (ProjectWindowsTest): the canvas tells
// the host each time it takes the focus.
TEST_F(SelectionTest, FocusTellsTheHostWhichCanvasTookIt) {
  auto second = MakeCanvas(graph_.get(), 1);
  auto third = MakeCanvas(graph_.get(), 2);
  // Drops whatever was reported while the canvases were being made, so only the loop's focus
  // changes are compared.
  host_.focused.clear();
  // No canvas follows itself, because setting the focus to the window that already has it brings
  // no new focus message. The second canvas comes twice to show that a return is reported again.
  for (CViewWnd* canvas : {second.get(), canvas_.get(), third.get(), second.get()}) {
    canvas->SetFocus();
    compat::PumpPendingMessages();
  }
  EXPECT_EQ(host_.focused, (std::vector<CViewWnd*>{second.get(), canvas_.get(), third.get(), second.get()}));
}

TEST_F(SelectionTest, NamesAreUniqueAcrossLayersByteForByte) {
  CBaseObj* work = Work(0);
  auto* other = static_cast<CBaseObj*>(graph_->GetFeatureLayer(kSecondFeature)->GetObjects()->GetNth(0));
  // The two names differ only in the case of their Latin letters, so a comparison that ignored
  // case would fail the checks below.
  work->SetObjectName("开关abc");
  other->SetObjectName("开关ABC");
  // The object passed in is left out of the search, so keeping its own name is no clash.
  EXPECT_EQ(canvas_->IsObjectNameUnique(work, "开关abc"), 1) << "only itself";
  EXPECT_EQ(canvas_->IsObjectNameUnique(other, "开关abc"), 0) << "another layer's object";
  EXPECT_EQ(canvas_->IsObjectNameUnique(work, "开关ABC"), 0);
  // With null no object is left out. This third spelling matches neither name, so it is free.
  EXPECT_EQ(canvas_->IsObjectNameUnique(nullptr, "开关Abc"), 1);
}

TEST_F(SelectionTest, ZoomingToTheOverviewsRectangleIsRefusedOnlyFurtherPastALimit) {
  CGraphGUI& gui = *canvas_->GetGraphGUI();
  CFPoint centre;
  gui.GetCurPos(&centre);
  struct Case {
    const char* what;
    double percent;
    CFRect asked;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"past the maximum, further in", 2000, CFRect(190, 140, 192, 142), true},
      {"past the maximum, back out", 2000, CFRect(0, 0, 4000, 3000), false},
      {"past the minimum, further out", 0.0005, CFRect(-1e9, -1e9, 1e9, 1e9), true},
      {"past the minimum, back in", 0.0005, CFRect(0, 0, 400, 300), false},
      {"inside the limits", 100, CFRect(0, 0, 40, 30), false},
  };
  for (const Case& c : cases) {
    // The scale is the inverse of the percentage: 2000 percent gives 0.05 and 0.0005 percent gives
    // 200000, so a smaller scale is further in.
    gui.SetPara(centre, 100.0 / c.percent);
    const double before = gui.GetCurScale();
    canvas_->ZoomToExtent(c.asked);
    // A refusal leaves the scale exactly as it was, so each accepted rectangle has to call for a
    // scale other than the starting one.
    EXPECT_EQ(gui.GetCurScale() == before, c.refused) << c.what;
  }
}

TEST_F(SelectionTest, HeadStepCountsOnlyItsEightFieldsAndTheBackgroundFollowsItsFlag) {
  _mappara* head = graph_->GetMapPara();
  head->bShowBkColor = 0;
  head->crBkColor = RGB(1, 2, 3);
  // Differs from the head only in paper length and bound, so applying it counts as no change and
  // returns 0.
  _mappara paperOnly = *head;
  paperOnly.nPaperLength += 100;
  paperOnly.rcBound.left -= 50;
  CURMapParaCommand same(paperOnly, canvas_.get(), "");
  EXPECT_EQ(CURMapParaCommand::ApplyMapPara(canvas_.get(), paperOnly), 0);
  // Undo reports success even though there was nothing to exchange.
  EXPECT_EQ(same.Undo(), 1);
  EXPECT_NE(head->nPaperLength, paperOnly.nPaperLength) << "paper size is not the command's";

  // A copy by value: head points at the live record, which the next lines change.
  const _mappara before = *head;
  head->bShowBkColor = 1;
  head->crBkColor = RGB(200, 100, 50);
  canvas_->GetGraphGUI()->SetBKColor(RGB(200, 100, 50));
  // The step is made after the change and is given the old values; what Redo puts back comes from
  // the head itself.
  CURMapParaCommand step(before, canvas_.get(), "背景颜色");
  ASSERT_EQ(step.Undo(), 1);
  EXPECT_EQ(head->bShowBkColor, 0);
  EXPECT_EQ(head->crBkColor, RGB(1, 2, 3));
  // The head has its old colour again, but with the flag at 0 the canvas gets 0 and not RGB(1, 2,
  // 3).
  EXPECT_EQ(canvas_->GetGraphGUI()->GetBKColor(), 0u) << "flag cleared: no background colour";
  ASSERT_EQ(step.Redo(), 1);
  EXPECT_EQ(head->bShowBkColor, 1);
  EXPECT_EQ(canvas_->GetGraphGUI()->GetBKColor(), RGB(200, 100, 50)) << "flag set: the head's colour";
}

TEST_F(SelectionTest, ViewExtentStepExchangesCentreAndScale) {
  CGraphGUI& gui = *canvas_->GetGraphGUI();
  CFPoint centre;
  gui.GetCurPos(&centre);
  const double scale = gui.GetCurScale();
  gui.SetPara(CFPoint(50, 60), 4.0);
  // Holds the old centre and scale while the view already has the new ones, so Undo has to pick up
  // (50, 60) and 4.0 for Redo.
  CURViewExtentCommand step(centre, scale, &gui, "");
  step.Undo();
  CFPoint now;
  gui.GetCurPos(&now);
  // Compared exactly, since the values are exchanged and not worked out again.
  EXPECT_EQ(gui.GetCurScale(), scale);
  EXPECT_TRUE(now == centre);
  step.Redo();
  gui.GetCurPos(&now);
  EXPECT_EQ(gui.GetCurScale(), 4.0);
  EXPECT_TRUE(now == CFPoint(50, 60));
  // Without a view there is nothing to exchange, and Undo must still return 1.
  CURViewExtentCommand without(centre, scale, nullptr, "");
  EXPECT_EQ(without.Undo(), 1);
}

}  // namespace
