// Dragging on the canvas: the XOR outline leaves nothing behind and shows what the drop does, the
// constraints of each kind, panning at the window's edge, track records planned during the drag and
// written by the drop, and each drop one "Macro" step that undo and redo give back to the byte.
#include <cmath>

#include "DragFixture.h"
#include "drag/DragGeometry.h"
#include "graph/AtsEdge.h"
#include "graph/GeoFunctions.h"
#include "graph/RoundRect.h"
#include "ViewWndTestPeer.h"

namespace {

CFPoint Polar(CFPoint c, double degrees, double radius) {
  const double a = degrees * M_PI / 180.0;
  return CFPoint(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
}

// Pixels ------------------------------------------------------------------------------------------------

struct PixelCase {
  const char* name;
  std::vector<int> shapes;  // the selection, by shape, the grabbed one first
  int kind;
  int handle;
  int turn;  // the grabbed object's angle before the drag
  std::vector<CPoint> moves;  // offsets in pixels from the grabbed point; (-1000, y) pans at the left edge
  UINT flags;
};

const PixelCase kPixelCases[] = {
    {"MoveOfFourFamilies", {2, 3, 8, 4}, 1, -1, 0, {{15, 12}, {-1000, 150}, {30, 8}, {-1000, 150}, {22, -6}}, 0},
    {"RotationWithOthers", {4, 6, 12, 3, 11}, 3, 4, 0, {{30, 40}, {-50, 10}, {5, -60}}, 0},
    {"LineVertex", {2}, 2, 1, 0, {{10, 30}, {-20, 25}, {35, 5}}, 0},
    {"PolygonVertex", {3}, 2, 0, 0, {{-15, -10}, {20, 30}, {7, 44}}, 0},
    {"CornerRadius", {5}, 2, 5, 0, {{-10, 5}, {-25, 15}, {-8, 3}}, 0},
    {"ArcStart", {8}, 2, 5, 0, {{-20, 10}, {-35, -20}, {5, -30}}, 0},
    {"ArcEnd", {8}, 2, 6, 0, {{-20, 10}, {25, -20}, {15, 30}}, 0},
    {"TurnedCornerResize", {4}, 2, 2, 30, {{10, 10}, {30, -5}, {18, 22}}, MK_SHIFT},
};

class DragPixels : public DragTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(DragPixels, TheWindowEqualsTheRendererAfterTheDropOrEsc) {
  const PixelCase& c = kPixelCases[std::get<0>(GetParam())];
  const bool drop = std::get<1>(GetParam());
  graph_->SetZoomMoveFlag(1);
  std::vector<CBaseObj*> objs;
  for (int shape : c.shapes) objs.push_back(FirstOfShape(shape));
  if (c.turn) objs[0]->SetRotateAngle(static_cast<short>(c.turn));
  const CFPoint grab = c.kind == 1 ? Grip(objs[0]) : objs[0]->GetHandlePos(static_cast<UINT>(c.handle));
  CEasyList list;
  for (CBaseObj* obj : objs) list.AddLast(obj);
  CViewWndTestPeer::SelectObjectList(*canvas_, &list);
  list.DelAll(nullptr);
  const Bytes before = Saved();
  ClickAt(Client(grab));
  ASSERT_TRUE(HoldsMouse()) << "picked up";
  CPoint last;
  for (CPoint step : c.moves) {
    // Each offset counts from where the grabbed point is now (an edge pan shifts the view).
    const CPoint at = Client(grab);
    last = step.x == -1000 ? CPoint(4, step.y) : CPoint(at.x + step.x, at.y + step.y);
    Move(last, c.flags);
    canvas_->RedrawAll();  // a paint while the outline is up
    Shot();
  }
  if (drop) {
    ClickAt(last, c.flags);
  } else {
    Escape();
  }
  EXPECT_FALSE(HoldsMouse()) << "the pick-up is over";
  const compat::PixelSurface shown = Shot();
  const compat::PixelSurface clean = Clean();
  const int differ = DifferentPixels(shown, clean);
  EXPECT_EQ(differ, 0) << c.name;
  if (differ) {
    KeepPng(shown, "shown");
    KeepPng(clean, "clean");
  }
  if (!drop) {
    EXPECT_TRUE(Saved() == before) << "Esc changes nothing";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DragPixels,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPixelCases))),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(kPixelCases[std::get<0>(info.param)].name) +
                                  (std::get<1>(info.param) ? "Drop" : "Esc");
                         });

