// Selecting by click, box and polygon, the begin-drag test, deleting and nudging the selection:
// the rules as tables, and every edit taken back to the same saved bytes with the connections
// intact on both ends.
#include <cmath>
#include <functional>
#include <string>

#include "CanvasFixture.h"
#include "Drafton/CopyBuffer.h"
#include "canvas_ids.h"
#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"
#include "graph/GraphGUI.h"
#include "graph/RunPath.h"
#include "graph/SymbolLib.h"
#include "ViewWndTestPeer.h"

namespace {

// Drives a canvas over a sample display and checks how selecting, dragging, deleting, nudging,
// pasting, arranging, grouping and storing symbols change the objects, the saved bytes and the
// undo history. Objects are looked up by shape, and the canvas's inner lists are reached through
// CViewWndTestPeer. Additions and removals gather in pending lists until PushAddRmCommand turns
// them into one history step; ExpectUndoneTo then walks that step back and forth. The later
// fixtures build on SelectionEditTest and reset the globals they set before the base is torn down.
// Pictures are compared over their top left 400 by 300 pixels.
int PixelsDiffering(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  int n = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) n += a.GetPixel(x, y) != b.GetPixel(x, y);
  }
  return n;
}

class SelectionEditTest : public CanvasTest {
 protected:
  CPoint ClientOf(CFPoint map) {
    CPoint out;
    canvas_->GetGraphGUI()->MapToClient(&map, &out);
    return out;
  }
  // The mean of opposite sides is the same whichever of them is larger, so the rectangle needs no
  // normalizing here.
  static CFPoint Centre(CBaseObj* obj) {
    CFRect r = obj->GetPosition(0);
    return CFPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A point on the left edge: a click finds an object by its outline.
  static CFPoint Edge(CBaseObj* obj) {
    CFRect r = obj->GetPosition(0);
    return CFPoint(r.left, (r.top + r.bottom) / 2);
  }
  // Returns a copy in selection order. Comparing it with an expected vector therefore checks the
  // order too, which matters because arranging takes the last selected object as its reference.
  std::vector<CBaseObj*> Selected() {
    std::vector<CBaseObj*> out;
    for (int i = 0; i < CViewWndTestPeer::SelList(*canvas_).GetListLen(); ++i) {
      out.push_back(static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(i)));
    }
    return out;
  }
  // Replaces the selection without mouse input, so it starts no drag and leaves the current tool
  // as it is. The objects are added in the order given.
  void Select(const std::vector<CBaseObj*>& objects) {
    CViewWndTestPeer::ClearSelection(*canvas_);
    for (CBaseObj* obj : objects) CViewWndTestPeer::AddToSelection(*canvas_, obj);
  }
  // A press and release of the left button at a world point, through the canvas's input.
  void Click(CFPoint at, UINT flags = 0) {
    const CPoint c = ClientOf(at);
    // The press carries MK_LBUTTON and the release does not, as Windows reports the button state
    // after the event. Both use the same pixel, so no movement comes between them.
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, MAKELPARAM(c.x, c.y));
    canvas_->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(c.x, c.y));
  }
  // A pick-up holds the mouse until its drop or put-down.
  bool HoldsMouse() { return ::GetCapture() == canvas_->m_hWnd; }
  // Runs the two halves of an area selection without dragging: the search collects the hits, then
  // the flags decide whether they replace the selection or are combined with it.
  void Box(UINT flags, CFRect box) {
    CViewWndTestPeer::SearchInBox(*canvas_, box);
    CViewWndTestPeer::ApplyAreaHits(*canvas_, flags);
  }
  // Every connection entry names an object of the display that names the holder back.
  std::string Inconsistency() {
    // Returns an empty string when the connections agree, otherwise a text naming the first object
    // found at fault, so that a failed EXPECT_EQ prints the reason.
    CEasyList* layers = graph_->GetAllFeatureLayers();
    for (int l = 0; layers && l < layers->GetListLen(); ++l) {
      const CEasyList* objects = static_cast<CFeatureLayer*>(layers->GetNth(l))->GetObjects();
      for (int i = 0; i < objects->GetListLen(); ++i) {
        auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
        auto* links = obj->Link();
        for (INT_PTR k = 0; links && k < links->GetSize(); ++k) {
          const STRUCT_LINKINFO& e = (*links)[k];
          CBaseObj* other = nullptr;
          // The entry gives an id and a feature type. Ids are looked up layer by layer, and a hit
          // of another type is passed over, since different layers may use the same id for
          // different objects.
          for (int m = 0; !other && m < layers->GetListLen(); ++m) {
            CBaseObj* found = static_cast<CFeatureLayer*>(layers->GetNth(m))->FindObject(e.nObjectID);
            if (found && found->GetFeatureType() == static_cast<short>(e.nFeatureType)) other = found;
          }
          if (!other) return "object " + std::to_string(obj->GetObjectID()) + " names a missing object";
          bool back = false;
          // One entry with the holder's id is enough; the type and the connection point of the
          // returning entry are not compared.
          for (INT_PTR j = 0; other->Link() && j < other->Link()->GetSize(); ++j) {
            back |= (*other->Link())[j].nObjectID == obj->GetObjectID();
          }
          if (!back) return "object " + std::to_string(other->GetObjectID()) + " does not name its partner back";
        }
      }
    }
    return "";
  }
  // Expects the edit to be done and to be the latest step, and leaves it done again. The second
  // round catches an undo or redo that works once but damages the state it works from. A failed
  // ASSERT leaves this helper only; the calling test goes on.
  void ExpectUndoneTo(const Bytes& before, const Bytes& after) {
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
      const Bytes undone = Saved();
      ASSERT_TRUE(undone == before) << Differ(undone, before);
      EXPECT_EQ(Inconsistency(), "");
      ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
      const Bytes redone = Saved();
      ASSERT_TRUE(redone == after) << Differ(redone, after);
      EXPECT_EQ(Inconsistency(), "");
    }
  }
};

