// The canvas under the mouse and keys: a left press goes to the tool chosen last, a right press ends
// it, the drop on the press after the pick-up, the keys, the double click and the wheel.
#include "CanvasInputFixture.h"
#include "Drafton/CopyBuffer.h"
#include "compat/menu/menu_api.h"
#include "compat/wnd/modal.h"
#include "graph/PlugObj.h"
#include "ViewWndTestPeer.h"

namespace {

// One row of the press tables: modes chooses tools in a given order, then the test presses once
// and check looks at the result. The right press test passes 0 for both scales, so its checks must
// not use them.
struct PressCase {
  const char* what;
  std::function<void(CViewWnd&)> modes;
  // Checked after the press: the mode that should have taken it did, the others did not act.
  std::function<void(CViewWnd&, double scaleBefore, double scaleAfter)> check;
};

}  // namespace

// Which tool took the press shows in its traces: zoom changes the scale, a drawing tool moves the
// creation step from 0 to 1, and selection leaves the polyline selected. Each row presses on the
// same map point, so only the order in which the tools were chosen differs.
TEST_F(CanvasInputTest, LeftPressGoesToTheToolChosenLast) {
  auto* polyline = FirstOfShape(2);
  ASSERT_NE(polyline, nullptr);
  // Taken before any row runs, so that the pick-up row can tell whether the polyline ever left its
  // place.
  const CFRect polylinePlace = polyline->GetObjectRect();
  const std::vector<PressCase> cases = {
      {"the vertex tool chosen after zoom and a drawing tool",
       [&](CViewWnd& c) {
         // The vertex command works on the selected object, so the polyline is selected before any
         // tool is chosen.
         CViewWndTestPeer::SelectSingleObject(c, polyline);
         c.SetDrawTool(4);
         c.ToggleZoomMode(3);
         c.SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0);
       },
       [&](CViewWnd& c, double before, double after) {
         EXPECT_EQ(before, after);
         // Still 0: the drawing tool chosen earlier did not take the press as its first point.
         EXPECT_EQ(0, CViewWndTestPeer::CreateStep(c));
         EXPECT_EQ(0, host_.drawTool);
         EXPECT_EQ(0, c.GetZoomMode());
         EXPECT_TRUE(c.IsAddVertexMode());
       }},
      {"zoom chosen after the vertex tool and a drawing tool",
       [&](CViewWnd& c) {
         CViewWndTestPeer::SelectSingleObject(c, polyline);
         c.SetDrawTool(4);
         c.SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0);
         c.ToggleZoomMode(3);
       },
       [&](CViewWnd& c, double before, double after) {
         // The scale value falls as the view comes closer.
         EXPECT_LT(after, before);  // zoomed in
         EXPECT_EQ(0, CViewWndTestPeer::CreateStep(c));
         EXPECT_EQ(0, host_.drawTool);
         EXPECT_FALSE(c.IsAddVertexMode());
       }},
      {"a drawing tool drops the break tool",
       [&](CViewWnd& c) {
         ObjectCommand(FirstOfShape(SHAPE_LINKLINE), ID_OBJ_BREAK_LINK);
         // An ASSERT inside a lambda leaves the lambda only; the loop still goes on to press and
         // check.
         ASSERT_TRUE(BreakToolCurrent());
         c.DeselectAll();
         c.SetDrawTool(4);
       },
       [&](CViewWnd& c, double before, double after) {
         EXPECT_EQ(before, after);
         EXPECT_EQ(1, CViewWndTestPeer::CreateStep(c));
         EXPECT_FALSE(BreakToolCurrent());
       }},
      {"a drawing tool chosen during a pick-up puts it down",
       [&](CViewWnd& c) {
         // The polyline picked up and carried off its place.
         const CPoint on = ClientOf(CFPoint(120, 115));
         // The click selects the polyline, the second press picks it up, and the release keeps it
         // in hand, so the move carries it 30 right and 20 down.
         Click(on);
         Press(on);
         Release(on);
         Move(on + CPoint(30, 20));
         ASSERT_TRUE(HoldsMouse());
         // Choosing the tool has to cancel the carry first, or the coming press would drop the
         // polyline instead of starting a new object.
         c.SetDrawTool(4);
       },
       [&](CViewWnd& c, double, double) {
         EXPECT_EQ(1, CViewWndTestPeer::CreateStep(c));
         EXPECT_TRUE(polylinePlace == polyline->GetObjectRect()) << "put down where it was, not dropped";
       }},
      {"selection last",
       [](CViewWnd&) {},
       [&](CViewWnd& c, double, double) {
         // Stops here on an empty selection, so that the first entry is read only when there is
         // one.
         ASSERT_EQ(1, CViewWndTestPeer::SelList(c).GetListLen());
         EXPECT_EQ(polyline, CViewWndTestPeer::SelList(c).GetNth(0));
       }},
  };
  for (const PressCase& row : cases) {
    SCOPED_TRACE(row.what);
    // Worked out anew for each row, because the zoom row changes the view and the same map point
    // then lies at another pixel.
    const CPoint at = ClientOf(CFPoint(120, 115));  // on the polyline's first segment
    CViewWndTestPeer::EndOperation(*canvas_);
    canvas_->DeselectAll();
    canvas_->SelectTool();
    row.modes(*canvas_);
    // Read after the tools are chosen, so that a change of scale can come only from the press.
    const double before = Scale();
    Press(at);
    row.check(*canvas_, before, Scale());
    // Releasing and ending the operation keeps a half-made object or a held mouse from reaching
    // the next row.
    Release(at);
    CViewWndTestPeer::EndOperation(*canvas_);
    canvas_->SelectTool();
  }
}

