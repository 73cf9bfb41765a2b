// What the cursor means while lines are drawn, objects dragged or ends connected: the nearest
// connection point, vertex, corner, edge middle or centre within the snap radius, or failing that
// the nearest point on a line.
#include <cmath>

#include "DragRoom.h"
#include "graph/BaseObj.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureLayer.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/PointObj.h"
#include "graph/VGGraph.h"

namespace {

// Feature types of the catalogue this search tells apart.
constexpr int kPowerLineFeature = 21;  // the first kind of the power network
constexpr int kBusBarFeature = 22;
constexpr int kLinkLineFeature = 52;
constexpr int kSignFeature = 252;      // the last kind of the power network

bool IsDeviceFeature(int type) { return type >= kPowerLineFeature && type <= kSignFeature; }

// The lines a point may snap onto when no connection point or handle is near.
bool IsSnapLineFeature(int type) {
  return type == kPowerLineFeature || type == kBusBarFeature || type == kLinkLineFeature;
}

// Entries are dereferenced unchecked, so the list must hold no nulls; AppendAll keeps them out of
// m_HitList.
bool HasShape(CEasyList* list, std::initializer_list<int> shapes) {
  for (int i = 0; i < list->GetListLen(); ++i) {
    const int shape = static_cast<CBaseObj*>(list->GetNth(i))->GetObjectShape();
    for (int s : shapes) {
      if (shape == s) return true;
    }
  }
  return false;
}

void DropShapes(CEasyList* list, std::initializer_list<int> shapes) {
  // Going backwards keeps the indexes still to be visited valid after a deletion.
  for (int i = list->GetListLen() - 1; i >= 0; --i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    for (int s : shapes) {
      if (obj->GetObjectShape() == s) {
        list->DeleteNth(i, 1, nullptr);
        // The entry at i is gone, so testing further shapes could delete a second, unrelated
        // entry.
        break;
      }
    }
  }
}

// Takes over the list from: its non-null entries are added to the end of to, then the list is
// deleted, so the caller must not use it again. A null list adds nothing.
void AppendAll(CEasyList* to, CEasyList* from) {
  if (!from) return;
  for (int i = 0; i < from->GetListLen(); ++i) {
    if (void* obj = from->GetNth(i)) to->AddLast(obj);
  }
  delete from;
}

// Objects that are not a CDevPowerLine report 0, the same as a power line whose mode is 0, and so
// keep all their vertices and segments as snap candidates.
int LayMode(CBaseObj* obj) {
  auto* power = dynamic_cast<CDevPowerLine*>(obj);
  return power ? power->GetLayMode() : 0;
}

CFPoint Middle(const CFPoint& a, const CFPoint& b) { return CFPoint((a.x + b.x) / 2, (a.y + b.y) / 2); }

}  // namespace

int CViewWnd::IsFilteredShape(int shape) {
  for (INT_PTR i = 0; i < m_NoSelectShapes.GetSize(); ++i) {
    if (static_cast<int>(m_NoSelectShapes[i]) == shape) return 1;
  }
  return 0;
}

// Drops null entries as well as the filtered shapes, so callers can dereference what is left.
void CViewWnd::RemoveUnselectable(CEasyList* list) {
  if (!list) return;
  for (int i = list->GetListLen() - 1; i >= 0; --i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (!obj || IsFilteredShape(obj->GetObjectShape())) list->DeleteNth(i, 1, nullptr);
  }
}

// Refills m_HitList under the current m_SelectRule. The old hits are cleared before anything can
// fail, so a missing graph or an empty-handed search leaves the list empty rather than stale.
void CViewWnd::CircleSearch(CFPoint point, double radius) {
  m_HitList.DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  CEasyList* found = graph->CircleSelect(point, radius, m_SelectRule, 0);
  if (!found) return;
  RemoveUnselectable(found);
  AppendAll(&m_HitList, found);
}