TEST_F(SelectionEditTest, SelectionRules) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* round = FirstOfShape(SHAPE_ROUNDRECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  const CFRect aroundRect(10, 10, 110, 80);
  // The rectangle spans x 20 to 100 and the rounded one 120 to 200, so a box ending at 110 holds
  // the first alone and one ending at 210 holds both.
  const CFRect aroundTwo(10, 10, 210, 80);
  const CFRect nothing(500, 500, 520, 520);
  // The right side at 115 runs between the rectangle and its neighbour. The row that passes a
  // count of 2 uses just the first two corners, which enclose no area.
  CFPoint tri[4] = {{0, 0}, {115, 0}, {115, 90}, {0, 90}};
  struct Case {
    const char* what;
    std::vector<CBaseObj*> before;
    std::function<void()> act;
    std::vector<CBaseObj*> after;
  };
  // The actions capture the local objects by reference and run later, in the loop below, after the
  // row's own selection has been set.
  const std::vector<Case> cases = {
      {"click selects one", {}, [&] { CViewWndTestPeer::OnSelectClick(*canvas_, 0, ClientOf(Edge(rect)).x, ClientOf(Edge(rect)).y); }, {rect}},
      {"click replaces", {ellipse},
       [&] { CViewWndTestPeer::OnSelectClick(*canvas_, 0, ClientOf(Edge(rect)).x, ClientOf(Edge(rect)).y); }, {rect}},
      {"shift click adds", {ellipse},
       [&] { CViewWndTestPeer::OnSelectClick(*canvas_, MK_SHIFT, ClientOf(Edge(rect)).x, ClientOf(Edge(rect)).y); }, {ellipse, rect}},
      {"shift click on a selected one removes it", {ellipse, rect},
       [&] { CViewWndTestPeer::OnSelectClick(*canvas_, MK_SHIFT, ClientOf(Edge(rect)).x, ClientOf(Edge(rect)).y); }, {ellipse}},
      {"box selects all found", {ellipse}, [&] { Box(0, aroundTwo); }, {rect, round}},
      {"shift box of one selected removes it", {rect, ellipse}, [&] { Box(MK_SHIFT, aroundRect); }, {ellipse}},
      {"shift box of several adds, removes none", {rect}, [&] { Box(MK_SHIFT, aroundTwo); }, {rect, round}},
      {"empty box clears", {rect, ellipse}, [&] { Box(0, nothing); }, {}},
      {"empty shift box keeps", {rect}, [&] { Box(MK_SHIFT, nothing); }, {rect}},
      {"polygon selects", {}, [&] { CViewWndTestPeer::SelectByPolygonPoints(*canvas_, 0, tri, 4); }, {rect}},
      {"polygon of two vertices selects nothing", {ellipse}, [&] { CViewWndTestPeer::SelectByPolygonPoints(*canvas_, 0, tri, 2); },
       {ellipse}},
      {"press on empty canvas starts a box, selection kept", {ellipse},
       [&] {
         CPoint p = ClientOf(CFPoint(390, 290));
         // A result of 1 means that the click was taken even though it hit no object: it began a
         // selection box.
         EXPECT_EQ(CViewWndTestPeer::OnSelectClick(*canvas_, 0, p.x, p.y), 1);
         // Taken after the direct call, so a difference can come only from the press and the move
         // that follow.
         const compat::PixelSurface before = Shot();
         canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
         canvas_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x - 40, p.y + 30));
         EXPECT_GT(PixelsDiffering(before, Shot()), 0) << "the box shows";
       },
       {ellipse}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends whatever the previous row left under way, such as a shift click or a started box,
    // before the row's selection is set.
    canvas_->SelectTool();
    Select(c.before);
    c.act();
    // Order counts: a shift click puts the new object behind those already selected, hence ellipse
    // before rect in that row.
    EXPECT_EQ(Selected(), c.after);
    for (CBaseObj* obj : c.after) EXPECT_EQ(obj->GetObjectStatus(), OBJECT_STATUS_SELECTED);
    ::ReleaseCapture();
    ::ClipCursor(nullptr);
  }
}

TEST_F(SelectionEditTest, BarredKindsAndLockedObjects) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  // The bar applies to both ways of searching, so box and click are tried in turn. It is lifted
  // afterwards, because the second half of the test has to press on the same rectangle.
  CViewWndTestPeer::NoSelectShapes(*canvas_).Add(SHAPE_RECT);
  Box(0, CFRect(10, 10, 110, 80));
  EXPECT_TRUE(Selected().empty()) << "a barred kind is never found";
  CPoint p = ClientOf(Edge(rect));
  EXPECT_EQ(CViewWndTestPeer::OnSelectClick(*canvas_, 0, p.x, p.y), 1) << "the click finds nothing and starts a box";
  CViewWndTestPeer::NoSelectShapes(*canvas_).RemoveAll();

  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  Select({rect, ellipse});
  ellipse->SetLock(1);
  // Without the lock this press would start a move, as the body of a selected rectangle does in
  // BeginDragKinds. The locked ellipse holds back the whole selection, not just itself.
  Click(Centre(rect));
  EXPECT_FALSE(HoldsMouse()) << "no drag while a selected object is locked";
  EXPECT_EQ(Selected(), (std::vector<CBaseObj*>{rect, ellipse})) << "the hit is reported: no new selection";
}

TEST_F(SelectionEditTest, BeginDragKinds) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  CBaseObj* poly = FirstOfShape(SHAPE_POLYLINE);
  struct Case {
    const char* what;
    std::vector<CBaseObj*> selection;
    CFPoint at;
    // The result is 0 when the press finds nothing and the selection is cleared, else 1. The kind
    // is what gets picked up: 0 nothing, 1 a move, 2 a resize, 3 a turn, the same numbers that the
    // helper below returns.
    int result, kind;
  };
  const std::vector<Case> cases = {
      {"inside a rectangle moves", {rect}, Centre(rect), 1, 1},
      {"a rectangle's corner resizes", {rect}, rect->GetHandlePos(0), 1, 2},
      {"a rectangle's handle 4 turns", {rect}, rect->GetHandlePos(4), 1, 3},
      {"a text's handle turns", {text}, text->GetHandlePos(0), 1, 3},
      {"a polyline off its stroke is passed over", {poly}, CFPoint(140, 100), 0, 0},
      {"a polyline's vertex resizes", {poly}, poly->GetHandlePos(1), 1, 2},
      {"a rectangle's corner with a polyline selected", {rect, poly}, rect->GetHandlePos(0), 1, 0},
      {"inside a rectangle with a polyline selected moves", {rect, poly}, Centre(rect), 1, 1},
  };
  // What the press picked up shows in what a drop a little further on does to the object pressed.
  const auto dropped = [](CBaseObj* obj, CFRect was, int angle) {
    // The order of the comparisons matters. Dragging corner 0 changes the size and also the left
    // or top side, so position is looked at last; tested first, it would report such a resize as a
    // move.
    CFRect now = obj->GetObjectRect();
    now.NormalizeRect();
    was.NormalizeRect();
    if (obj->GetRotateAngle() != angle) return 3;
    if (now.Width() != was.Width() || now.Height() != was.Height()) return 2;
    return now.left != was.left || now.top != was.top ? 1 : 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selection);
    // The object under the press stands first in each row's selection; a second one is there only
    // to influence the choice.
    CBaseObj* pressed = c.selection[0];
    const CFRect was = pressed->GetObjectRect();
    const int angle = pressed->GetRotateAngle();
    // A press and release together merely pick the object up. It then follows the pointer until
    // the next click, which drops it.
    Click(c.at);
    EXPECT_EQ(HoldsMouse(), c.kind != 0) << "a pick-up holds the mouse";
    // A press that hits nothing to pick up is reported and changes nothing; one passed over is
    // the click search's, which finds nothing there.
    EXPECT_EQ(Selected().empty(), c.result == 0);
    // Nothing was picked up, so a second click would be a new selection and there would be no step
    // to undo.
    if (c.kind == 0) continue;
    Click(CFPoint(c.at.x + 12, c.at.y + 9));
    EXPECT_EQ(dropped(pressed, was, angle), c.kind);
    // The points in the table were computed before the loop. Without this undo, the next row would
    // press where the object no longer is.
    ASSERT_EQ(canvas_->UndoStep(), 1) << "the drop is one step";
  }
}

TEST_F(SelectionEditTest, MoveSetFollowsConnections) {
  CBaseObj* link = FirstOfShape(SHAPE_LINKLINE);
  CBaseObj* power = FirstOfShape(SHAPE_POWERLINE);
  CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  // The link line's partners, the device and the link node, are not selected. Moving the line
  // alone would tear it from them, so it is taken out of the moving set and its selected status is
  // reset.
  Select({rect, link});
  CEasyList out;
  CViewWndTestPeer::PrepareMoveSelection(*canvas_, &CViewWndTestPeer::SelList(*canvas_), &out);
  ASSERT_EQ(out.GetListLen(), 1) << "a link line with an outside partner stays behind";
  EXPECT_EQ(out.GetNth(0), rect);
  EXPECT_EQ(link->GetObjectStatus(), OBJECT_STATUS_NORMAL);

  // A bus bar on the power line's last vertex.
  auto* bar = Own(new CDevBusLine(), RGB(0, 0, 0));
  bar->SetFeatureType(2);
  FPOINT barPoints[2] = {{330, 230}, {330, 260}};
  bar->SetLineData(barPoints, 2);
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, bar));
  // A connection is held as one entry on each side. Both are written here, since the move set is
  // built by following them and Inconsistency counts a one-sided entry as a fault.
  Connect(power, 2, bar);
  Connect(bar, 0, power);
  Select({power});
  // Without an output list the result is read from the canvas's own selection: the power line
  // stays first, and what it pulls in follows.
  CViewWndTestPeer::PrepareMoveSelection(*canvas_, &CViewWndTestPeer::SelList(*canvas_), nullptr);
  EXPECT_EQ(Selected(), (std::vector<CBaseObj*>{power, device, bar})) << "a power line pulls its device and bar in";
}

