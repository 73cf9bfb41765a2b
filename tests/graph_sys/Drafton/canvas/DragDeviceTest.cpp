// A device symbol dragged over free link-line ends: the snap mark at the first of its connection
// points, in order, that finds one, and the drop connecting it there in one exact step.
#include <functional>
#include <utility>
#include <vector>

#include "DragFixture.h"
#include "NetworkFixture.h"
#include "graph/PointObj.h"
#include "ViewWndTestPeer.h"

namespace {

struct Row {
  bool left, right;  // free line ends waiting at the two points
  int point;         // the connection point marked, -1 none
};

class DragDevice : public DragTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    // A power layer as the work layer: a device's snap search looks in the power layers.
    graph_->AddLayer("电力层", LAYER_TYPE_FEATURE, 21, 0);
    graph_->SetWorkLayer("电力层");
    symbol_.Install();
    ASSERT_GE(symbol_.classId, 0);
    device_ = symbol_.At(100, 250);
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, device_));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    ASSERT_EQ(device_->GetLinkNum(), 2);
    // The device and the lines below it inside the window, where the pointer reaches them.
    LookAt(CFPoint(150, 285));
  }
  void TearDown() override {
    DragTest::TearDown();
    g_SymLib.Empty();
  }
  CLinkLine* AddLine(std::initializer_list<FPOINT> points) {
    CLinkLine* line = NewLinkLine(points);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
    CViewWndTestPeer::InitLinkRecords(*canvas_, line);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    return line;
  }
  DeviceSymbol symbol_;
  CPointDevice* device_ = nullptr;
};

// Dropped centred on (150, 300), the device's points lie at (140, 300) and (160, 300).
TEST_P(DragDevice, MarkAtTheFirstConnectionPointThatFindsALineAndTheDropConnects) {
  const Row row = GetParam();
  {
    CLinkLine* left = row.left ? AddLine({{60, 330}, {140, 300}}) : nullptr;
    CLinkLine* right = row.right ? AddLine({{240, 330}, {160, 300}}) : nullptr;
    StartDrag({device_}, CFPoint(100, 250));
    const Bytes before = Saved();
    const CPoint at = Client(CFPoint(150, 300));
    Move(at);
    if (row.point < 0) {
      EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_));
    } else {
      ASSERT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_));
      EXPECT_NEAR(CViewWndTestPeer::SnapMarkPoint(*canvas_).x, row.point == 0 ? 140 : 160, 1e-6);
      EXPECT_NEAR(CViewWndTestPeer::SnapMarkPoint(*canvas_).y, 300, 1e-6);
    }
    Drop(at);
    EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_));
    CLinkLine* joined = row.point == 0 ? left : row.point == 1 ? right : nullptr;
    if (joined) {
      EXPECT_EQ(Records(joined)[1], RecordOf(1, device_)) << "the line's end names the device";
    }
    for (CLinkLine* other : {left, right}) {
      if (other && other != joined) {
        for (const Record& r : Records(device_)) EXPECT_NE(std::get<2>(r), other->GetObjectID());
      }
    }
    ExpectExactUndo(before, "Macro");
  }
}

