// The vertex and break tools, the terminal object of a device, locating objects with a flash, and
// the linked-device test: every change one undo step back to the file's bytes.
#include <cstring>

#include "DragFixture.h"
#include "Drafton/PublicEdit.h"
#include "canvas_ids.h"
#include "compat/wnd/message_clock.h"
#include "graph/PowerBase.h"
#include "graph/TermObj.h"
#include "ViewWndTestPeer.h"

namespace {

class VertexTools : public DragTest {
 protected:
  // Null when the first object of that shape is not a CBaseLine, so the shapes passed here must be
  // lines: 2, 3 and 260 in these tests.
  CBaseLine* Line(int shape) { return dynamic_cast<CBaseLine*>(FirstOfShape(shape)); }
  // Clearing the history after the selection makes Steps() count from here, so a test can compare
  // it with 0 or 1 whatever ran before.
  void SelectOnly(CBaseObj* obj) {
    CViewWndTestPeer::SelectSingleObject(*canvas_, obj);
    CViewWndTestPeer::History(*canvas_).Clear();
  }
  int Steps() { return CViewWndTestPeer::History(*canvas_).GetCount(); }
  // A click as the tool receives it, through the canvas's input.
  void ToolClick(CPoint p) { ClickAt(p); }
};

TEST_F(VertexTools, AddingAVertex) {
  struct Row {
    int shape;
    CFPoint click;
    int index;  // where the new vertex goes, -1 for none
    CFPoint at;
    const char* what;
  };
  // The polygon has four points, so index 4 is the end of its list. On the polyline (100,90)
  // (140,140) (180,90), the point (120,115) is the middle of the first segment and goes in at 1; a
  // click on B touches both segments, and index 1 shows that the first one takes it.
  const Row rows[] = {
      {3, {205, 115}, 4, {205, 115}, "near the closing edge: appended"},
      {2, {140, 140}, 1, {140, 140}, "a click on B puts the vertex on B"},
      {2, {120, 115}, 1, {120, 115}, "on the first segment"},
      {2, {160, 70}, -1, {}, "farther than 4.0 from every segment"},
      {260, {215, 220}, 1, {215, 220}, "a power line"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CBaseLine* line = Line(row.shape);
    SelectOnly(line);
    Command(ID_OBJ_ADD_VERTEX);
    ASSERT_TRUE(canvas_->IsAddVertexMode());
    const int n = static_cast<int>(line->GetPointCount());
    const Bytes before = Saved();
    // The host is attached for the click alone: its marks then come from the tool and not from the
    // undo below, and the canvas keeps no pointer to this local after the row.
    ModifiedHost host;
    SetCanvasHost(&host);
    ToolClick(Client(row.click));
    SetCanvasHost(nullptr);
    if (row.index < 0) {
      EXPECT_EQ(static_cast<int>(line->GetPointCount()), n);
      EXPECT_EQ(Steps(), 0);
      EXPECT_EQ(host.marks, 0);
    } else {
      ASSERT_EQ(static_cast<int>(line->GetPointCount()), n + 1);
      EXPECT_NEAR(line->GetPointPos(row.index).x, row.at.x, 1e-6);
      EXPECT_NEAR(line->GetPointPos(row.index).y, row.at.y, 1e-6);
      EXPECT_GE(host.marks, 1);
      ExpectExactUndo(before, "Macro");
      // The polyline serves several rows, so the vertex must be gone before the next row reads the
      // count and expects its own index.
      CViewWndTestPeer::History(*canvas_).Undo();
    }
    Escape();
    EXPECT_FALSE(canvas_->IsAddVertexMode());
  }
}

TEST_F(VertexTools, DeletingStopsAtTwoOrThreePointsAndKeepsConnectedVertices) {
  CBaseLine* poly = Line(2);  // (100,90) (140,140) (180,90)
  SelectOnly(poly);
  Command(ID_OBJ_DELETE_VERTEX);
  Bytes before = Saved();
  // One unit off (140,140) in both directions, about 1.4 away, which still picks that vertex; the
  // points (100,90) and (180,90) remain.
  ToolClick(Client(CFPoint(141, 139)));
  EXPECT_EQ(poly->GetPointCount(), 2u);
  ExpectExactUndo(before, "Macro");
  ToolClick(Client(CFPoint(100, 90)));
  EXPECT_EQ(poly->GetPointCount(), 2u) << "two points stay";
  EXPECT_FALSE(canvas_->IsDeleteVertexMode()) << "and the mode ends";
  EXPECT_EQ(canvas_->IsSelectTool(), 1);

  CBaseLine* polygon = Line(3);
  SelectOnly(polygon);
  Command(ID_OBJ_DELETE_VERTEX);
  // Four points become three; the next click meets a vertex, but a polygon must keep three, and
  // the refusal also ends the mode.
  ToolClick(Client(CFPoint(260, 90)));
  EXPECT_EQ(polygon->GetPointCount(), 3u);
  ToolClick(Client(CFPoint(200, 90)));
  EXPECT_EQ(polygon->GetPointCount(), 3u);
  EXPECT_FALSE(canvas_->IsDeleteVertexMode());

  // The power line's first vertex holds the device's connection: it stays, the bend goes.
  CBaseLine* power = Line(260);
  SelectOnly(power);
  Command(ID_OBJ_DELETE_VERTEX);
  ToolClick(Client(CFPoint(215, 200)));
  EXPECT_EQ(power->GetPointCount(), 3u);
  EXPECT_EQ(Steps(), 0);
  before = Saved();
  // Works without choosing the command again, since the refusal at the connected vertex leaves the
  // tool armed, unlike the refusal at the lowest point count.
  ToolClick(Client(CFPoint(215, 240)));
  EXPECT_EQ(power->GetPointCount(), 2u);
  ExpectExactUndo(before, "Macro");
}

// The tool stays armed through clicks that cut nothing: the cut at the end comes from the same
// choice of the command.
TEST_F(VertexTools, BreakingALinkLine) {
  CBaseObj* link = FirstOfShape(19);  // (230,185) to (300,183)
  SelectOnly(link);
  Command(ID_OBJ_BREAK_LINK);
  const Bytes before = Saved();
  ToolClick(Client(CFPoint(231, 185)));
  EXPECT_EQ(Steps(), 0) << "refused near the end";
  EXPECT_TRUE(Saved() == before);
  // At x 265 the line is at y 184, halfway between its ends, so this click is about 6 away, while
  // the next one, at (265,184), is on the line.
  ToolClick(Client(CFPoint(265, 190)));
  EXPECT_EQ(Steps(), 0) << "nothing within 4.0";
  ToolClick(Client(CFPoint(265, 184)));
  ASSERT_EQ(Steps(), 1) << "still armed: the line is cut";
  ASSERT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 1);
  auto* first = static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0));
  EXPECT_EQ(first->GetObjectShape(), 19);
  EXPECT_NEAR(dynamic_cast<CBaseLine*>(first)->GetPointPos(0).x, 230, 1e-9) << "the first piece is selected";
  ExpectExactUndo(before, "ADD_Macro");
  // One cut ends the tool: a click on the other piece selects it.
  ToolClick(Client(CFPoint(285, 184)));
  EXPECT_EQ(Steps(), 1);
  ASSERT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 1);
  EXPECT_NE(CViewWndTestPeer::SelList(*canvas_).GetNth(0), first) << "the selection tool's click";

  // Only a link line arms it: with a rectangle selected the press is the selection tool's.
  SelectOnly(FirstOfShape(4));
  Command(ID_OBJ_BREAK_LINK);
  ToolClick(Client(Centre(FirstOfShape(4))));
  EXPECT_TRUE(HoldsMouse()) << "only a link line arms it";
  Escape();
}

