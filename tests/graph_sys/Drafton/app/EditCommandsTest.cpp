// The editing commands of menus, toolbars and accelerators routed to the current canvas: update
// rules from the command table, no canvas, paste offsets, cut, lock with undo and the keys.
#include "EditorFixture.h"

#include <map>
#include <optional>

#include "Drafton/CopyBuffer.h"
#include "Drafton/EditCommands.h"
#include "Drafton/ProjectFile.h"
#include "app_ids.h"
#include "canvas_ids.h"
#include "compat/frame/framework_ids.h"
#include "graph/ButtonObj.h"
#include "graph/FeatureLayer.h"
#include "graph/GraphGUI.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace editortest {
namespace {

using drafton::EditRule;

class EditCommandsTest : public EditorTest {
 protected:
  void OpenSample() {
    fs::copy(fs::path(PROJECT_TEST_SAMPLE_DIR) / "graph", root_->Join("graph"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_TRUE(Start());
    Command(IDM_OPEN_PROJECT, "answer 1 " + root_->Path() + "\\graph\\Sample.Prj\n");
    ASSERT_EQ(View()->CanvasCount(), 2);
    canvas_ = View()->GetCanvas(0);
    g_pDoc->Project().MakeCurrent(0);
    g_CopyBuffer.Clear();
    for (int i = 0; i < 3; ++i) {
      auto* rect = new CRectObj(FRECT{-100.0 + 60 * i, -20, -60.0 + 60 * i, 20});
      ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, rect));
      rects_.push_back(rect);
    }
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    canvas_->DeselectAll();
    CViewWndTestPeer::History(*canvas_).Clear();
    Boxes();
  }

  void Select(std::initializer_list<CBaseObj*> objects) {
    canvas_->DeselectAll();
    for (CBaseObj* obj : objects) CViewWndTestPeer::AddToSelection(*canvas_, obj);
  }

  // The update as the menu and toolbar walks ask it, through the editing view's route.
  CCmdUI Update(UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(View(), TRUE);
    return ui;
  }

  int ObjectCount() { return canvas_->GetWndMap()->GetWorkLayer()->GetObjects()->GetListLen(); }

  CViewWnd* canvas_ = nullptr;
  std::vector<CBaseObj*> rects_;
};

TEST_F(EditCommandsTest, UpdateRulesFollowTheSelection) {
  OpenSample();
  // Grouping the last two rectangles gives a group beside the first.
  Select({rects_[1], rects_[2]});
  Command(IDM_GROUP);
  ASSERT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 1);
  auto* group = static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0));
  ASSERT_EQ(group->GetObjectShape(), 257);
  auto* third = new CRectObj(FRECT{100, -20, 140, 20});
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, third));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);

  struct Case {
    const char* what;
    std::vector<CBaseObj*> selection;
    std::map<EditRule, bool> enabled;
  } cases[] = {
      {"nothing", {}, {{EditRule::AtLeast1, false}, {EditRule::AtLeast2, false}, {EditRule::AtLeast3, false},
                       {EditRule::Exactly1, false}, {EditRule::CanGroup, false}, {EditRule::HoldsGroup, false},
                       {EditRule::OneGroup, false}}},
      {"one rectangle", {rects_[0]}, {{EditRule::AtLeast1, true}, {EditRule::AtLeast2, false}, {EditRule::AtLeast3, false},
                                      {EditRule::Exactly1, true}, {EditRule::CanGroup, true}, {EditRule::HoldsGroup, false},
                                      {EditRule::OneGroup, false}}},
      {"two rectangles", {rects_[0], third}, {{EditRule::AtLeast1, true}, {EditRule::AtLeast2, true},
                                              {EditRule::AtLeast3, false}, {EditRule::Exactly1, false},
                                              {EditRule::HoldsGroup, false}, {EditRule::OneGroup, false}}},
      {"a group", {group}, {{EditRule::AtLeast1, true}, {EditRule::Exactly1, true}, {EditRule::HoldsGroup, true},
                            {EditRule::OneGroup, true}}},
      {"a group and two", {rects_[0], group, third}, {{EditRule::AtLeast2, true}, {EditRule::AtLeast3, true},
                                                      {EditRule::Exactly1, false}, {EditRule::HoldsGroup, true},
                                                      {EditRule::OneGroup, false}}},
  };
  for (const Case& c : cases) {
    canvas_->DeselectAll();
    for (CBaseObj* obj : c.selection) CViewWndTestPeer::AddToSelection(*canvas_, obj);
    int checked = 0;
    for (const drafton::EditCommand& command : drafton::EditCommandTable()) {
      auto rule = c.enabled.find(command.rule);
      if (rule == c.enabled.end()) continue;
      EXPECT_EQ(Update(command.id).m_bEnabled != FALSE, rule->second) << c.what << ": " << command.text;
      ++checked;
    }
    EXPECT_GT(checked, 0) << c.what;
  }
}

