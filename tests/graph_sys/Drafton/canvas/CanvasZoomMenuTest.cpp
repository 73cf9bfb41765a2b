// Zoom and pan modes with their undo steps, the wheel, the context menu and its view commands, the
// cursor by mode and the selection tools.
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "CanvasInputFixture.h"
#include "Drafton/EditorDialogs.h"
#include "afxmenu.h"
#include "compat/gbk.h"
#include "compat/wnd/cmd_ui.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/modal.h"
#include "core_ids.h"
#include "ViewWndTestPeer.h"

namespace {

// Keeps what an update handler writes to it instead of passing it to a menu item. Both fields
// start at -1, so a handler that sets nothing can be told from one that sets 0 or 1.
class StateUI : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on; }
  void SetCheck(int check) override { checked = check; }
  BOOL enabled = -1;
  int checked = -1;
};

// The result is in screen coordinates, because GetWindowRect gives those whatever the window's
// parent is.
POINT CenterOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Nothing is typed at the time of the call: the action waits until a modal dialog is up, so it
// must be queued before the step that opens one. The id and text are captured by value because the
// caller's temporaries are gone by then. Selecting 0 to -1 marks the whole field, so the typed
// text replaces the old value instead of joining it.
void TypeInto(int id, const std::string& text) {
  compat::modal::QueueAction([id, text](HWND d) {
    HWND field = GetDlgItem(d, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    compat::input::TypeText(text.c_str());
  });
}
// Queued after the field actions when it presses OK, since that ends the dialog they work in.
void ClickIn(int id) {
  compat::modal::QueueAction([id](HWND d) { compat::input::Click(CenterOf(GetDlgItem(d, id))); });
}

}  // namespace

class CanvasZoomTest : public CanvasInputTest {
 protected:
  // The scale runs opposite to the percentage: 1200 percent is a scale of 100 / 1200, about 0.083.
  // The view is set directly, not through a zoom command, so the history stays empty and a test
  // can start above the limit.
  void SetZoomPercent(double percent) {
    canvas_->GetGraphGUI()->SetPara(ViewCentre(), 100.0 / percent);
    canvas_->GetGraphGUI()->ReDraw(1);
  }
  double Percent() { return 100.0 / Scale(); }
};

// Starts above the maximum to show that the limit holds in one direction: zooming in is refused
// and records nothing, while zooming out still works and records a step.
TEST_F(CanvasZoomTest, ZoomLimitsAreTestedBeforeTheStep) {
  SetZoomPercent(1200);
  // The command just turns the mode on; the click that follows does the zooming.
  CViewWndTestPeer::OnZoomIn(*canvas_);
  Click(CPoint(200, 150));
  EXPECT_DOUBLE_EQ(1200, Percent()) << "zooming in is refused above the maximum";
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
  CViewWndTestPeer::OnZoomOut(*canvas_);
  EXPECT_EQ(4, canvas_->GetZoomMode()) << "another zoom command replaces the mode";
  Click(CPoint(200, 150));
  // One step out divides the percentage by 1.25: 1200 becomes 960.
  EXPECT_NEAR(1200 / 1.25, Percent(), 1e-6);
  EXPECT_TRUE(CViewWndTestPeer::History(*canvas_).CanUndo());
  EXPECT_EQ(4, canvas_->GetZoomMode()) << "the mode stays on";
}