// The last outline is the dropped object's own ----------------------------------------------------------

struct OwnCase {
  const char* name;
  int shape;
  int handle;  // 4: a rotation
  int turn;
  double degrees;  // rotations: the direction of the pointer from the centre
  CPoint offset;   // handle drags: from the handle
  UINT flags;
};

const OwnCase kOwnCases[] = {
    {"Rotate30", 4, 4, 0, 30.5, {}, 0},
    {"Rotate100", 4, 4, 0, 100.5, {}, 0},
    {"Rotate200", 4, 4, 0, 200.5, {}, 0},
    {"ArcStart", 8, 5, 0, 0, {-30, 14}, 0},
    {"ArcEnd", 8, 6, 0, 0, {22, -17}, 0},
    {"TurnedResizeShift", 4, 2, 30, 0, {17, 9}, MK_SHIFT},
    {"GroupResizeShift", 257, 1, 0, 0, {25, -12}, MK_SHIFT},
};

class OwnOutline : public DragTest, public ::testing::WithParamInterface<OwnCase> {};

TEST_P(OwnOutline, DrawingTheDroppedObjectsOutlineErasesTheLastOne) {
  const OwnCase& c = GetParam();
  CBaseObj* g = FirstOfShape(c.shape);
  if (c.turn) g->SetRotateAngle(static_cast<short>(c.turn));
  // A rotation turns the others selected with it; polygons and pictures stay.
  std::vector<CBaseObj*> objs = {g};
  if (c.handle == 4) objs = {g, FirstOfShape(6), FirstOfShape(12), FirstOfShape(3)};
  // The pointer goes round the turned object's centre: all of that circle in the window.
  if (c.handle == 4) LookAt(Centre(g));
  CEasyList list;
  for (CBaseObj* obj : objs) list.AddLast(obj);
  CViewWndTestPeer::SelectObjectList(*canvas_, &list);
  list.DelAll(nullptr);
  ClickAt(Client(g->GetHandlePos(static_cast<UINT>(c.handle))));
  ASSERT_TRUE(HoldsMouse()) << "picked up by the handle";
  const compat::PixelSurface base = Clean();
  CPoint at = c.handle == 4 ? Client(Polar(Centre(g), c.degrees, 120)) : Client(g->GetHandlePos(static_cast<UINT>(c.handle)));
  if (c.handle != 4) at.Offset(c.offset.x, c.offset.y);
  Move(CPoint(at.x + 3, at.y + 3), c.flags);
  Move(at, c.flags);
  const compat::PixelSurface outlined = Shot();
  ASSERT_GT(DifferentPixels(base, outlined), 0) << "an outline is shown";
  const CFPoint centre = Centre(g);
  Drop(at, c.flags);
  if (c.handle == 4) {
    EXPECT_EQ(g->GetRotateAngle(), GetLineXAngle(World(at), centre) % 360) << "the angle toward the pointer";
    EXPECT_NEAR(g->GetRotateAngle(), static_cast<int>(c.degrees), 1) << "pointer at " << c.degrees;
  }
  const compat::PixelSurface clean = Clean();
  {
    CClientDC dc(canvas_.get());
    CPen pen(PS_DOT, 1, CViewWndTestPeer::RubberColor(*canvas_));
    CPen* old = dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.SetBkMode(OPAQUE);
    for (CBaseObj* obj : objs) {
      if (obj == g || obj->GetObjectShape() != SHAPE_POLYGON) drag_geometry::DrawObjectOutline(&dc, *canvas_->GetGraphGUI(), obj, c.handle == 4 ? -1 : c.handle);
    }
    dc.SelectObject(old);
  }
  const compat::PixelSurface own = Shot();
  const bool same = XorMask(base, outlined) == XorMask(clean, own);
  EXPECT_TRUE(same) << c.name;
  if (!same) {
    KeepPng(outlined, "last");
    KeepPng(own, "own");
  }
}

