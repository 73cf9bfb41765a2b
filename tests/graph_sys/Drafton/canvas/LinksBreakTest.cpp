// Breaking link lines, a link line ending on the middle of another, and power-line joins.
#include <cmath>

#include "LinksFixture.h"
#include "graph/DevPowerLine.h"
#include "ViewWndTestPeer.h"

namespace {

// The tests call one editing step at a time through the peer and check it from three sides:
// Records gives the entries of one object, CheckLinks reports on the connections of the whole
// display and returns an empty text when it finds nothing wrong, and CheckUndo compares saves. A
// test takes its "before" save ahead of the first change that is to be undone and lets CheckUndo
// do the push.
class LinksEditTest : public CanvasTest {
 protected:
  void SetUp() override {
    // Comes first because the searches below look through the display it prepares.
    CanvasTest::SetUp();
    node_ = FirstOfShape(18);
    link_ = FirstOfShape(19);
    device_ = FirstOfShape(258);
    // A fatal failure in SetUp keeps the test body from running, so the tests use these pointers
    // unchecked.
    ASSERT_TRUE(node_ && link_ && device_);
  }
  std::vector<CFPoint> Points(CBaseObj* line) {
    // GetOutlinePts writes into the caller's buffer, which therefore needs its full size
    // beforehand.
    std::vector<CFPoint> pts(static_cast<size_t>(line->GetOutlinePtNums()));
    line->GetOutlinePts(pts.data());
    return pts;
  }
  // Undo gives back the first save, redo the second, both with whole records.
  void CheckUndo(const Bytes& before) {
    // Pushes whatever is pending, so all changes since before must belong to one action. On return
    // the display is in the redone state.
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    const Bytes after = Saved();
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      EXPECT_TRUE(Saved() == before) << round;
      EXPECT_EQ(CheckLinks(graph_.get()), "");
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      EXPECT_TRUE(Saved() == after) << round;
      EXPECT_EQ(CheckLinks(graph_.get()), "");
    }
  }
  CBaseObj* node_ = nullptr;
  CBaseObj* link_ = nullptr;
  CBaseObj* device_ = nullptr;
};

TEST_F(LinksEditTest, BreakingCarriesTheOuterConnections) {
  // A three-vertex line from the device to the node, replacing the sample's straight one.
  FPOINT pts[3] = {{230, 185}, {265, 150}, {300, 183}};
  // Set directly on the line, outside the history, and before the first save, so undo in the cases
  // below comes back to this shape.
  static_cast<CLinkLine*>(link_)->SetLineData(pts, 3);
  struct Case {
    CFPoint at;
    bool broken;
    size_t firstPoints, secondPoints;
    const char* what;
  };
  // (265, 150) is vertex 1, which both pieces keep, giving 2 and 2 points. (247.5, 167.5) is
  // halfway along the first segment, so the second piece also has the old inner vertex: 2 and 3.
  // (233, 182) lies on the line too, but only about 4.2 units from its start, and is refused.
  for (const Case& c : {Case{{265, 150}, true, 2, 2, "at the inner vertex"},
                        Case{{247.5, 167.5}, true, 2, 3, "inside a segment"},
                        Case{{233, 182}, false, 0, 0, "near an end"},
                        Case{{150, 100}, false, 0, 0, "far from the line"}}) {
    SCOPED_TRACE(c.what);
    const Bytes before = Saved();
    CFPoint at = c.at;
    CBaseObj* a = nullptr;
    CBaseObj* b = nullptr;
    ASSERT_EQ(CViewWndTestPeer::BreakLinkLine(*canvas_, link_, &at, &a, &b), c.broken ? TRUE : FALSE);
    if (!c.broken) {
      // A refused break must leave nothing pending, so this push may not change the display.
      CViewWndTestPeer::PushAddRmCommand(*canvas_);
      EXPECT_TRUE(Saved() == before);
      continue;
    }
    EXPECT_EQ(Points(a).size(), c.firstPoints);
    EXPECT_EQ(Points(b).size(), c.secondPoints);
    EXPECT_EQ(Points(a).back().x, c.at.x);
    EXPECT_EQ(Points(b).front().y, c.at.y);
    // A piece keeps one entry for each of its ends: the outer one is taken over from the old line,
    // and the one at the break holds 0xFFFF and names no object. The far end of b is entry 1 even
    // when b has three points.
    EXPECT_EQ(Records(a), (std::vector<Record>{RecordOf(0, device_), Record(0xFFFF, 0, 0)}));
    EXPECT_EQ(Records(b), (std::vector<Record>{Record(0xFFFF, 0, 0), RecordOf(1, node_)}));
    // The line has left the layer, but the object must live on for undo, and the next case breaks
    // it again through the same pointer.
    EXPECT_EQ(WorkObjects()->Find(link_), -1);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    CheckUndo(before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);  // back to the unbroken line for the next case
  }
}