// Collects hits around the cursor, thins them by priority, then looks for the nearest distinct
// point and, if there is none, for the nearest line. On success the snapped position is written to
// point and its object returned; on null, point is unchanged. Either way m_HitList may have been
// overwritten, so earlier hits must not be relied on after the call.
CBaseObj* CViewWnd::SearchSnapTarget(CFPoint* point, int featureType, CBaseObj* exclude) {
  if (!m_SnapLinks || !point) return nullptr;
  CVGGraph* graph = GetWndMap();
  if (!graph) return nullptr;
  const double radius = SnapRadius();
  const CFPoint cursor = *point;
  // A device type searches just the layers whose own type lies in the device range; other types
  // search the whole graph through CircleSearch, which also removes filtered shapes.
  if (IsDeviceFeature(featureType)) {
    m_HitList.DelAll(nullptr);
    if (CEasyList* layers = graph->GetAllFeatureLayers()) {
      for (int i = 0; i < layers->GetListLen(); ++i) {
        auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
        if (layer && IsDeviceFeature(layer->GetFeatureType())) {
          AppendAll(&m_HitList, layer->CircleSelect(cursor, radius, 0, 0));
        }
      }
    }
  } else {
    // CircleSearch reads the rule from the member, so it is set to 0 for this one call and then
    // put back for the user's later selections.
    const int rule = m_SelectRule;
    m_SelectRule = 0;
    CircleSearch(cursor, radius);
    m_SelectRule = rule;
  }
  if (m_HitList.GetListLen() == 0) return nullptr;
  // Devices and bus bars win over nodes and lines, nodes over lines.
  if (HasShape(&m_HitList, {SHAPE_POINTDEVICE, SHAPE_BUSLINE}))
    DropShapes(&m_HitList, {SHAPE_LINKNODE, SHAPE_LINKLINE, SHAPE_POWERLINE});
  if (HasShape(&m_HitList, {SHAPE_LINKNODE})) DropShapes(&m_HitList, {SHAPE_LINKLINE, SHAPE_POWERLINE});
  if (exclude) m_HitList.Del(exclude, nullptr);
  // Removing the excluded object may have emptied the list.
  if (m_HitList.GetListLen() == 0) return nullptr;

  // Starting at the radius means a point must lie strictly inside it to count. With a radius of
  // 10, distances 10, 7, 7 and 4 are refused, taken, refused and taken, so on a tie the earlier
  // object stays.
  double best = radius;
  CFPoint snap = cursor;
  CBaseObj* target = nullptr;
  const auto consider = [&](CBaseObj* obj, const CFPoint& p) {
    const double d = std::hypot(p.x - cursor.x, p.y - cursor.y);
    if (d >= best) return false;
    best = d;
    snap = p;
    target = obj;
    return true;
  };
  for (int i = 0; i < m_HitList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_HitList.GetNth(i));
    switch (obj->GetObjectShape()) {
      case SHAPE_LINKNODE: consider(obj, obj->GetPosition(0).CenterPoint()); break;
      case SHAPE_ELLIPSE:
        consider(obj, obj->GetPosition(0).CenterPoint());
        // The modulo closes the ring of corners, giving the middles of 0-1, 1-2, 2-3 and 3-0.
        for (UINT h = 0; h < 4; ++h) consider(obj, Middle(obj->GetHandlePos(h), obj->GetHandlePos((h + 1) % 4)));
        break;
      case SHAPE_RECT: case SHAPE_IMAGE: case SHAPE_GRID: case SHAPE_BUTTON: case SHAPE_METER: case SHAPE_COUNTER: {
        // Handles from the fifth on are not corners of the outline and are left out. With no
        // handles the loop does not run, so the modulo never divides by zero.
        const UINT n = obj->GetHandleCount() < 4 ? obj->GetHandleCount() : 4;
        for (UINT h = 0; h < n; ++h) {
          consider(obj, obj->GetHandlePos(h));
          consider(obj, Middle(obj->GetHandlePos(h), obj->GetHandlePos((h + 1) % n)));
        }
        break;
      }
      case SHAPE_POLYLINE: case SHAPE_POLYGON: case SHAPE_LINKLINE: case SHAPE_BUSLINE: case SHAPE_POWERLINE: {
        const UINT n = obj->GetHandleCount();
        // A power line with a nonzero lay mode can be joined at its two ends alone: with 5
        // handles, 0 and 4 are considered and 1 to 3 skipped. The line pass below leaves such
        // lines out entirely.
        const bool endsOnly = obj->GetObjectShape() == SHAPE_POWERLINE && LayMode(obj) != 0;
        for (UINT h = 0; h < n; ++h) {
          if (endsOnly && h != 0 && h + 1 != n) continue;
          if (consider(obj, obj->GetHandlePos(h))) break;  // the first nearer handle wins
        }
        break;
      }
      case SHAPE_POINTDEVICE:
        if (auto* symbol = dynamic_cast<CPointObj*>(obj)) {
          const int n = symbol->GetLinkNum();
          for (int k = 0; k < n; ++k) consider(obj, symbol->GetLinkPoint(k));
        }
        break;
      default: break;
    }
  }
  // Runs when no distinct point was near enough, so a connection point or vertex within the radius
  // wins even over a line lying closer to the cursor.
  if (!target) {
    best = radius;
    for (int i = 0; i < m_HitList.GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(m_HitList.GetNth(i));
      const int type = obj->GetFeatureType();
      if (!IsSnapLineFeature(type)) continue;
      if (obj->GetObjectShape() == SHAPE_POWERLINE && LayMode(obj) != 0) continue;
      const UINT n = obj->GetHandleCount();
      // Written as h + 1 < n because n is unsigned: n - 1 would wrap for an object without
      // handles.
      for (UINT h = 0; h + 1 < n; ++h) {
        CFPoint a = obj->GetHandlePos(h);
        CFPoint b = obj->GetHandlePos(h + 1);
        CFPoint c = cursor;
        const double d = distancePointLine(c, a, b);
        if (d < best) {
          best = d;
          // The snap lands on the line itself, at the foot of the perpendicular from the cursor,
          // not at a vertex.
          snap = GetVerticalFootToLine(a, b, cursor);
          target = obj;
        }
      }
    }
  }
  if (!target) return nullptr;
  *point = snap;
  return target;
}

// Leaves at most one object in m_HitList: the first selectable one in the order CircleSelect
// returns.
void CViewWnd::PickTopObject(CFPoint point) {
  m_HitList.DelAll(nullptr);
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  double radius = CGlobal::extension;
  // Converts the pixel tolerance in place to map units, which the search radius is measured in.
  m_GraphGUI.ClientToMap(&radius);
  CEasyList* found = graph->CircleSelect(point, radius, 0, 0);
  if (!found) return;
  // Filtering comes before the choice, so an unselectable object in front does not hide a
  // selectable one behind it.
  RemoveUnselectable(found);
  for (int i = 0; i < found->GetListLen(); ++i) {
    if (void* obj = found->GetNth(i)) {
      m_HitList.AddLast(obj);
      break;
    }
  }
  delete found;
}
