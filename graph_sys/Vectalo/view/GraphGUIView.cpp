// The view controller: zoom, pan, resize, view history and selection.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compat/wnd/paint_api.h"
#include "compat/wnd/window_api.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "graph/VGRegion.h"

namespace {
// False for NaN as well, since both comparisons fail. The magnitude is tested, so a negative scale
// passes while zero does not.
bool UsableScale(double scale) { return std::fabs(scale) >= 1e-12 && std::fabs(scale) <= 1e30; }
}  // namespace

// Moves the picture already in m_dcMain by (dx, dy) and draws just the strips this uncovers. The
// mapping must already include the shift, or the strips would not join the moved picture.
void CGraphGUI::ScrollGraph(int dx, int dy) {
  const CRect client = ClientRect();
  const int w = client.Width();
  const int h = client.Height();
  // A positive shift moves the destination, a negative one the source. With w = 800 and dx = 30,
  // columns 0..769 land on 30..799; with dx = -30, columns 30..799 land on 0..769.
  m_dcMain.BitBlt(std::max(dx, 0), std::max(dy, 0), w - std::abs(dx), h - std::abs(dy), &m_dcMain, std::max(-dx, 0),
                  std::max(-dy, 0), SRCCOPY);
  // Strip a is the uncovered band across the full width, b the one at the left or right side. For
  // w = 800, h = 600, dx = 30, dy = -20, a covers rows 580..600 and b columns 0..30.
  CRect a = dy > 0 ? CRect(0, 0, w, dy) : CRect(0, h + dy, w, h);
  CRect b = dx > 0 ? CRect(0, 0, dx, h) : CRect(w + dx, 0, w, h);
  // The side strip gives up the rows that strip a covers, so their shared corner belongs to a
  // alone before the inflation below.
  if (dy > 0)
    b.top = dy;
  else
    b.bottom = h + dy;
  // When |dy| exceeds h, b comes out upside down: h = 600 and dy = 700 give top 700 and bottom
  // 600.
  a.NormalizeRect();
  b.NormalizeRect();
  // One extra pixel on each side overlaps the moved picture, so no seam is left at the join. It
  // also gives a strip with no shift some area.
  a.InflateRect(1, 1);
  b.InflateRect(1, 1);
  CRgn stripB;
  stripB.CreateRectRgnIndirect(&b);
  Draw(stripB);
  CRgn stripA;
  stripA.CreateRectRgnIndirect(&a);
  Draw(stripA);
  m_rcLastClient = client;
  if (m_hWnd) UpdateWindow(m_hWnd);
}

void CGraphGUI::Pan(CPoint& from, CPoint& to, int record) {
  if (!canDoSomeThing()) return;
  const int dx = to.x - from.x;
  // A graph that forbids vertical panning keeps its y position however far the pointer moved.
  const int dy = m_pGraph->IsNoVertPan() ? 0 : to.y - from.y;
  // The offset is set before scrolling because the strips are drawn with the new mapping. Only x
  // is negated: client y grows downward, map y upward.
  SetOffset(-dx, dy);
  ScrollGraph(dx, dy);
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  // With record zero the view moves but the undo history stays as it was.
  if (record) SaveVWPara();
}

CFRect CGraphGUI::GetMapExtent() {
  if (!m_hWnd) return CFRect(0, 0, 0, 0);
  CRect client = ClientRect();
  CFRect world(0, 0, 0, 0);
  // A failed mapping gives the same zero rectangle as a view without a window.
  if (!ClientToMap(&client, &world)) return CFRect(0, 0, 0, 0);
  world.NormalizeRect();
  return world;
}

// Centres r and fits it whole into the client area. It adds nothing to the history; ZoomAll does
// that itself.
void CGraphGUI::DrawMapExtent(CFRect r) {
  const CRect client = ClientRect();
  if (std::fabs(r.Width()) < 1e-12 || std::fabs(r.Height()) < 1e-12) return;
  if (client.Width() <= 1 || client.Height() <= 1) return;
  // Scale is map units per pixel, and the larger ratio wins so that both sides fit. A 1000 x 300
  // extent in a 500 x 300 client gives max(1, 2) = 2, so it fills the width and half the height.
  const double scale = std::max(std::fabs(r.Height()) / client.Height(), std::fabs(r.Width()) / client.Width());
  SetPage(nullptr);
  SetPara(r.CenterPoint(), scale);
  ReDraw(0);
}