// These two replace the terminal dialog: a nonzero answer lets the command go on, zero stops it
// before anything is added.
int AnswerOk(CViewWnd*, CBaseObj*) { return 1; }
int AnswerCancel(CViewWnd*, CBaseObj*) { return 0; }

TEST_F(VertexTools, TerminalObjectOfADevice) {
  CBaseObj* device = FirstOfShape(258);
  CPowerBase* power = GetPowerBase(device);
  ASSERT_NE(power, nullptr);
  const char* code = "ABCDEFGHIJKLMNOPQRSTUVW";  // 23 bytes, the most the field holds
  power->SetDevCode(code);
  power->SetDeviceType(7);
  SelectOnly(device);
  // OnTermMeasure is called directly here, so the point and terminal number that it works from are
  // set by hand; the new object's left edge must land on x 50.
  CViewWndTestPeer::MenuPoint(*canvas_) = CFPoint(50, 250);
  CViewWndTestPeer::MenuTermId(*canvas_) = 2;
  const int count = WorkObjects()->GetListLen();
  SetTerminalDialogRunner(&AnswerCancel);
  CViewWndTestPeer::OnTermMeasure(*canvas_);
  EXPECT_EQ(WorkObjects()->GetListLen(), count) << "a cancelled dialog adds nothing";
  EXPECT_EQ(Steps(), 0);
  SetTerminalDialogRunner(&AnswerOk);
  const Bytes before = Saved();
  CViewWndTestPeer::OnTermMeasure(*canvas_);
  SetTerminalDialogRunner(nullptr);
  auto* term = dynamic_cast<CTermObj*>(FirstOfShape(SHAPE_TERM));
  ASSERT_NE(term, nullptr);
  EXPECT_STREQ(term->GetDevCode(), code);
  EXPECT_EQ(term->GetDevType(), 7);
  EXPECT_EQ(term->GetTermId(), 2);
  EXPECT_NEAR(term->GetObjectRect().left, 50, 1e-9);
  ExpectExactUndo(before, "ADD_Macro");
}