TEST_F(EditCommandsTest, ZoomToolsNeedThePermissionAndToggleTheirMode) {
  OpenSample();
  const UINT zoom[] = {IDM_PAN, IDM_ZOOM_WINDOW, IDM_ZOOM_IN, IDM_ZOOM_OUT, IDM_ZOOM_NATURAL, IDM_ZOOM_ALL};
  for (BOOL permitted : {FALSE, TRUE}) {
    CViewWndTestPeer::MapZoomable(*canvas_) = permitted;
    for (UINT id : zoom) EXPECT_EQ(Update(id).m_bEnabled, permitted) << id;
  }
  const struct {
    UINT id;
    int mode;
  } modes[] = {{IDM_PAN, 1}, {IDM_ZOOM_WINDOW, 2}, {IDM_ZOOM_IN, 3}, {IDM_ZOOM_OUT, 4}};
  for (const auto& m : modes) {
    Command(m.id);
    EXPECT_EQ(canvas_->GetZoomMode(), m.mode);
    for (const auto& other : modes) EXPECT_EQ(Update(other.id).m_nCheck, other.id == m.id ? 1 : 0) << m.id;
    Command(m.id);
    EXPECT_EQ(canvas_->GetZoomMode(), 0);
    EXPECT_EQ(Update(m.id).m_nCheck, 0);
  }
  // Check marks of the tools and drawing modes.
  Command(IDM_POLY_SELECT);
  EXPECT_EQ(Update(IDM_POLY_SELECT).m_nCheck, 1);
  EXPECT_EQ(Update(IDM_SELECT).m_nCheck, 0);
  Command(IDM_SELECT);
  EXPECT_EQ(Update(IDM_POLY_SELECT).m_nCheck, 0);
  EXPECT_EQ(Update(IDM_SELECT).m_nCheck, 1);
  for (int i = 0; i < 2; ++i) {
    Command(IDM_ORTHO);
    EXPECT_EQ(Update(IDM_ORTHO).m_nCheck, canvas_->IsOrthoDraw() ? 1 : 0);
    Command(IDM_CONTINUOUS);
    EXPECT_EQ(Update(IDM_CONTINUOUS).m_nCheck, g_EditorDefaults.m_bContinuousCreate ? 1 : 0);
  }
  // A vertex tool, chosen on a polyline by its menu command, hides the pan check.
  Command(IDM_PAN);
  CBaseObj* polyline = nullptr;
  const CEasyList* objects = canvas_->GetWndMap()->GetWorkLayer()->GetObjects();
  for (int i = 0; i < objects->GetListLen() && !polyline; ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (obj->GetObjectShape() == SHAPE_POLYLINE) polyline = obj;
  }
  ASSERT_NE(polyline, nullptr);
  CViewWndTestPeer::SelectSingleObject(*canvas_, polyline);
  canvas_->SendMessage(WM_COMMAND, ID_OBJ_ADD_VERTEX, 0);
  ASSERT_TRUE(canvas_->IsAddVertexMode());
  EXPECT_EQ(Update(IDM_PAN).m_nCheck, 0);
  canvas_->SelectTool();
}