TEST_F(SelectionEditTest, DeleteRefusals) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  const Bytes before = Saved();
  CBaseObj* poly = FirstOfShape(SHAPE_POLYLINE);
  struct Case {
    const char* what;
    std::vector<CBaseObj*> selection;
    // Runs after the row's selection is made, because the drag and the vertex command act on what
    // is selected at that time.
    std::function<void()> set;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"a locked object blocks silently", {rect, ellipse}, [&] { ellipse->SetLock(1); }, {}},
      {"during a drag", {rect, ellipse}, [&] { Click(Centre(rect)); }, {"在操作图形时不能删除对象!"}},
      // The vertex tools work on one selected line.
      {"while adding vertices", {poly}, [&] { canvas_->SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0); },
       {"编辑顶点时不能删除对象!"}},
      // The polygon selection toggled off leaves the selection tool with no mode.
      {"in vertex mode", {rect, ellipse},
       [&] {
         // Toggling twice does not lead back to the start: the first call enters polygon selection
         // and the second leaves it without a mode, which deletion treats like vertex editing.
         canvas_->TogglePolySelect();
         canvas_->TogglePolySelect();
       },
       {"编辑顶点时不能删除对象!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selection);
    c.set();
    canvas_->DeleteSelection();
    // The lock and the tool are put back inside the loop, before the checks. A lock left on the
    // ellipse would make the following rows fail silently instead of showing their messages.
    ellipse->SetLock(0);
    canvas_->SelectTool();
    EXPECT_EQ(ShownTexts(), c.shown);
    EXPECT_EQ(Selected(), c.selection);
    // A refusal must not leave an empty step behind, which the user would have to undo without
    // seeing an effect.
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  }
  EXPECT_TRUE(Saved() == before);
}

TEST_F(SelectionEditTest, DeleteWithConnectionsUndoneToTheSameBytes) {
  CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
  CBaseObj* link = FirstOfShape(SHAPE_LINKLINE);
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  const Bytes before = Saved();
  const compat::PixelSurface shownBefore = Shot();
  // First the link line alone. Both its partners stay, so it is kept; it still leaves the
  // selection, and nothing is recorded.
  Select({link});
  canvas_->DeleteSelection();
  EXPECT_TRUE(Selected().empty()) << "a link line held at both ends by objects that stay is kept";
  EXPECT_EQ(FirstOfShape(SHAPE_LINKLINE), link);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);

  // With the device going too, the link line may be deleted. Its other partner, the link node,
  // stays in the display and has to lose its entry for the line, which Inconsistency checks below.
  Select({device, link, rect});
  // These two lists hold plain object pointers from earlier clicks. The deleted objects are put
  // there by hand to show that deletion takes them out; a later click would otherwise work with an
  // object that is no longer in the display.
  CViewWndTestPeer::CycleList(*canvas_).AddLast(device);
  CViewWndTestPeer::HitList(*canvas_).AddLast(rect);
  canvas_->DeleteSelection();
  EXPECT_TRUE(ShownTexts().empty());
  EXPECT_EQ(FirstOfShape(SHAPE_POINTDEVICE), nullptr);
  EXPECT_EQ(CViewWndTestPeer::CycleList(*canvas_).GetListLen(), 0);
  EXPECT_EQ(CViewWndTestPeer::HitList(*canvas_).GetListLen(), 0);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1) << "one step";
  EXPECT_EQ(Inconsistency(), "");
  const Bytes after = Saved();
  ExpectUndoneTo(before, after);
  // ExpectUndoneTo ends with the deletion redone, so one more undo is needed before the window can
  // be compared with its first picture.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  canvas_->RedrawAll();
  EXPECT_EQ(PixelsDiffering(Shot(), shownBefore), 0) << "the window shows what it showed before";
}

TEST_F(SelectionEditTest, RemovingOneObject) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* node = FirstOfShape(SHAPE_LINKNODE);
  CBaseObj* link = FirstOfShape(SHAPE_LINKLINE);
  // This object belongs to the second feature layer rather than the working layer, and its removal
  // is refused with a message.
  auto* other = static_cast<CBaseObj*>(graph_->GetFeatureLayer(kSecondFeature)->GetObjects()->GetNth(0));
  const Bytes before = Saved();
  CViewWndTestPeer::RemoveOneObject(*canvas_, other, TRUE);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"删除对象失败!"});
  EXPECT_EQ(graph_->FindObjectLayer(other), graph_->GetFeatureLayer(kSecondFeature)) << "refused: it stays";
  CViewWndTestPeer::RemoveOneObject(*canvas_, rect, TRUE);
  CViewWndTestPeer::RemoveOneObject(*canvas_, node, TRUE);  // its one link line goes with it
  EXPECT_EQ(FirstOfShape(SHAPE_RECT), nullptr);
  EXPECT_EQ(WorkObjects()->Find(node), -1);
  EXPECT_EQ(WorkObjects()->Find(link), -1);
  // Three removals are pending: the rectangle, the link node and the link line that went with the
  // node.
  EXPECT_EQ(CViewWndTestPeer::PendingRemoveList(*canvas_).GetListLen(), 3);
  EXPECT_EQ(Inconsistency(), "");
  // Removing records nothing by itself. The caller closes its action here, which is why two calls
  // and the link line end up in a single step.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1) << "the caller's one step";
  ExpectUndoneTo(before, Saved());
}

TEST_F(SelectionEditTest, PendingRemovalsOfAnEarlierActionAreRecordedNotDropped) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  const Bytes before = Saved();
  // RemoveObject leaves the rectangle in the pending list, and no PushAddRmCommand follows. The
  // deletion below finds that leftover when it begins.
  ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, rect, TRUE), 1);  // left unrecorded by its action
  const Bytes middle = Saved();
  Select({ellipse});
  canvas_->DeleteSelection();
  // One step for the leftover and one for the ellipse. Merged into one they could not be undone
  // apart; dropped, the rectangle could never come back.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 2);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  // The first undo returns the ellipse alone, with the rectangle still missing; the second brings
  // the rectangle back.
  EXPECT_TRUE(Saved() == middle);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_TRUE(Saved() == before);
}

TEST_F(SelectionEditTest, NudgeByThePixelStep) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  // At half a world unit per pixel, a nudge of one pixel has to move the objects by 0.5.
  canvas_->GetGraphGUI()->SetScale(0.5);  // 200 %
  struct Case {
    UINT key;
    double dx, dy;
  };
  // World y grows upward while client y grows downward, so the up key adds to y.
  for (const Case& c : std::vector<Case>{{VK_RIGHT, 0.5, 0}, {VK_LEFT, -0.5, 0}, {VK_UP, 0, 0.5}, {VK_DOWN, 0, -0.5}}) {
    SCOPED_TRACE(c.key);
    Select({rect, ellipse});
    const CFRect was = rect->GetPosition(0);
    // The starting position and bytes are taken anew in each round, because ExpectUndoneTo leaves
    // the previous nudge in place.
    const Bytes before = Saved();
    canvas_->NudgeSelection(c.key, 1);
    const CFRect now = rect->GetPosition(0);
    EXPECT_DOUBLE_EQ(now.left - was.left, c.dx);
    EXPECT_DOUBLE_EQ(now.top - was.top, c.dy);
    EXPECT_STREQ(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName(), "微移");
    ExpectUndoneTo(before, Saved());
  }
}

