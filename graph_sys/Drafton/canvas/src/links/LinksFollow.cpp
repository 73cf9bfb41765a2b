// Connected ends follow objects that moved or changed shape, so that the drawing stays joined on
// screen. Every line touched is noted first: the step of the move gives it back.
#include <memory>
#include <vector>

#include "LinksRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/GeoFunctions.h"
#include "graph/PointObj.h"

namespace {

// The point index of other's first record naming obj, -1 when there is none.
int BackIndex(CBaseObj* other, CBaseObj* obj) {
  LINKINFO_ARRAY* links = other->Link();
  for (int i = 0; links && i < links->GetSize(); ++i) {
    const STRUCT_LINKINFO& r = links->GetAt(i);
    if (r.nPointIndex != 0xFFFF && r.nObjectID == obj->GetObjectID() &&
        r.nFeatureType == static_cast<WORD>(obj->GetFeatureType())) {
      return r.nPointIndex;
    }
  }
  return -1;
}

bool IsLine(CBaseObj* obj) {
  return obj->GetObjectShape() == SHAPE_LINKLINE || obj->GetObjectShape() == SHAPE_POWERLINE;
}

CFPoint ConnectionPoint(CBaseObj* obj, int index) {
  const CFPoint centre = obj->GetObjectRect().CenterPoint();
  switch (obj->GetObjectShape()) {
    case SHAPE_POINTDEVICE: {
      auto* symbol = dynamic_cast<CPointObj*>(obj);
      if (!symbol || symbol->GetLinkNum() <= 0) return centre;
      const CFPoint p = symbol->GetLinkPoint(index);
      const CFPoint none = CPointObj::NoLinkPoint();
      return p.x == none.x && p.y == none.y ? centre : p;
    }
    case SHAPE_POWERLINE: {
      auto* line = dynamic_cast<CBaseLine*>(obj);
      return line && index >= 0 && index < obj->GetOutlinePtNums() ? line->GetPointPos(index) : centre;
    }
    default: return centre;
  }
}

}  // namespace

void CViewWnd::AdjustLinkedObjects(CEasyList* moved, CBaseObj* obj) {
  if (!moved || !obj || !obj->Link()) return;
  LINKINFO_ARRAY* links = obj->Link();
  std::vector<CBaseObj*> adjusted;
  const auto follow = [&](CBaseObj* other, CFPoint point, int k) {
    CRect before = DeviceRect(other, true);
    before.InflateRect(4, 4);
    MoveLineEnd(other, &point, k, FALSE);
    RedrawRect(&before, FALSE);
    adjusted.push_back(other);
  };
  const int shape = obj->GetObjectShape();
  if (shape == SHAPE_LINKNODE || shape == SHAPE_POINTDEVICE || shape == SHAPE_POWERLINE) {
    for (int i = 0; i < links->GetSize(); ++i) {
      const STRUCT_LINKINFO r = links->GetAt(i);
      CBaseObj* other = FindLinkPartner(r);
      if (!other || moved->Find(other) >= 0 || !IsLine(other)) continue;
      const int k = BackIndex(other, obj);
      if (k < 0) continue;
      follow(other, ConnectionPoint(obj, r.nPointIndex), k);
    }
  } else if (shape == SHAPE_BUSLINE) {
    auto* bar = dynamic_cast<CBaseLine*>(obj);
    if (!bar || obj->GetOutlinePtNums() < 2) return;
    const CFPoint a = bar->GetPointPos(0), b = bar->GetPointPos(1);
    for (int i = 0; i < links->GetSize(); ++i) {
      CBaseObj* other = FindLinkPartner(links->GetAt(i));
      if (!other || moved->Find(other) >= 0) continue;
      if (other->GetFeatureType() != 21 && other->GetFeatureType() != 52) continue;
      auto* line = dynamic_cast<CBaseLine*>(other);
      const int n = other->GetOutlinePtNums();
      int k = BackIndex(other, obj);
      if (!line || k < 0 || n < 2) continue;
      const CFPoint neighbour = line->GetPointPos(k == 0 ? 1 : n - 2);
      CFPoint foot = GetVerticalFootToLine(a, b, neighbour);
      CFPoint sa = a, sb = b;
      ClampToSegmentEnds(&sa, &sb, &foot);
      if (k != 0) k = n - 1;
      follow(other, foot, k);
    }
  } else if (shape == SHAPE_ATSEDGE) {
    // A track edge puts its own ends back on its nodes.
    auto* edge = dynamic_cast<CBaseLine*>(obj);
    const int n = obj->GetOutlinePtNums();
    if (!edge || n < 2) return;
    if (links->GetSize() == 1) {
      CBaseObj* node = FindLinkPartner(links->GetAt(0));
      if (!node) return;
      CFRect box = node->GetObjectRect();
      box.NormalizeRect();
      for (int v : {0, 1}) {
        CFPoint p = edge->GetPointPos(v);
        if (!box.PtInRect(p)) continue;
        NoteChange(obj);
        CFPoint c = box.CenterPoint();
        edge->SetPointPos(v, c);
      }
    } else if (links->GetSize() == 2) {
      CBaseObj* first = FindLinkPartner(links->GetAt(0));
      CBaseObj* second = FindLinkPartner(links->GetAt(1));
      if (!first || !second) return;
      NoteChange(obj);
      CFPoint c0 = first->GetObjectRect().CenterPoint();
      CFPoint c1 = second->GetObjectRect().CenterPoint();
      edge->SetPointPos(0, c0);
      edge->SetPointPos(1, c1);
    }
    return;
  }
  for (CBaseObj* other : adjusted) RedrawObject(other, FALSE);
}