// "随层创建" beside "网格捕捉" in the view menu: it switches the display mode new objects are given
// (0, their layer's style, while ticked), with or without a canvas, and the setting is stored.
TEST_F(EditCommandsTest, FollowLayerSwitchesTheNewObjectsDisplayModeAndTicksWhileOn) {
  OpenSample();
  CMenu* menu = Frame()->GetMenu();
  ASSERT_NE(menu, nullptr);
  char text[32] = {};
  ASSERT_GT(::GetMenuString(menu->m_hMenu, IDM_FOLLOW_LAYER, text, sizeof text, MF_BYCOMMAND), 0);
  EXPECT_STREQ("随层创建", text);
  struct Step {
    int canvas;  // the current window
    BYTE before, after;
  } steps[] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}, {0, 7, 0}, {0, 0, 1}};
  for (const Step& s : steps) {
    g_pDoc->Project().MakeCurrent(s.canvas);
    g_EditorDefaults.m_byDispMode = s.before;
    EXPECT_EQ(Update(IDM_FOLLOW_LAYER).m_nCheck, s.before == 0 ? 1 : 0) << int(s.before);
    Command(IDM_FOLLOW_LAYER);
    EXPECT_EQ(g_EditorDefaults.m_byDispMode, s.after) << int(s.before);
    EXPECT_EQ(Update(IDM_FOLLOW_LAYER).m_nCheck, s.after == 0 ? 1 : 0) << int(s.before);
  }
  ASSERT_EQ(CRWCfgService().SaveEditorSet(), 1);
  EXPECT_EQ(Bytes("cfg/graphset/Draftonset.dat").at(28), '\x01');
}

TEST_F(EditCommandsTest, WithoutACanvasCommandsDoNothingAndStayEnabled) {
  OpenSample();
  Select({rects_[0], rects_[1], rects_[2]});
  Command(ID_EDIT_COPY);
  ASSERT_TRUE(g_CopyBuffer.CanPaste());
  CViewWndTestPeer::History(*canvas_).Clear();
  const int before = ObjectCount();
  g_pDoc->Project().MakeCurrent(-1);
  const int continuous = g_EditorDefaults.m_bContinuousCreate;
  for (const drafton::EditCommand& command : drafton::EditCommandTable()) {
    const CCmdUI ui = Update(command.id);
    EXPECT_TRUE(ui.m_bEnabled) << command.text;
    Command(command.id);
  }
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 3);
  EXPECT_FALSE(CViewWndTestPeer::History(*canvas_).CanUndo());
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  // Only the continuous-drawing flag needs no canvas.
  EXPECT_NE(g_EditorDefaults.m_bContinuousCreate, continuous);
  g_CopyBuffer.Clear();
  EXPECT_FALSE(Update(ID_EDIT_PASTE).m_bEnabled);
}

TEST_F(EditCommandsTest, PasteOffsetsCutAndLock) {
  OpenSample();
  // Nothing selected: the copies go to (15, 15) in canvas pixels, as one step.
  Select({rects_[0]});
  Command(ID_EDIT_COPY);
  canvas_->DeselectAll();
  Command(ID_EDIT_PASTE);
  ASSERT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 1);
  auto* pasted = static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0));
  EXPECT_EQ(CViewWndTestPeer::DeviceRect(*canvas_, pasted).TopLeft(), CPoint(15, 15));
  // With a selection: 15 pixels beyond its top-left corner.
  const CPoint corner = canvas_->GetSelectionBound().TopLeft();
  Command(ID_EDIT_PASTE);
  auto* second = static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0));
  EXPECT_EQ(CViewWndTestPeer::DeviceRect(*canvas_, second).TopLeft(), corner + CPoint(15, 15));
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 2);

  // An empty buffer still pastes at (0, 0), which adds and records nothing.
  g_CopyBuffer.Clear();
  const int objects = ObjectCount();
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetCount(), 2);

  // Lock and unlock are one step each; undo gives back every object's own flag.
  rects_[0]->SetLock(1);
  Select({rects_[0], rects_[1], rects_[2]});
  Command(IDM_UNLOCK);
  for (CBaseObj* r : rects_) EXPECT_EQ(r->IsLock(), 0);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(rects_[0]->IsLock(), 1);
  EXPECT_EQ(rects_[1]->IsLock(), 0);
  EXPECT_EQ(rects_[2]->IsLock(), 0);
  Command(IDM_LOCK);
  for (CBaseObj* r : rects_) EXPECT_NE(r->IsLock(), 0);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(rects_[0]->IsLock(), 1);
  EXPECT_EQ(rects_[1]->IsLock(), 0);
  Command(ID_EDIT_REDO);
  EXPECT_NE(rects_[1]->IsLock(), 0);

  // A cut whose delete is refused (a locked object) still fills the buffer.
  Select({rects_[0]});
  ASSERT_EQ(rects_[0]->IsLock(), 1);
  const int count = ObjectCount();
  Command(ID_EDIT_CUT);
  EXPECT_TRUE(g_CopyBuffer.CanPaste());
  EXPECT_EQ(ObjectCount(), count);
  // An unlocked one goes.
  rects_[2]->SetLock(0);
  Select({rects_[2]});
  Command(ID_EDIT_CUT);
  EXPECT_EQ(ObjectCount(), count - 1);
}