// Carrying does not need the button held down: one press picks up, the release changes nothing,
// and a second press drops. The object's rectangle stays as it was until that drop, which is why
// place is compared both in between and after.
TEST_F(CanvasInputTest, TheDropIsThePressAfterThePickUp) {
  auto* rect = Work(0);
  Click(EdgeOf(rect));
  ASSERT_EQ(std::vector<CBaseObj*>{rect}, Selected());
  const CFRect place = rect->GetObjectRect();
  Press(EdgeOf(rect));
  EXPECT_TRUE(HoldsMouse()) << "the press on the selection picks it up";
  Release(EdgeOf(rect));
  EXPECT_TRUE(HoldsMouse()) << "the release keeps carrying it";
  EXPECT_TRUE(place == rect->GetObjectRect());
  // The rectangle still has its old place, so EdgeOf gives the pick-up point and the press lands
  // 30 right and 10 down of it.
  Press(EdgeOf(rect) + CPoint(30, 10));
  EXPECT_FALSE(HoldsMouse()) << "the next press drops it";
  EXPECT_TRUE(place != rect->GetObjectRect()) << "where it was carried";
  Release(EdgeOf(rect) + CPoint(30, 10));
}

// In each row a tool is active, and the right press must end it without opening the context menu.
// Only with plain selection does the menu come up, and a selection polygon under way takes the
// press to complete itself.
TEST_F(CanvasInputTest, RightPressEndsTheCurrentTool) {
  const std::vector<PressCase> cases = {
      {"vertex editing ends, the selection mode stays",
       [&](CViewWnd& c) {
         ObjectCommand(FirstOfShape(SHAPE_POLYLINE), ID_OBJ_DELETE_VERTEX);
         // Clears the selection that ObjectCommand made; the assertion after it shows that the
         // mode lasts without one.
         c.DeselectAll();
         ASSERT_TRUE(c.IsDeleteVertexMode());
       },
       [](CViewWnd& c, double, double) {
         EXPECT_FALSE(c.IsDeleteVertexMode());
         EXPECT_EQ(1, c.IsSelectTool());
         EXPECT_EQ(0, c.GetZoomMode());
       }},
      {"zoom ends",
       [](CViewWnd& c) { c.ToggleZoomMode(4); },
       [](CViewWnd& c, double, double) { EXPECT_EQ(0, c.GetZoomMode()); }},
      {"break, chosen after a drawing tool, ends for the selection tool",
       [&](CViewWnd& c) {
         c.SetDrawTool(2);
         ObjectCommand(FirstOfShape(SHAPE_LINKLINE), ID_OBJ_BREAK_LINK);
         c.DeselectAll();
         // The break tool counts as current only while the host shows no drawing tool, so this
         // also proves that choosing it dropped tool 2.
         ASSERT_TRUE(BreakToolCurrent());
       },
       [&](CViewWnd& c, double, double) {
         EXPECT_FALSE(BreakToolCurrent());
         EXPECT_EQ(0, host_.drawTool);
         EXPECT_EQ(1, c.IsSelectTool());
       }},
      {"creation before the menu",
       [](CViewWnd& c) { c.SetDrawTool(2); },
       [&](CViewWnd&, double, double) { EXPECT_EQ(0, host_.drawTool); }},
  };
  const CPoint at(390, 290);
  for (const PressCase& row : cases) {
    SCOPED_TRACE(row.what);
    bool menuShown = false;
    // The action runs if a menu comes up. It holds a reference to a local of this pass, so
    // ClearAnswers must drop it, if unused, before the pass ends.
    compat::modal::QueueAction([&](HWND) { menuShown = true; });
    row.modes(*canvas_);
    Press(at, VK_RBUTTON);
    Release(at, VK_RBUTTON);
    row.check(*canvas_, 0, 0);
    EXPECT_FALSE(menuShown);
    compat::modal::ClearAnswers();
    CViewWndTestPeer::EndOperation(*canvas_);
    canvas_->SelectTool();
  }
  // In plain selection the menu shows; a polygon under way is completed instead.
  bool menuShown = false;
  compat::modal::QueueAction([&](HWND) { menuShown = true; });
  Press(at, VK_RBUTTON);
  EXPECT_TRUE(menuShown);
  auto* rect = Work(0);
  canvas_->TogglePolySelect();
  // These are map coordinates carried in a CPoint and turned into client pixels before the click.
  // The corners from (5, 5) to (150, 120) enclose the first rectangle, which spans (20, 20) to
  // (100, 70).
  for (CPoint p : {CPoint(5, 5), CPoint(150, 5), CPoint(150, 120), CPoint(5, 120)}) {
    p = ClientOf(CFPoint(p.x, p.y));
    Click(p);
  }
  menuShown = false;
  Press(at, VK_RBUTTON);
  EXPECT_FALSE(menuShown);
  EXPECT_EQ(1, canvas_->IsSelectTool()) << "the polygon is completed, picking goes on";
  std::vector<CBaseObj*> selected = Selected();
  // Only the rectangle is looked for, as the polygon may take in other objects too.
  EXPECT_NE(std::find(selected.begin(), selected.end(), rect), selected.end());
  compat::modal::ClearAnswers();
}

