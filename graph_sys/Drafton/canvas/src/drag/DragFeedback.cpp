// Drag feedback: while the selection is carried, a dotted XOR outline on the window shows what the
// drop will do. The outline is a function of the drag's state (CDragState, kept by the pick-up's
// drop) and one world point (its last point once drawn), worked out with the same constraint and
// the same geometry as the drop (Commit), so that erasing it, repainting it after a paint and erasing it
// at the end all draw exactly the same pixels, at whatever place the view has been panned to since.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "../LockedAspect.h"
#include "DragGeometry.h"
#include "DropTool.h"
#include "EasyList.h"
#include "graph/GraphGUI.h"
#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/EllipseArc.h"
#include "graph/GeoFunctions.h"
#include "graph/ObjContainer.h"
#include "graph/RoundRect.h"
#include "graph/VGGraph.h"

namespace {

constexpr int kPanStrip = 20;
constexpr int kPanStep = 10;
constexpr int kOutlineCapacity = 364;

bool IsOneOf(int v, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

bool IsOpenLine(int shape) {
  return IsOneOf(shape, {SHAPE_POLYLINE, SHAPE_LINKLINE, SHAPE_ATSEDGE, SHAPE_BUSLINE, SHAPE_POWERLINE});
}

bool HasMoveOutline(int shape) {
  return IsOneOf(
      shape, {SHAPE_RECT,        SHAPE_ROUNDRECT, SHAPE_ELLIPSE,    SHAPE_ELLIPSEARC, SHAPE_PIE,      SHAPE_TEXT,
              SHAPE_IMAGE,       SHAPE_CLOCK,     SHAPE_GRID,       SHAPE_POINT,      SHAPE_LINKNODE, SHAPE_PLUGIN,
              SHAPE_ATS,         SHAPE_BUTTON,    SHAPE_METER,      SHAPE_ATSNODE,    SHAPE_COUNTER,  SHAPE_CONTAINER,
              SHAPE_POINTDEVICE, SHAPE_YAOCE,     SHAPE_CURVE,      SHAPE_BAR,        SHAPE_STATUS,   SHAPE_SIGN,
              SHAPE_PIEGRP,      SHAPE_TERM,      SHAPE_REALSTRING, SHAPE_YAOKONG});
}

bool IsCornerResize(int shape, int handle) {
  if (handle < 0 || handle > 3) return false;
  return IsOneOf(shape,
                 {SHAPE_RECT,   SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_ELLIPSEARC, SHAPE_PIE,       SHAPE_IMAGE,
                  SHAPE_CLOCK,  SHAPE_GRID,      SHAPE_POINT,   SHAPE_LINKNODE,   SHAPE_PLUGIN,    SHAPE_ATS,
                  SHAPE_BUTTON, SHAPE_METER,     SHAPE_ATSNODE, SHAPE_COUNTER,    SHAPE_CONTAINER, SHAPE_POINTDEVICE,
                  SHAPE_CURVE,  SHAPE_BAR,       SHAPE_STATUS,  SHAPE_SIGN,       SHAPE_PIEGRP,    SHAPE_YAOKONG});
}

// Lines, polygons and pictures keep their angle when another selected object is turned.
bool StaysUnturned(int shape) {
  return IsOneOf(shape, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_IMAGE, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE});
}

int Degrees(int angle) {
  angle %= 360;
  return angle < 0 ? angle + 360 : angle;
}

// The dc's state for the drag outline, restored when it goes.
class DottedXor {
 public:
  DottedXor(CDC* dc, COLORREF colour) : dc_(dc), pen_(PS_DOT, 1, colour) {
    oldPen_ = dc_->SelectObject(&pen_);
    oldRop_ = dc_->SetROP2(R2_XORPEN);
    oldBk_ = dc_->SetBkMode(OPAQUE);
  }
  ~DottedXor() {
    dc_->SetBkMode(oldBk_);
    dc_->SetROP2(oldRop_);
    dc_->SelectObject(oldPen_);
  }
  DottedXor(const DottedXor&) = delete;
  DottedXor& operator=(const DottedXor&) = delete;

 private:
  CDC* dc_;
  CPen pen_;
  CPen* oldPen_;
  int oldRop_;
  int oldBk_;
};

// The object's normalised rectangle turned by angle about its centre, as the object turns itself.
std::vector<CFPoint> TurnedCorners(CBaseObj* obj, int angle) {
  CFRect r = obj->GetObjectRect();
  r.NormalizeRect();
  std::vector<CFPoint> pts = {CFPoint(r.left, r.top), CFPoint(r.right, r.top), CFPoint(r.right, r.bottom),
                              CFPoint(r.left, r.bottom)};
  if (!obj->CanRotate()) angle = 0;
  if (angle != 0) RotatePointArray(pts.data(), nullptr, 4, angle, r.CenterPoint());
  return pts;
}

}  // namespace