INSTANTIATE_TEST_SUITE_P(Drops, OwnOutline, ::testing::ValuesIn(kOwnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Constraints ------------------------------------------------------------------------------------------

// Each constraint is seen in what the drop does with the pointer: the drop applies the same
// constrained point the outline showed. Every drop is undone before the next row.

TEST_F(DragTest, MovesKeepToAnAxisWithShiftOrOrthogonalDrawingRotationsOnlyWithShift) {
  CBaseObj* rect = FirstOfShape(4);
  const CFPoint m = Centre(rect);  // (60, 45): a move is picked up here, a turn at handle 4
  struct Row {
    int kind;
    UINT flags;
    bool ortho;
    CFSize p;     // the pointer, from the centre
    CFSize want;  // a move: how far the rectangle goes; a turn: the pointer it turns toward
  };
  const Row rows[] = {
      {1, MK_SHIFT, false, {30, 30}, {0, 30}},  // equal distances: vertical
      {1, MK_SHIFT, false, {30, 20}, {30, 0}},
      {1, MK_SHIFT, false, {-30, 60}, {0, 60}},
      {1, 0, true, {-10, 50}, {0, 50}},
      {1, 0, true, {60, -5}, {60, 0}},
      {1, 0, false, {33, 21}, {33, 21}},
      {3, 0, true, {73, 76}, {73, 76}},  // orthogonal drawing does not hold rotations
      {3, MK_SHIFT, false, {50, 20}, {50, 0}},
      {3, MK_SHIFT, false, {20, -20}, {0, -20}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.kind << " " << row.p.cx << "," << row.p.cy);
    if (canvas_->IsOrthoDraw() != row.ortho) canvas_->ToggleOrthoDraw();
    StartDrag({rect}, row.kind == 3 ? rect->GetHandlePos(4) : m);
    Drop(Client(CFPoint(m.x + row.p.cx, m.y + row.p.cy)), row.flags);
    if (row.kind == 1) {
      EXPECT_DOUBLE_EQ(Centre(rect).x - m.x, row.want.cx);
      EXPECT_DOUBLE_EQ(Centre(rect).y - m.y, row.want.cy);
    } else {
      EXPECT_EQ(rect->GetRotateAngle(), GetLineXAngle(CFPoint(m.x + row.want.cx, m.y + row.want.cy), m) % 360);
    }
    ASSERT_EQ(canvas_->UndoStep(), 1);
  }
}

TEST_F(DragTest, VertexConstraintsWithShift) {
  auto* poly = dynamic_cast<CBaseLine*>(FirstOfShape(2));     // (100,90) (140,140) (180,90)
  auto* polygon = dynamic_cast<CBaseLine*>(FirstOfShape(3));  // (200,90) (260,90) (270,140) (210,140)
  const CFPoint end(140, 140);                                // the neighbour of the last vertex
  struct Row {
    CBaseLine* obj;
    int handle;
    CFPoint p;
    CFPoint want;
    const char* what;
  };
  // The pointer where a pixel lies.
  const auto pixel = [&](CFPoint p) { return World(Client(p)); };
  const CFPoint at20 = pixel(Polar(end, 20, 50)), at40 = pixel(Polar(end, 40, 50)), at70 = pixel(Polar(end, 70, 50));
  const double d40 = std::fabs(at40.x - end.x);
  const Row rows[] = {
      {poly, 2, at20, {at20.x, end.y}, "20 degrees: level"},
      {poly, 2, at40, {at40.x, end.y + d40}, "40 degrees: 45-degree diagonal"},
      {poly, 2, at70, {end.x, at70.y}, "70 degrees: upright"},
      {polygon, 1, {240, 100}, {270, 90}, "pointer on one side of AB"},
      {polygon, 1, {225, 130}, {200, 140}, "pointer on the other side"},
      {poly, 1, {150, 70}, {180, 70}, "level neighbours: the next vertex's x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StartDrag({row.obj}, row.obj->GetHandlePos(static_cast<UINT>(row.handle)));
    Drop(Client(row.p), MK_SHIFT);
    const CFPoint got = row.obj->GetPointPos(row.handle);
    EXPECT_NEAR(got.x, row.want.x, 1e-9);
    EXPECT_NEAR(got.y, row.want.y, 1e-9);
    ASSERT_EQ(canvas_->UndoStep(), 1);
  }
}

TEST_F(DragTest, CornerRadiusClampsAndCirclesWithShift) {
  auto* round = dynamic_cast<CRoundRect*>(FirstOfShape(5));  // (120,20,200,70)
  ASSERT_NE(round, nullptr);
  struct Row {
    CFPoint p;
    UINT flags;
    CFPoint corner;  // the stored corner size: twice the radii
  };
  const Row rows[] = {
      {{100, 90}, 0, {80, 50}},       // beyond the middle: half the width and height
      {{210, 10}, 0, {0, 0}},         // outward past the corner
      {{185, 30}, 0, {30, 20}},
      {{180, 30}, MK_SHIFT, {20, 20}},  // the smaller radius both ways
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.p.x << "," << row.p.y);
    StartDrag({round}, round->GetHandlePos(5));
    Drop(Client(row.p), row.flags);
    const CFPoint corner = round->GetRoundCorner();
    EXPECT_NEAR(corner.x, row.corner.x, 1e-9);
    EXPECT_NEAR(corner.y, row.corner.y, 1e-9);
    ASSERT_EQ(canvas_->UndoStep(), 1);
  }
}

TEST_F(DragTest, ShiftResizeKeepsProportionsOfGroupsAndDevicesSquaresTheRest) {
  struct Row {
    int shape;
    CFRect rect;
    CFPoint p;
    CFPoint want;  // where the dragged corner (handle 2) lands
  };
  const Row rows[] = {
      {258, {200, 170, 260, 200}, {300, 190}, {300, 190 + 0 * 1.0 + 30}},  // 2:1 kept
      {257, {20, 160, 160, 200}, {200, 190}, {200, 160 + 180.0 * 40 / 140}},
      {4, {20, 20, 100, 70}, {120, 30}, {30, 30}},                     // square by the smaller side
      {4, {20, 20, 100, 70}, {40, 100}, {40, 40}},
      {258, {200, 170, 200, 200}, {230, 220}, {230, 200}},             // no width: squared
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shape);
    CBaseObj* obj = FirstOfShape(row.shape);
    if (row.shape == 257) {
      ASSERT_NEAR(obj->GetObjectRect().left, 20, 1e-9);
    } else {
      obj->SetObjectRect(row.rect);
    }
    StartDrag({obj}, obj->GetHandlePos(2));
    Drop(Client(row.p), MK_SHIFT);
    const CFPoint got = obj->GetHandlePos(2);
    EXPECT_NEAR(got.x, row.want.x, 1e-9);
    EXPECT_NEAR(got.y, row.want.y, 1e-9);
    ASSERT_EQ(canvas_->UndoStep(), 1);
  }
}

// Panning at the edge ------------------------------------------------------------------------------------

TEST_F(DragTest, EdgePanTenPixelsPerMoveLeftStripFirst) {
  CBaseObj* rect = FirstOfShape(4);
  const CFPoint mark(200, 150);
  struct Row {
    int flag;
    CPoint at;
    CPoint shift;
  };
  const Row rows[] = {
      {1, {2, 2}, {10, 0}},                       // in the left and top strips: the left wins
      {1, {2, 2}, {0, 0}},                        // held still
      {1, {3, 2}, {10, 0}},
      {1, {kWidth - 5, 150}, {-10, 0}},
      {1, {200, 5}, {0, 10}},
      {1, {200, kHeight - 5}, {0, -10}},
      {1, {200, 150}, {0, 0}},
      {0, {2, 150}, {0, 0}},                      // the display forbids panning
  };
  StartDrag({rect}, Centre(rect));
  for (const Row& row : rows) {
    graph_->SetZoomMoveFlag(row.flag);
    const CPoint before = Client(mark);
    Move(row.at);
    const CPoint after = Client(mark);
    EXPECT_EQ(after.x - before.x, row.shift.x) << row.at.x << "," << row.at.y;
    EXPECT_EQ(after.y - before.y, row.shift.y) << row.at.x << "," << row.at.y;
  }
  Escape();
  const compat::PixelSurface shown = Shot();
  EXPECT_EQ(DifferentPixels(shown, Clean()), 0) << "no ghost outline after the pans";
}

// Snapping -------------------------------------------------------------------------------------------

// The records a drop would write are worked out while the pointer moves; only the drop writes them.
TEST_F(DragTest, TrackRecordsArePlannedDuringTheDragAndWrittenByTheDrop) {
  auto* node = Own(new CAtsNode(CFRect(300, 250, 320, 270)), RGB(0, 0, 0));
  ASSERT_TRUE(graph_->AddAObject(node));
  auto* edge = Own(new CAtsEdge(), RGB(0, 0, 0));
  FPOINT pts[2] = {{200, 260}, {260, 260}};
  edge->SetLineData(pts, 2);
  ASSERT_TRUE(graph_->AddAObject(edge));
  LookAt(CFPoint(250, 200));
  const CFPoint grip(230, 260);
  const CPoint into = Client(CFPoint(275, 260));  // the last end (305,260) lies in the node
  const CPoint within = Client(CFPoint(280, 262));
  const CPoint away = Client(CFPoint(230, 300));
  StartDrag({edge}, grip);
  const Bytes before = Saved();
  Move(into);
  Move(within);
  EXPECT_EQ(edge->Link()->GetSize(), 0) << "nothing written during the drag";
  Escape();
  EXPECT_TRUE(Saved() == before) << "Esc leaves the records";

  StartDrag({edge}, grip);
  Move(into);
  Move(away);
  Drop(away);
  EXPECT_EQ(edge->Link()->GetSize(), 0) << "the node left before the drop: no record";
  ASSERT_EQ(canvas_->UndoStep(), 1);

  StartDrag({edge}, grip);
  Move(into);
  Move(within);
  Move(into);
  Drop(into);
  ASSERT_EQ(edge->Link()->GetSize(), 1) << "written once";
  EXPECT_EQ(edge->Link()->GetAt(0).nPointIndex, 0xFFFF);
  EXPECT_EQ(edge->Link()->GetAt(0).nObjectID, node->GetObjectID());
  {
    SCOPED_TRACE("edge moved");
    ExpectExactUndo(before, "Macro");
  }

  // A node moved over the edge's end: the edge, not selected, changes within the drop's step.
  CViewWndTestPeer::History(*canvas_).Undo();
  StartDrag({node}, Centre(node));
  const Bytes unlinked = Saved();
  const CPoint onEnd = Client(CFPoint(260 + 3, 260 - 2));
  Move(onEnd);
  EXPECT_EQ(edge->Link()->GetSize(), 0);
  Drop(onEnd);
  EXPECT_EQ(edge->Link()->GetSize(), 1);
  SCOPED_TRACE("node moved");
  ExpectExactUndo(unlinked, "Macro");
}

TEST_F(DragTest, NoSnapOnALinkLinesInnerVertexNorWithTwoSelected) {
  CBaseObj* link = FirstOfShape(19);
  auto* line = dynamic_cast<CBaseLine*>(link);
  CFPoint mid(265, 184);
  line->AddPoint(mid, 1);
  CFPoint onDevice(230, 185);
  EXPECT_EQ(CViewWndTestPeer::SnapLineVertex(*canvas_, link, &onDevice, 1), nullptr) << "inner vertex";
  EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_));
  // Two objects: the feedback runs no snapping step, the mark stays as it was.
  CViewWndTestPeer::ShowSnapMark(*canvas_, TRUE, &mid);
  StartDrag({FirstOfShape(258), FirstOfShape(4)}, Centre(FirstOfShape(258)));
  CViewWndTestPeer::ShowSnapMark(*canvas_, TRUE, &mid);
  Move(Client(CFPoint(215, 190)));
  EXPECT_TRUE(CViewWndTestPeer::SnapMarkShown(*canvas_));
  Escape();
  EXPECT_FALSE(CViewWndTestPeer::SnapMarkShown(*canvas_)) << "Esc takes the mark away";
}

