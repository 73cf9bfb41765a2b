// The vertex and link-breaking tool's clicks. Every change is one undo step and marks the document
// modified: vertices an "MV" in a "Macro", a break an "ADD_Macro".
#include <cmath>
#include <memory>
#include <vector>

#include "Drafton/CanvasStep.h"
#include "EasyList.h"
#include "VertexTool.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/GeoFunctions.h"
#include "graph/GraphGUI.h"

namespace {

// Turns a client click into an edit of the first selected object: the click is mapped to map
// units, matched to a segment or vertex, and only then is a step opened. Each step must be
// committed after a successful change; one that goes out of scope uncommitted lets go. The answers
// of DeleteVertex and BreakLink tell Press whether the tool is finished.
constexpr double kPickTolerance = 4.0;  // map units, whatever the zoom

std::vector<CFPoint> Vertices(CBaseLine* line) {
  std::vector<CFPoint> out;
  for (int i = 0; i < static_cast<int>(line->GetPointCount()); ++i) out.push_back(line->GetPointPos(i));
  return out;
}

// The point dividing a-b in the ratio of the click's distances to a and to b.
CFPoint DividingPoint(const CFPoint& a, const CFPoint& b, const CFPoint& p) {
  // For a = (0,0), b = (10,0) and a click at (3,0), da = 3 and db = 7, so t = 0.3 gives (3,0). A
  // click beside the line still yields a point on the segment, as t stays between 0 and 1.
  const double da = std::hypot(a.x - p.x, a.y - p.y);
  const double db = std::hypot(p.x - b.x, p.y - b.y);
  // Both distances are zero only when a, b and the click coincide; the division below would fail.
  if (da + db <= 0) return a;
  const double t = da / (da + db);
  return CFPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

// The first segment within reach of p (closing one included when closed): its index, -1 for none.
int SegmentAt(const std::vector<CFPoint>& v, bool closed, CFPoint p, CFPoint* on) {
  const int n = static_cast<int>(v.size());
  // A closed shape has one segment more, which the modulo joins back to the start: with 4
  // vertices, segment 3 runs from vertex 3 to vertex 0.
  const int segments = closed ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    CFPoint a = v[static_cast<size_t>(i)], b = v[static_cast<size_t>((i + 1) % n)];
    if (distancePointLine(p, a, b) > kPickTolerance) continue;
    *on = DividingPoint(a, b, p);
    return i;
  }
  return -1;
}

}  // namespace

void CVertexTool::AddVertex(CPoint point) {
  auto* obj = m_Canvas.Selection().GetListLen() > 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(0)) : nullptr;
  auto* line = dynamic_cast<CBaseLine*>(obj);
  if (!line) return;
  const int shape = obj->GetObjectShape();
  if (shape != SHAPE_POLYLINE && shape != SHAPE_POLYGON && shape != SHAPE_LINKLINE && shape != SHAPE_POWERLINE) return;
  const std::vector<CFPoint> v = Vertices(line);
  if (v.size() < 2) return;
  CFPoint p, at;
  m_Canvas.Transform().ClientToMap(&point, &p);
  const int segment = SegmentAt(v, shape == SHAPE_POLYGON, p, &at);
  if (segment < 0) return;
  const std::unique_ptr<CCanvasStep> step = m_Canvas.OpenStep("Macro", CCanvasStep::Kind::kDrag);
  step->Changes(obj);
  // The new vertex goes between the segment's two ends, hence segment + 1; on a polygon's closing
  // segment this equals the vertex count.
  if (!line->AddPoint(at, segment + 1)) return;  // the step let go: nothing changed
  step->Commit();
  m_Canvas.SelectionChanged();
}

bool CVertexTool::DeleteVertex(CPoint point) {
  auto* obj = m_Canvas.Selection().GetListLen() > 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(0)) : nullptr;
  auto* line = dynamic_cast<CBaseLine*>(obj);
  if (!line) return false;
  const int shape = obj->GetObjectShape();
  const int n = static_cast<int>(line->GetPointCount());
  if ((shape == SHAPE_POLYGON && n <= 3) || (shape != SHAPE_POLYGON && n <= 2)) {
    // Nothing more can go: the tool is done.
    return true;
  }
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&point, &p);
  int index = -1;
  // The first vertex in reach wins, even if a later one is nearer.
  for (int i = 0; i < n && index < 0; ++i) {
    const CFPoint v = line->GetPointPos(i);
    if (std::hypot(v.x - p.x, v.y - p.y) <= kPickTolerance) index = i;
  }
  if (index < 0 || IsConnectedVertex(obj, index)) return false;
  // The bounds are taken before the deletion, because the selection may shrink and its old area
  // must be redrawn too.
  const CRect area = m_Canvas.GetSelectionBound();
  const std::unique_ptr<CCanvasStep> step = m_Canvas.OpenStep("Macro", CCanvasStep::Kind::kDrag);
  step->Changes(obj);
  if (!line->DelPoint(index)) return false;  // the step let go: nothing changed
  step->Commit();
  m_Canvas.RedrawSelection(area);
  m_Canvas.SelectionChanged();
  return false;
}

bool CVertexTool::IsConnectedVertex(CBaseObj* obj, int index) {
  LINKINFO_ARRAY* links = obj->Link();
  if (!links) return false;
  const int n = obj->GetOutlinePtNums();
  if (obj->GetObjectShape() == SHAPE_LINKLINE) {
    // Only the ends of a link line can be joined. IsLinkPointFree wants the end number, not the
    // vertex index: for 5 points, index 4 is asked as 1.
    if (index != 0 && index != n - 1) return false;
    return !m_Canvas.IsLinkPointFree(index == 0 ? 0 : 1, obj);
  }
  // Other shapes can be joined at any vertex, so each link record is searched for this index.
  for (int i = 0; i < links->GetSize(); ++i) {
    if (links->GetAt(i).nPointIndex == index) return true;
  }
  return false;
}

bool CVertexTool::BreakLink(UINT, CPoint point) {
  auto* obj = m_Canvas.Selection().GetListLen() > 0 ? static_cast<CBaseObj*>(m_Canvas.Selection().GetNth(0)) : nullptr;
  auto* line = dynamic_cast<CBaseLine*>(obj);
  if (!line || obj->GetObjectShape() != SHAPE_LINKLINE) return true;
  CFPoint p, at;
  m_Canvas.Transform().ClientToMap(&point, &p);
  // A miss keeps the tool armed for another click, whereas a selection that is no link line ends
  // it above.
  if (SegmentAt(Vertices(line), false, p, &at) < 0) return false;
  // Read while the unbroken line is still selected; it is joined below with the rectangle
  // ClearSelection returns.
  const CRect area = m_Canvas.GetSelectionBound();
  const std::unique_ptr<CCanvasStep> step = m_Canvas.OpenStep("ADD_Macro", CCanvasStep::Kind::kAttributes);
  CBaseObj* first = nullptr;
  CBaseObj* second = nullptr;
  bool broken = false;
  if (m_Canvas.BreakLinkLine(obj, &at, &first, &second)) {
    CRect cleared = m_Canvas.ClearSelection();
    cleared.UnionRect(&cleared, &area);
    m_Canvas.RedrawRect(&cleared, FALSE);
    if (first) m_Canvas.AddToSelection(first);
    broken = true;
  }
  step->Commit();
  m_Canvas.SelectionChanged();
  return broken;
}