// Drawing --------------------------------------------------------------------------------------------

namespace {

void Polyline(CDC* dc, CGraphGUI& gui, const std::vector<CFPoint>& world, bool closed) {
  if (world.empty()) return;
  std::vector<CPoint> pts(world.size());
  for (size_t i = 0; i < world.size(); ++i) {
    CFPoint p = world[i];
    gui.MapToClient(&p, &pts[i]);
  }
  if (closed) pts.push_back(pts.front());
  if (pts.size() == 1) pts.push_back(pts.front());
  dc->Polyline(pts.data(), static_cast<int>(pts.size()));
}

std::vector<CFPoint> Vertices(CBaseObj* obj) {
  std::vector<CFPoint> out;
  auto* line = dynamic_cast<CBaseLine*>(obj);
  if (!line) return out;
  const int n = static_cast<int>(line->GetPointCount());
  for (int i = 0; i < n; ++i) out.push_back(line->GetPointPos(i));
  return out;
}

}  // namespace

namespace drag_geometry {

void DrawMoveOutline(CDC* dc, CGraphGUI& gui, CBaseObj* obj, CFSize offset) {
  if (!dc || !obj || obj->IsLock()) return;
  const int shape = obj->GetObjectShape();
  std::vector<CFPoint> pts;
  bool closed = true;
  if (IsOpenLine(shape) || shape == SHAPE_POLYGON) {
    pts = Vertices(obj);
    closed = shape == SHAPE_POLYGON;
  } else if (HasMoveOutline(shape)) {
    const int n = obj->GetOutlinePtNums();
    if (n <= 0) return;  // nothing to show where it would land
    pts.resize(static_cast<size_t>(n));
    obj->GetOutlinePts(pts.data());
    closed = shape != SHAPE_ELLIPSEARC;
  } else {
    return;
  }
  for (CFPoint& p : pts) {
    p.x += offset.cx;
    p.y += offset.cy;
  }
  Polyline(dc, gui, pts, closed);
}

void DrawObjectOutline(CDC* dc, CGraphGUI& gui, CBaseObj* obj, int handle) {
  if (!dc || !obj) return;
  const int shape = obj->GetObjectShape();
  if (shape == SHAPE_ROUNDRECT && handle == 5) {
    auto* round = dynamic_cast<CRoundRect*>(obj);
    if (!round) return;
    std::vector<CFPoint> pts(kOutlineCapacity);
    const int n = GetRoundRectPointArray(obj->GetObjectRect(), round->GetRoundCorner(), pts.data(), kOutlineCapacity);
    pts.resize(static_cast<size_t>(n));
    if (n > 0) obj->CalcRotatePointArray(pts.data(), nullptr, n);
    Polyline(dc, gui, pts, true);
    return;
  }
  if ((shape == SHAPE_ELLIPSEARC || shape == SHAPE_PIE) && (handle == 5 || handle == 6)) {
    auto* arc = dynamic_cast<CEllipseArc*>(obj);
    if (!arc) return;
    // The arc alone, for a pie too, and the radius to the dragged handle.
    const int n = arc->CEllipseArc::GetOutlinePtNums();
    std::vector<CFPoint> pts(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) arc->CEllipseArc::GetOutlinePts(pts.data());
    Polyline(dc, gui, pts, false);
    CFRect r = obj->GetObjectRect();
    r.NormalizeRect();
    Polyline(dc, gui, {r.CenterPoint(), obj->GetHandlePos(static_cast<UINT>(handle))}, false);
    return;
  }
  Polyline(dc, gui, TurnedCorners(obj, obj->GetRotateAngle()), true);
}

}  // namespace drag_geometry