// Drops ------------------------------------------------------------------------------------------------

struct DropCase {
  const char* name;
  int shape;
  int kind;
  int handle;
  CFSize by;  // pointer offset from the grabbed point
  UINT flags;
};

const DropCase kDropCases[] = {
    {"MoveOnThePickUpPoint", 4, 1, -1, {0, 0}, 0},
    {"MoveDevice", 258, 1, -1, {20, 30}, 0},
    {"MoveLinkNode", 18, 1, -1, {-15, 25}, 0},
    {"MovePowerLine", 260, 1, -1, {12, -7}, 0},
    {"MoveGroupWithShift", 257, 1, -1, {30, 20}, MK_SHIFT},
    {"RotateDevice", 258, 3, 4, {40, 60}, 0},
    {"ResizeDevice", 258, 2, 2, {20, 10}, 0},
    {"ResizePastTheCorner", 4, 2, 2, {-95, -65}, 0},
    {"PowerLineVertex", 260, 2, 1, {-10, 10}, 0},
    {"RoundCorner", 5, 2, 5, {-12, 8}, MK_SHIFT},
    {"PieEnd", 11, 2, 6, {-10, 20}, 0},
};

class Drops : public DragTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, OneMacroStepGivingBackTheBytes) {
  const DropCase& c = GetParam();
  ModifiedHost host;
  SetCanvasHost(&host);
  CBaseObj* g = FirstOfShape(c.shape);
  const CFPoint grab = c.kind == 1 ? Grip(g) : g->GetHandlePos(static_cast<UINT>(c.handle));
  StartDrag({g}, grab);
  const Bytes before = Saved();
  const CPoint at = Client(CFPoint(grab.x + c.by.cx, grab.y + c.by.cy));
  Move(at, c.flags);
  Drop(at, c.flags);
  SetCanvasHost(nullptr);
  EXPECT_GE(host.marks, 1) << "marked modified";
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1);
  if (c.kind == 2 && c.shape == 4) {
    CFRect n = g->GetObjectRect();
    EXPECT_LE(n.left, n.right);
    EXPECT_LE(n.top, n.bottom) << "still normalised after crossing the corner";
  }
  auto* cmd = CViewWndTestPeer::History(*canvas_).GetCurrent();
  ASSERT_TRUE(cmd && cmd->IsList());
  EXPECT_EQ(std::string(static_cast<CURCommandList*>(cmd)->GetAt(0)->GetName()), "MV");
  if (std::string(c.name) == "MoveOnThePickUpPoint") {
    EXPECT_TRUE(Saved() == before);
    return;
  }
  ExpectExactUndo(before, "Macro");
}

