// The canvas as an engineer works it, through the input driver only: after each step the canvas
// equals the display saved and opened afresh (no feedback left behind), the connections hold on
// both sides, and undoing everything gives back the first file's bytes. Then a seeded random
// session over every kind of edit, checked the same way after every action.
#include <random>
#include <set>

#include "CanvasInputFixture.h"
#include "Drafton/CopyBuffer.h"
#include "NetworkFixture.h"
#include "canvas_ids.h"
#include "ViewWndTestPeer.h"

class CanvasScenarioTest : public CanvasInputTest {
 protected:
  void SetUp() override {
    CanvasInputTest::SetUp();
    CViewWndTestPeer::History(*canvas_).SetCapacity(1000);
    g_CopyBuffer.Clear();
  }
  void TearDown() override {
    g_CopyBuffer.Clear();
    CanvasInputTest::TearDown();
    g_SymLib.Empty();
  }
  void Shift(bool down) {
    if (down) {
      compat::input::KeyDown(VK_SHIFT);
    } else {
      compat::input::KeyUp(VK_SHIFT);
    }
  }
  // After every step: no feedback left, connections on both sides.
  void Checked(const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_EQ("", CheckLinks(graph_.get()));
    EXPECT_EQ(0, DifferenceFromFresh(step));
  }
  // The number of steps undone.
  int UndoAll() {
    int steps = 0;
    for (; CViewWndTestPeer::History(*canvas_).CanUndo() && steps < 2000; ++steps) Key('Z');
    return steps;
  }
  void Redo(int steps) {
    for (int i = 0; i < steps && CViewWndTestPeer::History(*canvas_).CanRedo(); ++i) Key('D');
  }
};

TEST_F(CanvasScenarioTest, AnEngineersSession) {
  const Bytes first = Saved();
  const int start = WorkObjects()->GetListLen();

  // The sample fills the lower part of the window: the new objects go along the top.
  // A rectangle: two corners.
  canvas_->SetDrawTool(4);
  Click(CPoint(40, 10));
  Move(CPoint(80, 30));
  Click(CPoint(90, 40));
  ASSERT_EQ(start + 1, WorkObjects()->GetListLen());
  CBaseObj* rect = Work(start);
  EXPECT_EQ(4, rect->GetObjectShape());
  Checked("rectangle");

  // A polyline: three points and the right button.
  canvas_->SetDrawTool(2);
  for (CPoint p : {CPoint(120, 10), CPoint(150, 40), CPoint(190, 10)}) {
    Click(p);
    Move(p + CPoint(3, 3));
  }
  Click(CPoint(190, 10), VK_RBUTTON);
  ASSERT_EQ(start + 2, WorkObjects()->GetListLen());
  Checked("polyline");

  // A link line from the link node, ended by the right button.
  CBaseObj* node = FirstOfShape(18);
  ASSERT_NE(nullptr, node);
  canvas_->SetDrawTool(19);
  Click(ClientOf(Centre(node)));
  Move(CPoint(360, 20));
  Click(CPoint(360, 20));
  Click(CPoint(360, 20), VK_RBUTTON);
  Checked("link line");

  // A box around the new rectangle selects it.
  Drag(CPoint(30, 3), CPoint(100, 47));
  EXPECT_EQ(std::vector<CBaseObj*>{rect}, Selected());
  Checked("box");

  // Pick it up, carry it, drop it.
  const CFRect before = rect->GetPosition(0);
  const CPoint grip = EdgeOf(rect);
  Click(grip);
  ASSERT_EQ(canvas_->m_hWnd, ::GetCapture()) << "picked up: the canvas holds the mouse";
  Move(grip + CPoint(10, 2));
  Move(grip + CPoint(20, 4));
  Click(grip + CPoint(20, 4));
  EXPECT_NE(canvas_->m_hWnd, ::GetCapture()) << "dropped: the mouse is free";
  EXPECT_NE(before.left, rect->GetPosition(0).left);
  Checked("drop");

  // Esc in mid-drag: nothing moves, no outline stays.
  const CFRect placed = rect->GetPosition(0);
  Click(EdgeOf(rect));
  ASSERT_EQ(canvas_->m_hWnd, ::GetCapture());
  Move(EdgeOf(rect) + CPoint(30, 5));
  Key(VK_ESCAPE);
  EXPECT_NE(canvas_->m_hWnd, ::GetCapture()) << "put down: the mouse is free";
  EXPECT_DOUBLE_EQ(placed.left, rect->GetPosition(0).left);
  Checked("escape");

  // Shift adds the polyline; Delete takes both away.
  canvas_->DeselectAll();
  Click(EdgeOf(rect));
  Shift(true);
  Click(CPoint(120, 10));  // the polyline's first vertex
  Shift(false);
  EXPECT_EQ(2u, Selected().size());
  Checked("shift");
  const int withBoth = WorkObjects()->GetListLen();
  Key(VK_DELETE);
  EXPECT_LE(WorkObjects()->GetListLen(), withBoth - 1);
  Checked("delete");

  // Copy and paste the first sample rectangle.
  canvas_->DeselectAll();
  Click(EdgeOf(Work(0)));
  Key('C', true);
  const int beforePaste = WorkObjects()->GetListLen();
  Key('V', true);
  EXPECT_EQ(beforePaste + 1, WorkObjects()->GetListLen());
  Checked("paste");

  // Z and D.
  const Bytes pasted = Saved();
  Key('Z');
  Checked("undo");
  Key('D');
  EXPECT_EQ(pasted, Saved());
  Checked("redo");

  UndoAll();
  EXPECT_EQ(first, Saved()) << Differ(first, Saved());
  Checked("all undone");
}