void CViewWnd::FollowLinkedPoints(CBaseObj* line) {
  auto* base = dynamic_cast<CBaseLine*>(line);
  if (!base || line->GetObjectShape() != SHAPE_POWERLINE || !line->Link()) return;
  LINKINFO_ARRAY* links = line->Link();
  for (int i = 0; i < links->GetSize(); ++i) {
    const int at = links->GetAt(i).nPointIndex;
    if (at == 0xFFFF || at >= line->GetOutlinePtNums()) continue;
    CFPoint p = base->GetPointPos(at);
    CBaseObj** linked = nullptr;
    const int n = GetLinkedObjectsAt(line, linked, at);
    for (int j = 0; j < n; ++j) {
      CBaseObj* other = linked[j];
      if (!IsLine(other) && other->GetObjectShape() != SHAPE_POINTDEVICE) continue;
      const int k = BackIndex(other, line);
      if (k < 0) continue;
      if (other->GetObjectShape() == SHAPE_POINTDEVICE) {
        MoveSymbolToLinkPoint(other, k, &p);
      } else {
        MoveLineEnd(other, &p, k, FALSE);
      }
      RedrawObject(other, FALSE);
    }
    delete[] linked;
  }
}

void CViewWnd::AdjustLinksAfterReshape(CEasyList* selection, CBaseObj* obj) {
  if (!selection || !obj || !HasLinkOutside(selection, obj)) return;
  if (obj->GetObjectShape() == SHAPE_POWERLINE) {
    FollowLinkedPoints(obj);
    return;
  }
  // Node, device and bus bar: the connected ends follow as after a move, the selection standing
  // for the objects that moved along.
  AdjustLinkedObjects(selection, obj);
}

// Moving with the network kept joined ------------------------------------------------------------------

void CViewWnd::ReadjustLinkedObjects(CEasyList* objects) {
  if (!objects) return;
  // Undo and redo record nothing and give back exactly what their step held: the adjustment notes
  // what it touches in a step of its own, which then puts every line back as it found it (the
  // command's images are exact; a line the step did not hold must not move either). The step of an
  // action under way is left as it was.
  std::shared_ptr<CStepContext> current = std::move(m_pStep);
  for (int i = 0; i < objects->GetListLen(); ++i) {
    if (auto* obj = static_cast<CBaseObj*>(objects->GetNth(i))) AdjustLinkedObjects(objects, obj);
  }
  if (m_pStep) {
    m_pStep->Finish(GetWndMap());
    m_pStep->ApplyBefore(GetWndMap());
  }
  m_pStep = std::move(current);
}

CRect CViewWnd::GetLinkedObjectsBound(CBaseObj* obj) {
  CRect out(0, 0, 0, 0);
  if (!obj) return out;
  switch (obj->GetObjectShape()) {
    case SHAPE_LINKNODE: case SHAPE_LINKLINE: case SHAPE_POINTDEVICE: case SHAPE_BUSLINE: case SHAPE_POWERLINE: break;
    default: return out;
  }
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjects(obj, linked);
  for (int i = 0; i < n; ++i) {
    const CRect r = DeviceRect(linked[i]);
    if (out.IsRectEmpty()) out = r;
    else out.UnionRect(&out, &r);
  }
  delete[] linked;
  if (n > 0) out.InflateRect(8, 8);
  return out;
}

void CViewWnd::MoveWithLinks(CEasyList* moving, CFSize d, CRect* area) {
  if (!moving) return;
  const auto unite = [area](const CRect& r) {
    if (!area || r.IsRectEmpty()) return;
    if (area->IsRectEmpty()) *area = r;
    else area->UnionRect(area, &r);
  };
  for (int i = 0; i < moving->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(moving->GetNth(i));
    if (!obj || obj->IsLock()) continue;
    NoteAttrChange(obj);
    unite(GetObjectBound(obj));
    unite(GetLinkedObjectsBound(obj));
    obj->MoveObject(d);
    AdjustLinkedObjects(moving, obj);
    unite(GetObjectBound(obj));
    unite(GetLinkedObjectsBound(obj));
  }
}