// The rows run in order on one canvas and build on each other: Z brings the deleted rectangle
// back, D deletes it again, and the second Z needs that redo. F3 likewise is switched on by one
// row and off by the next. Moving or dropping a row changes what the later ones start from.
TEST_F(CanvasInputTest, KeysReachTheirCommands) {
  auto* rect = Work(0);
  auto deleteRect = [&]() {
    CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
    canvas_->DeleteSelection();
  };
  const int objects = WorkObjects()->GetListLen();
  // Static, so that the lambda without captures given as the find dialog can reach it. It is
  // zeroed separately because a static is initialised only once.
  static int finds;
  finds = 0;
  struct KeyCase {
    const char* what;
    std::function<void()> before;
    int key;
    bool ctrl;
    std::function<void()> check;
  };
  const std::vector<KeyCase> cases = {
      {"Z undoes without Ctrl", deleteRect, 'Z', false, [&]() { EXPECT_EQ(objects, WorkObjects()->GetListLen()); }},
      {"D redoes without Ctrl", [&]() {}, 'D', false, [&]() { EXPECT_EQ(objects - 1, WorkObjects()->GetListLen()); }},
      {"Z again", [&]() {}, 'Z', false, [&]() { EXPECT_EQ(objects, WorkObjects()->GetListLen()); }},
      {"A selects all without Ctrl", [&]() { canvas_->DeselectAll(); }, 'A', false,
       [&]() { EXPECT_GT(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 5); }},
      {"F opens find without Ctrl",
       [&]() {
         CCanvasDialogs dialogs;
         // Without a display the count stays 0 and the row fails.
         dialogs.find = [](CViewWnd*, CVGGraph* g) { return g ? ++finds : 0; };
         SetCanvasDialogs(dialogs);
       },
       'F', false, [&]() { EXPECT_EQ(1, finds) << "the find dialog's place is reached with the display"; }},
      {"F3 continuous creation on", [&]() { g_EditorDefaults.m_bContinuousCreate = 0; }, VK_F3, false,
       [&]() { EXPECT_TRUE(g_EditorDefaults.m_bContinuousCreate); }},
      {"F3 off drops the tool", [&]() { canvas_->SetDrawTool(4); }, VK_F3, false,
       [&]() {
         EXPECT_FALSE(g_EditorDefaults.m_bContinuousCreate);
         EXPECT_EQ(0, host_.drawTool);
       }},
      {"F4 orthogonal drawing", [&]() {}, VK_F4, false, [&]() { EXPECT_TRUE(canvas_->IsOrthoDraw()); }},
      {"F5 grid", [&]() { CViewWndTestPeer::ShowGrid(*canvas_) = TRUE; }, VK_F5, false,
       [&]() { EXPECT_FALSE(CViewWndTestPeer::ShowGrid(*canvas_)); }},
      {"F6 grid snap", [&]() { g_EditorDefaults.m_bGridSnap = 0; }, VK_F6, false,
       [&]() { EXPECT_TRUE(g_EditorDefaults.m_bGridSnap); }},
      {"Esc leaves full screen and ends the operation",
       [&]() {
         // Sets full screen, zoom and a drawing tool one after another, so that a single Esc has
         // to clear them all.
         host_.fullScreen = TRUE;
         canvas_->ToggleZoomMode(2);
         canvas_->SetDrawTool(4);
       },
       VK_ESCAPE, false,
       [&]() {
         EXPECT_FALSE(host_.fullScreen);
         EXPECT_EQ(0, host_.drawTool);
         EXPECT_EQ(0, canvas_->GetZoomMode());
       }},
  };
  for (const KeyCase& row : cases) {
    SCOPED_TRACE(row.what);
    row.before();
    Key(row.key, row.ctrl);
    row.check();
  }
  // F7 redraws: the picture equals a fresh one.
  CViewWndTestPeer::ShowGrid(*canvas_) = TRUE;
  Key(VK_F7);
  // The comparison gives the fresh canvas the same centre, scale and grid setting, so a difference
  // can only come from what is painted.
  EXPECT_EQ(0, DifferenceFromFresh("f7"));
}