// A line whose two ends are joined to one object, its first end pulled off: only that end's
// connection goes, on both sides; the other end and the partner still name each other, and
// deleting the partner afterwards leaves no record behind.
TEST_F(DragDevice, AnEndPulledOffALineJoinedTwiceToOneObjectLeavesTheOtherEndJoined) {
  struct Case {
    const char* what;
    std::function<std::pair<CBaseObj*, CBaseObj*>()> build;  // the line and its partner
  };
  const std::vector<Case> cases = {
      {"ring power line on a bus bar",
       [&] {
         CDevBusLine* bar = NewBusBar({100, 320}, {200, 320});
         EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
         CDevPowerLine* ring = NewPowerLine({{120, 320}, {120, 370}, {180, 370}, {180, 320}});
         EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, ring));
         CViewWndTestPeer::InitLinkRecords(*canvas_, ring);
         for (CFPoint end : {CFPoint(120, 320), CFPoint(180, 320)}) {
           EXPECT_EQ(CViewWndTestPeer::LinkPowerLineTo(*canvas_, ring, &end, bar, TRUE), 1);
         }
         return std::make_pair<CBaseObj*, CBaseObj*>(ring, bar);
       }},
      {"link line between the two points of a device",
       [&] {
         CLinkLine* line = NewLinkLine({{90, 250}, {90, 290}, {110, 290}, {110, 250}});
         EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
         CViewWndTestPeer::InitLinkRecords(*canvas_, line);
         for (CFPoint end : {CFPoint(90, 250), CFPoint(110, 250)}) {
           EXPECT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &end, device_, TRUE), 1);
         }
         return std::make_pair<CBaseObj*, CBaseObj*>(line, device_);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [line, partner] = c.build();
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    ASSERT_EQ(CheckLinks(graph_.get()), "");
    const auto names = [](CBaseObj* holder, CBaseObj* other) {
      for (const Record& r : Records(holder)) {
        if (std::get<0>(r) != 0xFFFF && std::get<2>(r) == other->GetObjectID()) return true;
      }
      return false;
    };
    ASSERT_TRUE(names(partner, line));
    StartDrag({line}, line->GetHandlePos(0));
    const Bytes before = Saved();
    const CPoint away = Client(CFPoint(60, 200));
    Move(away);
    Drop(away);
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    for (const Record& r : Records(line)) EXPECT_NE(std::get<0>(r), 0) << "no record at the pulled end";
    EXPECT_TRUE(names(line, partner)) << "the other end stays joined";
    EXPECT_TRUE(names(partner, line)) << "and the partner answers it";
    ExpectExactUndo(before, "Macro");

    CViewWndTestPeer::ClearSelection(*canvas_);
    CViewWndTestPeer::AddToSelection(*canvas_, partner);
    canvas_->DeleteSelection();
    EXPECT_EQ(CheckLinks(graph_.get()), "");
    EXPECT_FALSE(names(line, partner)) << "no record names the deleted partner";
    CViewWndTestPeer::History(*canvas_).Undo();
    CViewWndTestPeer::ClearSelection(*canvas_);
    CViewWndTestPeer::AddToSelection(*canvas_, line);
    canvas_->DeleteSelection();
    EXPECT_EQ(CheckLinks(graph_.get()), "");
  }
}

// A bus bar dropped elsewhere: the link line joined to it keeps its end on the bar, in the step.
TEST_F(DragTest, ALineFollowsAMovedBusBar) {
  CDevBusLine* bar = NewBusBar({100, 280}, {200, 280});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  CLinkLine* line = NewLinkLine({{150, 330}, {150, 280}});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
  CViewWndTestPeer::InitLinkRecords(*canvas_, line);
  CFPoint end(150, 280);
  ASSERT_EQ(CViewWndTestPeer::LinkLinkLineToObject(*canvas_, line, &end, bar, FALSE), 1);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  ASSERT_EQ(CheckLinks(graph_.get()), "");
  LookAt(CFPoint(150, 250));
  StartDrag({bar}, CFPoint(150, 280));
  const Bytes before = Saved();
  const CPoint at = Client(CFPoint(160, 300));
  Move(at);
  Drop(at);
  EXPECT_NEAR(line->GetPointPos(1).y, 300, 1e-9) << "the end stays on the bar";
  EXPECT_NEAR(line->GetPointPos(0).y, 330, 1e-9) << "the free end stays";
  ExpectExactUndo(before, "Macro");
}

// A line's end dropped on the middle of another line of its kind: the join, and for power lines the
// vertex put into the other line there, are part of the drop's one step, which gives the bytes back.
class DragJoin : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    graph_->AddLayer("电力层", LAYER_TYPE_FEATURE, 21, 0);
    graph_->SetWorkLayer("电力层");
    LookAt(CFPoint(300, 400));
  }
  template <class Line>
  Line* Add(Line* line) {
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
    // A link line keeps one record per end; a power line lists only what it has.
    if (line->GetObjectShape() == 19) CViewWndTestPeer::InitLinkRecords(*canvas_, line);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    return line;
  }
};