void CDropTool::DrawOutline(CDC* dc, CFPoint p) const {
  if (!dc || !m_Canvas.Transform().GetAttachedMap()) return;
  const int kind = m_DragKind;
  const CDragState& d = m_State;
  DottedXor pen(dc, m_Canvas.RubberColor());
  if (kind == CDropTool::kMove) {
    const CFSize offset(p.x - d.start.x, p.y - d.start.y);
    CEasyList& selection = m_Canvas.Selection();
    for (int i = 0; i < selection.GetListLen(); ++i) {
      drag_geometry::DrawMoveOutline(dc, m_Canvas.Transform(), static_cast<CBaseObj*>(selection.GetNth(i)), offset);
    }
    return;
  }
  auto* g = d.index >= 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(d.index)) : nullptr;
  if (!g || g->IsLock()) return;
  if (kind == CDropTool::kTurn) {
    CFRect r = g->GetObjectRect();
    r.NormalizeRect();
    // The drop's angle: the direction from the centre to the pointer.
    const int angle = Degrees(GetLineXAngle(p, r.CenterPoint()));
    const int delta = angle - g->GetRotateAngle();
    for (int i = 0; i < m_Canvas.Selection().GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(i));
      if (!obj || obj->IsLock()) continue;
      if (obj == g) {
        Polyline(dc, m_Canvas.Transform(), TurnedCorners(obj, angle), true);
      } else if (!StaysUnturned(obj->GetObjectShape())) {
        Polyline(dc, m_Canvas.Transform(), TurnedCorners(obj, Degrees(obj->GetRotateAngle() + delta)), true);
      }
    }
    return;
  }
  if (kind != CDropTool::kResize) return;
  const int shape = g->GetObjectShape();
  const int h = d.handle;
  if (IsOpenLine(shape) || shape == SHAPE_POLYGON) {
    const std::vector<CFPoint> v = Vertices(g);
    const int n = static_cast<int>(v.size());
    if (h < 0 || h >= n || n < 2) return;
    if (shape == SHAPE_POLYGON && n >= 3) {
      const CFPoint before = v[static_cast<size_t>((h + n - 1) % n)], after = v[static_cast<size_t>((h + 1) % n)];
      Polyline(dc, m_Canvas.Transform(), {before, p, after}, false);
    } else if (h == 0) {
      Polyline(dc, m_Canvas.Transform(), {v[1], p}, false);
    } else if (h == n - 1) {
      Polyline(dc, m_Canvas.Transform(), {v[static_cast<size_t>(n - 2)], p}, false);
    } else {
      Polyline(dc, m_Canvas.Transform(), {v[static_cast<size_t>(h - 1)], p, v[static_cast<size_t>(h + 1)]}, false);
    }
    return;
  }
  const bool special =
      (shape == SHAPE_ROUNDRECT && h == 5) || ((shape == SHAPE_ELLIPSEARC || shape == SHAPE_PIE) && (h == 5 || h == 6));
  if (!special && !IsCornerResize(shape, h)) return;  // e.g. a plug-in's handle 4: nothing to show
  // The drop applied to a copy: the outline is that of the object the drop would make.
  CBaseObj* copy = g->Clone();
  if (!copy) return;
  drag_geometry::ApplyHandleDrag(copy, h, p);
  drag_geometry::DrawObjectOutline(dc, m_Canvas.Transform(), copy, h);
  copy->Delete();
}

void CDropTool::EraseOutline() {
  CDragState& d = m_State;
  if (d.outlineShown) m_Canvas.DrawOnWindow([this, &d](CDC& dc) { DrawOutline(&dc, d.last); });
  d.outlineShown = false;
}

void CDropTool::RedrawOutline(CDC* dc) const {
  // The snap mark is put back with the other feedback (RedrawFeedback); here the drag's outline.
  if (m_State.outlineShown) DrawOutline(dc, m_State.last);
}

// Constraints ------------------------------------------------------------------------------------------

namespace {

// The corner of the p-q box on the pointer's side of the line pq, or the neighbour's level.
void RightAngleCorner(const CFPoint& p, const CFPoint& q, CFPoint* pt) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (std::fabs(dx) > 0.1 && std::fabs(dy) > 0.1) {
    const bool below = pt->y <= p.y + (pt->x - p.x) * dy / dx;
    if (below) {
      *pt = dy > 0 ? CFPoint(q.x, p.y) : CFPoint(p.x, q.y);
    } else {
      *pt = dy > 0 ? CFPoint(p.x, q.y) : CFPoint(q.x, p.y);
    }
  } else if (std::fabs(dx) > 0.1) {
    pt->x = q.x;
  } else {
    pt->y = q.y;
  }
}

// Onto the axis of the larger displacement from a; equal displacements keep x.
void OntoAxis(const CFPoint& a, CFPoint* pt) {
  if (std::fabs(pt->y - a.y) < std::fabs(pt->x - a.x)) {
    pt->y = a.y;
  } else {
    pt->x = a.x;
  }
}

double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

