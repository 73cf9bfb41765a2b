// The object commands every kind shares (visibility, border, rotation, size, hot link and event
// script) and those of the network and symbol objects (data link, state, aspect lock, terminal
// tables, tables, train overviews, ungrouping). Each dialog is preset from the first object the
// command serves; its OK changes the objects as one step, its Cancel changes nothing.
//
// Changes that the undo history would not otherwise hold (visibility, size, event script) are
// recorded as steps too: undoing an earlier step of the same object gives back that object's
// whole image, and would silently take such a change with it.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "../LockedAspect.h"
#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "CommandsRoom.h"
#include "Drafton/ObjectKinds.h"
#include "afxcdlg.h"
#include "graph/AtsObj.h"
#include "graph/BaseObj.h"
#include "graph/ImageObj.h"
#include "graph/PointObj.h"
#include "graph/TermObj.h"

using namespace objectkinds;

namespace attribute_commands {

// An angle in whole degrees folded into -180..180.
int FoldedAngle(int degrees) {
  int a = degrees % 360;
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}

CFRect NormalRect(CBaseObj* obj) {
  CFRect r = obj->GetObjectRect();
  r.NormalizeRect();
  return r;
}

}  // namespace attribute_commands

using attribute_commands::FoldedAngle;
using attribute_commands::NormalRect;

namespace attribute_commands {

void SetVisible(CBaseObj* obj, int visible) {
  obj->SetObjectVisible(visible);
  // A hidden picture plays no more.
  auto* image = dynamic_cast<CImageObj*>(obj);
  if (!visible && image) image->RemoveObject();
}

void SetSymbolAspectLock(CBaseObj* obj, int lock) { static_cast<CPointObj*>(obj)->SetLockHWFlag(lock); }

}  // namespace attribute_commands

void CViewWnd::OnShowObjects() { ChangeServed(AnyKind, attribute_commands::SetVisible, 1, "可见", 2); }

void CViewWnd::OnHideObjects() { ChangeServed(AnyKind, attribute_commands::SetVisible, 0, "不可见", 2); }

void CViewWnd::OnBorderStyle() {
  const std::vector<CBaseObj*> objects = SelectedServed(AnyKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.lineStyle) return;
  CLineStyle style = objects.front()->GetLineStyle();
  if (dialogs.lineStyle(this, &style) != IDOK) return;
  // The chosen pen is the one new objects take from now on, as the property grid's pen rows make it.
  g_EditorDefaults.m_LineStyle = style;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    obj->GetLineStyle() = style;
    obj->SetDispMode(1);
  }
  EndObjectsStep(objects, "边框属性", 2, before);
}

void CViewWnd::OnRotateAngle() {
  const std::vector<CBaseObj*> objects = SelectedServed(Turnable);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.rotateAngle) return;
  int degrees = FoldedAngle(objects.front()->GetRotateAngle());
  if (dialogs.rotateAngle(this, &degrees) != IDOK) return;
  const short angle = static_cast<short>(FoldedAngle(degrees));
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) obj->SetRotateAngle(angle);
  // Lines joined to a turned device follow it.
  EndObjectsStep(objects, "旋转角度", 1, before);
}

void CViewWnd::OnObjectSize() {
  const std::vector<CBaseObj*> objects = SelectedServed(AnyKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.size() != 1 || !dialogs.objectSize) return;
  CBaseObj* obj = objects.front();
  const CFRect r = NormalRect(obj);
  CObjectSizeValues values;
  values.width = static_cast<int>(r.Width());
  values.height = static_cast<int>(r.Height());
  values.x = static_cast<int>(std::floor(r.left));
  values.y = static_cast<int>(std::floor(r.bottom));
  if (dialogs.objectSize(this, &values) != IDOK) return;
  const CRect before = BeginObjectsStep(objects);
  if (values.mode == 0) {
    // The left and bottom edges stay where they are.
    obj->ChangeSize(CFSize(values.width, values.height));
    ::ReapplyAspectLock(obj);
    const CFRect after = NormalRect(obj);
    obj->MoveObject(CFSize(r.left - after.left, r.bottom - after.bottom));
  } else {
    obj->MoveObject(CFSize(values.x - r.left, values.y - r.bottom));
  }
  CFRect now = NormalRect(obj);
  UpdateMapBound(&now);
  EndObjectsStep(objects, "尺寸设置", 1, before);
}

void CViewWnd::OnHotLink() {
  const std::vector<CBaseObj*> objects = SelectedServed(AnyKind);
  if (objects.size() == 1) EditObjectLink(objects.front(), 1);
}

