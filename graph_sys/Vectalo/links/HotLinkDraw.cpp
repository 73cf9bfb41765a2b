// The focus frame of a hot link: a 4-pixel pen along the attached object's vertices or outline.
#include <vector>

#include "afxgdi.h"
#include "common/WindowCalls.h"
#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/HotLink.h"
#include "graph/TransDriver.h"

#if __has_include("compat/wnd/paint_api.h")
#include "compat/wnd/paint_api.h"
#define VECTALO_CAN_INVALIDATE 1
#endif

namespace {

// Draws the focus frame straight onto the device, and hides it by invalidating the area so that
// the window repaints what was underneath. For drawing, the object's shape decides whether the
// points come from its line vertices or from its outline, and whether the run is closed. Other
// shapes yield no points and get no frame.
constexpr int kFocusWidth = 4;
constexpr COLORREF kFocusColour = 0x007878;

bool IsHotLinkOutlineShape(int shape) {
  switch (shape) {
    case 4: case 5: case 6: case 8: case 11: case 12: case 13: case 14: case 18: case 21: case 22: case 25:
    case 32: case 34: case 257: case 258:
      return true;
    default:
      return false;
  }
}

// The object's vertices in client pixels, in order.
std::vector<POINT> VertexPixels(CBaseLine* line, CTransDriver* map) {
  std::vector<POINT> pixels;
  const int count = static_cast<int>(line->GetPointCount());
  for (int i = 0; i < count; ++i) {
    CFPoint p = line->GetPointPos(i);
    CPoint client;
    map->MapToClient(&p, &client, 1);
    pixels.push_back(POINT{client.x, client.y});
  }
  return pixels;
}

// The object's outline points in client pixels, rounded half up.
std::vector<POINT> OutlinePixels(CBaseObj* obj, CTransDriver* map) {
  std::vector<POINT> pixels;
  const int count = obj->GetOutlinePtNums();
  ASSERT(count > 0);
  if (count <= 0) return pixels;
  std::vector<CFPoint> points(static_cast<size_t>(count));
  obj->GetOutlinePts(points.data());
  // With no separate output array the points are converted in place, and the rounding below reads
  // them back.
  map->MapToClient(points.data(), nullptr, count);
  for (const CFPoint& p : points) pixels.push_back(POINT{RoundHalfUpToInt(p.x), RoundHalfUpToInt(p.y)});
  return pixels;
}

}  // namespace

void CHotLink::DrawFocus(CDC* dc, CTransDriver* map, int show) {
  if (!m_pAttachObj || !map) return;
  CFRect position = m_pAttachObj->GetPosition(0);
  CRect client;
  if (!map->MapToClient(&position, &client)) return;
  // Hiding needs only the map and its window, so this branch comes before the check of the device
  // context.
  if (!show) {
#ifdef VECTALO_CAN_INVALIDATE
    // The pen reaches past the object's own rectangle, so the area grows by the pen width on each
    // side; otherwise edges of the old frame could stay on screen.
    client.InflateRect(kFocusWidth, kFocusWidth);
    if (vectalo::WindowExists(map->GetHWnd())) ::InvalidateRect(map->GetHWnd(), &client, FALSE);
#endif
    return;
  }
  if (!dc) return;

  const int shape = m_pAttachObj->GetObjectShape();
  std::vector<POINT> pixels;
  bool closed = false;
  if (shape == SHAPE_POLYLINE || shape == SHAPE_BUSLINE || shape == SHAPE_POLYGON) {
    // If the object is not a CBaseLine after all, the list stays empty and nothing is drawn.
    if (auto* line = dynamic_cast<CBaseLine*>(m_pAttachObj)) pixels = VertexPixels(line, map);
    closed = shape == SHAPE_POLYGON;
  } else if (IsHotLinkOutlineShape(shape)) {
    pixels = OutlinePixels(m_pAttachObj, map);
    closed = shape != SHAPE_ELLIPSEARC;
  }
  if (pixels.empty()) return;
  // Polyline does not join the last point to the first, so the first is repeated: four corners
  // become five points.
  if (closed) pixels.push_back(pixels.front());

  CPen pen(PS_SOLID, kFocusWidth, kFocusColour);
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->Polyline(pixels.data(), static_cast<int>(pixels.size()));
  dc->SetBkMode(oldMode);
  // The old pen must go back before pen goes out of scope, because GDI does not delete an object
  // that is still selected.
  dc->SelectObject(oldPen);
}