CFPoint CDropTool::Constrain(UINT flags, CFPoint p) const {
  const int kind = m_DragKind;
  const CDragState& d = m_State;
  const bool shift = (flags & MK_SHIFT) != 0;
  if (kind == CDropTool::kMove) {
    if (shift || m_Canvas.OrthoDrawing()) OntoAxis(d.start, &p);
    return p;
  }
  auto* g = d.index >= 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(d.index)) : nullptr;
  if (!g || !shift) return p;
  CFRect r = g->GetObjectRect();
  r.NormalizeRect();
  if (kind == CDropTool::kTurn) {
    OntoAxis(r.CenterPoint(), &p);
    return p;
  }
  if (kind != CDropTool::kResize) return p;
  const int shape = g->GetObjectShape();
  const int h = d.handle;
  const std::vector<CFPoint> v = Vertices(g);
  const int n = static_cast<int>(v.size());
  if (IsOpenLine(shape)) {
    if (h < 0 || h >= n || n < 2) return p;
    if (h == 0 || h == n - 1) {
      CFPoint from = v[static_cast<size_t>(h == 0 ? 1 : n - 2)];
      m_Canvas.ApplyOrtho(&from, &p);
    } else {
      RightAngleCorner(v[static_cast<size_t>(h - 1)], v[static_cast<size_t>(h + 1)], &p);
    }
    return p;
  }
  if (shape == SHAPE_POLYGON) {
    if (h < 0 || h >= n || n < 2) return p;
    if (n < 3) {
      OntoAxis(v[static_cast<size_t>(h == 0 ? 1 : 0)], &p);
    } else {
      RightAngleCorner(v[static_cast<size_t>((h + n - 1) % n)], v[static_cast<size_t>((h + 1) % n)], &p);
    }
    return p;
  }
  const int theta = g->GetRotateAngle();
  if (shape == SHAPE_ROUNDRECT && h == 5) {
    // Circular corners of the smaller radius; the pointer goes where that corner's handle lies.
    const CFPoint m = r.CenterPoint();
    const CFPoint q = RotatePoint(p, -theta, m);
    const double rx = std::clamp(r.right - q.x, 0.0, r.Width() / 2);
    const double ry = std::clamp(q.y - r.top, 0.0, r.Height() / 2);
    const double radius = std::min(rx, ry);
    return RotatePoint(CFPoint(r.right - radius, r.top + radius), theta, m);
  }
  if (!IsCornerResize(shape, h)) return p;
  const CFPoint a = g->GetHandlePos(static_cast<UINT>((h + 2) % 4));
  CFPoint q = RotatePoint(p, -theta, a);
  const double dx = q.x - a.x, dy = q.y - a.y;
  const double w = r.Width(), ht = r.Height();
  if (IsOneOf(shape, {SHAPE_POINT, SHAPE_CONTAINER, SHAPE_POINTDEVICE}) && w > 0 && ht > 0) {
    q.y = a.y + Sign(dy) * std::fabs(dx) * ht / w;
  } else if (std::fabs(dy) < std::fabs(dx)) {
    // A zero-sized object kept in proportion becomes a square too: there is no ratio to keep.
    q.x = a.x + Sign(dx) * std::fabs(dy);
  } else {
    q.y = a.y + Sign(dy) * std::fabs(dx);
  }
  return RotatePoint(q, theta, a);
}

