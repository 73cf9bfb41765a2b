// Redraws of the canvas: the renderer re-renders only the changed rectangle into its picture and
// the same rectangle of the window is invalidated, so the paint handler copies it.
#include <cmath>

#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"

namespace {

int Truncated(double v) {
  // The negated comparison also catches NaN, which lands here. Casting NaN or an out-of-range
  // double to int is undefined, and the limit of 1e9 leaves room in an int for margins added
  // later.
  if (!(v > -1.0e9)) return -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<int>(v);
}

void Unite(CRect& into, const CRect& r) {
  if (r.IsRectEmpty()) return;
  if (into.IsRectEmpty()) into = r;
  else into.UnionRect(&into, &r);
}

}  // namespace

CRect CViewWnd::DeviceRect(CBaseObj* obj, bool widenThin) {
  if (!obj) return CRect(0, 0, 0, 0);
  CFRect r = obj->GetPosition(0);
  r.NormalizeRect();
  if (widenThin) {
    // Widened in map units, before scaling: a vertical line at x = 100 becomes 98 to 102, so its
    // rectangle is not empty and Unite does not skip it.
    if (r.Width() < 1.0) {
      r.left -= 2.0;
      r.right += 2.0;
    } else if (r.Height() < 1.0) {
      r.top -= 2.0;
      r.bottom += 2.0;
    }
  }
  m_GraphGUI.MapToClient(&r);
  CRect out(Truncated(r.left), Truncated(r.top), Truncated(r.right), Truncated(r.bottom));
  out.NormalizeRect();
  return out;
}

void CViewWnd::RedrawRect(CRect* rect, BOOL erase) {
  if (!rect) return;
  CRgn region;
  region.CreateRectRgnIndirect(rect);
  // The picture has to be rendered again here: OnPaint only copies it, so invalidating alone would
  // show the old content.
  if (m_GraphGUI.GetAttachedMap()) m_GraphGUI.Draw(region);
  region.DeleteObject();
  if (m_hWnd) InvalidateRect(rect, erase);
}

void CViewWnd::RedrawAll() {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  RedrawRect(&client, TRUE);
}

void CViewWnd::RedrawObject(CBaseObj* obj, BOOL erase) {
  if (!obj) return;
  CRect r = GetObjectBound(obj);
  RedrawRect(&r, erase);
}

void CViewWnd::RedrawObjects(CEasyList* objects, BOOL erase) {
  if (!objects || objects->GetListLen() == 0) return;
  CRect r = GetObjListBound(objects);
  RedrawRect(&r, erase);
}

// rect is a by-value copy that grows to take in the selection, so one pass covers both the
// caller's area and the place where the selected objects are now.
void CViewWnd::RedrawSelection(CRect rect) {
  CRect selection = GetSelectionBound();
  Unite(rect, selection);
  CRgn region;
  region.CreateRectRgnIndirect(&rect);
  if (m_GraphGUI.GetAttachedMap()) m_GraphGUI.Draw(region);
  region.DeleteObject();
  if (m_hWnd) InvalidateRect(&rect, FALSE);
}

CRect CViewWnd::GetObjectBound(CBaseObj* obj) {
  if (!obj) return CRect(0, 0, 0, 0);
  CRect r = DeviceRect(obj);
  r.InflateRect(8, 8);
  return r;
}

CRect CViewWnd::GetObjListBound(CEasyList* objects) {
  CRect all(0, 0, 0, 0);
  if (!objects || objects->GetListLen() == 0) return all;
  bool any = false;
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    if (!obj) continue;
    CRect r = DeviceRect(obj);
    // These 2 pixels keep a zero-width rectangle from being empty, which UnionRect would ignore.
    // With the final 8, a vertical line at client x = 50 gets 40 to 60.
    r.InflateRect(2, 2);
    if (!any) all = r;
    else all.UnionRect(&all, &r);
    any = true;
  }
  if (any) all.InflateRect(8, 8);
  return all;
}

CRect CViewWnd::GetSelectionBound() {
  CRect all(0, 0, 0, 0);
  if (m_SelList.GetListLen() == 0) return all;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (obj) Unite(all, DeviceRect(obj, true));
  }
  all.InflateRect(8, 8);
  return all;
}
