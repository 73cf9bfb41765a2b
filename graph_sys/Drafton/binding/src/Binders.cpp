// The canvas binders and the hooks through which the canvas reaches them.
#include "Drafton/binding/Binders.h"

#include <cstring>

#include "Drafton/ActionSettings.h"
#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/PublicEdit.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/binding/CurveDataDlg.h"
#include "Drafton/binding/LayerActionDlgs.h"
#include "Drafton/binding/SelectSetDlg.h"
#include "Drafton/binding/StatusSelector.h"
#include "Drafton/binding/TermMeasDlg.h"
#include "Havrel.h"
#include "graph/BarObj.h"
#include "graph/BaseObj.h"
#include "graph/FeatureManage.h"
#include "graph/PowerBase.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"

// Defined here rather than with the canvas: only the binders forget pended entries.
namespace drafton::binding {

namespace {

// Passes the caller's list of barred shapes straight to the dialog, which rewrites it on OK. The
// result is 1 for OK and 0 for any other ending, so a caller can tell whether the list may have
// changed.
int SelectableKindsDialog(CUIntArray* barred) {
  CSelectSetDlg dialog(barred);
  return static_cast<int>(dialog.DoModal()) == IDOK ? 1 : 0;
}

// The shape test is what makes the cast to CTermObj below valid. A null object or one of another
// shape answers 0, the same as a cancel, and no dialog opens.
int TerminalDialog(CViewWnd* /*canvas*/, CBaseObj* term) {
  if (!term || term->GetObjectShape() != SHAPE_TERM) return 0;
  CDeviceSideYcDlg dialog;
  dialog.SetTermObj(static_cast<CTermObj*>(term));
  return static_cast<int>(dialog.DoModal()) == IDOK ? 1 : 0;
}

// Unlike the two runners above, this one hands back the dialog's own result code rather than 1 or
// 0. SetData refuses a null object or display, and that case is reported as IDCANCEL without
// showing anything.
int ActionDialog(CBaseObj* obj, CVGGraph* display) {
  CDlgSetScript dialog;
  if (!dialog.SetData(obj, display)) return IDCANCEL;
  return static_cast<int>(dialog.DoModal());
}

}  // namespace

// The canvas keeps the selector, so that the dialogs beside this library pick through it too.
void SetPointSelector(CSelect* select) {
  // The hooks live in one structure that is replaced as a whole, so it is read, changed in one
  // field and written back. Writing a fresh structure here would drop the other hooks.
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.pointSelector = select;
  SetCanvasDialogs(dialogs);
}
CSelect* GetPointSelector() { return GetCanvasDialogs().pointSelector; }

void InstallBindingDialogs(CSelect* select) {
  // This must come before the copy below is taken. The copy then already holds the new selector; a
  // copy taken earlier would put the previous selector back when it is stored.
  SetPointSelector(select);
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.linkObjectData = LinkObjectData;
  dialogs.selectableKinds = SelectableKindsDialog;
  SetCanvasDialogs(dialogs);
  SetTerminalDialogRunner(TerminalDialog);
  SetActionDialogRunner(ActionDialog);
}

// Call this before the first setter touches the object, because the step has to record it as it
// was. With no step open on the canvas the call does nothing, so the binders that rely on it run
// inside the step opened by LinkObjectData or by the curve dialog.
void NoteForBinding(CViewWnd* canvas, CBaseObj* obj) {
  if (CCanvasStep* step = CCanvasStep::OpenOn(canvas)) step->Changes(obj);
}

void NotifyBound(CViewWnd* canvas) {
  if (!canvas) return;
  canvas->SelectionChanged();
  canvas->RefreshPropertyView();
}

void LinkObjectData(CViewWnd* canvas, CBaseObj* obj, BOOL creation) {
  if (!canvas || !obj) return;
  // The option governs only binding at creation. An explicit link command passes FALSE and gets
  // through whatever the option says.
  if (creation && !g_EditorDefaults.m_bLinkDataDirect) return;
  // Curves and pies are bound in their data dialog, which makes its own step.
  const int shape = obj->GetObjectShape();
  if (shape == SHAPE_CURVE || shape == SHAPE_PIEGRP) return LinkCurveData(canvas, obj);
  // One step; an object still being made is bound within its creation's step instead.
  CCanvasStep step(canvas, "数据链接");
  // The shape decides which static_cast the called binder makes, so a new case must pair a shape
  // with a binder written for that class. An unlisted shape leaves through default without
  // reaching Commit.
  switch (shape) {
    case SHAPE_YAOCE: LinkYaoCeData(canvas, obj); break;
    case SHAPE_REALSTRING: LinkRealStringData(canvas, obj); break;
    case SHAPE_STATUS: LinkStatusData(canvas, obj); break;
    case SHAPE_BAR: LinkBarData(canvas, obj); break;
    case SHAPE_POINTDEVICE:
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE:
    case SHAPE_SIGN: LinkDeviceData(canvas, obj); break;
    default: return;
  }
  step.Commit();
}

void LinkSelectedObject(CViewWnd* canvas) {
  CEasyList* selection = canvas ? canvas->GetSelection() : nullptr;
  // The count must be exactly one: with 0 or 2 objects selected the command ends here, before any
  // dialog or step.
  if (!selection || selection->GetListLen() != 1) return;
  LinkObjectData(canvas, static_cast<CBaseObj*>(selection->GetNth(0)), FALSE);
}

void LinkYaoCeData(CViewWnd* canvas, CBaseObj* obj) {
  ASSERT(obj != nullptr);
  auto* value = static_cast<CYaoCeObj*>(obj);
  CSelect* select = GetPointSelector();
  if (!select) return;
  const short type = value->GetTypeID();
  // The object's type 1 is the selector's point kind 2, so it is translated here and translated
  // back after the pick. Other type numbers are passed unchanged: type 0 filters on 0, type 1 on
  // 2.
  select->SetFilter(type == 1 ? 2 : type, -1, 0);
  _PNT point{};
  // A cancelled pick returns before NoteForBinding, so the object keeps its old link and text.
  if (!select->GetPntValue(point, 4, "", value->GetYCCode(), 1)) return;
  NoteForBinding(canvas, obj);
  const char* table = "";
  int newType = 0;
  // The picked point, not the object's former type, decides the new link. Kind 0 gives table
  // "analog" with type 0; kind 2 gives "acc" with type 1 and also sets the KWH type.
  if (point.nKind == 0) {
    table = "analog";
  } else if (point.nKind == 2) {
    table = "acc";
    newType = 1;
    value->SetKWHType(1);
  }
  char code[24] = {};
  CopyField(code, sizeof code, point.szCode);
  value->SetDataLink(newType, table, code, "Value");
  value->SetText("99.99");
  NotifyBound(canvas);
}

namespace {

// Shared by real-time texts and status symbols, whose table and field accessors have the same
// names while their record code accessors differ; those two come in as member pointers. The dialog
// edits local copies of the three strings, so a cancel leaves the object untouched. Mode 1 limits
// the offered fields to those whose display flag is 1.
template <class T, class GetCode, class SetCode>
void LinkTableField(CViewWnd* canvas, T* obj, GetCode getCode, SetCode setCode) {
  CString table = obj->GetTableID();
  CString field = obj->GetFieldID();
  CString code = (obj->*getCode)();
  CDlgSetStatus dialog(1, &table, &field, &code, nullptr);
  if (dialog.DoModal() != IDOK) return;
  NoteForBinding(canvas, obj);
  obj->SetTableID(table);
  obj->SetFieldID(field);
  (obj->*setCode)(code);
  NotifyBound(canvas);
}

}  // namespace

void LinkRealStringData(CViewWnd* canvas, CBaseObj* obj) {
  if (!obj) return;
  LinkTableField(canvas, static_cast<CRealStringObj*>(obj), &CRealStringObj::GetRealStringCode,
                 &CRealStringObj::SetRealStringCode);
}

void LinkStatusData(CViewWnd* canvas, CBaseObj* obj) {
  if (!obj) return;
  LinkTableField(canvas, static_cast<CStatusObj*>(obj), &CStatusObj::GetStatusCode, &CStatusObj::SetStatusCode);
}

void LinkCurveData(CViewWnd* canvas, CBaseObj* obj) {
  if (!obj) return;
  const int shape = obj->GetObjectShape();
  if (shape != SHAPE_CURVE && shape != SHAPE_PIEGRP) return;
  // The object only chooses the mode, 0 for curves and 1 for pies. The dialog gets a null object
  // because in these modes it reads and writes the canvas selection, and kind -1 means no class of
  // point is fixed yet.
  CCurveDataLinkDlg dialog(shape == SHAPE_CURVE ? 0 : 1, nullptr, nullptr, -1, canvas);
  // The dialog records its own step.
  if (dialog.DoModal() == IDOK) NotifyBound(canvas);
}

void LinkBarData(CViewWnd* canvas, CBaseObj* obj) {
  CSelect* select = GetPointSelector();
  if (!obj || !select) return;
  auto* bar = static_cast<CBarObj*>(obj);
  STRUCT_BAR_INFO* info = bar->GetBarInfo();
  if (!info) return;
  char current[24] = {};
  CopyField(current, sizeof current, info->szCode);
  select->SetFilter(0, 0, 0);
  _PNT point{};
  if (!select->GetPntValue(point, 4, "", current, 1)) return;
  char code[24] = {};
  CopyField(code, sizeof code, point.szCode);
  // Both codes have been through CopyField into 24-byte buffers, so they are compared in the same
  // cut form. Picking the point already bound ends here, without noting a change or refreshing the
  // views.
  if (std::strcmp(code, current) == 0) return;
  NoteForBinding(canvas, obj);
  bar->SetBarCode(code);
  NotifyBound(canvas);
}

void LinkDeviceData(CViewWnd* canvas, CBaseObj* obj) {
  CPowerBase* device = obj ? GetPowerBase(obj) : nullptr;
  CSelect* select = GetPointSelector();
  if (!device || !select) return;
  STRUCT_DEVBASEINFO info;
  std::memset(&info, 0, sizeof info);
  // The device's present data is loaded first because SetDevInfo later writes the whole structure
  // back; fields that neither branch sets keep their values this way. The present codes also serve
  // as the selector's starting choice.
  device->GetDevInfo(info);
  const short featureType = static_cast<short>(obj->GetFeatureType());
  const short devType = g_FeatureMan.GetDevType(featureType);
  // Feature types up to 100 are bound by a status point, higher ones by the device itself: 100
  // takes this branch, 101 the other.
  if (featureType <= 100) {
    // Bound through its status point.
    select->SetFilter(1, devType == 4 ? 300 : 500, 0);
    _PNT point{};
    if (!select->GetPntValue(point, 4, info.szDevCode, info.szYxCode, 1)) return;
    NoteForBinding(canvas, obj);
    info.nDevType = devType;
    info.nUGrade = static_cast<short>(point.nVoltage);
    CopyField(info.szDevCode, sizeof info.szDevCode, point.szDevCode);
    CopyField(info.szYxCode, sizeof info.szYxCode, point.szCode);
  } else {
    select->SetFilter(devType, -1, 0);
    _DEV picked{};
    if (!select->GetDevValue(picked, info.szDevCode, "")) return;
    NoteForBinding(canvas, obj);
    info.nDevType = picked.nType;
    info.nUGrade = picked.nVoltage;
    CopyField(info.szDevCode, sizeof info.szDevCode, picked.szCode);
    // A device picked directly brings no status point, so the old point code is cleared rather
    // than left beside the new device code.
    std::memset(info.szYxCode, 0, sizeof info.szYxCode);
  }
  device->SetDevInfo(info);
  NotifyBound(canvas);
}

}  // namespace drafton::binding