// The handle drag's geometry, applied to obj (the object itself at the drop, a copy for the
// outline); pt is already constrained.
void drag_geometry::ApplyHandleDrag(CBaseObj* obj, int h, CFPoint pt) {
  if (!obj || h < 0) return;
  const int shape = obj->GetObjectShape();
  if (IsOpenLine(shape) || shape == SHAPE_POLYGON) {
    auto* line = dynamic_cast<CBaseLine*>(obj);
    if (line && h < static_cast<int>(line->GetPointCount())) line->SetPointPos(h, pt);
    return;
  }
  CFRect r = obj->GetObjectRect();
  r.NormalizeRect();
  const int theta = obj->GetRotateAngle();
  const CFPoint m = r.CenterPoint();
  if (shape == SHAPE_ROUNDRECT && h == 5) {
    auto* round = dynamic_cast<CRoundRect*>(obj);
    if (!round) return;
    const CFPoint q = RotatePoint(pt, -theta, m);
    const double rx = std::clamp(r.right - q.x, 0.0, r.Width() / 2);
    const double ry = std::clamp(q.y - r.top, 0.0, r.Height() / 2);
    round->SetRoundCorner(CFPoint(rx, ry));
    return;
  }
  if ((shape == SHAPE_ELLIPSEARC || shape == SHAPE_PIE) && (h == 5 || h == 6)) {
    auto* arc = dynamic_cast<CEllipseArc*>(obj);
    if (!arc) return;
    const int angle = Degrees(GetLineXAngle(RotatePoint(pt, -theta, m), m));
    if (h == 5) {
      arc->SetStartDegree(angle);
    } else {
      arc->SetEndDegree(angle);
    }
    return;
  }
  if (!IsCornerResize(shape, h)) return;
  const CFPoint a = obj->GetHandlePos(static_cast<UINT>((h + 2) % 4));
  const CFPoint handle = obj->GetHandlePos(static_cast<UINT>(h));
  const CFPoint mid((a.x + pt.x) / 2, (a.y + pt.y) / 2);
  const CFPoint a1 = RotatePoint(a, -theta, mid);
  const CFPoint p1 = RotatePoint(pt, -theta, mid);
  const CFPoint h1 = RotatePoint(handle, -theta, mid);
  CFRect n(a1.x, a1.y, p1.x, p1.y);
  n.NormalizeRect();
  if (shape == SHAPE_CONTAINER) {
    if (auto* group = dynamic_cast<CObjContainer*>(obj)) group->ChangeSize(r, n);
  } else {
    obj->SetObjectRect(n);
    ReapplyAspectLock(obj);
  }
  if ((h1.x - a1.x) * (p1.x - a1.x) < 0) obj->HoriFlip();
  if ((h1.y - a1.y) * (p1.y - a1.y) < 0) obj->VertFlip();
}

// The feedback ---------------------------------------------------------------------------------------

void CDropTool::Feedback(UINT flags, CPoint point) {
  const int kind = m_DragKind;
  CDragState& d = m_State;
  if (!kind || !m_Canvas.Transform().GetAttachedMap() || !m_Canvas.HasWindow()) return;
  if (kind == CDropTool::kMove) AutoPan();
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&point, &p);
  p = Constrain(flags, p);
  m_Canvas.DrawOnWindow([&](CDC& dc) {
    if (d.outlineShown) DrawOutline(&dc, d.last);
    DrawOutline(&dc, p);
  });
  d.outlineShown = true;
  d.last = p;
  if (m_Canvas.Selection().GetListLen() != 1) return;  // snapping is for one object only; the mark stays
  auto* obj = static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(0));
  if (!obj) return;
  if (kind == CDropTool::kMove) {
    SnapDeviceLinkPoints(obj, &p);
    PlanTrackLinks(obj, CFSize(p.x - d.start.x, p.y - d.start.y));
  } else if (kind == CDropTool::kResize) {
    m_Canvas.SnapLineVertex(obj, &p, d.handle);
  }
}

void CDropTool::AutoPan() {
  CDragState& d = m_State;
  if (!m_Canvas.HasWindow()) return;
  CVGGraph* graph = m_Canvas.Display();
  if (!graph || !graph->GetZoomMoveFlag()) return;
  const CRect rc = m_Canvas.ClientRect();
  const CPoint cursor = m_Canvas.PointerInClient();
  // The pointer may leave the canvas while it holds a pick-up: only the strips inside it pan.
  if (!rc.PtInRect(cursor)) return;
  // Pans only while the pointer moves: a move reported at the same place pans no further.
  const bool still = cursor == d.autoPanCursor;
  d.autoPanCursor = cursor;
  if (still) return;
  const CRect strips[4] = {CRect(rc.left, rc.top, rc.left + kPanStrip, rc.bottom),
                           CRect(rc.right - kPanStrip, rc.top, rc.right, rc.bottom),
                           CRect(rc.left, rc.top, rc.right, rc.top + kPanStrip),
                           CRect(rc.left, rc.bottom - kPanStrip, rc.right, rc.bottom)};
  const CSize offsets[4] = {CSize(kPanStep, 0), CSize(-kPanStep, 0), CSize(0, kPanStep), CSize(0, -kPanStep)};
  for (int i = 0; i < 4; ++i) {
    if (!strips[i].PtInRect(cursor)) continue;
    CFPoint last = d.last;
    CPoint from;
    m_Canvas.Transform().MapToClient(&last, &from);
    CPoint to = from + offsets[i];
    m_Canvas.Transform().Pan(from, to, 1);
    return;
  }
}

void CDropTool::PutDown() {
  EraseOutline();
  m_Canvas.SetSnapMark(FALSE, nullptr);
  m_State.plannedTrack.clear();
  m_Canvas.FreeMouse();
}