TEST_F(EditCommandsTest, DrawingChecksFromTheMenuReachTheCurrentCanvas) {
  OpenSample();
  // 图形连接: the canvas's one connection-check dialog opens; a second use keeps it.
  Command(IDM_CHECK_LINKS);
  CWnd* dialog = CViewWndTestPeer::TopoDlg(*canvas_);
  ASSERT_NE(dialog, nullptr);
  Command(IDM_CHECK_LINKS);
  EXPECT_EQ(CViewWndTestPeer::TopoDlg(*canvas_), dialog);
  CViewWndTestPeer::CloseTopoCheckDialog(*canvas_);
  Pump();
  // 重复: the modal dialog takes the queued answer.
  compat::modal::QueueAnswer(IDCANCEL);
  Command(IDM_CHECK_DUPLICATES);
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
  // 数据: either every device is bound, or the unbound ones flash.
  Command(IDM_CHECK_DATA);
  const std::vector<std::string> boxes = Boxes();
  EXPECT_TRUE(boxes == std::vector<std::string>{"无未关联数据的设备!"} || CGraphGUI::IsHighLightRunning());
  CViewWndTestPeer::StopLocate(*canvas_);
}

TEST_F(EditCommandsTest, AcceleratorsReachTheViewBeforeTheCanvas) {
  OpenSample();
  canvas_->SetFocus();
  Pump();
  g_pDoc->Project().MakeCurrent(0);
  Select({rects_[0]});
  auto ctrl = [this](int key) {
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey(key);
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  ctrl('C');
  ASSERT_TRUE(g_CopyBuffer.CanPaste());
  const CPoint corner = canvas_->GetSelectionBound().TopLeft();
  ctrl('V');
  // The menu's paste offset (15), not the canvas key's own (30).
  ASSERT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 1);
  EXPECT_EQ(CViewWndTestPeer::DeviceRect(*canvas_, static_cast<CBaseObj*>(CViewWndTestPeer::SelList(*canvas_).GetNth(0))).TopLeft(),
            corner + CPoint(15, 15));
  const int count = ObjectCount();
  ctrl('Z');
  EXPECT_EQ(ObjectCount(), count - 1);
  ctrl('D');
  EXPECT_EQ(ObjectCount(), count);
  canvas_->DeselectAll();
  ctrl('A');
  EXPECT_GE(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 4);
  // F5 is the ortho tool (the canvas's own F5 would switch the grid).
  const BOOL grid = CViewWndTestPeer::ShowGrid(*canvas_);
  compat::input::PressKey(VK_F5);
  Pump();
  EXPECT_TRUE(canvas_->IsOrthoDraw());
  EXPECT_EQ(CViewWndTestPeer::ShowGrid(*canvas_), grid);
  // Ctrl+F opens the batch replace dialog, which takes the queued answer.
  compat::modal::QueueAnswer(IDCANCEL);
  ctrl('F');
  EXPECT_EQ(compat::modal::PendingAnswers(), 0u);
}

