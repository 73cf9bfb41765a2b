// The drop of a drag: the move, handle drag or rotation applied to the objects, connected ends
// following, connections made or broken, and all of it recorded as one "Macro" step whose "MV"
// command holds every object the drop touched (the lines that followed too), so that undo gives the
// display back exactly. The outline is erased first with the routine that drew it.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Drafton/CanvasHost.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/URCommand.h"
#include "DragRoom.h"
#include "DropTool.h"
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
  if (m_Canvas.m_SelList.GetListLen() == 0 || kind < CDropTool::kMove || kind > CDropTool::kTurn || !m_Canvas.GetWndMap()) {
    d.plannedTrack.clear();
    m_Canvas.FreeMouse();
    return;
  }
  // Entries an earlier action left unrecorded are its own step, not part of this one.
  m_Canvas.RecordPendingSteps();
  CPoint client(x, y);
  CFPoint pt;
  m_Canvas.m_GraphGUI.ClientToMap(&client, &pt);
  pt = Constrain(flags, pt);
  auto* g = d.index >= 0 ? static_cast<CBaseObj*>(m_Canvas.m_SelList.GetNth(d.index)) : nullptr;
  CRect old = m_Canvas.GetObjListBound(&m_Canvas.m_SelList);
  bool changed = false;

  if (kind == CDropTool::kMove) {
    const CFSize offset(pt.x - d.start.x, pt.y - d.start.y);
    CBaseObj* single = m_Canvas.m_SelList.GetListLen() == 1 ? static_cast<CBaseObj*>(m_Canvas.m_SelList.GetNth(0)) : nullptr;
    // Where the one dragged device connects, found for the drop's own place.
    CFPoint snapAt;
    CBaseObj* target = single ? m_Canvas.FindDeviceSnap(single, offset, &snapAt) : nullptr;
    if (single) {
      // Track records as the outline planned them, written inside the step before the move, so
      // that a moved edge puts its ends on the nodes it now names.
      PlanTrackLinks(single, offset);
      for (auto& plan : d.plannedTrack) {
        LINKINFO_ARRAY* links = plan.first->Link();
        if (!links) continue;
        m_Canvas.NoteChange(plan.first);
        links->RemoveAll();
        for (STRUCT_LINKINFO k : plan.second) links->Add(k);
      }
    }
    CRect area(0, 0, 0, 0);
    m_Canvas.MoveWithLinks(&m_Canvas.m_SelList, offset, &area);
    UniteDragged(old, area);
    if (single && target) {
      m_Canvas.m_HitObject = target;
      m_Canvas.m_SnapMarkPoint = snapAt;
      m_Canvas.LinkMovedDevice(single);
      m_Canvas.m_HitObject = nullptr;
    }
    changed = true;
  } else if (g && !g->IsLock()) {
    if (kind == CDropTool::kResize) {
      m_Canvas.NoteAttrChange(g);
      const int shape = g->GetObjectShape();
      m_Canvas.ApplyHandleDrag(g, d.handle, pt);
      if ((shape == SHAPE_LINKLINE || shape == SHAPE_POWERLINE) && d.handle >= 0) {
        // The vertex's old connections go on both sides; where it now lies it connects anew.
        m_Canvas.RelinkDraggedVertex(g, d.handle);
        auto* line = dynamic_cast<CBaseLine*>(g);
        CFPoint at = line->GetPointPos(d.handle);
        if (m_Canvas.SnapLineVertex(g, &at, d.handle)) {
          CBaseObj* to = m_Canvas.m_HitObject;
          m_Canvas.SetSnapMark(FALSE, nullptr);
          m_Canvas.LinkLineToObject(to, g, &at);
        }
      } else if (shape == SHAPE_LINKNODE) {
        CFRect r = g->GetObjectRect();
        r.NormalizeRect();
        m_Canvas.m_SnapHalf = std::min(r.Width(), r.Height()) / 2;
      }
      if (OneOf(shape, {SHAPE_POINT, SHAPE_POINTDEVICE, SHAPE_STATUS, SHAPE_SIGN}) && d.handle >= 0 &&
          d.handle <= 3) {
        CFRect r = g->GetObjectRect();
        m_Canvas.UpdateSymbolDefaultRect(g, &r);
      }
    } else {
      for (int i = 0; i < m_Canvas.m_SelList.GetListLen(); ++i) m_Canvas.NoteAttrChange(static_cast<CBaseObj*>(m_Canvas.m_SelList.GetNth(i)));
      CFRect r = g->GetObjectRect();
      r.NormalizeRect();
      const int angle = GetLineXAngle(pt, r.CenterPoint()) % 360;
      const int delta = angle - g->GetRotateAngle();
      g->SetRotateAngle(static_cast<short>(angle));
      for (int i = 0; i < m_Canvas.m_SelList.GetListLen(); ++i) {
        auto* obj = static_cast<CBaseObj*>(m_Canvas.m_SelList.GetNth(i));
        if (!obj || obj == g || obj->IsLock() ||
            OneOf(obj->GetObjectShape(),
                  {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_IMAGE, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE}))
          continue;
        obj->SetRotateAngle(static_cast<short>((obj->GetRotateAngle() + delta + 720) % 360));
      }
    }
    for (int i = 0; i < m_Canvas.m_SelList.GetListLen(); ++i) {
      m_Canvas.AdjustLinksAfterReshape(&m_Canvas.m_SelList, static_cast<CBaseObj*>(m_Canvas.m_SelList.GetNth(i)));
    }
    changed = true;
  }
  d.plannedTrack.clear();

  auto* macro = new CURCommandList("Macro");
  bool recorded = false;
  if (changed) {
    // The old and the new place both: a reshaped object can reach beyond where it was.
    UniteDragged(old, m_Canvas.GetObjListBound(&m_Canvas.m_SelList));
    old.InflateRect(4, 4);
    m_Canvas.RedrawRect(&old, TRUE);
    CFRect world;
    m_Canvas.m_GraphGUI.ClientToMap(&old, &world);
    world.NormalizeRect();
    m_Canvas.UpdateMapBound(&world);
    if (kind != CDropTool::kMove) m_Canvas.SelectionChanged();
    if (m_Canvas.m_AttrCopyList.GetListLen() > 0 && m_Canvas.m_AttrCopyList.GetListLen() == m_Canvas.m_ChangedList.GetListLen()) {
      std::shared_ptr<CStepContext> step = m_Canvas.m_pStep ? m_Canvas.m_pStep : std::make_shared<CStepContext>();
      step->Finish(m_Canvas.GetWndMap(), m_Canvas.m_Dropped);
      macro->Add(new CURModifyAttrCommand(&m_Canvas.m_ChangedList, &m_Canvas.m_AttrCopyList, &m_Canvas, 1, "MV", step));
      m_Canvas.m_pStep.reset();
      recorded = true;
    }
    CCopyBuffer::DeleteObjList(m_Canvas.m_AttrCopyList);
    m_Canvas.m_ChangedList.DelAll(nullptr);
    MarkCanvasModified();
  }
  m_Canvas.FreeMouse();
  const bool pending = m_Canvas.m_PendingAddList.GetListLen() > 0 || m_Canvas.m_PendingRemoveList.GetListLen() > 0;
  if (recorded) {
    // Objects a connection made or removed (a node put in, a line cut) belong to the drop's step:
    // undone before the "MV", whose images give back everything else the drop touched.
    m_Canvas.MovePendingInto(macro, nullptr);
    m_Canvas.RecordEdit(macro);
    for (CBaseObj* obj : m_Canvas.m_Dropped) obj->Delete();
    m_Canvas.m_Dropped.clear();
  } else {
    delete macro;
    if (pending) m_Canvas.PushAddRmCommand();
  }
  m_Canvas.UpdateOverview();
}