TEST_F(CanvasInputTest, CopyAndPasteByKeys) {
  // The buffer is global and outlives the test, so it is emptied at the start and again at the
  // end.
  g_CopyBuffer.Clear();
  const Bytes first = Saved();
  const int depth = CViewWndTestPeer::History(*canvas_).CanUndo();
  // An empty buffer pastes nothing and records nothing.
  Key('V', true);
  EXPECT_EQ(depth, CViewWndTestPeer::History(*canvas_).CanUndo());
  EXPECT_EQ(first, Saved());
  // C and V without Ctrl do nothing.
  auto* rect = Work(0);
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  // Tried while the buffer is still empty; after a successful copy it could prove nothing.
  Key('C');
  EXPECT_FALSE(g_CopyBuffer.CanPaste());
  Key('C', true);
  ASSERT_TRUE(g_CopyBuffer.CanPaste());
  // With nothing selected the copy lands with its top left at (30, 30).
  canvas_->DeselectAll();
  const int before = WorkObjects()->GetListLen();
  Key('V', true);
  ASSERT_EQ(before + 1, WorkObjects()->GetListLen());
  // New objects go to the end of the list, so the copy is the last one.
  CBaseObj* pasted = Work(WorkObjects()->GetListLen() - 1);
  CFRect r = pasted->GetPosition(0);
  r.NormalizeRect();
  // Bottom is the edge that lies uppermost on the screen here, so left and bottom together give
  // the top left corner. One pixel of tolerance allows for rounding between map and client.
  CPoint corner = ClientOf(CFPoint(r.left, r.bottom));
  EXPECT_NEAR(30, corner.x, 1);
  EXPECT_NEAR(30, corner.y, 1);
  // One undo must give back the same bytes, so the whole paste is a single step.
  Key('Z');
  EXPECT_EQ(first, Saved());
  // Ctrl+X copies and deletes.
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  Key('X', true);
  EXPECT_EQ(before - 1, WorkObjects()->GetListLen());
  Key('Z');
  EXPECT_EQ(first, Saved());
  g_CopyBuffer.Clear();
}

