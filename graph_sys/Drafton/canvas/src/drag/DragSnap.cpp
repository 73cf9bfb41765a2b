// Snapping while one object is dragged: the snap mark where a dropped device or line end would
// connect, and the track-edge records a drop would write. During the feedback nothing in the
// display changes: the records are only planned (the drag's plannedTrack) and written by the drop,
// inside its undo step, so Esc leaves them as they were.
#include <vector>

#include "DropTool.h"
#include "compat/diag.h"
#include "graph/PowerBase.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/PointObj.h"
#include "graph/VGGraph.h"

namespace {

bool SameRecord(const STRUCT_LINKINFO& a, const STRUCT_LINKINFO& b) {
  return a.nPointIndex == b.nPointIndex && a.nFeatureType == b.nFeatureType && a.nObjectID == b.nObjectID;
}

STRUCT_LINKINFO TrackRecord(CBaseObj* node) {
  STRUCT_LINKINFO k{};
  k.nPointIndex = 0xFFFF;
  k.nFeatureType = static_cast<WORD>(node->GetFeatureType());
  k.nObjectID = node->GetObjectID();
  return k;
}

template <class F>
void ForEachObject(CVGGraph* graph, F f) {
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      if (auto* obj = static_cast<CBaseObj*>(objects->GetNth(i))) f(obj);
    }
  }
}

// The plan of one edge: its present records on first use. Null for an edge without a link array.
std::vector<STRUCT_LINKINFO>* PlanOf(std::map<CBaseObj*, std::vector<STRUCT_LINKINFO>>& plans, CBaseObj* edge) {
  LINKINFO_ARRAY* links = edge->Link();
  if (!links) return nullptr;
  auto found = plans.find(edge);
  if (found != plans.end()) return &found->second;
  std::vector<STRUCT_LINKINFO>& plan = plans[edge];
  for (int i = 0; i < links->GetSize(); ++i) plan.push_back(links->GetAt(i));
  return &plan;
}

void Plan(std::vector<STRUCT_LINKINFO>* plan, const STRUCT_LINKINFO& k, bool linked, const char* add, const char* del) {
  if (!plan) return;
  for (auto it = plan->begin(); it != plan->end(); ++it) {
    if (!SameRecord(*it, k)) continue;
    if (!linked) {
      plan->erase(it);
      TRACE("%s", del);
    }
    return;
  }
  if (linked) {
    plan->push_back(k);
    TRACE("%s", add);
  }
}

}  // namespace

// The device's connection points go where the drop puts them: shifted by the drag so far.
BYTE CDropTool::SnapDeviceLinkPoints(CBaseObj* obj, CFPoint* pointer) const {
  const CDragState& d = m_State;
  if (!obj || !pointer || obj->GetObjectShape() != SHAPE_POINTDEVICE) {
    m_Canvas.SetSnapMark(FALSE, nullptr);
    return 0;
  }
  CFPoint at;
  if (m_Canvas.FindDeviceSnap(obj, CFSize(pointer->x - d.start.x, pointer->y - d.start.y), &at)) {
    m_Canvas.SetSnapMark(TRUE, &at);
    return 1;
  }
  m_Canvas.SetSnapMark(FALSE, nullptr);
  return 0;
}

BYTE CDropTool::SnapOnEdgeMove(CBaseObj* edge, CFPoint first, CFPoint last) {
  CDragState& d = m_State;
  if (!edge || edge->GetObjectShape() != SHAPE_ATSEDGE) {
    m_Canvas.SetSnapMark(FALSE, nullptr);
    return 0;
  }
  std::vector<STRUCT_LINKINFO>* plan = PlanOf(d.plannedTrack, edge);
  ForEachObject(m_Canvas.Display(), [&](CBaseObj* node) {
    if (node->GetObjectShape() != SHAPE_ATSNODE) return;
    CFRect r = node->GetObjectRect();
    const bool inside = r.PtInRect(first) || r.PtInRect(last);
    Plan(plan, TrackRecord(node), inside, "snapOnEdgeMove--Add\n", "snapOnEdgeMove--Del\n");
  });
  return 0;
}

BYTE CDropTool::SnapOnNodeMove(CBaseObj* node, CFPoint* pointer) {
  CDragState& d = m_State;
  if (!node || !pointer || node->GetObjectShape() != SHAPE_ATSNODE) {
    m_Canvas.SetSnapMark(FALSE, nullptr);
    return 0;
  }
  CFRect r = node->GetObjectRect();
  const double hw = static_cast<long long>(r.Width() / 2);
  const double hh = static_cast<long long>(r.Height() / 2);
  CFRect t(pointer->x - hw, pointer->y - hh, pointer->x + hw, pointer->y + hh);
  const STRUCT_LINKINFO k = TrackRecord(node);
  ForEachObject(m_Canvas.Display(), [&](CBaseObj* edge) {
    auto* line = dynamic_cast<CBaseLine*>(edge);
    if (edge->GetObjectShape() != SHAPE_ATSEDGE || !line || line->GetPointCount() < 2) return;
    const bool inside = t.PtInRect(line->GetPointPos(0)) || t.PtInRect(line->GetPointPos(1));
    Plan(PlanOf(d.plannedTrack, edge), k, inside, "snapOnNodeMove--Add\n", "snapOnNodeMove--Del\n");
  });
  return 0;
}

// What a drop of a single track edge or node by offset would write, worked out anew.
void CDropTool::PlanTrackLinks(CBaseObj* obj, CFSize offset) {
  m_State.plannedTrack.clear();
  if (!obj) return;
  if (obj->GetObjectShape() == SHAPE_ATSEDGE) {
    auto* line = dynamic_cast<CBaseLine*>(obj);
    const int n = line ? static_cast<int>(line->GetPointCount()) : 0;
    if (n < 1) return;
    CFPoint first = line->GetPointPos(0), last = line->GetPointPos(n - 1);
    first.x += offset.cx;
    first.y += offset.cy;
    last.x += offset.cx;
    last.y += offset.cy;
    SnapOnEdgeMove(obj, first, last);
  } else if (obj->GetObjectShape() == SHAPE_ATSNODE) {
    CFRect r = obj->GetObjectRect();
    r.NormalizeRect();
    CFPoint centre = r.CenterPoint();
    centre.x += offset.cx;
    centre.y += offset.cy;
    SnapOnNodeMove(obj, &centre);
  }
}