TEST_F(CanvasZoomTest, ZoomWindowByDirection) {
  struct Case {
    const char* what;
    CPoint from, to;
    int direction;  // +1 zooms in, -1 out, 0 leaves the zoom
  };
  // The x of the two corners alone decides. The third row runs from y 80 to y 160, yet its x stays
  // at 100, so the zoom is left as it was.
  const Case cases[] = {
      {"left to right zooms in", CPoint(100, 80), CPoint(200, 160), 1},
      {"right to left zooms out", CPoint(200, 160), CPoint(100, 80), -1},
      {"equal x only records", CPoint(100, 80), CPoint(100, 160), 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    SetZoomPercent(100);
    CViewWndTestPeer::History(*canvas_).SetCapacity(50);
    const double before = Percent();
    CViewWndTestPeer::OnZoomWindow(*canvas_);
    // Two separate clicks set the corners, with a move between them that draws the box; this is
    // not a drag with the button held.
    Click(row.from);
    Move(row.to);
    Click(row.to);
    EXPECT_EQ(0, canvas_->GetZoomMode()) << "the window is used once";
    if (row.direction > 0) {
      EXPECT_GT(Percent(), before);
    }
    if (row.direction < 0) {
      EXPECT_LT(Percent(), before);
    }
    if (row.direction == 0) {
      EXPECT_DOUBLE_EQ(before, Percent());
    }
    // Holds for the row with equal x too: it records a step although the scale did not change, and
    // the undo below takes that step back.
    ASSERT_TRUE(CViewWndTestPeer::History(*canvas_).CanUndo());
    Key('Z');
    EXPECT_DOUBLE_EQ(before, Percent());
  }
  // After a window the next click selects; no zoom box is left on the canvas.
  Click(EdgeOf(Work(0)));
  // A single selected object shows that the click was not taken as the corner of another window.
  EXPECT_EQ(std::vector<CBaseObj*>{Work(0)}, Selected());
  EXPECT_EQ(0, DifferenceFromFresh("after-window"));
}

TEST_F(CanvasZoomTest, ThreeZoomInClicksAndAnUndo) {
  CViewWndTestPeer::OnZoomIn(*canvas_);
  std::vector<double> scales;
  for (int i = 0; i < 3; ++i) {
    // Entry i is the scale before click i, so scales[2] is the one the last click started from.
    scales.push_back(Scale());
    Click(CPoint(150 + 10 * i, 120));
  }
  // Three steps divide the scale by 1.953125. The tolerance allows for rounding in the repeated
  // division.
  EXPECT_NEAR(scales[0] / (1.25 * 1.25 * 1.25), Scale(), 1e-12);
  Key(VK_ESCAPE);
  Key('Z');
  // One undo takes back one click, not the whole series: the scale is scales[0] / 1.5625 again.
  EXPECT_DOUBLE_EQ(scales[2], Scale());
}

TEST_F(CanvasZoomTest, UpdateStatesAndPanOnlyWindows) {
  struct Case {
    BOOL zoomable, panOnly;
    BOOL window, others;
  };
  // Pan only takes away the zoom window and leaves the other three commands enabled; a display
  // that is not zoomable loses all four.
  const Case cases[] = {{1, 0, 1, 1}, {1, 1, 0, 1}, {0, 0, 0, 0}};
  for (const Case& row : cases) {
    CViewWndTestPeer::MapZoomable(*canvas_) = row.zoomable;
    CViewWndTestPeer::MapPanOnly(*canvas_) = row.panOnly;
    StateUI window, in, out, pan;
    CViewWndTestPeer::OnUpdateZoomWindow(*canvas_, &window);
    CViewWndTestPeer::OnUpdateZoomIn(*canvas_, &in);
    CViewWndTestPeer::OnUpdateZoomOut(*canvas_, &out);
    CViewWndTestPeer::OnUpdatePanMode(*canvas_, &pan);
    EXPECT_EQ(row.window, window.enabled);
    EXPECT_EQ(row.others, in.enabled);
    EXPECT_EQ(row.others, out.enabled);
    EXPECT_EQ(row.others, pan.enabled);
  }
  // The last row left the display not zoomable, yet the pan mode is expected to come on: that flag
  // governs the commands' enabled state, not this call.
  canvas_->ToggleZoomMode(1);
  StateUI pan;
  CViewWndTestPeer::OnUpdatePanMode(*canvas_, &pan);
  EXPECT_EQ(1, pan.checked);
  // The pan mode is not switched off first, so the tick has to give way to the vertex mode.
  ObjectCommand(FirstOfShape(SHAPE_POLYLINE), ID_OBJ_ADD_VERTEX);
  ASSERT_TRUE(canvas_->IsAddVertexMode());
  CViewWndTestPeer::OnUpdatePanMode(*canvas_, &pan);
  EXPECT_EQ(0, pan.checked) << "no tick while a vertex mode is on";
  canvas_->SelectTool();
}

TEST_F(CanvasZoomTest, WheelZoomsUnlimitedAndPansUnrecorded) {
  SetZoomPercent(1200);
  canvas_->ToggleZoomMode(3);
  Wheel(CPoint(200, 150), 1);
  // A positive turn multiplies the scale by 1.25, which lowers the percentage from 1200 to 960.
  // The opposite turn goes back to 1200, where a zoom-in click would be refused.
  EXPECT_NEAR(1200 / 1.25, Percent(), 1e-6) << "a positive turn multiplies the scale, beyond the limit too";
  Wheel(CPoint(200, 150), -1);
  EXPECT_NEAR(1200, Percent(), 1e-6);
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
  // Pan: vertical, horizontal with Shift; nothing without a zoom mode.
  canvas_->ToggleZoomMode(1);
  // The first toggle to 1 replaced mode 3 by pan; the second one, further down, finds pan on and
  // switches it off.
  const CFPoint start = ViewCentre();
  Wheel(CPoint(200, 150), 1);
  const CFPoint vertical = ViewCentre();
  EXPECT_DOUBLE_EQ(start.x, vertical.x);
  EXPECT_NE(start.y, vertical.y);
  Wheel(CPoint(200, 150), 1, true);
  EXPECT_NE(vertical.x, ViewCentre().x);
  canvas_->ToggleZoomMode(1);
  ASSERT_EQ(0, canvas_->GetZoomMode());
  // Read with no mode on. It is the reference for the wheel turn that must do nothing and again
  // for the drag at the end.
  const CFPoint still = ViewCentre();
  Wheel(CPoint(200, 150), 1);
  EXPECT_DOUBLE_EQ(still.x, ViewCentre().x);
  EXPECT_DOUBLE_EQ(still.y, ViewCentre().y);
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
  // A drag in pan mode pans and records nothing.
  canvas_->ToggleZoomMode(1);
  // The drag is horizontal, so x is the coordinate that must change.
  Drag(CPoint(100, 100), CPoint(160, 100));
  EXPECT_NE(still.x, ViewCentre().x);
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
}

TEST_F(CanvasZoomTest, ContextMenuCommands) {
  // Over a selected object the popup of its kind, the general popup its first submenu.
  auto* rect = Work(0);
  CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
  CString first;
  UINT background = 0;
  // Queued before the click, because the menu can be read only while it is being tracked.
  compat::modal::QueueAction([&](HWND) {
    HMENU menu = compat::menu::TrackedMenu();
    char text[64] = {};
    ::GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION);
    first = text;
    // GetMenuState returns -1 for a command the menu lacks, which has the grayed and disabled bits
    // set, so the check below also fails when the item is missing.
    background = ::GetMenuState(menu, 32963, MF_BYCOMMAND);
  });
  Click(ClientOf(Centre(rect)), VK_RBUTTON);
  EXPECT_EQ(CString("常规"), first);
  EXPECT_EQ(0u, background & (MF_GRAYED | MF_DISABLED)) << "背景... serves a rectangle";
  // Drops what is still queued, so that nothing carries over to the next menu.
  compat::modal::ClearAnswers();
  canvas_->DeselectAll();

  // The check marks of full screen and the property bar.
  for (BOOL on : {FALSE, TRUE}) {
    host_.fullScreen = on;
    // The two flags are kept opposite, so marks that were swapped or stuck would fail in one of
    // the two rounds.
    host_.propertyBar = !on;
    UINT full = 0, bar = 0;
    compat::modal::QueueAction([&](HWND) {
      HMENU menu = compat::menu::TrackedMenu();
      full = ::GetMenuState(menu, 32780, MF_BYCOMMAND);
      bar = ::GetMenuState(menu, 32857, MF_BYCOMMAND);
    });
    Click(CPoint(390, 290), VK_RBUTTON);
    EXPECT_EQ(on ? MF_CHECKED : 0u, full & MF_CHECKED);
    EXPECT_EQ(on ? 0u : MF_CHECKED, bar & MF_CHECKED);
  }
  // The answer is queued first; the right click then opens the menu that takes it.
  auto choose = [&](UINT id) {
    compat::modal::QueueAnswer(static_cast<int>(id));
    Click(CPoint(390, 290), VK_RBUTTON);
  };
  // A display that cannot zoom disables the zoom items (their update handlers are wired).
  CViewWndTestPeer::MapZoomable(*canvas_) = FALSE;
  // The answer names the zoom-in item, but the item is disabled, so the mode must stay 0.
  choose(32775);
  EXPECT_EQ(0, canvas_->GetZoomMode());
  // 放大 twice leaves no mode; full screen and the property bar toggle.
  CViewWndTestPeer::MapZoomable(*canvas_) = TRUE;
  choose(32775);
  EXPECT_EQ(3, canvas_->GetZoomMode());
  // The same command sent straight to the canvas, without the menu, finds mode 3 on and switches
  // it off.
  canvas_->SendMessage(WM_COMMAND, 32775, 0);
  EXPECT_EQ(0, canvas_->GetZoomMode());
  host_.fullScreen = FALSE;
  choose(32780);
  EXPECT_TRUE(host_.fullScreen);

  // 全图 and 1:1, each undone to the former centre and scale.
  for (UINT id : {32777u, 32778u}) {
    SCOPED_TRACE(id);
    // A start that differs from 1:1 and is set without a step, so the undo below can only be that
    // of the chosen command.
    canvas_->GetGraphGUI()->SetPara(CFPoint(77, 55), 0.5);
    const double scale = Scale();
    const CFPoint centre = ViewCentre();
    choose(id);
    EXPECT_NE(scale, Scale());
    if (id == 32778u) {
      EXPECT_DOUBLE_EQ(1.0, Scale());
    }
    Key('Z');
    EXPECT_DOUBLE_EQ(scale, Scale());
    EXPECT_DOUBLE_EQ(centre.x, ViewCentre().x);
    EXPECT_DOUBLE_EQ(centre.y, ViewCentre().y);
  }
}

