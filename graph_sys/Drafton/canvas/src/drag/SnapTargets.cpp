// The canvas's searches for what a dragged object snaps to, which the pick-up's drop asks
// (DropCanvas.h): where a moved device would connect, the target of a dragged line vertex, and the
// snap mark they show.
#include "DragRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/PointObj.h"

void CViewWnd::SetSnapMark(BOOL show, CFPoint* point) {
  if (show && !point) return;
  ShowSnapMark(show, show ? point : nullptr);
}

CBaseObj* CViewWnd::FindDeviceSnap(CBaseObj* obj, CFSize offset, CFPoint* at) {
  auto* symbol = dynamic_cast<CPointObj*>(obj);
  if (!symbol || obj->GetObjectShape() != SHAPE_POINTDEVICE) return nullptr;
  const CFPoint none = CPointObj::NoLinkPoint();
  for (int i = 0; i < symbol->GetLinkNum(); ++i) {
    CFPoint p = symbol->GetLinkPoint(i);
    if (p.x == none.x && p.y == none.y) continue;
    p.x += offset.cx;
    p.y += offset.cy;
    CBaseObj* target = SearchSnapTarget(&p, obj->GetFeatureType(), obj);
    if (target && IsLineEndFreeAt(target, &p)) {
      *at = p;
      return target;
    }
  }
  return nullptr;
}

CBaseObj* CViewWnd::SnapLineVertex(CBaseObj* line, CFPoint* point, int handle) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  const int shape = line ? line->GetObjectShape() : 0;
  if (!base || !point || (shape != SHAPE_LINKLINE && shape != SHAPE_POWERLINE) || handle < 0) {
    SetSnapMark(FALSE, nullptr);
    return nullptr;
  }
  const bool end = handle == 0 || handle == static_cast<int>(base->GetPointCount()) - 1;
  CFPoint q = *point;
  bool snapped = false;
  CBaseObj* target = shape == SHAPE_POWERLINE || end ? SearchSnapTarget(&q, line->GetFeatureType(), line) : nullptr;
  if (target) {
    snapped = shape == SHAPE_POWERLINE ? CanLinkPowerLineTo(line, target, &q, end) != 0 : CanLinkAt(target, &q) != 0;
  }
  if (snapped) {
    SetSnapMark(TRUE, &q);
    return target;
  }
  SetSnapMark(FALSE, nullptr);
  return nullptr;
}