TEST_F(LinksEditTest, RefusedPieceBreaksNothing) {
  const Bytes before = Saved();
  // The layer alone is the reason for the refusal: (265, 184) is halfway between (230, 185) and
  // (300, 183), well away from both ends.
  graph_->GetWorkLayer()->SetEditable(0);
  CFPoint at(265, 184);
  EXPECT_EQ(CViewWndTestPeer::BreakLinkLine(*canvas_, link_, &at, nullptr, nullptr), FALSE);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  // Switched back before the save, so that the flag itself cannot make the two saves differ.
  graph_->GetWorkLayer()->SetEditable(1);
  ShownTexts();
  EXPECT_TRUE(Saved() == before);
  // Pushing with nothing pending adds no command.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
}

TEST_F(LinksEditTest, LinkLineEndingOnTheMiddleOfAnotherSplitsItWithANode) {
  const Bytes before = Saved();
  const int count = WorkObjects()->GetListLen();
  // New objects go to the end of the list, so the old length is the index of the added line.
  CBaseObj* line = CViewWndTestPeer::AddNewObject(*canvas_, NewLinkLine({{265, 260}, {265, 190}})) ? Work(count) : nullptr;
  ASSERT_NE(line, nullptr);
  // Gives the line its entries before an end is joined; element 1, read below, belongs to the
  // second end.
  CViewWndTestPeer::InitLinkRecords(*canvas_, line);
  CFPoint end(265, 190);
  ASSERT_EQ(CViewWndTestPeer::LinkLineEndTo(*canvas_, line, &end, link_), 1);
  EXPECT_EQ(WorkObjects()->Find(link_), -1) << "the target is split";
  // The line, two pieces and the node were added; the target went.
  ASSERT_EQ(WorkObjects()->GetListLen(), count + 3);
  CBaseObj* node = nullptr;
  // With the target gone the later indices have dropped by one, and the line itself now stands at
  // count - 1. The search from count covers what the split added.
  for (int i = count; i < WorkObjects()->GetListLen(); ++i) {
    if (Work(i)->GetObjectShape() == 18) node = Work(i);
  }
  ASSERT_NE(node, nullptr);
  const CFRect box = node->GetPosition(0);
  EXPECT_NEAR(box.right - box.left, 6.4, 1e-9);
  EXPECT_NEAR(box.bottom - box.top, 6.4, 1e-9);
  // The new line and the two pieces of the split one each end here.
  EXPECT_EQ(Records(node).size(), 3u) << "three connections";
  // The third field of a Record is the ID of the partner.
  EXPECT_EQ(std::get<2>(Records(line)[1]), node->GetObjectID());
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  CheckUndo(before);
}