TEST_F(SelectionEditTest, NudgePageLimitAllOrNothing) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  // The rectangle starts at x = 20, so this puts its left edge at 0. MoveObject works on the
  // object itself and adds nothing to the history.
  rect->MoveObject(CFSize(-20, 0));  // left edge on the page's
  Select({rect, ellipse});
  graph_->SetZoomMoveFlag(0);
  const Bytes before = Saved();
  canvas_->NudgeSelection(VK_LEFT, 1);
  // The ellipse would still have room. Moving it alone would change the distance between the
  // selected objects, so the nudge is dropped for both and no step is recorded.
  EXPECT_TRUE(Saved() == before) << "the one at the edge holds the other back";
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  canvas_->NudgeSelection(VK_RIGHT, 1);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1);
  graph_->SetZoomMoveFlag(1);
  canvas_->NudgeSelection(VK_LEFT, 1);
  // The nudge to the right left the edge one step inside the page, so the first step back reaches
  // 0 and only the second passes it.
  canvas_->NudgeSelection(VK_LEFT, 1);
  EXPECT_LT(rect->GetPosition(0).left, 0) << "a zoomable display has no page limit";
}

TEST_F(SelectionEditTest, BoxSelectionShowsTheHandles) {
  const compat::PixelSurface plain = Shot();
  Box(0, CFRect(10, 10, 210, 80));
  const compat::PixelSurface selected = Shot();
  KeepPng(selected, "handles");
  EXPECT_GT(PixelsDiffering(selected, plain), 0);
}

}  // namespace

namespace {

class PasteOrderTest : public SelectionEditTest {
 protected:
  void TearDown() override {
    // The copy buffer is global and would carry its objects into the next test. It is emptied
    // while the canvas and the display still exist.
    g_CopyBuffer.Clear();
    SelectionEditTest::TearDown();
  }
  CPoint At(double x, double y) { return ClientOf(CFPoint(x, y)); }
  // Asks for the types 1 and 2 on each object of the working layer and counts the hits, so an
  // object adds at most 2.
  int CountHotLinks() {
    int n = 0;
    for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
      for (unsigned char type : {1, 2}) n += graph_->GetOneHotLink(Work(i)->GetFeatureType(), Work(i)->GetObjectID(), type) ? 1 : 0;
    }
    return n;
  }
};

TEST_F(PasteOrderTest, PastedAtThePointWithNewIdsAndLinks) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);  // carries a hot link
  Select({rect});
  // The display is passed along so that the copies can take the rectangle's hot link with them.
  g_CopyBuffer.Copy(&CViewWndTestPeer::SelList(*canvas_), graph_.get());
  const int before = WorkObjects()->GetListLen();
  const int links = CountHotLinks();
  const Bytes saved = Saved();
  std::vector<unsigned> ids;
  for (int round = 0; round < 2; ++round) {
    CPoint p = At(200 + 100 * round, 280);
    CFPoint exact;
    // Mapping to a pixel may round. The pixel is mapped back to get the world point that the paste
    // really starts from, and the exact comparisons below use that one.
    canvas_->GetGraphGUI()->ClientToMap(&p, &exact);
    canvas_->PasteObjects(p.x, p.y);
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    ASSERT_EQ(Selected().size(), 1u);
    CBaseObj* copy = Selected()[0];
    EXPECT_NE(copy, rect);
    CFRect r = copy->GetPosition(0);
    r.NormalizeRect();
    EXPECT_DOUBLE_EQ(r.left, exact.x);
    // After normalizing, bottom is the larger y and so the upper edge: the paste point becomes the
    // upper left corner of the copy.
    EXPECT_DOUBLE_EQ(r.bottom, exact.y);
    ids.push_back(copy->GetObjectID());
    EXPECT_NE(graph_->GetOneHotLink(copy->GetFeatureType(), copy->GetObjectID(), 2), nullptr) << "its own hot link";
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[0], rect->GetObjectID());
  EXPECT_EQ(WorkObjects()->GetListLen(), before + 2);
  // One link more for each of the two copies. A copy that took over the original's link instead
  // would leave the count unchanged.
  EXPECT_EQ(CountHotLinks(), links + 2);
  EXPECT_STREQ(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName(), "ADD_Macro");
  // Each paste was closed by its own PushAddRmCommand, so it takes two undos to get back to the
  // saved bytes.
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_TRUE(Saved() == saved);
}

// A device pasted into the general layer gets its id from that layer; the devices' layer has a
// device of the same type and id. The pasted device's hot link is its own, not that device's.
TEST_F(PasteOrderTest, APastedDevicesHotLinkStaysWithItInALayerOfAnotherType) {
  constexpr short kBreakerType = 29;
  auto* original = new CRectObj(FRECT{10, 10, 40, 40});
  original->SetFeatureType(kBreakerType);
  ASSERT_EQ(graph_->AddAObject(original), 1);
  ASSERT_EQ(graph_->AddHotLink(original, 1, "device.svm", "n"), 1);
  ASSERT_GE(graph_->AddLayer("开关层", LAYER_TYPE_FEATURE, kBreakerType, 0), 0);
  auto* devices = static_cast<CFeatureLayer*>(graph_->GetLayer("开关层"));
  ASSERT_NE(devices, nullptr);
  // Read after the original was added, so it is the id the working layer will give to the next
  // object, which is the pasted copy. The devices' layer is set to the same number, so its new
  // object gets that id too.
  const unsigned next = graph_->GetWorkLayer()->GetMaxID();
  devices->SetMaxID(next);
  auto* other = new CRectObj(FRECT{100, 10, 130, 40});
  other->SetFeatureType(kBreakerType);
  ASSERT_EQ(devices->AddAObject(other), 1);
  ASSERT_EQ(other->GetObjectID(), next);
  Select({original});
  g_CopyBuffer.Copy(&CViewWndTestPeer::SelList(*canvas_), graph_.get());
  CPoint p = At(200, 280);
  canvas_->PasteObjects(p.x, p.y);
  ASSERT_EQ(Selected().size(), 1u);
  CBaseObj* copy = Selected()[0];
  // The test means something only if both objects share type and id. If the numbering ever
  // changes, it stops here instead of passing for the wrong reason.
  ASSERT_EQ(copy->GetObjectID(), next) << "the fixture shares (type, id)";
  CEasyList links;
  graph_->GetObjHotLinks(copy, links);
  ASSERT_EQ(links.GetListLen(), 1);
  EXPECT_EQ(static_cast<CHotLink*>(links.GetNth(0))->GetAttachObj(), copy);
  // The list is emptied before it is filled again; otherwise the copy's link would still be in it
  // and count as the other device's.
  links.DelAll(nullptr);
  graph_->GetObjHotLinks(other, links);
  EXPECT_EQ(links.GetListLen(), 0) << "the other device has no link";
  links.DelAll(nullptr);
}

TEST_F(PasteOrderTest, ZeroHeightLineWidenedUpward) {
  auto* flat = Own(new CPolyLine(), RGB(0, 0, 0));
  FPOINT pts[2] = {{10, 50}, {90, 50}};
  flat->SetLineData(pts, 2);
  CEasyList one;
  one.AddLast(flat);
  g_CopyBuffer.Copy(&one, nullptr);
  // The original is deleted before the paste, so the buffer must hold a copy of its own and not a
  // pointer to this line.
  delete flat;
  CPoint p = At(200, 250);
  CFPoint exact;
  canvas_->GetGraphGUI()->ClientToMap(&p, &exact);
  canvas_->PasteObjects(p.x, p.y);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  ASSERT_EQ(Selected().size(), 1u);
  CFRect r = Selected()[0]->GetPosition(0);
  EXPECT_DOUBLE_EQ(r.left, exact.x);
  // The line lands 2 world units below the paste point. An object that has a height puts its upper
  // edge on the point, but this one has none and is given 2.
  EXPECT_DOUBLE_EQ(r.top, exact.y - 2.0);
}