TEST_F(CanvasZoomTest, OptionsSetCapacityAndRuleAndSaveTheDefaults) {
  // The folder must exist before OK, since the defaults are saved into it.
  std::filesystem::create_directories(root_.Join("cfg/graphset"));
  // This answers the context menu; the actions queued after it work in the options dialog which
  // that command opens. All of them wait for the right click below.
  compat::modal::QueueAnswer(32999);
  TypeInto(IDC_OPTION_UNDO, "20");
  TypeInto(IDC_OPTION_GRIDWIDTH, "10");
  compat::modal::QueueAction([](HWND d) {
    CheckRadioButton(d, IDC_OPTION_CROSSING, IDC_OPTION_WINDOW, IDC_OPTION_CROSSING);
  });
  ClickIn(IDOK);
  // Read before the click, because the check is that the rule changes, so the test needs a
  // starting rule other than crossing.
  const int rule = CViewWndTestPeer::SelectRule(*canvas_);
  Click(CPoint(390, 290), VK_RBUTTON);
  EXPECT_EQ(20, CViewWndTestPeer::History(*canvas_).GetCapacity());
  EXPECT_NE(rule, CViewWndTestPeer::SelectRule(*canvas_));
  EXPECT_EQ(1, host_.canvasesRedrawn);
  struct stat info {};
  EXPECT_EQ(0, ::stat(root_.Join("cfg/graphset/Draftonset.dat").c_str(), &info));
}

