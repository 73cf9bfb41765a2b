// Connection points of device symbols (a symbol library built in the test), and track edges
// that put their ends back on their nodes.
#include "NetworkFixture.h"
#include "graph/AtsEdge.h"
#include "ViewWndTestPeer.h"

namespace {

class LinksDeviceTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    symbol_.Install();
    ASSERT_GE(symbol_.classId, 0);
    device_ = symbol_.At(100, 250);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device_));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    ASSERT_EQ(device_->GetLinkNum(), 2);
  }
  void TearDown() override {
    CanvasTest::TearDown();
    g_SymLib.Empty();
  }
  // A link line added to the step under way, with two empty end records.
  CLinkLine* AddLine(std::initializer_list<FPOINT> points, bool ownStep) {
    CLinkLine* line = NewLinkLine(points);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
    CViewWndTestPeer::InitLinkRecords(*canvas_, line);
    if (ownStep) CViewWndTestPeer::PushAddRmCommand(*canvas_);
    return line;
  }
  CFPoint Point(int k) { return device_->GetLinkPoint(k); }
  // The step just made: undone gives before back, redone after, twice over.
  void CheckStep(const Bytes& before) {
    if (CViewWndTestPeer::AttrCopyList(*canvas_).GetListLen() > 0) CViewWndTestPeer::RecordModifyAttr(*canvas_, "MV", 1);
    else CViewWndTestPeer::PushAddRmCommand(*canvas_);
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
  static void ExpectAt(const CFPoint& got, double x, double y) {
    EXPECT_NEAR(got.x, x, 1e-9);
    EXPECT_NEAR(got.y, y, 1e-9);
  }
  DeviceSymbol symbol_;
  CPointDevice* device_ = nullptr;
};

TEST_F(LinksDeviceTest, NearestConnectionPoints) {
  struct Case {
    CFPoint at;
    int nearest;
  };
  // The centre is as near to both: the lower index wins.
  for (const Case& c : {Case{{100, 250}, 0}, Case{{85, 260}, 0}, Case{{108, 240}, 1}, Case{{200, 250}, 1}}) {
    CFPoint at = c.at;
    EXPECT_EQ(CViewWndTestPeer::NearestLinkPoint(*canvas_, &at, device_), c.nearest) << c.at.x << "," << c.at.y;
  }
  // The piece before a cut takes the point nearest its last inner vertex, the piece after the
  // point nearest its second vertex.
  std::unique_ptr<CLinkLine> before(NewLinkLine({{40, 250}, {70, 250}, {95, 250}}));
  std::unique_ptr<CLinkLine> after(NewLinkLine({{95, 250}, {130, 250}, {160, 250}}));
  EXPECT_EQ(CViewWndTestPeer::LinkPointNearLineEnd(*canvas_, before.get(), device_, FALSE), 0);
  EXPECT_EQ(CViewWndTestPeer::LinkPointNearLineEnd(*canvas_, after.get(), device_, TRUE), 1);
}

TEST_F(LinksDeviceTest, SnapTargetsRankDevicesAndBusBarsBeforeNodesAndLines) {
  ASSERT_GT(CViewWndTestPeer::SnapRadius(*canvas_), 2.5);
  // A node on the device's left connection point with a link line ending there, and a node on a
  // bus bar near the bar's first end; each node is nearer the cursor than the point that wins.
  CLinkNode* onDevice = NewNode(89, 250);
  CLinkLine* line = NewLinkLine({{40, 250}, {89, 250}});
  CDevBusLine* bar = NewBusBar({150, 300}, {250, 300});
  CLinkNode* onBar = NewNode(152, 300);
  for (CBaseObj* obj : {static_cast<CBaseObj*>(onDevice), static_cast<CBaseObj*>(line), static_cast<CBaseObj*>(bar),
                        static_cast<CBaseObj*>(onBar)}) {
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
  }
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  struct Case {
    const char* what;
    CFPoint cursor;
    CBaseObj* exclude;
    CBaseObj* target;
    CFPoint snap;
  };
  const Case cases[] = {
      {"the device's connection point over the node and the line", {89, 251}, nullptr, device_, Point(0)},
      {"the bar's end over the nearer node", {152, 301}, nullptr, bar, {150, 300}},
      {"the device left out: still no node or line", {89, 251}, device_, nullptr, {89, 251}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFPoint p = c.cursor;
    EXPECT_EQ(CViewWndTestPeer::SearchSnapTarget(*canvas_, &p, 0, c.exclude), c.target);
    ExpectAt(p, c.snap.x, c.snap.y);
  }
}

TEST_F(LinksDeviceTest, LineEndJoinsAConnectionPointAndFollowsTheDevice) {
  const Bytes before = Saved();
  CLinkLine* line = AddLine({{30, 200}, {60, 240}, {88, 252}}, false);
  CFPoint end(88, 252);
  ASSERT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &end, device_, TRUE), 1);
  ExpectAt(line->GetPointPos(2), Point(0).x, Point(0).y);
  EXPECT_LT(Point(0).x, 100) << "the left connection point";
  EXPECT_EQ(Records(line), (std::vector<Record>{Record(0xFFFF, 0xFFFF, 0xFFFFFFFF), RecordOf(1, device_)}));
  EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(0, line)})) << "at its connection point 0";
  CheckStep(before);

  // The device moves: the end follows to the same connection point, in the move's step.
  const Bytes joined = Saved();
  CViewWndTestPeer::SelectSingleObject(*canvas_, device_);
  g_EditorDefaults.m_nNudgeStep = 1;
  canvas_->NudgeSelection(VK_RIGHT, 1);
  CViewWndTestPeer::ClearSelection(*canvas_);
  ExpectAt(line->GetPointPos(2), Point(0).x, Point(0).y);
  EXPECT_GT(Point(0).x, end.x) << "moved right";
  EXPECT_EQ(CheckLinks(graph_.get()), "");
  const Bytes moved = Saved();
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_TRUE(Saved() == joined);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  EXPECT_TRUE(Saved() == moved);
}

