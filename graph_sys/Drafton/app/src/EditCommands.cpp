// The editing commands routed to the current canvas and their update rules.
#include "Drafton/EditCommands.h"

#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/FindLocate.h"
#include "Drafton/Templates.h"
#include "Drafton/ViewWnd.h"
#include "compat/frame/framework_ids.h"
#include "graph/BaseObj.h"

namespace drafton {

namespace {

constexpr int kGroupShape = SHAPE_CONTAINER;
// Distance right of and below the selection's top left corner at which a paste lands: a bound
// starting at (100, 40) pastes at (115, 55).
constexpr int kPasteOffset = 15;

// A null canvas counts as an empty selection, so Copy and HoldsGroup need no test of their own.
int SelectedCount(CViewWnd* canvas) { return canvas ? canvas->SelectedCount() : 0; }

// Needs a real canvas and may hand back null; HoldsGroup and LockSelection test the result before
// they use it.
CBaseObj* Selected(CViewWnd* canvas, int i) { return canvas->SelectedAt(i); }

// Stops at the first container found. On a null or empty canvas the loop doesn't run and the
// answer is false.
bool HoldsGroup(CViewWnd* canvas) {
  for (int i = 0; i < SelectedCount(canvas); ++i) {
    if (CBaseObj* obj = Selected(canvas, i); obj && obj->GetObjectShape() == kGroupShape) return true;
  }
  return false;
}

// With nothing selected it returns before touching the buffer, so an earlier copy can still be
// pasted. The sort comes before the copy so that the buffer is handed the objects in draw order,
// not in the order they were picked.
void Copy(CViewWnd* canvas) {
  if (SelectedCount(canvas) == 0) return;
  canvas->SortSelectionByDrawOrder();
  g_CopyBuffer.Copy(*canvas->GetSelection(), canvas->GetGraphGUI()->GetAttachedMap());
}

void Cut(CViewWnd* canvas) {
  // The buffer is filled first, so a delete the canvas refuses still leaves the copy.
  Copy(canvas);
  // Unlike Copy, this needs a real canvas; RunEditCommand tests for one before it calls the
  // action.
  canvas->DeleteSelection();
}

// The virtual key code gives the direction. The step is read from the defaults at each call, so a
// changed setting applies from the next nudge.
void Nudge(CViewWnd* canvas, UINT key) { canvas->NudgeSelection(key, g_EditorDefaults.m_nNudgeStep); }

// The modes 1 to 4 passed by the table are the numbers UpdateEditCommand compares with
// GetZoomMode; change both together.
void SetZoomMode(CViewWnd* canvas, int mode) { canvas->ToggleZoomMode(mode); }

using C = CViewWnd;
// clang-format off
const std::vector<EditCommand> kCommands = {
    // Edit
    {ID_EDIT_UNDO, "撤消", [](C* c) { c->UndoStep(); }, EditRule::CanUndo},
    {ID_EDIT_REDO, "重做", [](C* c) { c->RedoStep(); }, EditRule::CanRedo},
    {ID_EDIT_CUT, "剪切", Cut, EditRule::AtLeast1},
    {ID_EDIT_COPY, "复制", Copy, EditRule::AtLeast1},
    {ID_EDIT_PASTE, "粘贴", PasteAtSelection, EditRule::CanPaste},
    {ID_EDIT_CLEAR, "删除", [](C* c) { c->DeleteSelection(); }, EditRule::AtLeast1},
    {ID_EDIT_SELECT_ALL, "全选", [](C* c) { c->SelectAll(); }, EditRule::Untouched},
    {kFindLocateCmd, "查找和定位", OpenFindAndLocate, EditRule::None},
    // Arrange
    {32803, "左对齐", [](C* c) { c->AlignLeft(); }, EditRule::AtLeast2},
    {32804, "右对齐", [](C* c) { c->AlignRight(); }, EditRule::AtLeast2},
    {32805, "上对齐", [](C* c) { c->AlignTop(); }, EditRule::AtLeast2},
    {32806, "下对齐", [](C* c) { c->AlignBottom(); }, EditRule::AtLeast2},
    {32807, "水平对齐", [](C* c) { c->AlignHorizontal(); }, EditRule::AtLeast2},
    {32808, "垂直对齐", [](C* c) { c->AlignVertical(); }, EditRule::AtLeast2},
    {32809, "中对齐", [](C* c) { c->AlignCenter(); }, EditRule::AtLeast2},
    {32810, "左右等间距", [](C* c) { c->SpaceEvenlyHorz(); }, EditRule::AtLeast3},
    {32811, "上下等间距", [](C* c) { c->SpaceEvenlyVert(); }, EditRule::AtLeast3},
    {32812, "等宽", [](C* c) { c->SameWidth(); }, EditRule::AtLeast2},
    {32813, "等高", [](C* c) { c->SameHeight(); }, EditRule::AtLeast2},
    {32814, "等大小", [](C* c) { c->SameSize(); }, EditRule::AtLeast2},
    {32815, "置于顶层", [](C* c) { c->BringToTop(); }, EditRule::Exactly1},
    {32816, "置于底层", [](C* c) { c->SendToBottom(); }, EditRule::Exactly1},
    {32817, "上移一层", [](C* c) { c->MoveUpOne(); }, EditRule::Exactly1},
    {32818, "下移一层", [](C* c) { c->MoveDownOne(); }, EditRule::Exactly1},
    {32824, "左右翻转", [](C* c) { c->FlipHorizontal(); }, EditRule::AtLeast1},
    {32825, "上下翻转", [](C* c) { c->FlipVertical(); }, EditRule::AtLeast1},
    {32819, "向左微移", [](C* c) { Nudge(c, VK_LEFT); }, EditRule::AtLeast1},
    {32820, "向右微移", [](C* c) { Nudge(c, VK_RIGHT); }, EditRule::AtLeast1},
    {32821, "向上微移", [](C* c) { Nudge(c, VK_UP); }, EditRule::AtLeast1},
    {32822, "向下微移", [](C* c) { Nudge(c, VK_DOWN); }, EditRule::AtLeast1},
    {32867, "锁定", [](C* c) { LockSelection(c, 1); }, EditRule::Untouched},
    {32868, "解锁", [](C* c) { LockSelection(c, 0); }, EditRule::Untouched},
    {32826, "新建组合", [](C* c) { c->GroupSelection(); }, EditRule::CanGroup},
    {32827, "取消组合", [](C* c) { c->Ungroup(); }, EditRule::HoldsGroup},
    {103, "加入符号库", [](C* c) { c->AddToSymbolLib(); }, EditRule::OneGroup},
    // Selection and view tools
    {32944, "选择设置", [](C* c) { c->SetSelectableTypes(); }, EditRule::None},
    {32927, "选择", [](C* c) { c->SelectTool(); }, EditRule::SelectTool},
    {32924, "多边形选择", [](C* c) { c->TogglePolySelect(); }, EditRule::PolySelect},
    {32935, "轮换选择", [](C* c) { c->CycleSelect(); }, EditRule::CanCycle},
    {33068, "取消选择", [](C* c) { c->DeselectAll(); c->RedrawAll(); }, EditRule::None},
    {33078, "平移", [](C* c) { SetZoomMode(c, 1); }, EditRule::PanMode},
    {33079, "窗口缩放", [](C* c) { SetZoomMode(c, 2); }, EditRule::ZoomWindowMode},
    {33080, "放大", [](C* c) { SetZoomMode(c, 3); }, EditRule::ZoomInMode},
    {33081, "缩小", [](C* c) { SetZoomMode(c, 4); }, EditRule::ZoomOutMode},
    {33082, "等比例显示", [](C* c) { c->ZoomActualSize(); }, EditRule::Zoomable},
    {33083, "全图显示", [](C* c) { c->ZoomAll(); }, EditRule::Zoomable},
    // Drawing modes and windows
    {32942, "连续绘制", nullptr, EditRule::Continuous},
    {32978, "随层创建", nullptr, EditRule::FollowLayer},
    {32933, "正交绘制", [](C* c) { c->ToggleOrthoDraw(); }, EditRule::Ortho},
    {33067, "刷新窗口", [](C* c) { c->RedrawAll(); }, EditRule::None},
    // Drawing checks
    {32936, "图形连接", [](C* c) { c->CheckConnections(); }, EditRule::None},
    {32941, "重复", [](C* c) { c->CheckDuplicateDevices(); }, EditRule::None},
    {32875, "数据", [](C* c) { c->CheckDeviceData(); }, EditRule::None},
};
// clang-format on

}  // namespace

const std::vector<EditCommand>& EditCommandTable() { return kCommands; }

// A linear search in which the first match wins, so an id may stand in the table only once. The
// pointer stays valid because the table is const and isn't rebuilt.
const EditCommand* FindEditCommand(UINT id) {
  for (const EditCommand& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// The result says that the id belongs to the table, not that something was done: a known command
// without a canvas still gives true.
bool RunEditCommand(UINT id, CViewWnd* canvas) {
  const EditCommand* command = FindEditCommand(id);
  if (!command) return false;
  // The two creation modes live in the shared defaults, so they switch even without a canvas.
  // Their table entries have a null action and are told apart by rule alone.
  if (command->rule == EditRule::Continuous) {
    g_EditorDefaults.m_bContinuousCreate = !g_EditorDefaults.m_bContinuousCreate;
  } else if (command->rule == EditRule::FollowLayer) {
    // Every nonzero mode goes back to 0, so the sequence is 0, 1, 0.
    g_EditorDefaults.m_byDispMode = g_EditorDefaults.m_byDispMode == 0 ? 1 : 0;
  } else if (canvas && command->action) {
    command->action(canvas);
  }
  return true;
}

// True ends the routing of the update. False, for an unknown id or the rule None, lets OnCmdMsg
// pass it on to the base class.
bool UpdateEditCommand(UINT id, CViewWnd* canvas, CCmdUI* ui) {
  const EditCommand* command = FindEditCommand(id);
  if (!command || command->rule == EditRule::None) return false;
  // These rules depend only on shared state, so they are settled before the canvas test and stay
  // current with no canvas open.
  switch (command->rule) {
    case EditRule::CanPaste: ui->Enable(g_CopyBuffer.CanPaste()); return true;
    case EditRule::Continuous: ui->SetCheck(g_EditorDefaults.m_bContinuousCreate ? 1 : 0); return true;
    // The check mark stands for mode 0, so the command that turns 0 into 1 clears it.
    case EditRule::FollowLayer: ui->SetCheck(g_EditorDefaults.m_byDispMode == 0 ? 1 : 0); return true;
    default: break;
  }
  // Without a canvas the item is left as it is.
  if (!canvas) return true;
  const int n = SelectedCount(canvas);
  switch (command->rule) {
    case EditRule::CanUndo: ui->Enable(canvas->CanUndo()); break;
    case EditRule::CanRedo: ui->Enable(canvas->CanRedo()); break;
    case EditRule::AtLeast1: ui->Enable(n > 0); break;
    case EditRule::AtLeast2: ui->Enable(n >= 2); break;
    case EditRule::AtLeast3: ui->Enable(n >= 3); break;
    case EditRule::Exactly1: ui->Enable(n == 1); break;
    // The count is tested first, so CanGroup isn't asked about an empty selection.
    case EditRule::CanGroup: ui->Enable(n > 0 && canvas->CanGroup(canvas->GetSelection()) != 0); break;
    case EditRule::HoldsGroup: ui->Enable(HoldsGroup(canvas)); break;
    // With exactly one object selected, HoldsGroup can only mean that this object is the
    // container.
    case EditRule::OneGroup: ui->Enable(n == 1 && HoldsGroup(canvas)); break;
    case EditRule::SelectTool: ui->SetCheck(canvas->IsSelectTool() ? 1 : 0); break;
    case EditRule::PolySelect: ui->SetCheck(canvas->IsPolySelect() ? 1 : 0); break;
    case EditRule::CanCycle: ui->Enable(canvas->CanCycleSelect() != 0); break;
    // Pan shares mode 1 with the vertex tools: while a vertex is being added or deleted the mode
    // may be 1, yet the item shows no check.
    case EditRule::PanMode:
      ui->Enable(canvas->IsMapZoomable() != 0);
      ui->SetCheck(canvas->GetZoomMode() == 1 && !canvas->IsAddVertexMode() && !canvas->IsDeleteVertexMode() ? 1 : 0);
      break;
    case EditRule::ZoomWindowMode:
    case EditRule::ZoomInMode:
    case EditRule::ZoomOutMode: {
      // Turns the rule back into the mode number its table entry passes to SetZoomMode: window 2,
      // in 3, out 4.
      const int mode = command->rule == EditRule::ZoomWindowMode ? 2 : command->rule == EditRule::ZoomInMode ? 3 : 4;
      ui->Enable(canvas->IsMapZoomable() != 0);
      ui->SetCheck(canvas->GetZoomMode() == mode ? 1 : 0);
      break;
    }
    case EditRule::Zoomable: ui->Enable(canvas->IsMapZoomable() != 0); break;
    case EditRule::Ortho: ui->SetCheck(canvas->IsOrthoDraw() ? 1 : 0); break;
    // Untouched ends here: the item keeps its state, but the update still counts as handled.
    default: break;
  }
  return true;
}

// Works out a position only when the buffer can paste; otherwise PasteObjects gets (0, 0).
void PasteAtSelection(CViewWnd* canvas) {
  if (!canvas) return;
  CPoint at(0, 0);
  if (g_CopyBuffer.CanPaste()) {
    // Without a selection the bound is empty at the origin, which puts the paste at (15, 15).
    const CRect bound = canvas->SelectedCount() > 0 ? canvas->GetSelectionBound() : CRect(0, 0, 0, 0);
    at = CPoint(bound.left + kPasteOffset, bound.top + kPasteOffset);
  }
  // The step must be open before the canvas changes and committed after, so that the paste falls
  // inside it.
  CCanvasStep step(canvas, "ADD_Macro");
  canvas->PasteObjects(at.x, at.y);
  step.Commit();
}

// Returns before a step is opened when nothing is selected, so no step without changes is
// committed.
void LockSelection(CViewWnd* canvas, int lock) {
  if (!canvas || canvas->SelectedCount() == 0) return;
  CCanvasStep step(canvas, "对象锁定");
  for (int i = 0; i < canvas->SelectedCount(); ++i) {
    CBaseObj* obj = Selected(canvas, i);
    if (!obj) continue;
    // The step is told of the object while it still has its old lock state; after SetLock that
    // state would be gone.
    step.Changes(obj);
    obj->SetLock(lock);
  }
  step.Commit();
}

}  // namespace drafton

// The editing view offers the table's commands and the template commands before its message map.
BOOL CDraftonView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // An id outside the table and the three template commands goes straight to the base class.
  const bool known = drafton::FindEditCommand(nID) != nullptr || (nID == drafton::kTemplateAreaCmd ||
                                                                   nID == drafton::kSaveTemplateCmd ||
                                                                   nID == drafton::kInsertTemplateCmd);
  if (known && nCode == CN_COMMAND) {
    if (pHandlerInfo) {
      // Only asked who would carry it out.
      pHandlerInfo->pTarget = this;
      // CCmdUI::DoUpdate asks this way about an item whose update set no enabled state, and greys
      // it when nobody answers. TRUE therefore keeps entries with the rule None usable, and
      // nothing may be executed on this path.
      pHandlerInfo->pfn = nullptr;
      return TRUE;
    }
    // Template commands get the first chance; only what they decline goes to the table. The
    // message ends here even if no canvas was there to act on.
    if (!drafton::RunTemplateCommand(this, nID)) drafton::RunEditCommand(nID, CurrentCanvas());
    return TRUE;
  }
  if (known && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pExtra) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // The template update runs first, and the table is asked only if it declines. When both
    // decline, the base class gets the update.
    if (drafton::UpdateTemplateCommand(this, nID, ui) || drafton::UpdateEditCommand(nID, CurrentCanvas(), ui)) {
      return TRUE;
    }
  }
  return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