TEST_F(LinksEditTest, PowerLineAcceptance) {
  // These objects belong to the test and are in no layer: the call is asked for a verdict and
  // joins nothing.
  auto line = std::unique_ptr<CDevPowerLine>(new CDevPowerLine());
  FPOINT lp[3] = {{0, 0}, {50, 0}, {100, 0}};
  line->SetLineData(lp, 3);
  auto other = std::unique_ptr<CDevPowerLine>(new CDevPowerLine());
  FPOINT op[3] = {{50, -50}, {50, 50}, {50, 100}};
  other->SetLineData(op, 3);
  std::unique_ptr<CLinkNode> node(NewNode(0, 0));
  auto bus = std::unique_ptr<CDevBusLine>(new CDevBusLine());
  FPOINT bp[2] = {{-20, 0}, {20, 0}};
  bus->SetLineData(bp, 2);
  auto rect = std::unique_ptr<CRectObj>(new CRectObj(FRECT{-5, -5, 5, 5}));
  struct Case {
    int lay;
    BOOL atEnd;
    CBaseObj* target;
    int targetLay;
    CFPoint at;
    int expect;
    const char* what;
  };
  // lay goes to line and targetLay to other; 1 is what the texts call a cable. On other, (50, 20)
  // lies within the first segment, while (50, -50) and (50, 100) are its two ends. So an end may
  // join the middle of a line but not of a cable, and an inner vertex joins nothing but another
  // line's end, and that not when its own line is a cable.
  const Case cases[] = {
      {0, TRUE, node.get(), 0, {0, 0}, 1, "end on a node"},
      {0, FALSE, node.get(), 0, {0, 0}, 0, "inner vertex on a node"},
      {0, TRUE, bus.get(), 0, {0, 0}, 1, "end on a bus bar"},
      {0, FALSE, bus.get(), 0, {0, 0}, 0, "inner vertex on a bus bar"},
      {0, TRUE, rect.get(), 0, {0, 0}, 0, "not a network object"},
      {1, FALSE, node.get(), 0, {0, 0}, 0, "a cable's inner vertex"},
      {0, FALSE, other.get(), 0, {50, -50}, 1, "inner vertex on another line's end"},
      {0, FALSE, other.get(), 0, {50, 20}, 0, "inner vertex on another line's middle"},
      {1, FALSE, other.get(), 0, {50, -50}, 0, "a cable's inner vertex on a line's end"},
      {0, TRUE, other.get(), 0, {50, 20}, 1, "end on the middle of a line"},
      {0, TRUE, other.get(), 1, {50, 20}, 0, "end on the middle of a cable"},
      {0, TRUE, other.get(), 1, {50, 100}, 1, "end on a cable's end"},
  };
  for (const Case& c : cases) {
    // Both modes are set for each case, as the two lines are shared and would otherwise keep those
    // of the case before.
    line->SetLayMode(static_cast<unsigned char>(c.lay));
    other->SetLayMode(static_cast<unsigned char>(c.targetLay));
    CFPoint at = c.at;
    EXPECT_EQ(CViewWndTestPeer::CanLinkPowerLineTo(*canvas_, line.get(), c.target, &at, c.atEnd), c.expect) << c.what;
  }
}

TEST_F(LinksEditTest, NewPowerLineJoinsWhatItsEndsLieOnAndWarnsOnceForOneObject) {
  // A layer that is both a plain layer and a device layer, as the editor's power layers are.
  ASSERT_NE(graph_->AddLayer("电力层", LAYER_TYPE_FEATURE, 22, 0), 0);
  graph_->SetWorkLayer("电力层");
  graph_->GetWorkLayer()->SetEditable(1);
  graph_->GetWorkLayer()->SetSelectable(1);
  auto* bus = Own(new CDevBusLine(), RGB(0, 0, 0));
  bus->SetFeatureType(22);
  FPOINT busPts[2] = {{80, 250}, {200, 250}};
  bus->SetLineData(busPts, 2);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bus));
  // Makes the bar a step of its own, so that the save below has it and CheckUndo takes back the
  // power line alone.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const Bytes before = Saved();
  auto* line = Own(new CDevPowerLine(), RGB(0, 0, 0));
  line->SetFeatureType(21);
  // Both ends lie 2 units off the bar at y = 250, and the middle vertex 40 units off.
  FPOINT pts[3] = {{100, 252}, {140, 290}, {180, 252}};
  line->SetLineData(pts, 3);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
  // Starts from no entries, so those checked below come from LinkNewPowerLine.
  line->Link()->RemoveAll();
  CViewWndTestPeer::LinkNewPowerLine(*canvas_, line);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"线路的两端连接在同一个对象上。!"}));
  // A power line's entries carry the vertex number, 0 and 2 here. The bar has a single entry for
  // the line although two of its ends are joined.
  EXPECT_EQ(Records(line), (std::vector<Record>{RecordOf(0, bus), RecordOf(2, bus)}));
  EXPECT_EQ(Records(bus), (std::vector<Record>{RecordOf(0, line)}));
  EXPECT_NEAR(line->GetPointPos(0).y, 250, 1e-9) << "the ends lie on the bar";
  EXPECT_NEAR(line->GetPointPos(2).y, 250, 1e-9);
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  CheckUndo(before);
}