TEST_F(LinksDeviceTest, DevicePlacedOnALinkLineCutsItAndJoinsBothPieces) {
  CLinkLine* line = AddLine({{40, 250}, {70, 250}, {130, 250}, {160, 250}}, true);
  const Bytes before = Saved();
  CViewWndTestPeer::LinkDeviceToCutLinkLine(*canvas_, device_, line);
  EXPECT_EQ(WorkObjects()->Find(line), -1) << "the cut line is gone";
  CLinkLine* first = nullptr;
  CLinkLine* second = nullptr;
  for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
    auto* piece = dynamic_cast<CLinkLine*>(Work(i));
    if (!piece || Records(piece).size() != 2) continue;
    if (std::get<2>(Records(piece)[1]) == device_->GetObjectID()) first = piece;
    if (std::get<2>(Records(piece)[0]) == device_->GetObjectID()) second = piece;
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ExpectAt(first->GetPointPos(first->GetPointCount() - 1), Point(0).x, Point(0).y);
  ExpectAt(second->GetPointPos(0), Point(1).x, Point(1).y);
  EXPECT_EQ(Records(device_), (std::vector<Record>{RecordOf(0, first), RecordOf(1, second)}));
  CheckStep(before);
}

TEST_F(LinksDeviceTest, TrackEdgesPutTheirEndsOnTheirNodes) {
  struct Case {
    const char* what;
    bool both;          // records naming both nodes, else only the first
    FPOINT start, end;  // the edge as drawn
    CFPoint wantStart, wantEnd;
  };
  // The nodes are centred on (25, 225) and (85, 225).
  const std::vector<Case> cases = {
      {"both records: both ends on the centres", true, {22, 222}, {88, 229}, {25, 225}, {85, 225}},
      {"one record: the end inside its node", false, {27, 221}, {60, 229}, {25, 225}, {60, 229}},
      {"one record: an end outside stays", false, {10, 210}, {60, 229}, {10, 210}, {60, 229}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = Own(new CAtsNode(CFRect(20, 220, 30, 230)), RGB(0, 0, 0));
    auto* b = Own(new CAtsNode(CFRect(80, 220, 90, 230)), RGB(0, 0, 0));
    auto* edge = Own(new CAtsEdge(), RGB(0, 0, 0));
    FPOINT points[2] = {c.start, c.end};
    edge->SetLineData(points, 2);
    for (CBaseObj* obj : {static_cast<CBaseObj*>(a), static_cast<CBaseObj*>(b), static_cast<CBaseObj*>(edge)}) {
      ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    }
    edge->Link()->RemoveAll();
    Connect(edge, 0, a);
    if (c.both) Connect(edge, 1, b);
    CEasyList moved;
    moved.AddLast(a);
    canvas_->AdjustLinkedObjects(&moved, edge);
    ExpectAt(edge->GetPointPos(0), c.wantStart.x, c.wantStart.y);
    ExpectAt(edge->GetPointPos(1), c.wantEnd.x, c.wantEnd.y);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  }
}

}  // namespace