TEST_F(PasteOrderTest, ConnectedCopiesJoinEachOtherOnly) {
  CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
  CBaseObj* link = FirstOfShape(SHAPE_LINKLINE);
  CBaseObj* node = FirstOfShape(SHAPE_LINKNODE);
  // The link line is copied together with both of its partners, so its connections can be carried
  // over to the three copies.
  Select({device, link, node});
  g_CopyBuffer.Copy(&CViewWndTestPeer::SelList(*canvas_), graph_.get());
  const Bytes before = Saved();
  CPoint p = At(20, 280);
  canvas_->PasteObjects(p.x, p.y);
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_EQ(Inconsistency(), "");
  const std::vector<CBaseObj*> copies = Selected();
  ASSERT_EQ(copies.size(), 3u);
  for (CBaseObj* copy : copies) {
    auto* links = copy->Link();
    ASSERT_NE(links, nullptr);
    for (INT_PTR k = 0; k < links->GetSize(); ++k) {
      const unsigned id = (*links)[k].nObjectID;
      bool amongCopies = false;
      // An id outside the three copies would mean that a copy is still tied to an original, and
      // that moving one would affect the other.
      for (CBaseObj* other : copies) amongCopies |= other->GetObjectID() == id;
      EXPECT_TRUE(amongCopies) << "copy " << copy->GetObjectID() << " names " << id;
    }
  }
  const Bytes after = Saved();
  ExpectUndoneTo(before, after);
}

TEST_F(PasteOrderTest, RefusedPasteLeavesNothing) {
  const std::vector<CBaseObj*> originals = {FirstOfShape(SHAPE_RECT), FirstOfShape(SHAPE_ELLIPSE)};
  Select(originals);
  g_CopyBuffer.Copy(&CViewWndTestPeer::SelList(*canvas_), graph_.get());
  // The working layer now refuses new objects. The bytes to compare are saved after this, so the
  // changed flag does not count as a difference.
  graph_->GetWorkLayer()->SetEditable(0);
  const Bytes before = Saved();
  canvas_->PasteObjects(100, 100);
  // Closing the action with nothing pending must not add a step; the history count below checks
  // this.
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  EXPECT_FALSE(ShownTexts().empty());
  EXPECT_EQ(Selected(), originals) << "no refused copy is selected";
  EXPECT_EQ(CViewWndTestPeer::PendingAddList(*canvas_).GetListLen(), 0);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 0);
  EXPECT_TRUE(Saved() == before);
}

TEST_F(PasteOrderTest, DrawOrderCollectAndSelectAll) {
  CBaseObj* second = static_cast<CBaseObj*>(graph_->GetFeatureLayer(kSecondFeature)->GetObjects()->GetNth(0));
  CEasyList list;
  // The list is out of order on purpose: the other layer's object comes first and the working
  // layer's positions run 5, 1, 3.
  for (CBaseObj* obj : {second, Work(5), Work(1), Work(3)}) list.AddLast(obj);
  CViewWndTestPeer::SortByDrawOrder(*canvas_, &list);
  std::vector<void*> order;
  for (int i = 0; i < list.GetListLen(); ++i) order.push_back(list.GetNth(i));
  CEasyList* layers = graph_->GetAllFeatureLayers();
  // Which layer is drawn first is read from the display instead of being assumed, and the foreign
  // object is expected on the matching side of the three.
  const bool workFirst = layers->Find(graph_->GetWorkLayer()) < layers->Find(graph_->GetFeatureLayer(kSecondFeature));
  std::vector<void*> expected = {Work(1), Work(3), Work(5)};
  expected.insert(workFirst ? expected.end() : expected.begin(), second);
  EXPECT_EQ(order, expected);

  struct Case {
    int shape, selector;
    int count;
  };
  for (const Case& c : std::vector<Case>{{SHAPE_RECT, -1, 2}, {SHAPE_POINTDEVICE, -1, 1}, {SHAPE_POINTDEVICE, -2, 0},
                                          {SHAPE_ELLIPSE, -2, 1}}) {
    SCOPED_TRACE(c.shape * 10 + c.selector);
    CEasyList out;
    // The list starts with an object in it. The row that expects 0 shows that it is emptied before
    // collecting and not merely added to.
    out.AddLast(second);
    canvas_->CollectObjectsByShape(c.shape, c.selector, &out);
    EXPECT_EQ(out.GetListLen(), c.count);
  }

  CViewWndTestPeer::NoSelectShapes(*canvas_).Add(SHAPE_TEXT);
  graph_->GetFeatureLayer(kSecondFeature)->SetSelectable(0);
  canvas_->SelectAll();
  // All of the working layer except its one text. The second layer was made unselectable above and
  // adds nothing.
  EXPECT_EQ(static_cast<int>(Selected().size()), WorkObjects()->GetListLen() - 1);
  for (CBaseObj* obj : Selected()) {
    EXPECT_NE(obj->GetObjectShape(), SHAPE_TEXT);
    EXPECT_NE(obj, second);
  }
}

}  // namespace

namespace {

class ArrangeTest : public SelectionEditTest {
 protected:
  void SetUp() override {
    SelectionEditTest::SetUp();
    // The canvas host is global and points at a member of this fixture, so TearDown must clear it
    // before the fixture is destroyed.
    SetCanvasHost(&host_);
  }
  void TearDown() override {
    SetCanvasHost(nullptr);
    SelectionEditTest::TearDown();
  }
  // The sample as it was saved, on a fresh canvas.
  void Reload() {
    // The canvas works on the display by plain pointer, so it goes first. Object pointers taken
    // before a reload are dead afterwards and have to be looked up again.
    canvas_.reset();
    graph_ = std::make_unique<CVGGraph>();
    ASSERT_EQ(graph_->OpenPic(root_.Join("sample.svm").c_str()), 1);
    graph_->SetWorkLayer("基本层");
    canvas_ = MakeCanvas(graph_.get(), 0);
    // Building the display and the canvas may already have reported a change; counting starts
    // after that.
    host_.modified = 0;
  }
  struct CountingHost : CCanvasHost {
    int modified = 0;
    void SetModifiedFlag() override { ++modified; }
  } host_;
};

double Left(CBaseObj* o) { return o->GetObjectRect().left; }
// World y grows upward. After normalizing, bottom holds the larger y, which is the upper edge on
// the screen; Lower reads top for the same reason.
double Upper(CBaseObj* o) { CFRect r = o->GetObjectRect(); r.NormalizeRect(); return r.bottom; }
double Lower(CBaseObj* o) { CFRect r = o->GetObjectRect(); r.NormalizeRect(); return r.top; }
double CentreX(CBaseObj* o) { return o->GetObjectRect().CenterPoint().x; }
double Width(CBaseObj* o) { CFRect r = o->GetObjectRect(); r.NormalizeRect(); return r.Width(); }

TEST_F(ArrangeTest, AlignmentAndSizeToTheLastSelected) {
  struct Case {
    const char* what;
    // The last entry is the reference the others are fitted to, so swapping the ends, as the
    // second row does, changes the result.
    std::vector<int> order;  // shapes, in selection order
    void (CViewWnd::*act)();
    double (*measure)(CBaseObj*);
  };
  const std::vector<Case> cases = {
      {"left to S", {SHAPE_RECT, SHAPE_PIE, SHAPE_TEXT}, &CViewWnd::AlignLeft, Left},
      {"left to P", {SHAPE_TEXT, SHAPE_PIE, SHAPE_RECT}, &CViewWnd::AlignLeft, Left},
      {"upper edges are the larger y", {SHAPE_RECT, SHAPE_PIE, SHAPE_TEXT}, &CViewWnd::AlignTop, Upper},
      {"lower edges are the smaller y", {SHAPE_RECT, SHAPE_PIE, SHAPE_TEXT}, &CViewWnd::AlignBottom, Lower},
      {"vertical centres", {SHAPE_RECT, SHAPE_PIE, SHAPE_TEXT}, &CViewWnd::AlignVertical, CentreX},
      {"link lines take no part", {SHAPE_RECT, SHAPE_LINKLINE, SHAPE_TEXT}, &CViewWnd::AlignLeft, Left},
      {"same width", {SHAPE_RECT, SHAPE_TEXT}, &CViewWnd::SameWidth, Width},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from the saved positions and an empty history. Otherwise an earlier
    // alignment could already satisfy the next one, and the count of one step would not hold.
    Reload();
    std::vector<CBaseObj*> order;
    for (int shape : c.order) order.push_back(FirstOfShape(shape));
    Select(order);
    CBaseObj* link = FirstOfShape(SHAPE_LINKLINE);
    const CFRect linkWas = link->GetObjectRect();
    const CFRect refWas = order.back()->GetObjectRect();
    (canvas_.get()->*c.act)();
    for (CBaseObj* obj : order) {
      // A link line may be in the selection but is left where it is, so it is not measured; its
      // unchanged rectangle is checked below.
      if (obj != link) {
        EXPECT_DOUBLE_EQ(c.measure(obj), c.measure(order.back()));
      }
    }
    EXPECT_TRUE(order.back()->GetObjectRect() == refWas) << "the reference stays";
    EXPECT_TRUE(link->GetObjectRect() == linkWas);
    EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1) << "one step of its own";
    EXPECT_GT(host_.modified, 0) << "marked modified";
  }
}