void CViewWnd::OnScriptLink() {
  const std::vector<CBaseObj*> objects = SelectedServed(AnyKind);
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  if (objects.size() != 1 || !dialogs.script) return;
  CBaseObj* obj = objects.front();
  CString text = drafton::GetObjectScript(obj, drafton::kEventScript);
  if (dialogs.script(&text) != IDOK) return;
  if (text == drafton::GetObjectScript(obj, drafton::kEventScript)) return;
  const CRect before = BeginObjectsStep(objects);
  drafton::SetObjectScript(obj, drafton::kEventScript, text);
  EndObjectsStep(objects, "脚本链接", 2, before);
}

void CViewWnd::OnBackground() {
  const std::vector<CBaseObj*> objects = SelectedServed(Filled);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.brushStyle) return;
  CBrushStyle fill;
  objects.front()->GetBrushStyle(fill);
  if (dialogs.brushStyle(this, &fill) != IDOK) return;
  // The chosen fill is the one new objects take from now on.
  g_EditorDefaults.m_BrushStyle = fill;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) {
    obj->SetBrushStyle(fill);
    obj->SetDispMode(1);
  }
  EndObjectsStep(objects, "背景样式", 2, before);
}

void CViewWnd::OnGradient() { RunPageStep(ObjectPageKind::Gradient, SelectedServed(Shaded), "背景样式"); }

// Network and symbol objects ------------------------------------------------------------------------

void CViewWnd::OnUngroupMenu() {
  if (m_SelList.GetListLen() == 1 && !SelectedServed(GroupKind).empty()) UngroupSelection();
}

void CViewWnd::OnDataLink() {
  const std::vector<CBaseObj*> objects = SelectedServed(Bindable);
  const CCanvasDialogs& dialogs = GetCanvasDialogs();
  // The binder records its own "数据链接" step.
  if (objects.size() == 1 && dialogs.linkObjectData) dialogs.linkObjectData(this, objects.front(), FALSE);
}

// The state editor of the symbol objects has nothing to edit: its step "点对象状态" would hold
// nothing, so none is recorded.
void CViewWnd::OnPointState() {}

// Locking fits the box to the symbol: joined lines follow.
void CViewWnd::OnPointLockAspect() {
  ChangeServed(SymbolBased, attribute_commands::SetSymbolAspectLock, 1, "点对象锁定高宽", 1);
}

void CViewWnd::OnPointUnlockAspect() {
  ChangeServed(SymbolBased, attribute_commands::SetSymbolAspectLock, 0, "点对象解锁高宽", 1);
}

void CViewWnd::OnTerminalMeasures() {
  const std::vector<CBaseObj*> objects = SelectedServed(TerminalTable);
  if (objects.size() != 1) return;
  const CRect before = BeginObjectsStep(objects);
  if (!EditTerminalMeasurements(objects.front())) {
    DiscardPendingAttr();
    return;
  }
  EndObjectsStep(objects, "端子量测", 2, before);
}

void CViewWnd::OnTerminalFont() {
  const std::vector<CBaseObj*> objects = SelectedServed(TerminalTable);
  if (objects.empty()) return;
  LOGFONT font = static_cast<CTermObj*>(objects.front())->GetFont();
  CFontDialog dialog(&font, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&font);
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) static_cast<CTermObj*>(obj)->SetFont(font);
  EndObjectsStep(objects, "端子量测子体", 2, before);
}

void CViewWnd::OnGridSetup() {
  const std::vector<CBaseObj*> objects = SelectedServed(TableKind);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.gridSetup) return;
  const CRect before = BeginObjectsStep(objects);
  CEasyList tables;
  for (CBaseObj* obj : objects) tables.AddLast(obj);
  const int result = dialogs.gridSetup(this, objects.front(), &tables);
  tables.DelAll(nullptr);
  if (result != IDOK) {
    DiscardPendingAttr();
    return;
  }
  CFRect now = NormalRect(objects.front());
  UpdateMapBound(&now);
  EndObjectsStep(objects, "网格属性设置", 2, before);
}

void CViewWnd::OnAtsSetup() {
  const std::vector<CBaseObj*> objects = SelectedServed(TrainOverview);
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  auto* overview = objects.empty() ? nullptr : dynamic_cast<CAtsObj*>(objects.front());
  if (!overview || !dialogs.atsSetup) return;
  STRUCT_ATSINFO info = overview->GetAtsInfo();
  // A Cancel records nothing: a step that changes nothing would only swallow the next undo.
  if (dialogs.atsSetup(this, &info) != IDOK) return;
  const std::vector<CBaseObj*> first = {overview};
  const CRect before = BeginObjectsStep(first);
  overview->SetAtsInfo(&info);
  EndObjectsStep(first, "Ats属性设置", 2, before);
}
