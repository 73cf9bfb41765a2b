// The object commands of the context menus: one table gives each command its handler, the kinds
// of object it serves and its update rule ("one": exactly one selected object, of a kind the
// command serves; "some": at least one selected object it serves). OnCmdMsg consults the table
// before the message map, so the popups' items are enabled by the same rule that guards the
// handler. Also the popup each kind's right click shows, and the step every handler records.
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/ObjectCommandDialogs.h"
#include "CommandsRoom.h"
#include "Drafton/ObjectKinds.h"
#include "canvas_ids.h"
#include "graph/BaseObj.h"

namespace canvas_object_commands {

using namespace objectkinds;

CObjectCommandDialogs g_ObjectCommandDialogs;

enum class Rule { One, Some };

struct ObjectCommand {
  UINT id;
  void (CViewWnd::*run)();
  bool (*serves)(CBaseObj*);
  Rule rule;
};

}  // namespace canvas_object_commands

using canvas_object_commands::g_ObjectCommandDialogs;

void SetObjectCommandDialogs(const CObjectCommandDialogs& dialogs) { g_ObjectCommandDialogs = dialogs; }
const CObjectCommandDialogs& GetObjectCommandDialogs() { return g_ObjectCommandDialogs; }

// The table is the canvas's own: its handlers are private to it.
const canvas_object_commands::ObjectCommand* CViewWnd::FindObjectCommand(UINT id) {
  using namespace canvas_object_commands;
  using C = CViewWnd;
  // clang-format off
  static const ObjectCommand kObjectCommands[] = {
    {ID_OBJ_SHOW, &C::OnShowObjects, AnyKind, Rule::Some},
    {ID_OBJ_HIDE, &C::OnHideObjects, AnyKind, Rule::Some},
    {ID_OBJ_BORDER, &C::OnBorderStyle, AnyKind, Rule::Some},
    {ID_OBJ_ROTATE, &C::OnRotateAngle, Turnable, Rule::Some},
    {ID_OBJ_SIZE, &C::OnObjectSize, AnyKind, Rule::One},
    {ID_OBJ_HOT_LINK, &C::OnHotLink, AnyKind, Rule::One},
    {ID_OBJ_SCRIPT_LINK, &C::OnScriptLink, AnyKind, Rule::One},
    {ID_OBJ_BACKGROUND, &C::OnBackground, Filled, Rule::Some},
    {ID_OBJ_GRADIENT, &C::OnGradient, Shaded, Rule::Some},
    // The Part's empty handlers: nothing to do, so their items are shown greyed.
    {ID_OBJ_ARC_ANGLES, &C::OnArcAngles, NoKind, Rule::Some},
    {ID_OBJ_PIE, &C::OnPieProperties, PieChart, Rule::Some},
    {ID_OBJ_TEXT_EDIT, &C::OnTextEdit, TextKind, Rule::Some},
    {ID_OBJ_TEXT_FONT, &C::OnTextFont, TextKind, Rule::Some},
    {ID_OBJ_TEXT_COLOR, &C::OnTextColor, TextKind, Rule::Some},
    {ID_OBJ_PICTURE_FILE, &C::OnPictureFile, PictureKind, Rule::Some},
    {ID_OBJ_PICTURE_SIZE, &C::OnPictureSize, PictureKind, Rule::Some},
    {ID_OBJ_PICTURE_LOCK, &C::OnPictureLockAspect, PictureKind, Rule::Some},
    {ID_OBJ_PICTURE_UNLOCK, &C::OnPictureUnlockAspect, PictureKind, Rule::Some},
    {ID_OBJ_CLOCK_SETUP, &C::OnClockSetup, ClockKind, Rule::Some},
    {ID_OBJ_CLOCK_FORE, &C::OnClockForeColor, ClockKind, Rule::Some},
    {ID_OBJ_CLOCK_SHADOW, &C::OnClockShadowColor, ClockKind, Rule::Some},
    {ID_OBJ_UNGROUP, &C::OnUngroupMenu, GroupKind, Rule::One},
    {ID_OBJ_DATA_LINK, &C::OnDataLink, Bindable, Rule::One},
    {ID_OBJ_DECIMALS, &C::OnDecimalPlaces, NoKind, Rule::Some},
    {ID_OBJ_POINT_STATE, &C::OnPointState, StatefulSymbol, Rule::One},
    {ID_OBJ_POINT_LOCK, &C::OnPointLockAspect, SymbolBased, Rule::Some},
    {ID_OBJ_POINT_UNLOCK, &C::OnPointUnlockAspect, SymbolBased, Rule::Some},
    {ID_OBJ_CURVE, &C::OnCurveProperties, CurveKind, Rule::Some},
    {ID_OBJ_BAR, &C::OnBarProperties, BarKind, Rule::Some},
    {ID_OBJ_POWER_LINE, &C::OnPowerLineProperties, NoKind, Rule::Some},
    {ID_OBJ_TO_POWER_LINE, &C::OnConvertToWire, LinkLineKind, Rule::One},
    {ID_OBJ_REVERSE, &C::OnReverseVertices, AnyLine, Rule::Some},
    {ID_OBJ_ADD_VERTEX, &C::OnAddVertex, VertexLine, Rule::One},
    {ID_OBJ_DELETE_VERTEX, &C::OnDeleteVertex, VertexLine, Rule::One},
    {ID_OBJ_BREAK_LINK, &C::OnBreakLink, LinkLineKind, Rule::One},
    {ID_OBJ_TERMINALS, &C::OnTerminalMeasures, TerminalTable, Rule::One},
    {ID_OBJ_TERMINAL_FONT, &C::OnTerminalFont, TerminalTable, Rule::Some},
    {ID_OBJ_GRID, &C::OnGridSetup, TableKind, Rule::Some},
    {ID_OBJ_ATS, &C::OnAtsSetup, TrainOverview, Rule::Some},
    {ID_OBJ_TERM_MEASURE, &C::OnTermMeasure, PowerDevice, Rule::One},
  };
  // clang-format on
  for (const ObjectCommand& c : kObjectCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

BOOL CViewWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  using namespace canvas_object_commands;
  const ObjectCommand* command = FindObjectCommand(id);
  if (!command) return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
  const std::vector<CBaseObj*> served = SelectedServed(command->serves);
  const bool enabled = command->rule == Rule::One ? m_SelList.GetListLen() == 1 && served.size() == 1 : !served.empty();
  if (code == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
    if (extra) static_cast<CCmdUI*>(extra)->Enable(enabled ? TRUE : FALSE);
    return TRUE;
  }
  if (code != CN_COMMAND) return FALSE;
  if (handlerInfo) {
    // Only asked who would carry it out.
    handlerInfo->pTarget = this;
    handlerInfo->pfn = nullptr;
    return TRUE;
  }
  // The rule guards the handler too: a command sent while its item would be greyed does nothing.
  if (enabled) (this->*command->run)();
  return TRUE;
}

int CViewWnd::ObjectPopupOf(CBaseObj* obj) {
  if (!obj) return 1;
  switch (static_cast<int>(obj->GetObjectShape())) {
    case SHAPE_POLYLINE: return 2;
    case SHAPE_POLYGON: return 3;
    case SHAPE_RECT: case SHAPE_ELLIPSE: case SHAPE_BUTTON: case SHAPE_METER: case SHAPE_COUNTER: return 4;
    case SHAPE_ROUNDRECT: return 5;
    case SHAPE_ELLIPSEARC: return 6;
    case SHAPE_PIE: case SHAPE_PIEGRP: return 7;
    case SHAPE_TEXT: return 8;
    case SHAPE_IMAGE: return 9;
    case SHAPE_CLOCK: return 10;
    case SHAPE_CONTAINER: return 11;
    case SHAPE_POINTDEVICE: case SHAPE_SIGN: return 12;
    case SHAPE_YAOCE: case SHAPE_REALSTRING: return 13;
    case SHAPE_POINT: case SHAPE_STATUS: return 14;
    case SHAPE_CURVE: return 15;
    case SHAPE_BAR: return 16;
    case SHAPE_BUSLINE: return 17;
    case SHAPE_POWERLINE: case SHAPE_DEVLINE: return 18;
    case SHAPE_LINKLINE: return 19;
    case SHAPE_ROADSECT: return 20;
    case SHAPE_TERM: return 21;
    case SHAPE_GRID: return 22;
    case SHAPE_ATS: return 23;
    default: return 1;
  }
}

// The step of an object command ---------------------------------------------------------------------

std::vector<CBaseObj*> CViewWnd::SelectedServed(bool (*serves)(CBaseObj*)) {
  std::vector<CBaseObj*> out;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (obj && serves(obj)) out.push_back(obj);
  }
  return out;
}

