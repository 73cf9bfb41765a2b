// Breaking a link line at a point: two new pieces meet there, the connections of the line's ends
// go to the pieces' outer ends, and the line leaves the display, all in the step under way. What
// can refuse (the removal, each piece) is asked before any record changes.
#include <cmath>
#include <vector>

#include "Drafton/NewObjectDefaults.h"
#include "LinksRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/GeoFunctions.h"
#include "graph/LinkLine.h"

namespace {

constexpr double kPick = 7.0;
constexpr double kSameVertex = 0.001;

double BreakDistance(const CFPoint& a, const CFPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

CLinkLine* NewPiece(CTransDriver* driver, const std::vector<CFPoint>& points) {
  auto* piece = new CLinkLine();
  piece->SetFeatureType(static_cast<FT_TYPE>(CViewWnd::GetShapeFeatureType(SHAPE_LINKLINE, 0)));
  SetNewObjectDefaults(driver, piece);
  std::vector<FPOINT> pts;
  for (const CFPoint& p : points) pts.push_back(FPOINT{p.x, p.y});
  piece->SetLineData(pts.data(), static_cast<int>(pts.size()));
  // Both ends unlinked.
  STRUCT_LINKINFO empty{0xFFFF, 0, 0};
  piece->Link()->RemoveAll();
  piece->Link()->Add(empty);
  piece->Link()->Add(empty);
  return piece;
}

}  // namespace

BOOL CViewWnd::SplitLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second) {
  if (!line || !point || line->GetObjectShape() != SHAPE_LINKLINE) return FALSE;
  const int n = line->GetOutlinePtNums();
  if (n < 2) return FALSE;
  std::vector<CFPoint> pts(static_cast<size_t>(n));
  line->GetOutlinePts(pts.data());
  int seg = -1, vertex = -1;
  for (int i = 0; i + 1 < n; ++i) {
    CFPoint p = *point;
    if (distancePointLine(p, pts[i], pts[i + 1]) >= kPick) continue;
    seg = i;
    if (BreakDistance(*point, pts[i]) < kSameVertex) {
      vertex = i;
    } else if (BreakDistance(*point, pts[i + 1]) < kSameVertex) {
      vertex = i + 1;
    }
    break;
  }
  if (seg < 0 || vertex == 0 || vertex == n - 1) return FALSE;
  std::vector<CFPoint> a, b;
  if (vertex > 0) {
    a.assign(pts.begin(), pts.begin() + vertex + 1);
    b.assign(pts.begin() + vertex, pts.end());
  } else {
    a.assign(pts.begin(), pts.begin() + seg + 1);
    a.push_back(*point);
    b.push_back(*point);
    b.insert(b.end(), pts.begin() + seg + 1, pts.end());
  }
  CLinkLine* pa = NewPiece(&m_GraphGUI, a);
  CLinkLine* pb = NewPiece(&m_GraphGUI, b);
  if (!AddNewObject(pa)) {
    pa->Delete();
    pb->Delete();
    return FALSE;
  }
  if (!AddNewObject(pb)) {
    // The first piece is taken out again (added within this action: freed at its end).
    RemoveObject(pa, TRUE);
    pb->Delete();
    return FALSE;
  }
  if (first) *first = pa;
  if (second) *second = pb;
  return TRUE;
}

BOOL CViewWnd::BreakLinkLine(CBaseObj* line, CFPoint* point, CBaseObj** first, CBaseObj** second) {
  if (!line || !point || line->GetObjectShape() != SHAPE_LINKLINE || !line->Link()) return FALSE;
  if (IsNearLineEnd(line, point)) return FALSE;
  if (!CanRemoveObject(line)) return FALSE;
  CBaseObj* pa = nullptr;
  CBaseObj* pb = nullptr;
  if (!SplitLinkLine(line, point, &pa, &pb)) return FALSE;
  // The line's end connections go to the pieces' outer ends, at the same connection points of
  // the partners (the outer ends lie where the line's ends lay, so nothing moves).
  LINKINFO_ARRAY* links = line->Link();
  for (int e = 0; e < 2 && e < links->GetSize(); ++e) {
    const WORD at = links->GetAt(e).nPointIndex;
    if (at == 0xFFFF) continue;
    if (at == 0) {
      CarryEndLink(line, e, pa, 0, false);
    } else {
      CarryEndLink(line, e, pb, 1, false);
    }
  }
  // Records still naming the line (a partner holding two) go with it.
  CBaseObj** rest = nullptr;
  const int left = GetLinkedObjects(line, rest);
  if (left > 0) RemoveLinksTo(rest, left, line);
  delete[] rest;
  CRect area = DeviceRect(line);
  RemoveObject(line, TRUE);
  RedrawRect(&area, FALSE);
  RedrawObject(pa, FALSE);
  RedrawObject(pb, FALSE);
  if (first) *first = pa;
  if (second) *second = pb;
  return TRUE;
}
