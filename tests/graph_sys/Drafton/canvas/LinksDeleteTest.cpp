// Deleting nodes, lines and devices with the network kept whole, each as one undo step.
#include <functional>

#include "LinksFixture.h"
#include "graph/DevPowerLine.h"
#include "graph/PointDevice.h"
#include "ViewWndTestPeer.h"

namespace {

// SetUp extends the sample into a chain with a second line and node, and the tests delete one
// member and follow what happens to its neighbours. The deleting calls leave their changes
// pending; CheckUndo pushes them as one command, checks the connections and then compares saves
// over two rounds of undo and redo.
class LinksDeleteTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    node_ = FirstOfShape(18);
    link_ = FirstOfShape(19);
    device_ = FirstOfShape(258);
    ASSERT_TRUE(node_ && link_ && device_);
    // A second line from the node to a second node: device - link - node - line2 - node2.
    line2_ = NewLinkLine({{303, 183}, {330, 200}, {360, 183}});
    node2_ = NewNode(360, 183);
    // Part of the display as opened, not an earlier step.
    ASSERT_TRUE(graph_->AddAObject(line2_));
    ASSERT_TRUE(graph_->AddAObject(node2_));
    // Two joints, each entered on both sides. A line's entries carry the number of the end, 0 or
    // 1, while those of the nodes carry 0.
    Connect(line2_, 0, node_);
    Connect(line2_, 1, node2_);
    Connect(node_, 0, line2_);
    Connect(node2_, 0, line2_);
    // Saved and opened again, so that the display is as the editor opens it.
    const unsigned line2 = line2_->GetObjectID(), node2 = node2_->GetObjectID();
    const std::string path = root_.Join("network.svm");
    ASSERT_EQ(graph_->SavePic(path.c_str()), 1);
    // The canvas works on the graph through a plain pointer, so it goes before the graph is
    // replaced.
    canvas_.reset();
    graph_ = std::make_unique<CVGGraph>();
    ASSERT_EQ(graph_->OpenPic(path.c_str()), 1);
    // The work layer is set anew on the opened graph, since WorkObjects below depends on it.
    graph_->SetWorkLayer("基本层");
    canvas_ = MakeCanvas(graph_.get(), 0);
    // The sample's own node and link line come before the added ones in the layer, so the first
    // match is still the old one; line2_ and node2_ need the search by ID.
    node_ = FirstOfShape(18);
    link_ = FirstOfShape(19);
    device_ = FirstOfShape(258);
    for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
      if (Work(i)->GetObjectID() == line2) line2_ = static_cast<CLinkLine*>(Work(i));
      if (Work(i)->GetObjectID() == node2) node2_ = static_cast<CLinkNode*>(Work(i));
    }
    ASSERT_EQ(CheckLinks(graph_.get()), "");
  }
  void CheckUndo(const Bytes& before) {
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    const Bytes after = Saved();
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      const Bytes undone = Saved();
      EXPECT_TRUE(undone == before) << round << ": " << Differ(undone, before);
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      EXPECT_TRUE(Saved() == after) << round;
    }
  }
  // New objects go to the end of the work layer, so right after a call that adds one object this
  // is that object.
  CBaseObj* Newest() { return Work(WorkObjects()->GetListLen() - 1); }
  CBaseObj* node_ = nullptr;
  CBaseObj* link_ = nullptr;
  CBaseObj* device_ = nullptr;
  CLinkLine* line2_ = nullptr;
  CLinkNode* node2_ = nullptr;
};

