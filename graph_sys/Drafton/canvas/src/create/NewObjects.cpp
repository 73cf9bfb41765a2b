// The hand-over of a new object to the display, which the creation tool, the terminal object and
// the templates ask for, and what a resized symbol changes for the next ones of its class.
#include "CreateRoom.h"
#include "Drafton/CanvasDialogs.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/NewObjectDefaults.h"
#include "graph/BaseObj.h"
#include "graph/PointObj.h"
#include "graph/SymbolLib.h"

BOOL CViewWnd::PlaceNewObject(CBaseObj* obj, BOOL defaults) {
  ShowSnapMark(FALSE, nullptr);
  if (!obj) return FALSE;
  if (defaults) SetNewObjectDefaults(&m_GraphGUI, obj);
  if (!AddNewObject(obj)) {
    obj->Delete();
    return FALSE;
  }
  SelectSingleObject(obj);
  BindNewObject(obj);
  return TRUE;
}

void CViewWnd::BindNewObject(CBaseObj* obj) {
  // Binding objects to the model database: the new object, when the editor option asks. What the
  // binding changes belongs to the action that makes the object.
  if (!GetCanvasDialogs().linkObjectData) return;
  CCanvasStep within(this, CCanvasStep::WithinAction{});
  GetCanvasDialogs().linkObjectData(this, obj, TRUE);
}

void CViewWnd::UpdateSymbolDefaultRect(CBaseObj* obj, CFRect* rect) {
  if (!obj || !rect) return;
  switch (obj->GetObjectShape()) {
    case SHAPE_POINT: case SHAPE_POINTDEVICE: case SHAPE_STATUS: case SHAPE_SIGN: break;
    default: return;
  }
  auto* point = static_cast<CPointObj*>(obj);
  STRUCT_POINTOBJINFO info;
  point->GetPointInfo(info);
  _symclass* symbolClass = g_SymLib.GetSymByClass(info.nClassID);
  if (!symbolClass) return;
  CFRect square = *rect;
  if (square.bottom - square.top <= square.right - square.left) {
    square.bottom = square.top + (square.right - square.left);
  } else {
    square.right = square.left + (square.bottom - square.top);
  }
  // Every symbol of the class: the square's width, its own proportions, for every status.
  const double side = square.right - square.left;
  for (int i = 0; i < symbolClass->lstSymbol.GetListLen(); ++i) {
    auto* symbol = static_cast<CSymbol*>(symbolClass->lstSymbol.GetNth(i));
    CBaseObj* picture = symbol ? symbol->GetStatusObject(0) : nullptr;
    if (!picture) continue;
    CFRect own = picture->GetObjectRect();
    own.NormalizeRect();
    const double width = own.right - own.left;
    const double ratio = width > 0 ? (own.bottom - own.top) / width : 1.0;
    CFRect r(square.left, square.top, square.left + side, square.top + side * ratio);
    for (short status = 0; status < symbol->GetStatusNum(); ++status) symbol->SetStatusDefaultRect(status, r);
  }
}