TEST_F(CanvasInputTest, PasteRecordsAnEarlierActionsPendingAdditionsFirst) {
  g_CopyBuffer.Clear();
  CViewWndTestPeer::SelectSingleObject(*canvas_, Work(0));
  Key('C', true);
  // Saved before the extra rectangle is added, so equality at the end needs both the paste and
  // that addition undone.
  const Bytes first = Saved();
  // An object added by an action that has not recorded yet.
  auto* extra = Own(new CRectObj(FRECT{300, 250, 340, 280}), RGB(0, 0, 0));
  // No PushAddRmCommand follows, so the rectangle is still waiting in the pending list when the
  // paste begins.
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, extra));
  canvas_->DeselectAll();
  Key('V', true);
  // The first Z takes back the paste, the second the extra rectangle. Were its addition not
  // recorded, the second would find no step and the rectangle would remain in the save.
  Key('Z');
  Key('Z');
  EXPECT_EQ(first, Saved()) << "the earlier addition is a step of its own, not lost";
  g_CopyBuffer.Clear();
}

TEST_F(CanvasInputTest, DoubleClick) {
  int runs = 0;
  CEasyList* lastList = nullptr;
  CBaseObj* lastFirst = nullptr;
  static int* runsOut;
  static CEasyList** listOut;
  static CBaseObj** firstOut;
  // The lambda below captures nothing, so it reaches this test's locals through static pointers.
  // They are assigned on each run, as an initialiser would keep the addresses of the first.
  runsOut = &runs;
  listOut = &lastList;
  firstOut = &lastFirst;
  CCanvasDialogs dialogs;
  dialogs.objectProperties = [](CViewWnd*, CBaseObj* first, CEasyList* list) {
    ++*runsOut;
    *firstOut = first;
    *listOut = list;
    return IDOK;
  };
  SetCanvasDialogs(dialogs);
  // One object: the dialog's place is reached with it; nothing stays selected.
  auto* rect = Work(0);
  Click(EdgeOf(rect));
  DoubleClick(EdgeOf(rect));
  EXPECT_EQ(1, runs);
  EXPECT_EQ(rect, lastFirst);
  // A single object comes without a list; only the object itself is passed.
  EXPECT_EQ(nullptr, lastList);
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(HoldsMouse()) << "nothing is carried";
  EXPECT_EQ(1, host_.graphBars);

  // Refusals as a table: the box, its caption, and nothing selected afterwards.
  auto* text = FirstOfShape(12);
  // Adds a text 30 wide with its left edge at x and records it as a step of its own. The calls
  // with 20 and 60 cover 20 to 50 and 60 to 90, so the two do not overlap.
  auto addText = [&](double x) {
    auto* t = Own(new CTextObj(CFRect(x, 250, x + 30, 270)), RGB(0, 0, 0));
    t->SetText("甲");
    EXPECT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, t));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    return t;
  };
  CTextObj* second = addText(20);
  CTextObj* third = addText(60);
  auto* plugIn = Own(new CPlugObj(FRECT{100, 250, 140, 280}), RGB(0, 0, 0));
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, plugIn));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  struct Refusal {
    std::vector<CBaseObj*> selection;
    const char* text;
  };
  // A plug-in among the selected objects decides the message: a plug-in with a rectangle also
  // mixes types, yet the plug-in text is expected, not the one about types.
  const std::vector<Refusal> refusals = {
      {{text, second, third, rect}, "所选对象类型不一致!"},
      {{plugIn, rect}, "插件不能一起修改!"},
      {{plugIn, text}, "插件不能一起修改!"},
  };
  for (const Refusal& row : refusals) {
    SCOPED_TRACE(row.text);
    canvas_->DeselectAll();
    for (CBaseObj* obj : row.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    // Sent straight to the window, because the presses of a driven double click could change the
    // selection of several objects first.
    canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(390, 290));
    const auto shown = compat::modal::ShownMessageBoxes();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(row.text, shown[0].text);
    EXPECT_EQ(std::string("提示"), shown[0].caption);
    // Cleared so that the next row again finds exactly one box.
    compat::modal::ClearShownMessageBoxes();
    EXPECT_TRUE(Selected().empty());
    // Still 1 from the single object above: a refusal must not reach the dialog.
    EXPECT_EQ(1, runs);
  }
  // Texts together: one dialog edits them all.
  canvas_->DeselectAll();
  for (CBaseObj* obj : {static_cast<CBaseObj*>(text), static_cast<CBaseObj*>(second)}) CViewWndTestPeer::AddToSelection(*canvas_, obj);
  canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(390, 290));
  // The dialog runs once for both texts and gets the one selected first.
  EXPECT_EQ(2, runs);
  EXPECT_EQ(text, lastFirst);
  // Nothing selected: nothing happens.
  canvas_->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(390, 290));
  EXPECT_EQ(2, runs);
}

