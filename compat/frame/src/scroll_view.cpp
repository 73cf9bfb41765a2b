// CScrollView: scroll bars over a total size in the map mode's units, the viewport origin for
// drawing, and scrolling that moves the pixels and the child windows together.
#include <algorithm>
#include <cstdlib>

#include "compat/frame/frame_wnd.h"
#include "compat/frame/view.h"
#include "compat/gdi/cdc.h"
#include "compat/ctl/controls.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/wnd/message_map.h"
#include "compat/wnd/screen.h"
#include "compat/wnd/window_dc.h"

// Turns a total, page and line size into scroll bar state, and turns bar messages back into moved
// pixels. SetScrollSizes converts the sizes to device pixels once, and UpdateBars, run again on
// each WM_SIZE, derives range, page and visibility from them. The bars themselves hold the scroll
// position, which GetDeviceScrollPosition reads back. Bar messages and the wheel meet in
// OnScrollBy, while programmed moves go through ScrollToDevicePosition; both clamp, store the new
// position and shift the window. OnPrepareDC moves the viewport origin by the same position, so
// fresh drawing lines up with the shifted pixels.
IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {

// A size in the map mode's units as device pixels (always positive).
CSize ToDevice(int mapMode, SIZE size) {
  // One unit is one pixel in MM_TEXT, and 0 stands for no mode chosen (OnPrepareDC then sets
  // none), so no DC is needed.
  if (mapMode == MM_TEXT || mapMode == 0) return CSize(size.cx, size.cy);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SetMapMode(mapMode);
  // The corner is measured against a converted origin, so only the distance counts. In modes whose
  // y axis points up, a positive height comes out negative, hence the abs.
  POINT points[2] = {{0, 0}, {size.cx, size.cy}};
  dc.LPtoDP(points, 2);
  return CSize(std::abs(points[1].x - points[0].x), std::abs(points[1].y - points[0].y));
}

}  // namespace

CScrollView::CScrollView() = default;

// A zero page or line size asks for the default, axis by axis: a total of 500 gives a page of 50
// and a line of 5. Without a window the sizes are only stored, and the first OnSize puts them on
// the bars.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  m_totalDev = ToDevice(nMapMode, sizeTotal);
  m_pageDev = ToDevice(nMapMode, sizePage);
  m_lineDev = ToDevice(nMapMode, sizeLine);
  // The defaults: a page is a tenth of the total, a line a tenth of a page (never nothing).
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = 1;
  if (m_lineDev.cy == 0) m_lineDev.cy = 1;
  if (m_hWnd != nullptr) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

// The sizes come back in pixels with defaults filled in, so outside MM_TEXT they differ from what
// SetScrollSizes was given.
void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const {
  return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

// In modes whose y axis points up, a view that is scrolled down reports a negative y, because
// pixels count downwards.
CPoint CScrollView::GetScrollPosition() const {
  CPoint point = GetDeviceScrollPosition();
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    CWindowDC dc(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.DPtoLP(&point);
  }
  return point;
}

// Takes the same signs GetScrollPosition returns. Where y points up, a positive y converts to a
// negative pixel and is clamped to 0.
void CScrollView::ScrollToPosition(POINT pt) {
  CPoint point(pt);
  if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
    CWindowDC dc(nullptr);
    dc.SetMapMode(m_nMapMode);
    dc.LPtoDP(&point);
  }
  ScrollToDevicePosition(point);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev) {
  int limitX = GetScrollLimit(SB_HORZ);
  int limitY = GetScrollLimit(SB_VERT);
  int x = std::max(0, std::min(static_cast<int>(ptDev.x), limitX));
  int y = std::max(0, std::min(static_cast<int>(ptDev.y), limitY));
  // Must be read before SetScrollPos overwrites it, since the distance to scroll is old minus new:
  // from 30 to 50 the content moves by -20.
  CPoint old = GetDeviceScrollPosition();
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  if (old.x != x || old.y != y) ScrollWindow(old.x - x, old.y - y);
}