CRect CViewWnd::BeginObjectsStep(const std::vector<CBaseObj*>& objects) {
  // Entries an earlier action left are recorded as its own step first.
  RecordPendingSteps();
  CRect area(0, 0, 0, 0);
  for (CBaseObj* obj : objects) {
    CRect r = GetObjectBound(obj);
    area.UnionRect(&area, &r);
    NoteAttrChange(obj);
  }
  return area;
}

void CViewWnd::EndObjectsStep(const std::vector<CBaseObj*>& objects, const char* name, int mode, CRect before) {
  if (mode == 1) {
    CEasyList moved;
    for (CBaseObj* obj : objects) moved.AddLast(obj);
    for (CBaseObj* obj : objects) AdjustLinksAfterReshape(&moved, obj);
    moved.DelAll(nullptr);
  }
  RecordModifyAttr(name, mode);
  CRect area = before;
  for (CBaseObj* obj : objects) {
    CRect r = GetObjectBound(obj);
    area.UnionRect(&area, &r);
  }
  area.InflateRect(4, 4);
  RedrawRect(&area, TRUE);
  SelectionChanged();
  UpdateOverview();
  RefreshPropertyView();
}

void CViewWnd::DiscardPendingAttr() {
  CCopyBuffer::DeleteObjList(m_AttrCopyList);
  m_ChangedList.DelAll(nullptr);
  // The step may also hold what an adding or removing action noted: it stays for that action.
  if (m_PendingAddList.GetListLen() == 0 && m_PendingRemoveList.GetListLen() == 0) DropStep();
}