TEST_F(ArrangeTest, SpacingSizeRefusalGroupsAndOrder) {
  // Three objects wider together than their span: the gap is negative.
  CBaseObj* a = FirstOfShape(SHAPE_RECT);      // 20..100
  CBaseObj* b = FirstOfShape(SHAPE_ROUNDRECT);  // 120..200
  CBaseObj* c = FirstOfShape(SHAPE_PIE);        // 20..80
  c->MoveObject(CFSize(40, 0));                 // 60..120, centre between a and b
  Select({a, b, c});
  canvas_->SpaceEvenlyHorz();
  // The span from 20 to 200 is 180 wide and the three objects need 80 + 80 + 60 = 220, so each of
  // the two gaps is -40 / 2 = -20. The middle object starts at 100 - 20 = 80 and overlaps both
  // neighbours.
  const double gap = (200 - 20 - 80 - 80 - 60) / 2.0;
  EXPECT_DOUBLE_EQ(Left(c), 100 + gap);
  EXPECT_LT(gap, 0);

  Reload();
  // The object is 1 wide and 30 high. Selected last it is the reference, and its size is too small
  // to be given to the others.
  auto* thin = Own(new CRectObj(FRECT{10, 10, 11, 40}), RGB(0, 0, 0));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, thin));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const Bytes before = Saved();
  Select({FirstOfShape(SHAPE_RECT), thin});
  canvas_->SameSize();
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"对象尺寸（ X 尺寸和 Y 尺寸）过小，无法设置"});
  EXPECT_TRUE(Saved() == before);

  CBaseObj* group = FirstOfShape(SHAPE_CONTAINER);
  const CFRect was = group->GetObjectRect();
  // The rectangle is selected last and is 80 wide, from 20 to 100, which is the width expected of
  // the group below.
  Select({group, FirstOfShape(SHAPE_RECT)});
  canvas_->SameWidth();
  CFRect now = group->GetObjectRect();
  // The group's rectangle may be stored with its sides swapped. The smaller side is the one that
  // has to stay while the width changes.
  EXPECT_DOUBLE_EQ(now.left, std::min(was.left, was.right));
  EXPECT_DOUBLE_EQ(std::min(now.top, now.bottom), std::min(was.top, was.bottom)) << "the lower edge stays";
  EXPECT_DOUBLE_EQ(Width(group), 80);

  struct Order {
    void (CViewWnd::*act)();
    bool last;
  };
  // Each command is run twice: the second time the object already stands at that end, and the
  // change must be reported all the same.
  for (const Order& o : std::vector<Order>{{&CViewWnd::BringToTop, true}, {&CViewWnd::BringToTop, true},
                                           {&CViewWnd::SendToBottom, false}, {&CViewWnd::SendToBottom, false}}) {
    host_.modified = 0;
    // The reload made the earlier pointer invalid, so the ellipse is looked up again before it is
    // used.
    Select({a = FirstOfShape(SHAPE_ELLIPSE)});
    (canvas_.get()->*o.act)();
    const int at = WorkObjects()->Find(a);
    EXPECT_EQ(at, o.last ? WorkObjects()->GetListLen() - 1 : 0);
    // Restacking changes the position in the layer's list; a lookup by id must still find the same
    // object.
    EXPECT_EQ(graph_->GetWorkLayer()->FindObject(a->GetObjectID()), a) << "ids kept in step";
    EXPECT_GT(host_.modified, 0) << "modified also when already at that end";
  }
  host_.modified = 0;
  Select({FirstOfShape(SHAPE_RECT)});
  canvas_->FlipHorizontal();
  EXPECT_GT(host_.modified, 0) << "a flip is marked";
}

TEST_F(ArrangeTest, EarlierStepsStayExactAroundAnArrangement) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  CBaseObj* device = FirstOfShape(SHAPE_POINTDEVICE);
  // The deletion comes first, so the history already holds connected objects that are out of the
  // display when the arranging starts.
  Select({device, FirstOfShape(SHAPE_LINKLINE)});
  canvas_->DeleteSelection();
  Select({rect, text});
  canvas_->AlignLeft();
  canvas_->BringToTop();
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(Inconsistency(), "");

  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
  EXPECT_EQ(Inconsistency(), "");
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
  EXPECT_EQ(Inconsistency(), "");
}

}  // namespace

namespace {

using GroupTest = SelectionEditTest;

TEST_F(GroupTest, RefusalsLeaveNoChange) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  struct Case {
    const char* what;
    // A function rather than a finished list, so that the rectangle is turned only when its row
    // comes up and the rows before it see it unturned.
    std::function<std::vector<CBaseObj*>()> pick;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a device", [&] { return std::vector<CBaseObj*>{rect, FirstOfShape(SHAPE_POINTDEVICE)}; }, "存在不能组合的图元!"},
      {"a connected link node", [&] { return std::vector<CBaseObj*>{rect, FirstOfShape(SHAPE_LINKNODE)}; },
       "存在不能组合的图元!"},
      {"a turned rectangle",
       [&] {
         CBaseObj* round = FirstOfShape(SHAPE_ROUNDRECT);
         round->SetRotateAngle(30);
         return std::vector<CBaseObj*>{rect, round};
       },
       "对象经过旋转处理,无法加入!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CBaseObj*> picked = c.pick();
    // Saved after the picking, so the turn made there belongs to the starting state and not to
    // what the refused grouping may have changed.
    const Bytes before = Saved();
    Select(picked);
    canvas_->GroupSelection();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Saved() == before);
    EXPECT_EQ(Selected(), picked);
    EXPECT_EQ(CViewWndTestPeer::PendingAddList(*canvas_).GetListLen(), 0);
  }
}