TEST_F(CanvasInputTest, TerminalToolMakesATerminalForTheDeviceClicked) {
  // Answers 1 at once in place of the dialog, so the click runs through without waiting for input.
  SetTerminalDialogRunner([](CViewWnd*, CBaseObj*) { return 1; });
  g_EditorDefaults.m_bContinuousCreate = 1;  // the tool stays for the next device
  const Bytes first = Saved();
  const int before = WorkObjects()->GetListLen();
  auto* power = FirstOfShape(260);
  ASSERT_NE(nullptr, power);
  // A rectangle carries no device data: the click only selects it.
  canvas_->SetDrawTool(270);
  Click(EdgeOf(Work(0)));
  EXPECT_EQ(before, WorkObjects()->GetListLen());
  EXPECT_EQ(270, host_.drawTool);
  // The power line's far end: the terminal number is that end.
  const CPoint farEnd = ClientOf(CFPoint(325, 240));
  Click(farEnd);
  ASSERT_EQ(before + 1, WorkObjects()->GetListLen());
  // The list now has before + 1 entries, so index before is the new one.
  EXPECT_EQ(270, Work(before)->GetObjectShape());
  // End 0 is the one joined to the device; the click near the other end must give 1.
  EXPECT_EQ(1, CViewWndTestPeer::MenuTermId(*canvas_));
  EXPECT_EQ(270, host_.drawTool) << "the tool stays for the next device";
  canvas_->SelectTool();
  // A single undo has to restore the saved bytes, so making the terminal may leave no other change
  // behind.
  Key('Z');
  EXPECT_EQ(first, Saved());
  // The fixture's TearDown does not reset the runner, so the test does it itself.
  SetTerminalDialogRunner(nullptr);
}
