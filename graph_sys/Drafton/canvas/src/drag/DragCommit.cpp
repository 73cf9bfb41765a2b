// The drop of a drag: the move, handle drag or rotation applied to the objects, connected ends
// following, connections made or broken, and all of it recorded through the step door as one
// "Macro" step whose "MV" command holds every object the drop touched (the lines that followed
// too), so that undo gives the display back exactly. The outline is erased first with the routine
// that drew it.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "DragGeometry.h"
#include "DropTool.h"
#include "EasyList.h"
#include "graph/GraphGUI.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/GeoFunctions.h"
#include "graph/VGGraph.h"

namespace {

bool OneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

void UniteDragged(CRect& into, const CRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty()) {
    into = r;
  } else {
    into.UnionRect(&into, &r);
  }
}

}  // namespace

void CDropTool::Commit(UINT flags, int x, int y) {
  const int kind = m_DragKind;
  CDragState& d = m_State;
  EraseOutline();
  m_Canvas.SetSnapMark(FALSE, nullptr);
  CEasyList& selection = m_Canvas.Selection();
  if (selection.GetListLen() == 0 || kind < CDropTool::kMove || kind > CDropTool::kTurn ||
      !m_Canvas.Display()) {
    d.plannedTrack.clear();
    m_Canvas.FreeMouse();
    return;
  }
  // Opening the step records what an earlier action left pending as its own step first.
  const std::unique_ptr<CCanvasStep> step = m_Canvas.OpenStep("Macro", CCanvasStep::Kind::kDrag);
  CPoint client(x, y);
  CFPoint pt;
  m_Canvas.Transform().ClientToMap(&client, &pt);
  pt = Constrain(flags, pt);
  auto* g = d.index >= 0 ? static_cast<CBaseObj*>(selection.GetNth(d.index)) : nullptr;
  CRect old = m_Canvas.GetObjListBound(&selection);
  bool changed = false;

  if (kind == CDropTool::kMove) {
    const CFSize offset(pt.x - d.start.x, pt.y - d.start.y);
    CBaseObj* single = selection.GetListLen() == 1 ? static_cast<CBaseObj*>(selection.GetNth(0)) : nullptr;
    // Where the one dragged device connects, found for the drop's own place.
    CFPoint snapAt;
    CBaseObj* target = single ? m_Canvas.FindDeviceSnap(single, offset, &snapAt) : nullptr;
    if (single) {
      // Track records as the outline planned them, written inside the step before the move, so
      // that a moved edge puts its ends on the nodes it now names.
      PlanTrackLinks(single, offset);
      for (auto& plan : d.plannedTrack) m_Canvas.RewriteLinks(plan.first, plan.second);
    }
    CRect area(0, 0, 0, 0);
    m_Canvas.MoveWithLinks(&selection, offset, &area);
    UniteDragged(old, area);
    if (single && target) m_Canvas.LinkMovedDevice(single, target, snapAt);
    changed = true;
  } else if (g && !g->IsLock()) {
    if (kind == CDropTool::kResize) {
      step->Changes(g);
      const int shape = g->GetObjectShape();
      drag_geometry::ApplyHandleDrag(g, d.handle, pt);
      if ((shape == SHAPE_LINKLINE || shape == SHAPE_POWERLINE) && d.handle >= 0) {
        // The vertex's old connections go on both sides; where it now lies it connects anew.
        m_Canvas.RelinkDraggedVertex(g, d.handle);
        auto* line = dynamic_cast<CBaseLine*>(g);
        CFPoint at = line->GetPointPos(d.handle);
        if (CBaseObj* to = m_Canvas.SnapLineVertex(g, &at, d.handle)) {
          m_Canvas.SetSnapMark(FALSE, nullptr);
          m_Canvas.LinkLineToObject(to, g, &at);
        }
      } else if (shape == SHAPE_LINKNODE) {
        CFRect r = g->GetObjectRect();
        r.NormalizeRect();
        m_Canvas.SetSnapHalf(std::min(r.Width(), r.Height()) / 2);
      }
      if (OneOf(shape, {SHAPE_POINT, SHAPE_POINTDEVICE, SHAPE_STATUS, SHAPE_SIGN}) && d.handle >= 0 &&
          d.handle <= 3) {
        CFRect r = g->GetObjectRect();
        m_Canvas.UpdateSymbolDefaultRect(g, &r);
      }
    } else {
      for (int i = 0; i < selection.GetListLen(); ++i) step->Changes(static_cast<CBaseObj*>(selection.GetNth(i)));
      CFRect r = g->GetObjectRect();
      r.NormalizeRect();
      const int angle = GetLineXAngle(pt, r.CenterPoint()) % 360;
      const int delta = angle - g->GetRotateAngle();
      g->SetRotateAngle(static_cast<short>(angle));
      for (int i = 0; i < selection.GetListLen(); ++i) {
        auto* obj = static_cast<CBaseObj*>(selection.GetNth(i));
        if (!obj || obj == g || obj->IsLock() ||
            OneOf(obj->GetObjectShape(),
                  {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_IMAGE, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE}))
          continue;
        obj->SetRotateAngle(static_cast<short>((obj->GetRotateAngle() + delta + 720) % 360));
      }
    }
    for (int i = 0; i < selection.GetListLen(); ++i) {
      m_Canvas.AdjustLinksAfterReshape(&selection, static_cast<CBaseObj*>(selection.GetNth(i)));
    }
    changed = true;
  }
  d.plannedTrack.clear();

  if (changed) {
    // The old and the new place both: a reshaped object can reach beyond where it was.
    UniteDragged(old, m_Canvas.GetObjListBound(&selection));
    old.InflateRect(4, 4);
    m_Canvas.RedrawRect(&old, TRUE);
    CFRect world;
    m_Canvas.Transform().ClientToMap(&old, &world);
    world.NormalizeRect();
    m_Canvas.UpdateMapBound(&world);
    if (kind != CDropTool::kMove) m_Canvas.SelectionChanged();
    MarkCanvasModified();
  }
  m_Canvas.FreeMouse();
  // Objects a connection made or removed (a node put in, a line cut) belong to the drop's step:
  // undone before the "MV", whose images give back everything else the drop touched.
  step->Commit();
  m_Canvas.UpdateOverview();
}
