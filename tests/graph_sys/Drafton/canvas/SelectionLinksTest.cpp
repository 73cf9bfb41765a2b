// Editing the selection with the network kept joined: nudges and arrangements drag the connected
// line ends in their own step, deletes go through the link family; each step undone gives back
// the display's bytes and redone the bytes after it, with every record answered on both sides.
#include <functional>
#include <set>

#include "NetworkFixture.h"
#include "ViewWndTestPeer.h"

namespace {

// The four pointers are looked up once per test and reused across undo and redo, so the tests rely
// on undoing a delete putting back the same object at the same address.
class SelectionLinksTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    node_ = FirstOfShape(SHAPE_LINKNODE);
    link_ = static_cast<CLinkLine*>(FirstOfShape(SHAPE_LINKLINE));
    power_ = static_cast<CDevPowerLine*>(FirstOfShape(SHAPE_POWERLINE));
    device_ = FirstOfShape(SHAPE_POINTDEVICE);
    // The casts above pass a null through unchanged, so checking afterwards is enough. A fatal
    // failure in SetUp makes gtest skip the test body, so the tests use the pointers unchecked.
    ASSERT_TRUE(node_ && link_ && power_ && device_);
    ASSERT_EQ(CheckLinks(graph_.get()), "");
  }
  void Select(std::initializer_list<CBaseObj*> objects) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    for (CBaseObj* obj : objects) CViewWndTestPeer::AddToSelection(*canvas_, obj);
  }
  // Runs the action; it must be one step whose undo and redo give the bytes back exactly.
  void CheckOneStep(const std::function<void()>& action) {
    // Both snapshots are taken with nothing selected, so a selection left over from the action
    // cannot account for a difference between them. Actions must therefore make their own
    // selection.
    CViewWndTestPeer::ClearSelection(*canvas_);
    const Bytes before = Saved();
    const int top = CViewWndTestPeer::History(*canvas_).GetTop();
    action();
    CViewWndTestPeer::ClearSelection(*canvas_);
    // The top is read after the selection is cleared, so a step added by the clearing would be
    // counted too. A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).GetTop(), top + 1) << "one step";
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    const Bytes after = Saved();
    // An action that changed nothing would make the undo and redo comparisons below pass without
    // proving anything.
    ASSERT_FALSE(after == before);
    // The second round undoes a state made by a redo rather than by the action itself. The loop
    // ends on a redo, so the action is still applied when the helper returns.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      const Bytes undone = Saved();
      EXPECT_TRUE(undone == before) << round << ": " << Differ(undone, before);
      EXPECT_EQ(CheckLinks(graph_.get()), "");
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      const Bytes redone = Saved();
      EXPECT_TRUE(redone == after) << round << ": " << Differ(redone, after);
    }
  }
  static CFPoint Centre(CBaseObj* obj) { return obj->GetPosition(0).CenterPoint(); }
  CBaseObj* node_ = nullptr;
  CLinkLine* link_ = nullptr;
  CDevPowerLine* power_ = nullptr;
  CBaseObj* device_ = nullptr;
};

TEST_F(SelectionLinksTest, NudgesAndArrangementsDragConnectedEnds) {
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  const std::vector<Case> cases = {
      {"nudge of the device", [&] { Select({device_}); canvas_->NudgeSelection(VK_LEFT, 1); }},
      {"nudge of the node", [&] { Select({node_}); canvas_->NudgeSelection(VK_UP, 1); }},
      {"align left to a rectangle", [&] { Select({device_, node_, rect}); canvas_->AlignLeft(); }},
      {"align the tops", [&] { Select({node_, rect}); canvas_->AlignTop(); }},
      {"even spacing", [&] { Select({rect, device_, text}); canvas_->SpaceEvenlyHorz(); }},
      {"same size", [&] { Select({device_, rect}); canvas_->SameSize(); }},
      {"flip", [&] { Select({FirstOfShape(SHAPE_POLYGON), device_}); canvas_->FlipVertical(); }},
  };
  // Nothing is undone between cases: each starts from the layout the previous one left, so the
  // centres are read afresh every time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CFPoint deviceWas = Centre(device_), nodeWas = Centre(node_);
    CheckOneStep(c.act);
    // The ends joined to what moved sit on it again.
    const auto on = [](const CFPoint& end, const CFPoint& centre) { return end.x == centre.x && end.y == centre.y; };
    // A case need not move both objects. Nudging the node, for example, leaves the device where it
    // was, and only end 1 of the link line is then checked.
    if (!on(Centre(device_), deviceWas)) {
      EXPECT_TRUE(on(link_->GetPointPos(0), Centre(device_)));
      EXPECT_TRUE(on(power_->GetPointPos(0), Centre(device_)));
    }
    if (!on(Centre(node_), nodeWas)) {
      EXPECT_TRUE(on(link_->GetPointPos(1), Centre(node_)));
    }
  }
}