TEST_F(GroupTest, GroupKeepsStackingAndUngroupStepsGiveTheBytesBack) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  CBaseObj* text = FirstOfShape(SHAPE_TEXT);
  const int count = WorkObjects()->GetListLen();
  const Bytes ungrouped = Saved();
  // Selected from top to bottom, the reverse of the stacking, so that members taken over in
  // selection order would fail the checks below.
  Select({text, ellipse, rect});
  ASSERT_EQ(canvas_->CanGroup(&CViewWndTestPeer::SelList(*canvas_)), 1);
  canvas_->GroupSelection();
  EXPECT_TRUE(ShownTexts().empty());
  ASSERT_EQ(Selected().size(), 1u);
  auto* group = static_cast<CObjContainer*>(Selected()[0]);
  ASSERT_EQ(group->GetObjectShape(), SHAPE_CONTAINER);
  CEasyList* members = group->GetObjectList();
  ASSERT_EQ(members->GetListLen(), 3);
  EXPECT_EQ(members->GetNth(0), rect) << "members keep the display's stacking order";
  EXPECT_EQ(members->GetNth(1), ellipse);
  EXPECT_EQ(members->GetNth(2), text);
  // Three objects leave the layer and the group enters it: 3 - 1 = 2 fewer.
  EXPECT_EQ(WorkObjects()->GetListLen(), count - 2);
  ASSERT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 1) << "grouping is one step";
  EXPECT_EQ(CViewWndTestPeer::PendingAddList(*canvas_).GetListLen(), 0);
  EXPECT_EQ(Inconsistency(), "");
  // Undone: every member back where it stood, with its hot link and script link; redone: the group.
  const Bytes grouped = Saved();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    const Bytes undone = Saved();
    EXPECT_TRUE(undone == ungrouped) << round << ": " << Differ(undone, ungrouped);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_TRUE(Saved() == grouped) << round;
  }

  // Two groups dissolved: two steps, each given back exactly.
  std::vector<CBaseObj*> groups;
  // The new group and the one the sample brings along. They are collected from the display after
  // the undo rounds and not taken from the earlier pointer.
  for (int i = 0; i < WorkObjects()->GetListLen(); ++i) {
    if (Work(i)->GetObjectShape() == SHAPE_CONTAINER) groups.push_back(Work(i));
  }
  ASSERT_EQ(groups.size(), 2u);
  Select(groups);
  const Bytes before = Saved();
  const int steps = CViewWndTestPeer::History(*canvas_).GetCount();
  CViewWndTestPeer::UngroupSelection(*canvas_);
  // Each dissolved group is a step of its own, so the rounds below undo twice and redo twice to
  // get from one state to the other.
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), steps + 2);
  EXPECT_STREQ(CViewWndTestPeer::History(*canvas_).GetCurrent()->GetName(), "DeComposite");
  EXPECT_EQ(Selected().size(), 6u) << "the members become the selection";
  const Bytes after = Saved();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Undo(), 1);
    EXPECT_TRUE(Saved() == before);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    ASSERT_EQ(CViewWndTestPeer::History(*canvas_).Redo(), 1);
    EXPECT_TRUE(Saved() == after);
  }
}

TEST_F(GroupTest, ARefusedMemberStaysWhereItWas) {
  // An animated picture is the one groupable kind a group refuses.
  struct RunPathAt {
    // Sets the run path for this test only. The destructor resets it on leaving the scope, also
    // when a failed ASSERT returns early.
    explicit RunPathAt(const std::string& path) { SetRunPath(path.c_str()); }
    ~RunPathAt() { SetRunPath(""); }
  } runPath(root_.Path());
  // The bytes include zeros, at which a string built from the literal alone would end; the lengths
  // 13 and 7 keep both pieces whole.
  root_.WriteFile("bmp/anim.gif", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13) +
                                      std::string("\x00\x00\x00\xff\xff\xff\x3b", 7));
  auto* gif = Own(new CImageObj(CFRect(320, 250, 360, 290)), RGB(0, 0, 0));
  gif->SetImageFile("anim.gif");
  ASSERT_TRUE(gif->IsGif());
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, gif));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  canvas_->RedrawAll();  // shown once, as the editor shows it: a picture settles its size when first drawn
  const Bytes before = Saved();
  Select({rect, gif});
  canvas_->GroupSelection();
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"对象经过旋转处理,无法加入!"});
  // One member dropping out does not cancel the command: a group is made of the rectangle alone,
  // and the picture stays in the display with its id.
  ASSERT_EQ(Selected().size(), 1u);
  auto* group = static_cast<CObjContainer*>(Selected()[0]);
  ASSERT_EQ(group->GetObjectShape(), SHAPE_CONTAINER);
  ASSERT_EQ(group->GetObjectList()->GetListLen(), 1);
  EXPECT_EQ(group->GetObjectList()->GetNth(0), rect);
  EXPECT_GE(WorkObjects()->Find(gif), 0) << "the refused picture is still in the display";
  EXPECT_EQ(WorkObjects()->Find(rect), -1);
  EXPECT_EQ(graph_->GetWorkLayer()->FindObject(gif->GetObjectID()), gif);
  const Bytes after = Saved();
  ExpectUndoneTo(before, after);
}

}  // namespace