TEST_F(CanvasZoomTest, CursorByMode) {
  const HINSTANCE own = AfxGetInstanceHandle();
  struct Case {
    const char* what;
    std::function<void()> mode;
    int cursor;
  };
  const std::vector<Case> cases = {
      {"pan", [&]() { canvas_->ToggleZoomMode(1); }, 161},
      {"zoom window", [&]() { canvas_->ToggleZoomMode(2); }, 164},
      {"zoom in", [&]() { canvas_->ToggleZoomMode(3); }, 165},
      {"zoom out", [&]() { canvas_->ToggleZoomMode(4); }, 166},
      {"break", [&]() { ObjectCommand(FirstOfShape(SHAPE_LINKLINE), ID_OBJ_BREAK_LINK); }, 167},
      {"vertex before zoom",
       [&]() {
         // Pan is on when the vertex command comes. The expected cursor is 167 and not pan's 161,
         // so the vertex mode has precedence.
         canvas_->ToggleZoomMode(1);
         ObjectCommand(FirstOfShape(SHAPE_POLYLINE), ID_OBJ_ADD_VERTEX);
       },
       167},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    row.mode();
    // The message is sent directly, as Windows would send it when the mouse moves over the client
    // area, so no real pointer movement is needed.
    canvas_->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(canvas_->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Loading the same cursor resource again gives the same shared handle, so handles can be
    // compared.
    EXPECT_EQ(::LoadCursor(own, MAKEINTRESOURCE(row.cursor)), ::GetCursor());
    canvas_->SelectTool();
    canvas_->DeselectAll();
  }
}

TEST_F(CanvasZoomTest, WindowScriptsAndNamedViewsLeaveOtherStepsUndoable) {
  // Static, so that the lambda below can use them without capturing anything.
  static CString handed;
  static CString answer;
  CCanvasDialogs dialogs;
  dialogs.script = [](CString* text) {
    handed = *text;
    *text = answer;
    return IDOK;
  };
  SetCanvasDialogs(dialogs);
  // An earlier step, then the scripts: its undo still gives back the first bytes.
  const Bytes first = Saved();
  CViewWndTestPeer::SelectSingleObject(*canvas_, Work(0));
  // The deletion is the undoable step that the script changes must not cover or replace.
  canvas_->DeleteSelection();
  struct Case {
    UINT id;
    const char* text;
    unsigned length;
    unsigned (CVGGraph::*get)();
  };
  // The stored length is twice the text's bytes: 8 letters give 16, two double-byte characters of
  // 4 bytes give 8, and an empty text gives 0.
  const Case cases[] = {
      {33060, "abcdefgh", 16, &CVGGraph::GetScriptLenload},
      {33062, "运行", 8, &CVGGraph::GetScriptLenrun},
      {33061, "", 0, &CVGGraph::GetScriptLenclose},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.text);
    answer = row.text;
    const int modified = host_.modified;
    canvas_->SendMessage(WM_COMMAND, row.id, 0);
    EXPECT_EQ(row.length, (graph_.get()->*row.get)());
    EXPECT_GT(host_.modified, modified);
  }
  // The stored text comes back to the dialog.
  answer = "abcdefgh";
  canvas_->SendMessage(WM_COMMAND, 33060, 0);
  EXPECT_EQ(CString("abcdefgh"), handed);
  ASSERT_NE(nullptr, graph_->m_ScriptDataload);
  // The text fills the first 8 bytes and the rest are zero. All 16 are compared as memory, since a
  // string comparison would stop at the first zero.
  EXPECT_EQ(0, std::memcmp(graph_->m_ScriptDataload, "abcdefgh\0\0\0\0\0\0\0\0", 16));
  // One undo reaches the deletion, because the scripts recorded no step. For the same reason their
  // lengths are set back by hand before the bytes are compared; the close script is already at 0.
  Key('Z');
  graph_->SetScriptLenload(0);
  graph_->SetScriptLenrun(0);
  EXPECT_EQ(first, Saved());

  // Named views: a change marks the document; OK shows the chosen view.
  dialogs.namedViews = [](CViewWnd*, BOOL* changed, CFRect* view) {
    *changed = TRUE;
    *view = CFRect(100, 100, 200, 180);
    return IDOK;
  };
  SetCanvasDialogs(dialogs);
  const int modified = host_.modified;
  canvas_->SendMessage(WM_COMMAND, 33105, 0);
  EXPECT_GT(host_.modified, modified);
  // The centre of the chosen view: x from 100 to 200 gives 150, y from 100 to 180 gives 140.
  EXPECT_NEAR(150, ViewCentre().x, 1e-6);
  EXPECT_NEAR(140, ViewCentre().y, 1e-6);
}