// A null centre zooms about the current position; otherwise centre is a map point, not a client
// one.
void CGraphGUI::ZoomIn(CFPoint* centre) {
  if (!m_bMemReady) return;
  if (centre) SetCurPos(centre);
  const double scale = GetCurScale();
  // A smaller scale shows objects larger, so this enlarges only while scaleStep lies between 0 and
  // 1. An unusable scale is left as it is, yet the view is still redrawn and recorded.
  if (UsableScale(scale)) SetScale(scale * CGlobal::scaleStep);
  DrawZoom();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  SaveVWPara();
}

void CGraphGUI::ZoomOut(CFPoint* centre) {
  if (!m_bMemReady) return;
  if (centre) SetCurPos(centre);
  const double scale = GetCurScale();
  // Dividing by the factor ZoomIn multiplies by makes one step out cancel one step in.
  if (UsableScale(scale)) SetScale(scale / CGlobal::scaleStep);
  DrawZoom();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  SaveVWPara();
}

void CGraphGUI::ZoomAll() {
  if (!canDoSomeThing()) return;
  CFRect r = m_pGraph->GetMapBound();
  // A bound without width or height, as for an empty graph, could not be fitted by DrawMapExtent,
  // so the paper size stands in.
  if (std::fabs(r.Width()) < 1e-12 || std::fabs(r.Height()) < 1e-12) {
    const CSize paper = m_pGraph->GetMapSize();
    r = CFRect(0, 0, paper.cx, paper.cy);
  }
  r.NormalizeRect();
  DrawMapExtent(r);
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  SaveVWPara();
}