namespace {

CSymbolBoxChoice g_Choice;
// Takes the place of the dialog: hands over the choice that the test has put into g_Choice and
// reports it as confirmed. A plain function carries no data of its own, hence the global.
BOOL ChosenInTest(CSymbolBoxChoice& choice) {
  choice = g_Choice;
  return TRUE;
}

class SymbolLibTest : public SelectionEditTest {
 protected:
  void SetUp() override {
    SelectionEditTest::SetUp();
    path_ = root_.Join("symbolset.dat");
    g_SymLib.Empty();
    g_SymLib.SetLoadPath(path_.c_str());
    auto* one = new CRectObj(FRECT{0, 0, 10, 10});
    g_SymLib.AddSymbolObject("开关", "断路器", one);
    // Adding under the same two names again gives the symbol a second state. It gets a clone, so
    // that the two states do not share one object.
    g_SymLib.AddSymbolObject("开关", "断路器", one->Clone());
    ASSERT_EQ(g_SymLib.Save(), 1);
    SetSymbolBoxRunner(ChosenInTest);
  }
  void TearDown() override {
    // The runner and the library are global as well. They are reset here so that later tests find
    // neither the prepared answers nor these symbols.
    SetSymbolBoxRunner(nullptr);
    g_SymLib.Empty();
    g_SymLib.SetLoadPath("");
    SelectionEditTest::TearDown();
  }
  std::string FileBytes() {
    std::string out;
    if (FILE* f = std::fopen(path_.c_str(), "rb")) {
      // An int, so that the end mark stays distinct from a byte of 0xFF. A file that cannot be
      // opened gives an empty string.
      int c;
      while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
      std::fclose(f);
    }
    return out;
  }
  int States() {
    CSymbol* symbol = g_SymLib.GetSymbol("开关", "断路器");
    // -1 stands for a missing symbol and so differs from any count of states.
    return symbol ? symbol->GetStatusNum() : -1;
  }
  std::string path_;
};

TEST_F(SymbolLibTest, StoringAGroupAsASymbolState) {
  CBaseObj* group = FirstOfShape(SHAPE_CONTAINER);
  struct Case {
    const char* what;
    int state;
    std::vector<int> answers;
    std::vector<std::string> shown;
    int states;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"state 0 of two asks, no keeps", 0, {IDNO}, {"断路器 的状态数：0 已经存在。\n\n  要替换吗？"}, 2, false},
      {"state 0 of two asks, yes replaces", 0, {IDYES}, {"断路器 的状态数：0 已经存在。\n\n  要替换吗？"}, 2, true},
      {"state 2 appends", 2, {}, {}, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(g_SymLib.Load(), 1);
    const std::string before = FileBytes();
    g_Choice = CSymbolBoxChoice{"开关", "断路器", c.state, 1};
    // The answers must be queued before the command runs, as it asks its question within the call.
    for (int a : c.answers) compat::modal::QueueAnswer(a);
    Select({group});
    canvas_->AddToSymbolLib();
    EXPECT_EQ(ShownTexts(), c.shown);
    // The states are numbered from 0. With two present, 0 is taken and leads to the question,
    // while 2 is the next free one and is added without asking, which makes three.
    EXPECT_EQ(States(), c.states);
    // Compares the file itself and not the library in memory, so it shows whether the command
    // really saved. After a no the bytes must be the same.
    EXPECT_EQ(FileBytes() != before, c.saved);
    // Back to the file with two states.
    g_SymLib.Empty();
    g_SymLib.AddSymbolObject("开关", "断路器", new CRectObj(FRECT{0, 0, 10, 10}));
    g_SymLib.AddSymbolObject("开关", "断路器", new CRectObj(FRECT{0, 0, 10, 10}));
    ASSERT_EQ(g_SymLib.Save(), 1);
  }
}

TEST_F(SymbolLibTest, RefusalsChangeNothing) {
  CBaseObj* group = FirstOfShape(SHAPE_CONTAINER);
  // 1 wide and 1.5 high, so both sizes are too small. Just one message is expected, which fixes
  // the order of the checks.
  auto* flat = Own(new CRectObj(FRECT{10, 10, 11, 11.5}), RGB(0, 0, 0));  // too low and too narrow
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, flat));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const std::string before = FileBytes();
  struct Case {
    const char* what;
    CBaseObj* obj;
    CSymbolBoxChoice choice;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"height tested first", flat, {"开关", "x", 5, 1}, "组合图形高度太小,不能加入!"},
      {"no class name", group, {"", "x", 5, 1}, "常用符号的种类名称不能为空！"},
      {"no type name", group, {"开关", "", 5, 1}, "常用符号的类型名称不能为空！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_Choice = c.choice;
    Select({c.obj});
    canvas_->AddToSymbolLib();
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.shown});
    // The count shows that the refused object did not reach the library in memory either; the file
    // is compared at the end of the test.
    EXPECT_EQ(States(), 2);
  }
  SetSymbolBoxRunner(nullptr);
  Select({group});
  canvas_->AddToSymbolLib();
  EXPECT_TRUE(ShownTexts().empty()) << "without the dialog the command is a cancel";

  SetSymbolBoxRunner(ChosenInTest);
  const std::string elsewhere = root_.Join("missing.dat");
  // The path now names a file that does not exist and was never loaded. Saving there is refused,
  // and the first library's file must keep its bytes.
  g_SymLib.SetLoadPath(elsewhere.c_str());
  g_Choice = CSymbolBoxChoice{"开关", "新", 0, -1};
  canvas_->AddToSymbolLib();
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"图元保存失败!"});
  EXPECT_EQ(std::fopen(elsewhere.c_str(), "rb"), nullptr) << "nothing written over a library not open";
  EXPECT_EQ(FileBytes(), before);
}

}  // namespace

namespace {

// What a pick-up starts from, seen in its drop a little away from the press: a move goes by the
// pointer's way from the press, a dragged handle lands on the pointer while its fixed neighbours
// stay, a turn faces the pointer.
TEST_F(SelectionEditTest, StartPointsAtPickUp) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* poly = FirstOfShape(SHAPE_POLYLINE);     // 3 vertices
  CBaseObj* polygon = FirstOfShape(SHAPE_POLYGON);   // 4 vertices
  CBaseObj* round = FirstOfShape(SHAPE_ROUNDRECT);
  struct Case {
    const char* what;
    CBaseObj* obj;
    int handle;  // -1: the body
    // Handles that must not move while the chosen one is dragged. A polygon is closed, so its
    // first vertex has the last one, 3, as a neighbour.
    std::vector<int> fixed;
  };
  const std::vector<Case> cases = {
      {"move", rect, -1, {}},
      {"line, first vertex", poly, 0, {1}},
      {"line, last vertex", poly, 2, {1}},
      {"line, inner vertex", poly, 1, {0, 2}},
      {"polygon, first vertex", polygon, 0, {3, 1}},
      {"polygon, last vertex", polygon, 3, {2, 0}},
      {"corner radius", round, 5, {0, 1, 2, 3}},
      {"corner 0 from corner 2", rect, 0, {2}},
      {"corner 3 from corner 1", rect, 3, {1}},
      {"rotation", rect, 4, {}},
  };
  const CFSize by(-8, 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select({c.obj});
    const CFPoint centre = Centre(c.obj);
    const CFPoint press = c.handle < 0 ? centre : c.obj->GetHandlePos(static_cast<UINT>(c.handle));
    std::vector<CFPoint> fixed;
    // Read before the press, so that a change made by the pick-up itself would show as well as one
    // made by the drop.
    for (int h : c.fixed) fixed.push_back(c.obj->GetHandlePos(static_cast<UINT>(h)));
    Click(press);
    ASSERT_TRUE(HoldsMouse());
    const CFPoint pointer(press.x + by.cx, press.y + by.cy);
    Click(pointer);
    if (c.handle < 0) {
      EXPECT_DOUBLE_EQ(Centre(c.obj).x, centre.x + by.cx);
      EXPECT_DOUBLE_EQ(Centre(c.obj).y, centre.y + by.cy);
    } else if (c.handle == 4) {
      // The direction from the centre to the pointer, in degrees counted from the positive x axis.
      // The angle is kept in whole degrees, hence the tolerance of 1.
      const double toward = std::atan2(pointer.y - centre.y, pointer.x - centre.x) * 180 / M_PI;
      EXPECT_NEAR(c.obj->GetRotateAngle(), toward, 1);
    } else {
      EXPECT_NEAR(c.obj->GetHandlePos(static_cast<UINT>(c.handle)).x, pointer.x, 1e-9);
      EXPECT_NEAR(c.obj->GetHandlePos(static_cast<UINT>(c.handle)).y, pointer.y, 1e-9);
    }
    for (size_t k = 0; k < fixed.size(); ++k) {
      EXPECT_TRUE(c.obj->GetHandlePos(static_cast<UINT>(c.fixed[k])) == fixed[k]) << "handle " << c.fixed[k];
    }
    // Several rows use the same rectangle, line or polygon, so each one has to get it back in its
    // first shape.
    ASSERT_EQ(canvas_->UndoStep(), 1);
  }
}

TEST_F(SelectionEditTest, DeleteSkipsWhatAlreadyLeftTheDisplay) {
  CBaseObj* rect = FirstOfShape(SHAPE_RECT);
  CBaseObj* ellipse = FirstOfShape(SHAPE_ELLIPSE);
  Select({rect, ellipse});
  ASSERT_EQ(CViewWndTestPeer::RemoveObject(*canvas_, ellipse, TRUE), 1);  // gone within the same action
  // The removed ellipse is put into the selection list by hand, so the deletion meets an object
  // that is no longer in the display. It must pass over it and still delete the rectangle.
  CViewWndTestPeer::SelList(*canvas_).AddLast(ellipse);
  canvas_->DeleteSelection();
  EXPECT_TRUE(ShownTexts().empty()) << "no failure message for it";
  EXPECT_EQ(FirstOfShape(SHAPE_RECT), nullptr);
  EXPECT_EQ(Inconsistency(), "");
}

}  // namespace