TEST_F(VertexTools, LocatingPansToTheCentreAndFlashesEightTimesFromItsOwnCopy) {
  compat::UseManualMessageClock();
  CBaseObj* a = FirstOfShape(4);
  CBaseObj* b = FirstOfShape(260);
  auto* list = new CEasyList;
  list->AddLast(a);
  list->AddLast(b);
  const CRect bound = CViewWndTestPeer::GetObjListBound(*canvas_, list);
  CViewWndTestPeer::LocateObject(*canvas_, list, 8);
  delete list;  // the caller frees its list at once
  const CRect moved = [&]() {
    CEasyList again;
    again.AddLast(a);
    again.AddLast(b);
    CRect r = CViewWndTestPeer::GetObjListBound(*canvas_, &again);
    again.DelAll(nullptr);
    return r;
  }();
  EXPECT_EQ(moved.CenterPoint(), CPoint(kWidth / 2, kHeight / 2)) << bound.CenterPoint().x;
  EXPECT_TRUE(CGraphGUI::IsHighLightRunning());
  // Eight flashes of 500 ms, 500 ms apart: the eighth ends the run.
  for (int half = 1; half < 15; ++half) {
    compat::AdvanceMessageClock(500);
    Shot();
    ASSERT_TRUE(CGraphGUI::IsHighLightRunning()) << half;
  }
  // The fifteenth step: eight flashes and the seven gaps between them make 7500 ms, and the loop
  // above stopped at 7000.
  compat::AdvanceMessageClock(500);
  Shot();
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  const compat::PixelSurface shown = Shot();
  EXPECT_EQ(DifferentPixels(shown, Clean()), 0);

  // Objects leaving for good and the canvas closing stop the flash first.
  CEasyList again;
  again.AddLast(a);
  CViewWndTestPeer::LocateObject(*canvas_, &again, 8);
  again.DelAll(nullptr);
  compat::AdvanceMessageClock(700);
  Shot();
  ASSERT_TRUE(CGraphGUI::IsHighLightRunning());
  CViewWndTestPeer::RemoveObject(*canvas_, a, TRUE);
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  CViewWndTestPeer::History(*canvas_).Clear();  // frees the removed object
  // Time for several more flashes passes after the object is freed; a flash still running would
  // draw from its pointer.
  compat::AdvanceMessageClock(3000);
  Shot();
  CEasyList last;
  last.AddLast(b);
  CViewWndTestPeer::LocateObject(*canvas_, &last, 8);
  last.DelAll(nullptr);
  compat::AdvanceMessageClock(700);
  // Closes the canvas in the middle of a run. The clock and the message pump then go on, so a
  // timer left behind would fire with no canvas.
  canvas_.reset();
  EXPECT_FALSE(CGraphGUI::IsHighLightRunning());
  compat::AdvanceMessageClock(3000);
  compat::PumpPendingMessages();
  compat::UseSteadyMessageClock();
}

TEST_F(VertexTools, IsLinkedToDeviceAsATable) {
  CBaseObj* device = FirstOfShape(258);
  GetPowerBase(device)->SetDevCode("D1");
  CBaseObj* link = FirstOfShape(19);
  struct Row {
    CBaseObj* obj;
    const char* code;
    BOOL want;
  };
  // The code must match exactly, case included; an empty or null code and a null object give
  // FALSE. The device is not linked to itself, while lines of both shapes, 19 and 260, count as
  // linked to it.
  const Row rows[] = {
      {link, "D1", TRUE},    {link, "D2", FALSE},          {link, "d1", FALSE}, {link, "", FALSE},
      {link, nullptr, FALSE}, {nullptr, "D1", FALSE},      {FirstOfShape(4), "D1", FALSE},
      {FirstOfShape(260), "D1", TRUE}, {device, "D1", FALSE},
  };
  for (const Row& row : rows) {
    // Row objects and codes can be null, hence the checks in the message.
    EXPECT_EQ(CViewWndTestPeer::IsLinkedToDevice(*canvas_, row.obj, row.code), row.want)
        << (row.obj ? row.obj->GetObjectShape() : 0) << " " << (row.code ? row.code : "null");
  }
}

}  // namespace