TEST_F(CanvasZoomTest, SubDisplaysAreMarkedAndBounded) {
  // 35 double-byte characters: 70 bytes, cut to 62 (never half a character).
  std::string longName;
  for (int i = 0; i < 35; ++i) longName += "子";
  // Menu answer first, then the two fields, then OK: all of it runs inside the right click below.
  compat::modal::QueueAnswer(33071);
  TypeInto(IDC_CHILD_FILE1, "X\\A.SVM");
  TypeInto(IDC_CHILD_FILE2, longName);
  ClickIn(IDOK);
  Click(CPoint(390, 290), VK_RBUTTON);
  EXPECT_EQ(CString("X\\A.SVM"), graph_->GetLinkedPicName(0));
  const CString second = graph_->GetLinkedPicName(1);
  // 62 bytes are 31 whole characters, so the cut does not split one.
  EXPECT_EQ(62, second.GetLength());
  EXPECT_EQ(0, std::memcmp(static_cast<const char*>(second), longName.data(), 62));
  EXPECT_GT(host_.modified, 0) << "the entries are kept only when the document is saved";

  // The window name is bounded the same way.
  canvas_->SetWndName(longName.c_str());
  EXPECT_EQ(62u, std::strlen(canvas_->GetWndName()));
}

TEST_F(CanvasZoomTest, SelectionTools) {
  struct Case {
    int selectMode, tool, zoom;
    int select, poly;
  };
  // The first four rows have neither tool nor zoom and show the select mode itself. In the last
  // four a draw tool or a zoom mode is on, and both answers must be 0 whatever the select mode.
  const Case cases[] = {
      {1, 0, 0, 1, 0}, {2, 0, 0, 1, 0}, {3, 0, 0, 0, 1}, {0, 0, 0, 0, 0},
      {1, 4, 0, 0, 0}, {3, 4, 0, 0, 0}, {1, 0, 2, 0, 0}, {3, 0, 3, 0, 0},
  };
  const CPoint empty(385, 285);  // no object under it
  for (const Case& row : cases) {
    // The selection tool's mode: 1 pick, 2 a box under way, 3 polygon, 0 none (polygon off again).
    canvas_->SelectTool();
    if (row.selectMode == 2) {
      // The button stays down during the checks, because the box is under way only until the
      // release at the end of the row.
      Press(empty);
      Move(CPoint(330, 240));
    }
    if (row.selectMode == 3 || row.selectMode == 0) canvas_->TogglePolySelect();
    // The second toggle switches polygon off again, which leaves no select mode; it does not
    // return to picking.
    if (row.selectMode == 0) canvas_->TogglePolySelect();
    if (row.tool) canvas_->SetDrawTool(row.tool);
    if (row.zoom) canvas_->ToggleZoomMode(row.zoom);
    EXPECT_EQ(row.select, canvas_->IsSelectTool()) << row.selectMode << "/" << row.tool << "/" << row.zoom;
    EXPECT_EQ(row.poly, canvas_->IsPolySelect()) << row.selectMode << "/" << row.tool << "/" << row.zoom;
    if (row.selectMode == 2) Release(CPoint(330, 240));
    canvas_->SetDrawTool(0);
  }
  // Polygon on and off again leaves the selection tool without a mode.
  canvas_->SelectTool();
  canvas_->TogglePolySelect();
  canvas_->TogglePolySelect();
  EXPECT_EQ(0, canvas_->GetZoomMode());
  EXPECT_EQ(0, host_.drawTool);
  EXPECT_EQ(0, canvas_->IsSelectTool());
  EXPECT_EQ(0, canvas_->IsPolySelect());
  canvas_->SelectTool();
  EXPECT_EQ(1, canvas_->IsSelectTool());
  canvas_->DeselectAll();

  // Cycling X, Y, Z gives Y, Z, X, Y; the command stays enabled with one selected.
  CBaseObj* x = Work(0);
  CBaseObj* y = Work(1);
  CBaseObj* z = Work(2);
  for (CBaseObj* obj : {x, y, z}) CViewWndTestPeer::AddToSelection(*canvas_, obj);
  // Each call narrows the selection to one object, so the order must come from the separate cycle
  // set. It starts at the second object added and wraps from z to x.
  for (CBaseObj* expected : {y, z, x, y}) {
    canvas_->CycleSelect();
    EXPECT_EQ(std::vector<CBaseObj*>{expected}, Selected());
    EXPECT_EQ(OBJECT_STATUS_SELECTED, expected->GetObjectStatus());
    EXPECT_EQ(1, canvas_->CanCycleSelect());
  }
  // One object not in the set, and an empty set: it stays, the set is emptied.
  canvas_->DeselectAll();
  // Emptied by hand, because deselecting alone is not relied on to clear the set. With z then
  // selected on its own there is nothing to cycle to.
  CViewWndTestPeer::CycleList(*canvas_).DelAll(nullptr);
  CViewWndTestPeer::AddToSelection(*canvas_, z);
  EXPECT_EQ(0, canvas_->CanCycleSelect());
  canvas_->CycleSelect();
  EXPECT_EQ(std::vector<CBaseObj*>{z}, Selected());
  EXPECT_EQ(0, CViewWndTestPeer::CycleList(*canvas_).GetListLen());
  // DeselectAll sets every former selection's status back.
  CViewWndTestPeer::AddToSelection(*canvas_, x);
  canvas_->DeselectAll();
  // All three are checked, not just the last ones selected, since cycling had given each of them
  // the selected status.
  for (CBaseObj* obj : {x, y, z}) EXPECT_EQ(OBJECT_STATUS_NORMAL, obj->GetObjectStatus());
  EXPECT_TRUE(Selected().empty());
}