void CGraphGUI::ZoomBox(CRect box, bool in) {
  // Boxes of two pixels or less are ignored, and so is one dragged right to left, because its
  // width is negative here.
  if (!m_bMemReady || box.Width() <= 2 || box.Height() <= 2) return;
  const CRect client = ClientRect();
  CFPoint centre((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
  CFPoint world;
  // The centre is converted while the old mapping is still in force, before the position and scale
  // change.
  if (!ClientToMap(&centre, &world)) return;
  SetCurPos(&world);
  // The smaller ratio keeps the whole box visible. A 200 x 100 box in an 800 x 600 client gives
  // min(4, 6) = 4: zooming in divides the scale by 4, zooming out multiplies it by 4.
  const double f = std::min(static_cast<double>(client.Width()) / box.Width(),
                            static_cast<double>(client.Height()) / box.Height());
  const double scale = in ? GetCurScale() / f : GetCurScale() * f;
  SetPage(nullptr);
  if (UsableScale(scale)) SetScale(scale);
  DrawZoom();
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
  SaveVWPara();
}

void CGraphGUI::ReSize(int cx, int cy) {
  if (!m_bMemReady) return;
  CFPoint middle(cx / 2.0, cy / 2.0);
  CFPoint world;
  // Takes the map point that the old mapping puts at the new middle. Once it is the centre of the
  // new page, the top left corner has not moved, so the pixels already drawn stay valid and only
  // the added strips need drawing.
  const bool mapped = ClientToMap(&middle, &world) != 0;
  const double scale = GetCurScale();
  RECT page = {0, 0, cx, cy};
  // An empty size, as on minimizing, leaves the page and mapping alone.
  if (cx > 0 && cy > 0) {
    SetPage(&page);
    if (mapped) SetPara(world, scale);
  }
  GrowImages(cx, cy);
  CRect right(0, 0, 0, 0);
  CRect bottom(0, 0, 0, 0);
  // Compared with the last client size, so shrinking draws nothing. After a size of 0 x 0 this
  // strip covers the whole new client area.
  if (cx > m_rcLastClient.right) {
    right = CRect(m_rcLastClient.right, 0, cx, cy);
    right.NormalizeRect();
    right.InflateRect(1, 1);
  }
  if (cy > m_rcLastClient.bottom) {
    bottom = CRect(0, m_rcLastClient.bottom, cx, cy);
    bottom.NormalizeRect();
    bottom.InflateRect(1, 1);
  }
  if (!right.IsRectNull() || !bottom.IsRectNull()) {
    CRect both(0, 0, 0, 0);
    if (!right.IsRectNull()) {
      CRgn strip;
      strip.CreateRectRgnIndirect(&right);
      Draw(strip);
      both = right;
    }
    if (!bottom.IsRectNull()) {
      CRgn strip;
      strip.CreateRectRgnIndirect(&bottom);
      Draw(strip);
      if (both.IsRectNull())
        both = bottom;
      else
        both.UnionRect(&both, &bottom);
    }
    if (m_hWnd) InvalidateRect(m_hWnd, &both, FALSE);
  }
  m_rcLastClient = CRect(0, 0, cx, cy);
}

void CGraphGUI::SaveVWPara() {
  CFPoint centre;
  double scale = 0;
  if (!GetCurPos(&centre) || !GetCurScale(&scale)) return;
  // Saving after an undo drops the views that could have been redone, because the count is cut to
  // just past the new entry.
  m_nCurView += 1;
  m_nViewCount = m_nCurView + 1;
  // The oldest view falls out when the array would fill, so at most kHistoryCapacity - 1 are kept.
  // With a capacity of 10, saving at index 8 gives index 9 and count 10; the shift returns them to
  // 8 and 9.
  if (m_nViewCount >= kHistoryCapacity) {
    std::copy(m_History + 1, m_History + kHistoryCapacity, m_History);
    m_nCurView -= 1;
    m_nViewCount -= 1;
  }
  m_History[m_nCurView].centre = centre;
  m_History[m_nCurView].scale = scale;
}

// Does not call SaveVWPara, so stepping through the history leaves its entries intact.
void CGraphGUI::ApplyRecord(const ViewRecord& record) {
  SetPage(nullptr);
  SetPara(record.centre, record.scale);
  ReDraw(0);
}

void CGraphGUI::Undo() {
  if (!canDoSomeThing() || !CanUndo()) return;
  m_nCurView -= 1;
  ApplyRecord(m_History[m_nCurView]);
}

void CGraphGUI::Redo() {
  if (!canDoSomeThing() || !CanRedo()) return;
  m_nCurView += 1;
  ApplyRecord(m_History[m_nCurView]);
}

// Expects a list that is not null; the callers check. The region gathers the marked objects so
// that one refresh follows after every status is set.
void CGraphGUI::MarkAndRefresh(CEasyList* objects, int status, int redraw) {
  CVGRegion region;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    obj->SetObjectStatus(static_cast<OBJECT_STATUS>(status));
    region.Add(obj);
  }
  if (redraw) RefreshRegion(region);
}

CEasyList* CGraphGUI::CircleSelect(CFPoint centre, double radius, int option1, int mark, int option2) {
  if (!canDoSomeThing()) return nullptr;
  CEasyList* found = m_pGraph->CircleSelect(centre, radius, option1, option2);
  // With mark zero the objects are returned with their status unchanged.
  if (found && mark) MarkAndRefresh(found, OBJECT_STATUS_SELECTED, 1);
  return found;
}

CEasyList* CGraphGUI::BoxSelect(CFRect box, int option1, int mark, int option2) {
  if (!canDoSomeThing()) return nullptr;
  CEasyList* found = m_pGraph->BoxSelect(box, option1, option2);
  if (found && mark) MarkAndRefresh(found, OBJECT_STATUS_SELECTED, 1);
  return found;
}

CEasyList* CGraphGUI::PolySelect(CFPoint* points, int count, int option1, int mark, int option2) {
  if (!canDoSomeThing()) return nullptr;
  CEasyList* found = m_pGraph->PolySelect(points, count, option1, option2);
  if (found && mark) MarkAndRefresh(found, OBJECT_STATUS_SELECTED, 1);
  return found;
}

CEasyList* CGraphGUI::PointSelect(CFPoint point, int option1, int mark, int option2) {
  if (!canDoSomeThing()) return nullptr;
  double radius = CGlobal::extension;
  // Turns the pick tolerance from pixels into map units, so the reach on screen is the same at
  // every zoom.
  ClientToMap(&radius);
  return CircleSelect(point, radius, option1, mark, option2);
}

// Resets the status of the listed objects; the list itself is neither emptied nor freed.
void CGraphGUI::Unselect(CEasyList* objects, int redraw) {
  if (!canDoSomeThing() || !objects || objects->GetListLen() == 0) return;
  MarkAndRefresh(objects, OBJECT_STATUS_NORMAL, redraw);
}