// The Edit menu's keys act as its items do whatever state the menu showed when it was last
// opened; 退出 is enabled and closes the editor after the question about unsaved work.
TEST_F(EditCommandsTest, KeysActAsTheirMenuItemsAndExitCloses) {
  OpenSample();
  canvas_->SetFocus();
  Pump();
  const auto ctrl = [this](int key) {
    compat::input::KeyDown(VK_CONTROL);
    compat::input::PressKey(key);
    compat::input::KeyUp(VK_CONTROL);
    Pump();
  };
  const auto openMenu = [this](int position) {
    CMenu* bar = Frame()->GetMenu();
    ASSERT_NE(bar, nullptr);
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(bar->GetSubMenu(position)->m_hMenu),
                         MAKELPARAM(position, FALSE));
  };
  const auto state = [this](UINT id) { return Frame()->GetMenu()->GetMenuState(id, MF_BYCOMMAND); };
  ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, new CRectObj(FRECT{-100, 40, -90, 50})));
  CViewWndTestPeer::PushAddRmCommand(*canvas_);
  const int count = ObjectCount();
  openMenu(1);  // nothing to redo yet: 重做 shows greyed
  EXPECT_NE(state(ID_EDIT_REDO) & MF_GRAYED, 0u);
  ctrl('Z');
  EXPECT_EQ(ObjectCount(), count - 1);
  ctrl('D');
  EXPECT_EQ(ObjectCount(), count);
  openMenu(1);  // nothing to redo again, and the undo goes on by its key
  ctrl('Z');
  EXPECT_EQ(ObjectCount(), count - 1);

  openMenu(0);
  EXPECT_EQ(state(ID_APP_EXIT) & (MF_GRAYED | MF_DISABLED), 0u);
  ASSERT_TRUE(g_pDoc->IsModified());
  compat::modal::QueueAnswer(IDNO);
  Command(ID_APP_EXIT);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"图形已修改，是否保存?"});
  EXPECT_TRUE(app_->m_pMainWnd == nullptr || app_->m_pMainWnd->GetSafeHwnd() == nullptr ||
              !::IsWindow(app_->m_pMainWnd->GetSafeHwnd()));
}

// The "选中对象" pane follows the selection however it goes: a delete, an undo, a click away.
TEST_F(EditCommandsTest, TheSelectionPaneFollowsEveryWayTheSelectionGoes) {
  OpenSample();
  const auto pane = [this] { return std::string(Frame()->m_wndStatusBar.GetPaneText(2).operator LPCTSTR()); };
  struct Case {
    const char* what;
    UINT command;
  };
  const Case cases[] = {{"deselect all", 33068}, {"delete", ID_EDIT_CLEAR}, {"undo of the creation", ID_EDIT_UNDO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* rect = new CRectObj(FRECT{-100, 40, -90, 50});
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, rect));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
    CViewWndTestPeer::SelectSingleObject(*canvas_, rect);
    EXPECT_EQ(pane(), drafton::SelCountPaneText(1));
    Command(c.command);
    EXPECT_EQ(CViewWndTestPeer::SelList(*canvas_).GetListLen(), 0);
    EXPECT_EQ(pane(), "未选中");
  }
}

// A new button shows a caption: the tool's name.
TEST_F(EditCommandsTest, ANewButtonHasACaption) {
  OpenSample();
  canvas_->SetDrawTool(23);
  for (CPoint at : {CPoint(40, 40), CPoint(120, 80)}) {
    canvas_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    canvas_->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  auto* button = dynamic_cast<CButtonObj*>(static_cast<CBaseObj*>(
      canvas_->GetWndMap()->GetWorkLayer()->GetObjects()->GetNth(ObjectCount() - 1)));
  ASSERT_NE(button, nullptr);
  EXPECT_STREQ(button->GetObjectInfo().szText, "按钮");
}

// Quick clicks on a toolbar button are presses each, the second of a pair too (the bar's class
// takes double clicks): five quick clicks on Undo undo five steps.
TEST_F(EditCommandsTest, FiveQuickClicksOnTheToolbarsUndoUndoFiveSteps) {
  OpenSample();
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(CViewWndTestPeer::AddNewObject(*canvas_, new CRectObj(FRECT{-100.0 + 20 * i, 40, -90.0 + 20 * i, 50})));
    CViewWndTestPeer::PushAddRmCommand(*canvas_);
  }
  const int count = ObjectCount();
  CToolBar& bar = Frame()->m_wndToolBar;
  CRect button;
  bar.GetItemRect(bar.CommandToIndex(ID_EDIT_UNDO), &button);
  bar.ClientToScreen(&button);
  for (int i = 0; i < 5; ++i) {
    compat::input::Click(button.CenterPoint());
    Pump();
  }
  EXPECT_EQ(ObjectCount(), count - 5);
  EXPECT_EQ(CViewWndTestPeer::History(*canvas_).GetTop(), 0);
}

}  // namespace
}  // namespace editortest