TEST_F(LinksDeleteTest, NodeBetweenTwoLinesLeavesOneMergedLine) {
  const Bytes before = Saved();
  CEasyList list;
  list.AddLast(node_);
  // Both lines are replaced by a new one, in which their two ends at the node become a single
  // point.
  ASSERT_EQ(CViewWndTestPeer::DetachForDelete(*canvas_, node_, &list), 1);
  EXPECT_EQ(WorkObjects()->Find(node_), -1);
  EXPECT_EQ(WorkObjects()->Find(link_), -1);
  EXPECT_EQ(WorkObjects()->Find(line2_), -1);
  CBaseObj* merged = Newest();
  ASSERT_EQ(merged->GetObjectShape(), 19);
  std::vector<CFPoint> pts(static_cast<size_t>(merged->GetOutlinePtNums()));
  merged->GetOutlinePts(pts.data());
  ASSERT_EQ(pts.size(), 4u) << "2 + 3 - 1 points";
  EXPECT_EQ(pts.front().x, 230);
  EXPECT_EQ(pts.back().x, 360);
  // The outer connections move to the merged line. The far one is entry 1 although the line has
  // four points, as link lines number their ends and not their vertices.
  EXPECT_EQ(Records(merged), (std::vector<Record>{RecordOf(0, device_), RecordOf(1, node2_)}));
  CheckUndo(before);
}

TEST_F(LinksDeleteTest, NodeOfThreeLinksStaysDeselected) {
  CBaseObj* third = NewLinkLine({{303, 183}, {303, 260}});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, third));
  // Clears the entries the line came with, so that the joint made below is its only one.
  third->Link()->RemoveAll();
  Connect(third, 0, node_);
  Connect(node_, 0, third);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CViewWndTestPeer::SelectSingleObject(*canvas_, node_);
  CEasyList list;
  list.AddLast(node_);
  // Returns 1 although the node stays: with three links no single merged line could replace it, so
  // it is taken out of the list and the selection instead.
  ASSERT_EQ(CViewWndTestPeer::DetachForDelete(*canvas_, node_, &list), 1);
  EXPECT_EQ(list.GetListLen(), 0);
  EXPECT_EQ(canvas_->GetSelection(), nullptr);
  EXPECT_GE(WorkObjects()->Find(node_), 0);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_EQ(Records(node_).size(), 3u);
  EXPECT_EQ(CheckLinks(graph_.get()), "");
}

TEST_F(LinksDeleteTest, NodeWithOneLineTakesTheLine) {
  const Bytes before = Saved();
  ASSERT_EQ(CViewWndTestPeer::DetachForDelete(*canvas_, node2_, nullptr), 1);
  EXPECT_EQ(WorkObjects()->Find(node2_), -1);
  EXPECT_EQ(WorkObjects()->Find(line2_), -1);
  // node_ is now left with one line and still stays, unlike in the next test, where deleting
  // line2_ itself takes node_ along.
  EXPECT_EQ(Records(node_), (std::vector<Record>{RecordOf(0, link_)}));
  CheckUndo(before);
}

TEST_F(LinksDeleteTest, DeletingALinkLineTidiesItsNodes) {
  const Bytes before = Saved();
  // Runs down the chain: without line2_, node2_ has no link and goes; node_ has link_ alone, so
  // both go; the device then keeps just its power line.
  ASSERT_EQ(CViewWndTestPeer::DetachForDelete(*canvas_, line2_, nullptr), 1);
  EXPECT_EQ(WorkObjects()->Find(node2_), -1) << "left without links";
  EXPECT_EQ(WorkObjects()->Find(node_), -1) << "left with one link line, which goes too";
  EXPECT_EQ(WorkObjects()->Find(link_), -1);
  EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(1, FirstOfShape(260))}));
  CheckUndo(before);
}