TEST_F(LinksEditTest, DraggingAConnectedEndAwayUnlinksBothSides) {
  CBaseObj* power = FirstOfShape(260);
  auto* line = static_cast<CDevPowerLine*>(power);
  CFPoint away(215, 215);
  line->SetPointPos(0, away);
  // The call is given no point, so the vertex has to be moved first; its new place is read from
  // the line.
  CViewWndTestPeer::RelinkDraggedVertex(*canvas_, power, 0);
  EXPECT_TRUE(Records(power).empty());
  // The device loses its entry for the power line and keeps the one for the link line.
  EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(0, link_)}));
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  // A middle vertex of a link line carries nothing.
  CViewWndTestPeer::RelinkDraggedVertex(*canvas_, link_, 5);
  EXPECT_EQ(Records(link_).size(), 2u);
}

TEST_F(LinksEditTest, VertexHitOrInserted) {
  auto line = std::unique_ptr<CDevPowerLine>(new CDevPowerLine());
  FPOINT lp[3] = {{0, 0}, {100, 0}, {100, 100}};
  struct Case {
    CFPoint at;
    BOOL insert;
    int index;
    CFPoint placed;
    int count;
  };
  // (100, 0.5) is half a unit from vertex 1 and hits it. (30, 3) is near no vertex, and inserting
  // is off. (25, 3) is 3 units from the first segment and becomes the new vertex 1, making four.
  // (50, 10) is 10 units off, too far to insert.
  for (const Case& c : {Case{{100, 0.5}, FALSE, 1, {100, 0.5}, 3}, Case{{30, 3}, FALSE, -1, {30, 3}, 3},
                        Case{{25, 3}, TRUE, 1, {25, 0}, 4}, Case{{50, 10}, TRUE, -1, {50, 10}, 3}}) {
    // Set again for each case, because an insertion leaves the line with four points.
    line->SetLineData(lp, 3);
    CFPoint at = c.at;
    EXPECT_EQ(CViewWndTestPeer::HitOrInsertVertex(*canvas_, &at, line.get(), c.insert), c.index) << c.at.x;
    EXPECT_EQ(line->GetOutlinePtNums(), c.count) << c.at.x;
    if (c.count == 4) {
      // Placed at the ratio of the distances to the segment's ends.
      const double d1 = std::hypot(25.0, 3.0), d2 = std::hypot(75.0, 3.0);
      const double t = d1 / d2;
      EXPECT_NEAR(at.x, 100 * t / (t + 1), 1e-9);
      EXPECT_NEAR(at.y, 0, 1e-9);
      EXPECT_NEAR(line->GetPointPos(1).x, at.x, 1e-9);
    } else {
      EXPECT_EQ(at.x, c.placed.x);
    }
  }
}

TEST_F(LinksEditTest, LinkLineEndLengthenedOntoTheTarget) {
  std::unique_ptr<CLinkLine> line(NewLinkLine({{0, 0}, {10, 10}}));
  auto bar = std::unique_ptr<CDevBusLine>(new CDevBusLine());
  FPOINT bp[2] = {{20, -50}, {20, 50}};
  bar->SetLineData(bp, 2);
  CFPoint out(-1, -1);
  // The end is carried on in the direction of its own segment: from (0, 0) through (10, 10) it
  // meets the bar x = 20 at (20, 20), which is within the bar's reach of y from -50 to 50. The
  // start value (-1, -1) shows up a call that succeeds without writing the point.
  ASSERT_EQ(CViewWndTestPeer::FindLinkPointOnTarget(*canvas_, line.get(), 1, bar.get(), &out), 1);
  EXPECT_NEAR(out.x, 20, 1e-9);
  EXPECT_NEAR(out.y, 20, 1e-9);
  // Shortened the same way when the end lies beyond the target.
  FPOINT longer[2] = {{0, 0}, {40, 40}};
  line->SetLineData(longer, 2);
  ASSERT_EQ(CViewWndTestPeer::FindLinkPointOnTarget(*canvas_, line.get(), 1, bar.get(), &out), 1);
  EXPECT_NEAR(out.y, 20, 1e-9);
}

}  // namespace