void CScrollView::UpdateBars() {
  // Changing the bars can resize the client area and send WM_SIZE, which leads back here through
  // OnSize. The flag stays set until the last bar call to cut that recursion.
  if (m_bInsideUpdate || m_hWnd == nullptr) return;
  m_bInsideUpdate = TRUE;
  // The client as it would be without bars.
  CRect client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  int barHeight = ::GetSystemMetrics(SM_CYHSCROLL);
  // Adding back the bars now showing makes the result independent of the current state; otherwise
  // a visible bar could keep itself needed.
  CSize full(client.Width() + ((style & WS_VSCROLL) ? barWidth : 0),
             client.Height() + ((style & WS_HSCROLL) ? barHeight : 0));
  bool needH = m_totalDev.cx > full.cx;
  bool needV = m_totalDev.cy > full.cy;
  // One bar takes room from the other axis and may force the second bar. With 16 pixel bars, a
  // full client of 200 x 100 and a total of 210 x 90, the horizontal bar leaves 84 rows, so 90 now
  // needs the vertical one too.
  if (needH && !needV) needV = m_totalDev.cy > full.cy - barHeight;
  if (needV && !needH) needH = m_totalDev.cx > full.cx - barWidth;
  CSize avail(full.cx - (needV ? barWidth : 0), full.cy - (needH ? barHeight : 0));
  CPoint old = GetDeviceScrollPosition();
  // The furthest position is total minus visible: 500 over 200 pixels allows 300, so an old 350
  // becomes 300. An axis without a bar returns to 0.
  CPoint wanted(needH ? std::min<int>(old.x, std::max<int>(0, m_totalDev.cx - avail.cx)) : 0,
                needV ? std::min<int>(old.y, std::max<int>(0, m_totalDev.cy - avail.cy)) : 0);
  // The content follows a position that the new range cuts back.
  if (wanted != old) ScrollWindow(old.x - wanted.x, old.y - wanted.y);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
  info.nMin = 0;
  // nMax is inclusive, and the bar stops at nMax - nPage + 1: for a total of 500 and a page of 200
  // that is 499 - 200 + 1 = 300, the same limit as above.
  info.nMax = needH ? m_totalDev.cx - 1 : 0;
  info.nPage = needH ? static_cast<UINT>(avail.cx) : 0;
  info.nPos = wanted.x;
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nMax = needV ? m_totalDev.cy - 1 : 0;
  info.nPage = needV ? static_cast<UINT>(avail.cy) : 0;
  info.nPos = wanted.y;
  SetScrollInfo(SB_VERT, &info, TRUE);
  ShowScrollBar(SB_HORZ, needH);
  ShowScrollBar(SB_VERT, needV);
  m_bInsideUpdate = FALSE;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (m_nMapMode != 0) pDC->SetMapMode(m_nMapMode);
  // A printing DC keeps the origin it came with, because the scroll position concerns the screen
  // only.
  if (!pDC->IsPrinting()) {
    CPoint origin = GetDeviceScrollPosition();
    pDC->SetViewportOrg(-origin.x, -origin.y);
  }
  CView::OnPrepareDC(pDC, pInfo);
}