TEST_F(DragJoin, AnEndDroppedOnAnotherLinesMiddleJoinsInOneStep) {
  struct Row {
    const char* name;
    bool power;
    int crossedVertices;  // after the drop
  };
  for (const Row row : {Row{"link lines", false, 2}, Row{"power lines", true, 3}}) {
    SCOPED_TRACE(row.name);
    CBaseLine* moved = row.power ? static_cast<CBaseLine*>(Add(NewPowerLine({{300, 420}, {360, 420}})))
                                 : Add(NewLinkLine({{300, 420}, {360, 420}}));
    CBaseLine* crossed = row.power ? static_cast<CBaseLine*>(Add(NewPowerLine({{420, 380}, {420, 460}})))
                                   : Add(NewLinkLine({{420, 380}, {420, 460}}));
    const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
    StartDrag({moved}, moved->GetPointPos(1));
    const Bytes before = Saved();
    const CPoint at = Client(CFPoint(420, 420));
    Move(at);
    Drop(at);
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps + 1) << "one undo step for the drop";
    EXPECT_EQ(static_cast<int>(crossed->GetPointCount()), row.crossedVertices);
    bool joined = false;
    for (const Record& r : Records(moved)) joined |= std::get<0>(r) == 1 && std::get<2>(r) == crossed->GetObjectID();
    EXPECT_TRUE(joined) << "the dropped end names the other line";
    ExpectExactUndo(before, "Macro");
    canvas_->DeselectAll();
    CViewWndTestPeer::RemoveObject(*canvas_, moved, FALSE);
    CViewWndTestPeer::RemoveObject(*canvas_, crossed, FALSE);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  }
}

// Symbol objects (17) resized by a corner: Shift keeps their proportions, and one whose proportions
// are locked gets its picture's back at the drop whatever the pointer spans.
class DragSymbol : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    symbol_.Install();
    ASSERT_GE(symbol_.classId, 0);
    LookAt(CFPoint(250, 260));
  }
  void TearDown() override {
    DragTest::TearDown();
    g_SymLib.Empty();
  }
  CPointObj* Add(CFRect rect, int lock) {
    auto* obj = Own(new CPointObj(rect), RGB(0, 0, 0));
    obj->SetSymbolInfo(symbol_.classId, symbol_.symbolId, 0);
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, obj));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    obj->SetLockHWFlag(lock);
    obj->SetObjectRect(rect);
    return obj;
  }
  DeviceSymbol symbol_;
};

TEST_F(DragSymbol, ShiftKeepsProportionsAndALockedSymbolFitsItsPictureAtTheDrop) {
  CPointObj* free = Add(CFRect(200, 170, 260, 200), 0);
  StartDrag({free}, free->GetHandlePos(2));
  Drop(Client(CFPoint(300, 190)), MK_SHIFT);
  EXPECT_NEAR(free->GetHandlePos(2).y, 170 + 100.0 * 30 / 60, 1e-9) << "2:1 kept";
  ASSERT_EQ(canvas_->UndoStep(), 1);

  CPointObj* locked = Add(CFRect(300, 300, 344, 320), 1);
  StartDrag({locked}, locked->GetHandlePos(2));
  const Bytes before = Saved();
  const CPoint at = Client(CFPoint(360, 360));
  Move(at);
  Drop(at);
  CFRect r = locked->GetObjectRect();
  r.NormalizeRect();
  EXPECT_NEAR(r.Width() / r.Height(), 22.0 / 10.0, 1e-6) << "the picture's proportions";
  ExpectExactUndo(before, "Macro");
}

INSTANTIATE_TEST_SUITE_P(Ends, DragDevice, ::testing::Values(Row{true, true, 0}, Row{false, true, 1}, Row{false, false, -1}));

}  // namespace
