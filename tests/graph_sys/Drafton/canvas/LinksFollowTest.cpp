// Connected line ends follow moved and reshaped objects.
#include <functional>

#include "LinksFixture.h"
#include "graph/DevPowerLine.h"
#include "ViewWndTestPeer.h"

namespace {

// Moves objects of the sample display and checks where the vertices joined to them end up. Move
// shifts one object and then has the canvas adjust its partners, passing a list of objects that
// count as moved already. The first test runs a table of such moves on the sample's own objects,
// with a rebuilt fixture between cases; the second joins a power line to a bus bar by hand and
// moves the bar twice in a row.
class LinksFollowTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    node_ = FirstOfShape(18);
    link_ = static_cast<CLinkLine*>(FirstOfShape(19));
    power_ = static_cast<CDevPowerLine*>(FirstOfShape(260));
    device_ = FirstOfShape(258);
    ASSERT_TRUE(node_ && link_ && power_ && device_);
  }
  // The objects in alsoMoved are listed but not shifted, so a listed line must keep its old end.
  // NoteChange comes before MoveObject, while the object still has its old position.
  void Move(CBaseObj* obj, double dx, double dy, std::initializer_list<CBaseObj*> alsoMoved) {
    CEasyList moved;
    moved.AddLast(obj);
    for (CBaseObj* o : alsoMoved) moved.AddLast(o);
    CViewWndTestPeer::NoteChange(*canvas_, obj);
    obj->MoveObject(CFSize(dx, dy));
    canvas_->AdjustLinkedObjects(&moved, obj);
  }
  CBaseObj* node_ = nullptr;
  CLinkLine* link_ = nullptr;
  CDevPowerLine* power_ = nullptr;
  CBaseObj* device_ = nullptr;
};

TEST_F(LinksFollowTest, EndsFollowMovedObjects) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<CFPoint()> expect;
    int vertex;  // the link line's end, or -2: the device is checked
  };
  // Copied as a value before any case runs, so it outlives the objects that the rebuild replaces.
  const CFPoint linkEnd1 = link_->GetPointPos(1);
  const CFPoint powerStart = power_->GetPointPos(0);
  const Case cases[] = {
      {"a node moved alone drags the end to its centre", [&] { Move(node_, 10, 20, {}); },
       [&] { return node_->GetObjectRect().CenterPoint(); }, 1},
      {"a node moved with its line leaves the line", [&] { Move(node_, 10, 20, {link_}); }, [&] { return linkEnd1; }, 1},
      {"a device without link points drags ends to its centre", [&] { Move(device_, -5, 0, {}); },
       [&] { return device_->GetObjectRect().CenterPoint(); }, 0},
      {"a back record at point 5 moves the last point",
       [&] {
         // r is a copy, so the changed index reaches the line only through SetAt.
         STRUCT_LINKINFO r = link_->Link()->GetAt(1);
         r.nPointIndex = 5;
         link_->Link()->SetAt(1, r);
         Move(node_, 0, 30, {});
       },
       [&] { return node_->GetObjectRect().CenterPoint(); }, 1},
      {"a moved power line leaves the device", [&] { Move(power_, 0, 50, {}); }, [&] { return powerStart; }, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    CViewWndTestPeer::RecordModifyAttr(*canvas_, "MV");
    if (c.vertex == -2) {
      EXPECT_EQ(device_->GetObjectRect().CenterPoint().x, 215) << "the device stays";
    } else {
      const CFPoint expect = c.expect();
      const CFPoint got = link_->GetPointPos(c.vertex == 1 ? 1 : 0);
      EXPECT_NEAR(got.x, expect.x, 1e-9);
      EXPECT_NEAR(got.y, expect.y, 1e-9);
    }
    // Back to the start for the next case.
    TearDown();
    // Looks the members up again; the table's lambdas read them through this and so see the new
    // objects. It also leaves a live fixture for the framework's own TearDown.
    SetUp();
  }
}

TEST_F(LinksFollowTest, BusBarKeepsEndsOnTheBarAtTheFoot) {
  auto* bar = Own(new CDevBusLine(), RGB(0, 0, 0));
  bar->SetFeatureType(22);
  FPOINT bp[2] = {{100, 260}, {200, 260}};
  bar->SetLineData(bp, 2);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  auto* line = Own(new CDevPowerLine(), RGB(0, 0, 0));
  line->SetFeatureType(21);
  FPOINT lp[2] = {{150, 300}, {150, 260}};
  line->SetLineData(lp, 2);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, line));
  line->Link()->RemoveAll();
  Connect(line, 1, bar);
  Connect(bar, 0, line);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  struct Case {
    double dx, dy;
    CFPoint end;
  };
  // The moves add up. The bar goes from y 260 to 250, and the end drops to its foot at (150, 250).
  // Then the bar spans x 200 to 300, the foot of x 150 falls outside it, and the end stops at the
  // bar's near end, (200, 250).
  for (const Case& c : {Case{0, -10, {150, 250}}, Case{100, 0, {200, 250}}}) {
    Move(bar, c.dx, c.dy, {});
    EXPECT_NEAR(line->GetPointPos(1).x, c.end.x, 1e-9) << c.dx;
    EXPECT_NEAR(line->GetPointPos(1).y, c.end.y, 1e-9) << c.dx;
  }
}

}  // namespace