// Tells whether the offset, in pixels, would change the position after clamping; with bDoScroll
// FALSE it only tests. An axis whose bar is hidden does not move.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  DWORD style = GetStyle();
  if ((style & WS_HSCROLL) == 0) sizeScroll.cx = 0;
  if ((style & WS_VSCROLL) == 0) sizeScroll.cy = 0;
  CPoint old = GetDeviceScrollPosition();
  int x = std::max(0, std::min(old.x + sizeScroll.cx, GetScrollLimit(SB_HORZ)));
  int y = std::max(0, std::min(old.y + sizeScroll.cy, GetScrollLimit(SB_VERT)));
  if (x == old.x && y == old.y) return FALSE;
  if (bDoScroll) {
    SetScrollPos(SB_HORZ, x);
    SetScrollPos(SB_VERT, y);
    ScrollWindow(old.x - x, old.y - y);
  }
  return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // Low byte: the horizontal code, high byte: the vertical one (0xFF: no scroll that way).
  CPoint old = GetDeviceScrollPosition();
  // Gives the target position for one axis, unclamped, since OnScrollBy clamps it. Codes not
  // listed, 0xFF among them, keep the old position.
  auto step = [&](UINT code, int bar, int position, int line, int page) {
    switch (code) {
      case SB_TOP: return 0;
      case SB_BOTTOM: return GetScrollLimit(bar);
      case SB_LINEUP: return position - line;
      case SB_LINEDOWN: return position + line;
      case SB_PAGEUP: return position - page;
      case SB_PAGEDOWN: return position + page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: {
        // The position in a scroll message has only 16 bits, so the full track position is asked
        // of the bar first and nPos is the fallback.
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(bar, &info, SIF_TRACKPOS)) return info.nTrackPos;
        return static_cast<int>(nPos);
      }
      default: return position;
    }
  };
  int x = step(nScrollCode & 0xFF, SB_HORZ, old.x, m_lineDev.cx, m_pageDev.cx);
  int y = step((nScrollCode >> 8) & 0xFF, SB_VERT, old.y, m_lineDev.cy, m_pageDev.cy);
  return OnScrollBy(CSize(x - old.x, y - old.y), bDoScroll);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && pScrollBar->m_hWnd != nullptr) return;  // a control's own bar
  OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (pScrollBar != nullptr && pScrollBar->m_hWnd != nullptr) return;
  OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

// Turning the wheel away gives a positive delta and moves towards the start: 120 becomes -3 lines,
// or -15 pixels with a line of 5. The horizontal axis is used only when no vertical bar shows.
BOOL CScrollView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  int lines = -zDelta * 3 / WHEEL_DELTA;
  if ((GetStyle() & WS_VSCROLL) != 0) return OnScrollBy(CSize(0, lines * m_lineDev.cy));
  return OnScrollBy(CSize(lines * m_lineDev.cx, 0));
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  UpdateBars();
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
  CRect client;
  GetClientRect(&client);
  CPoint origin = GetDeviceScrollPosition();
  // In device pixels: what lies right of and below the total size.
  int right = m_totalDev.cx - origin.x;
  int bottom = m_totalDev.cy - origin.y;
  // The strips are computed in client pixels, so the scrolled origin and the map mode must be out
  // of the way while filling; both are put back for the caller.
  CPoint oldOrigin = pDC->SetViewportOrg(0, 0);
  int oldMode = pDC->SetMapMode(MM_TEXT);
  // For an unscrolled total of 100 x 80 in a client of 150 x 120, this fills x from 100 to 150,
  // and the next line fills y from 80 to 120.
  if (right < client.right) pDC->FillRect(CRect(std::max(right, 0), 0, client.right, client.bottom), pBrush);
  if (bottom < client.bottom) pDC->FillRect(CRect(0, std::max(bottom, 0), client.right, client.bottom), pBrush);
  pDC->SetMapMode(oldMode);
  pDC->SetViewportOrg(oldOrigin);
}

void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (frame == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // The difference is added to the frame's outer size, so everything around the client keeps its
  // room. A total of 300 in a client of 400 narrows the frame by 100; bShrinkOnly drops any
  // growth.
  int dx = m_totalDev.cx - client.Width();
  int dy = m_totalDev.cy - client.Height();
  if (bShrinkOnly) {
    dx = std::min(dx, 0);
    dy = std::min(dy, 0);
  }
  if (dx == 0 && dy == 0) return;
  CRect outer;
  frame->GetWindowRect(&outer);
  frame->SetWindowPos(nullptr, 0, 0, outer.Width() + dx, outer.Height() + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes a point in device pixels of the whole content. Near an edge the clamping wins, so the
// point is then off centre.
void CScrollView::CenterOnPoint(CPoint ptCenter) {
  CRect client;
  GetClientRect(&client);
  ScrollToDevicePosition(CPoint(ptCenter.x - client.Width() / 2, ptCenter.y - client.Height() / 2));
}