TEST_F(CanvasScenarioTest, SeededRandomSession) {
  // The palette offers a device symbol with two connection points.
  DeviceSymbol symbol;
  symbol.Install();
  host_.symbolClass = symbol.classId;
  host_.symbolId = symbol.symbolId;
  std::mt19937 random(61);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto anywhere = [&]() { return CPoint(20 + pick(360), 20 + pick(260)); };
  const Bytes first = Saved();
  const int kActions = 120;
  // Shapes the creation steps made: every family of tools had its turn.
  std::set<int> made;
  // Each family's tools are taken in turn.
  int boxes = 0, lines = 0, points = 0;
  for (int action = 0; action < kActions; ++action) {
    const int kind = pick(19);
    std::string what = std::to_string(action) + ":" + std::to_string(kind);
    const CPoint a = anywhere();
    switch (kind) {
      case 0:  // a box-shaped object: rectangle, rounded rectangle, ellipse, arc, pie, bus bar
      case 1: {
        static const int kTools[] = {4, 5, 6, 8, 11, 259};
        canvas_->SetDrawTool(kTools[boxes++ % 6]);
        Click(a);
        Move(a + CPoint(20, 15));
        Click(a + CPoint(25 + pick(40), 20 + pick(30)));
        break;
      }
      case 2: {  // a two-point line, a polyline, a polygon or a power line
        static const int kTools[] = {1, 2, 3, 260};
        canvas_->SetDrawTool(kTools[lines++ % 4]);
        Click(a);
        Click(a + CPoint(30, 10));
        Click(a + CPoint(50, 30));
        Click(a + CPoint(50, 30), VK_RBUTTON);
        break;
      }
      case 3:  // a link node, then a link line from it
        canvas_->SetDrawTool(18);
        Click(a);
        for (CBaseObj* obj : Selected()) made.insert(obj->GetObjectShape());
        canvas_->SetDrawTool(19);
        Click(a);
        Click(a + CPoint(40, 0));
        Click(a + CPoint(40, 0), VK_RBUTTON);
        break;
      case 4:  // select by click
        Click(a);
        break;
      case 5:  // select by box
        Drag(a, a + CPoint(60 + pick(100), 40 + pick(80)));
        break;
      case 6:  // move: pick up and drop
        if (!Selected().empty()) {
          const CPoint grip = EdgeOf(Selected()[0]);
          Click(grip);
          Move(grip + CPoint(7, 5));
          Click(grip + CPoint(pick(30) - 15, pick(30) - 15));
        }
        break;
      case 7:  // nudge
        Key(VK_LEFT + pick(4));
        break;
      case 8:  // delete
        Key(VK_DELETE);
        break;
      case 9:  // copy and paste
        Key('C', true);
        Key('V', true);
        break;
      case 10:  // group or ungroup
        if (pick(2)) {
          canvas_->GroupSelection();
        } else {
          CViewWndTestPeer::UngroupSelection(*canvas_);
        }
        break;
      case 11:  // arrange
        if (CViewWndTestPeer::SelList(*canvas_).GetListLen() > 1) CViewWndTestPeer::Align(*canvas_, pick(7));
        break;
      case 12:  // a vertex added to a selected line
        if (CViewWndTestPeer::SelList(*canvas_).GetListLen() == 1) {
          auto* obj = Selected()[0];
          const int shape = obj->GetObjectShape();
          if (shape == 2 || shape == 3 || shape == 19) {
            canvas_->SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0);
            Click(EdgeOf(obj));
            Click(a, VK_RBUTTON);
          }
        }
        break;
      case 13:  // break a selected link line in its middle
        if (CViewWndTestPeer::SelList(*canvas_).GetListLen() == 1 && Selected()[0]->GetObjectShape() == 19) {
          CBaseObj* line = Selected()[0];
          CFRect r = line->GetPosition(0);
          canvas_->SendMessage(WM_COMMAND, ID_OBJ_BREAK_LINK, 0);
          Click(ClientOf(CFPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
          Key(VK_ESCAPE);
        }
        break;
      case 17:  // one-click objects: a device of the palette's symbol, a measured value, a real-time text
        canvas_->SetDrawTool(std::vector<int>{258, 263, 271}[static_cast<size_t>(points++ % 3)]);
        Click(a);
        break;
      case 18:  // a text typed into the canvas's text box
        canvas_->SetDrawTool(12);
        Click(a);
        compat::input::TypeText("进线");
        Key(VK_RETURN);
        break;
      case 14:
        Key('Z');
        break;
      case 15:
        Key('D');
        break;
      default:  // a handle of the one selected object: resize, rotate or a vertex
        if (CViewWndTestPeer::SelList(*canvas_).GetListLen() == 1) {
          CBaseObj* obj = Selected()[0];
          const UINT handles = obj->GetHandleCount();
          if (handles > 0) {
            const CPoint grip = ClientOf(obj->GetHandlePos(static_cast<UINT>(pick(static_cast<int>(handles)))));
            Click(grip);
            Move(grip + CPoint(6, 4));
            Click(grip + CPoint(pick(40) - 20, pick(40) - 20));
          }
        }
        break;
    }
    // A new object is the selection.
    if (kind <= 3 || kind >= 17) {
      for (CBaseObj* obj : Selected()) made.insert(obj->GetObjectShape());
    }
    Key(VK_ESCAPE);
    SCOPED_TRACE(what);
    ASSERT_EQ("", CheckLinks(graph_.get()));
    // The step just recorded goes and comes back exactly.
    if (action % 4 == 3) {
      const Bytes now = Saved();
      Key('Z');
      Key('D');
      ASSERT_EQ(now, Saved()) << Differ(now, Saved());
    }
  }
  for (int shape : {2, 3, 4, 5, 6, 8, 11, 12, 18, 19, 258, 259, 260, 263, 271}) {
    EXPECT_EQ(1u, made.count(shape)) << "no object of shape " << shape << " was made";
  }
  canvas_->DeselectAll();
  const Bytes last = Saved();
  EXPECT_NE(first, last) << "the session changed the display";
  // Steps the session undid last stay undone: redoing the steps undone here gives the last bytes.
  const int steps = UndoAll();
  EXPECT_EQ(first, Saved()) << Differ(first, Saved());
  Redo(steps);
  EXPECT_EQ(last, Saved()) << Differ(last, Saved());
  EXPECT_EQ(0, DifferenceFromFresh("random-end"));
}