INSTANTIATE_TEST_SUITE_P(Kinds, Drops, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragTest, LinesFollowAMovedDeviceAndNode) {
  CBaseObj* device = FirstOfShape(258);
  CBaseObj* node = FirstOfShape(18);
  auto* link = dynamic_cast<CBaseLine*>(FirstOfShape(19));
  StartDrag({node}, Centre(node));
  const CPoint at = Client(CFPoint(Centre(node).x + 10, Centre(node).y + 20));
  Drop(at);
  const CFPoint end = link->GetPointPos(1);
  EXPECT_NEAR(end.x, Centre(node).x, 1e-9);
  EXPECT_NEAR(end.y, Centre(node).y, 1e-9);
  const CFPoint start = link->GetPointPos(0);
  StartDrag({device}, Centre(device));
  const CPoint to = Client(CFPoint(Centre(device).x - 20, Centre(device).y + 5));
  Drop(to);
  EXPECT_FALSE(link->GetPointPos(0).x == start.x && link->GetPointPos(0).y == start.y) << "the end followed";
  EXPECT_EQ(CheckLinks(graph_.get()), "");
}

TEST_F(DragTest, ALinkLineEndPulledOffItsDeviceIsDisconnectedOnBothSides) {
  CBaseObj* device = FirstOfShape(258);
  CBaseObj* link = FirstOfShape(19);
  StartDrag({link}, link->GetHandlePos(0));
  const Bytes before = Saved();
  const CPoint away = Client(CFPoint(150, 260));
  Move(away);
  Drop(away);
  for (const Record& r : Records(link)) EXPECT_NE(std::get<0>(r), 0) << "no record at the pulled end";
  for (const Record& r : Records(device)) EXPECT_NE(std::get<2>(r), link->GetObjectID()) << "the device forgot it";
  ExpectExactUndo(before, "Macro");
}

}  // namespace