TEST_F(SelectionLinksTest, RestackingIsOneStepByPosition) {
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  // The order matters because CheckOneStep demands a change of bytes: moving up one has room only
  // because the ellipse has just been sent to the bottom.
  for (void (CViewWnd::*act)() : {&CViewWnd::BringToTop, &CViewWnd::SendToBottom, &CViewWnd::MoveUpOne}) {
    CheckOneStep([&] {
      Select({ellipse});
      (canvas_.get()->*act)();
    });
    EXPECT_EQ(graph_->GetWorkLayer()->FindObject(ellipse->GetObjectID()), ellipse) << "ids kept in step";
  }
}

TEST_F(SelectionLinksTest, DeletesGoThroughTheLinkFamily) {
  struct Case {
    const char* what;
    std::function<std::vector<CBaseObj*>()> pick;
    std::function<void()> expect;
  };
  const std::vector<Case> cases = {
      {"a node with one link line takes the line",
       [&] { return std::vector<CBaseObj*>{node_}; },
       [&] {
         EXPECT_EQ(WorkObjects()->Find(link_), -1);
         // The whole record list is compared, so a leftover record for the deleted link line would
         // fail as well.
         EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(1, power_)}));
       }},
      {"a device kept by two unlike partners: both release it",
       [&] { return std::vector<CBaseObj*>{device_}; },
       [&] {
         EXPECT_EQ(WorkObjects()->Find(device_), -1);
         EXPECT_GE(WorkObjects()->Find(link_), 0);
         // The two partners let go differently: the link line keeps its record with 0xFFFF in the
         // first field, while the power line ends with no records.
         EXPECT_EQ(std::get<0>(Records(link_)[0]), 0xFFFF) << "released";
         EXPECT_TRUE(Records(power_).empty());
       }},
      {"a power line alone", [&] { return std::vector<CBaseObj*>{power_}; },
       [&] { EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(0, link_)})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CheckOneStep([&] {
      CViewWndTestPeer::ClearSelection(*canvas_);
      for (CBaseObj* obj : c.pick()) CViewWndTestPeer::AddToSelection(*canvas_, obj);
      canvas_->DeleteSelection();
      // Expectations run inside the action, straight after the delete and before the helper starts
      // undoing.
      c.expect();
    });
    // The helper leaves the delete redone, so one more undo brings the objects back for the next
    // case.
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  }
}

TEST_F(SelectionLinksTest, DeviceWithThreePowerLinesLeavesANode) {
  // Two more power lines on the device, as the display holds them: with the link line and the
  // first power line, four partners.
  for (FPOINT far : {FPOINT{150, 185}, FPOINT{215, 120}}) {
    CDevPowerLine* line = NewPowerLine({{215, 185}, far});
    ASSERT_TRUE(graph_->AddAObject(line));
    // The join is recorded from both sides, line to device and device to line, before the step
    // under test begins.
    Connect(line, 0, device_);
    Connect(device_, 1, line);
  }
  CheckOneStep([&] {
    Select({device_});
    canvas_->DeleteSelection();
  });
  EXPECT_STREQ(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName(), "ADD_Macro");
  // The replacement node is expected last in the work list, even after the helper's final redo.
  CBaseObj* node = Work(WorkObjects()->GetListLen() - 1);
  ASSERT_EQ(node->GetObjectShape(), SHAPE_LINKNODE);
  std::set<unsigned> partners;
  // The third field is the partner's id. The set drops repeats, so a size of 4 means four
  // different partners: 1 + 2 power lines and the link line.
  for (const Record& r : Records(node)) partners.insert(std::get<2>(r));
  EXPECT_EQ(partners.size(), 4u) << "joined to the three power lines and the link line";
  EXPECT_TRUE(partners.count(link_->GetObjectID()));
  CFRect r = node->GetObjectRect();
  r.NormalizeRect();
  EXPECT_NEAR(r.Width(), 6.4, 1e-9);
}

}  // namespace