void CViewWnd::ChangeServed(bool (*serves)(CBaseObj*), void (*change)(CBaseObj*, int), int value, const char* name,
                            int mode) {
  const std::vector<CBaseObj*> objects = SelectedServed(serves);
  if (objects.empty()) return;
  const CRect before = BeginObjectsStep(objects);
  for (CBaseObj* obj : objects) change(obj, value);
  EndObjectsStep(objects, name, mode, before);
}

void CViewWnd::RunPageStep(ObjectPageKind page, const std::vector<CBaseObj*>& objects, const char* name) {
  const CObjectCommandDialogs& dialogs = GetObjectCommandDialogs();
  if (objects.empty() || !dialogs.objectPage) return;
  const CRect before = BeginObjectsStep(objects);
  CEasyList list;
  for (CBaseObj* obj : objects) list.AddLast(obj);
  int result = IDCANCEL;
  {
    // A dialog the page opens (a pie's data) changes the objects within this step.
    CCanvasStep within(this, CCanvasStep::WithinAction{});
    result = dialogs.objectPage(this, page, objects.front(), objects.size() > 1 ? &list : nullptr);
  }
  list.DelAll(nullptr);
  if (result != IDOK) {
    // A Cancel leaves the objects as they were, whatever a dialog of the page had written.
    GiveBackOutsideStep();
    return;
  }
  EndObjectsStep(objects, name, 2, before);
}