TEST_F(LinksDeleteTest, DeviceWithThreePowerLinesLeavesANode) {
  auto* dev = Own(new CPointDevice(CFRect(100, 230, 120, 250)), RGB(0, 0, 0));
  dev->SetFeatureType(kDeviceFeature);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, dev));
  // The device's centre is (110, 240), and the second point of each line lies on its edge, 10
  // units from that centre.
  const FPOINT ends[3][2] = {{{40, 240}, {100, 240}}, {{110, 290}, {110, 250}}, {{180, 240}, {120, 240}}};
  std::vector<CDevPowerLine*> lines;
  for (const auto& e : ends) {
    auto* line = Own(new CDevPowerLine(), RGB(0, 0, 0));
    line->SetFeatureType(21);
    line->SetLineData(const_cast<FPOINT*>(e), 2);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
    Connect(line, 1, dev);
    // lines.size() is read before the push_back, which numbers the device's entries 0, 1 and 2.
    Connect(dev, static_cast<WORD>(lines.size()), line);
    lines.push_back(line);
  }
  // Makes the device and its lines an earlier step, so that CheckUndo takes back the deletion
  // alone.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  ASSERT_EQ(CheckLinks(graph_.get()), "");
  const Bytes before = Saved();
  ASSERT_EQ(CViewWndTestPeer::DetachForDelete(*canvas_, dev, nullptr), 1);
  EXPECT_EQ(WorkObjects()->Find(dev), -1);
  CBaseObj* node = Newest();
  ASSERT_EQ(node->GetObjectShape(), 18);
  const CFPoint centre = node->GetPosition(0).CenterPoint();
  EXPECT_EQ(centre.x, 110);
  EXPECT_EQ(centre.y, 240);
  for (CDevPowerLine* line : lines) {
    EXPECT_EQ(Records(line), (std::vector<Record>{RecordOf(1, node)}));
    // The end is drawn in from the edge of the device to its centre, where the node now stands, so
    // no gap is left.
    EXPECT_EQ(line->GetPointPos(1).x, 110);
    EXPECT_EQ(line->GetPointPos(1).y, 240);
  }
  EXPECT_EQ(Records(node).size(), 3u);
  CheckUndo(before);
}

TEST_F(LinksDeleteTest, RefusedDeletesChangeNothing) {
  std::unique_ptr<CPointDevice> lone(new CPointDevice(CFRect(0, 0, 10, 10)));
  EXPECT_EQ(CViewWndTestPeer::DetachDevice(*canvas_, lone.get()), 0) << "an unlinked device is the caller's";
  graph_->SetWorkLayer("设备层");  // the network is outside the work layer now
  // Saved after the change of work layer, so a difference can come only from the deletes.
  const Bytes before = Saved();
  struct Case {
    const char* what;
    std::function<int()> run;
  };
  // The cases share one display and run one after another, so a case that changed something would
  // also spoil those after it.
  const Case cases[] = {
      {"node", [&] { return CViewWndTestPeer::DeleteLinkNode(*canvas_, node2_); }},
      {"merging node", [&] { return CViewWndTestPeer::DeleteLinkNode(*canvas_, node_); }},
      {"device", [&] { return CViewWndTestPeer::DetachDevice(*canvas_, device_); }},
      {"line", [&] { return static_cast<int>(CViewWndTestPeer::DeleteObjectWithLinks(*canvas_, line2_, TRUE, TRUE)); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(), 0) << c.what;
    // Brings out removals that a refused call collected before it gave up: they would be pushed
    // here and change the save.
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    EXPECT_TRUE(Saved() == before) << c.what;
  }
  ShownTexts();
}

TEST_F(LinksDeleteTest, DanglingLinkLinesLeaveTheSelection) {
  CEasyList list;
  list.AddLast(link_);
  list.AddLast(line2_);
  list.AddLast(node_);
  list.AddLast(node2_);
  list.AddLast(device_);
  CViewWndTestPeer::DeselectDanglingLinkLines(*canvas_, &list);
  EXPECT_EQ(list.GetListLen(), 5) << "everything linked is in the list";
  // line2_ now has one end on an object outside the list and is dropped. Both partners of link_,
  // the device and node_, are still in it, so link_ stays.
  list.Del(node2_, nullptr);
  CViewWndTestPeer::DeselectDanglingLinkLines(*canvas_, &list);
  EXPECT_EQ(list.Find(line2_), -1) << "its far node stays";
  EXPECT_GE(list.Find(link_), 0);
}

}  // namespace
