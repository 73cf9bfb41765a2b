// The sizing-bar kit: docked sizes, the inner sizing edge, the protocol answers and the caption.
#include <algorithm>

#include "compat/kits/SizingControlBar.h"
#include "compat/gdi/object_functions.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/window_dc.h"

// Lets a docked control bar be resized by dragging the edge that faces the middle of its frame.
// The bar keeps separate sizes for horizontal, vertical and floating use and gives them to the
// frame through the layout calls. Edge and caption lie in the non-client area, where measuring,
// painting and hit testing must agree on the same side, read from the dock bar ID. A drag moves
// only an inverted band; on release MoveEdgeBy stores the new thickness and lays out the frame.
// The derived class adds a strip with grip lines, a title and a close box.
IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)
IMPLEMENT_DYNAMIC(CSizingControlBarG, CSizingControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_WM_SIZE()
  ON_WM_WINDOWPOSCHANGED()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSizingControlBarG, CSizingControlBar)
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

enum class Side { kTop, kBottom, kLeft, kRight, kFloating };

// Any ID other than the four dock sides counts as floating, including that of a bar not docked at
// all.
Side SideOf(const CControlBar* bar) {
  switch (bar->GetDockBarID()) {
    case AFX_IDW_DOCKBAR_TOP:
      return Side::kTop;
    case AFX_IDW_DOCKBAR_BOTTOM:
      return Side::kBottom;
    case AFX_IDW_DOCKBAR_LEFT:
      return Side::kLeft;
    case AFX_IDW_DOCKBAR_RIGHT:
      return Side::kRight;
    default:
      return Side::kFloating;
  }
}

// OnNcHitTest gives this code for the sizing edge, and the cursor and button handlers recognise
// the edge by it.
constexpr int kHitSizeEdge = HTSIZE;

}  // namespace

CSizingControlBar::CSizingControlBar() {
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

// Destroying the window here means the messages sent on its way out still find this class's
// members alive.
CSizingControlBar::~CSizingControlBar() { DestroyWindow(); }

BOOL CSizingControlBar::Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                               DWORD dwStyle) {
  // All three sizes start equal and part later: edge drags change the docked ones,
  // CalcDynamicLayout the floating one. They are set before the window exists, so the first layout
  // can use them.
  m_szHorz = m_szVert = m_szFloat = sizeDefault;
  m_bHasGripper = bHasGripper;
  return Create(lpszWindowName, pParentWnd, nID, dwStyle);
}

BOOL CSizingControlBar::Create(LPCSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (pParentWnd == nullptr) return FALSE;
  // The CBRS_ bits are kept in the bar's own style and taken out of the window style below, where
  // the same bits would mean something else.
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN;
  // The window starts empty; the frame's layout gives it its real size.
  CRect empty(0, 0, 0, 0);
  if (!CWnd::Create(AFX_WNDCONTROLBAR_CLASS, lpszWindowName, windowStyle, empty, pParentWnd, nID)) return FALSE;
  SetOwner(pParentWnd);
  return TRUE;
}

void CSizingControlBar::SetDockedSize(CSize size) {
  // Both docked orientations take the size, while the floating size stays. The layout is only
  // requested here and runs later.
  m_szVert = size;
  m_szHorz = size;
  if (m_pDockSite != nullptr && m_hWnd != nullptr) m_pDockSite->DelayRecalcLayout();
}

// 32767 asks for as much length as there is, and the frame cuts it to the room available. A
// horizontal size of 200 by 80 gives 32767 by 80 when stretched and 200 by 80 otherwise.
CSize CSizingControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (bHorz) return CSize(bStretch ? 32767 : m_szHorz.cx, m_szHorz.cy);
  return CSize(m_szVert.cx, bStretch ? 32767 : m_szVert.cy);
}

// The modes are tested in order, so the docked flags win over the rest. What remains concerns a
// floating bar.
CSize CSizingControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    // Docked: the whole length of the side, the kept thickness across it.
    return CalcFixedLayout(TRUE, (nMode & LM_HORZDOCK) != 0);
  }
  if (nMode & LM_MRUWIDTH) return m_szFloat;
  if (nMode & LM_COMMIT) {
    // A commit stores the width for later calls, never below the minimum.
    m_szFloat.cx = std::max<int>(m_szMinFloat.cx, nLength);
    return m_szFloat;
  }
  if (nMode & LM_LENGTHY) {
    // With LM_LENGTHY the length is a height, and it is stored at once without waiting for a
    // commit.
    m_szFloat.cy = std::max<int>(m_szMinFloat.cy, nLength);
    return m_szFloat;
  }
  // A trial width is only answered, not stored, so trying out widths leaves m_szFloat unchanged.
  return CSize(std::max<int>(m_szMinFloat.cx, nLength), m_szFloat.cy);
}

// Runs the command update handlers for the controls inside the bar, so they are enabled and
// checked like toolbar buttons.
void CSizingControlBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// The result is relative to the window's top left corner, not to the screen or the client area. A
// left-docked bar 200 wide with an edge of 5 gives x from 195 to 200. A floating bar gets an empty
// rectangle, which no point hits.
CRect CSizingControlBar::GetSizingEdge() const {
  CRect window;
  GetWindowRect(&window);
  int w = window.Width();
  int h = window.Height();
  switch (SideOf(this)) {
    case Side::kTop:
      return CRect(0, h - m_cxEdge, w, h);
    case Side::kBottom:
      return CRect(0, 0, w, m_cxEdge);
    case Side::kLeft:
      return CRect(w - m_cxEdge, 0, w, h);
    case Side::kRight:
      return CRect(0, 0, m_cxEdge, h);
    case Side::kFloating:
      break;
  }
  return CRect(0, 0, 0, 0);
}

// A positive delta makes the bar thicker on any side; the caller has already turned the mouse
// movement into that sense.
void CSizingControlBar::MoveEdgeBy(int delta) {
  Side side = SideOf(this);
  if (side == Side::kFloating) return;
  CRect room(0, 0, 0, 0);
  if (m_pDockSite != nullptr) m_pDockSite->GetClientRect(&room);
  if (side == Side::kTop || side == Side::kBottom) {
    // The limit is the larger of the present thickness and the site's client height: 100 in a room
    // of 400 may grow to 400, and in a room of 60 it may stay at 100.
    int limit = m_szHorz.cy + std::max(0, room.Height() - m_szHorz.cy);
    // The upper bound is raised to at least the minimum, because std::clamp needs its bounds in
    // order.
    m_szHorz.cy = std::clamp<int>(m_szHorz.cy + delta, m_szMinHorz.cy, std::max<int>(limit, m_szMinHorz.cy));
  } else {
    int limit = m_szVert.cx + std::max(0, room.Width() - m_szVert.cx);
    m_szVert.cx = std::clamp<int>(m_szVert.cx + delta, m_szMinVert.cx, std::max<int>(limit, m_szMinVert.cx));
  }
  if (m_pDockSite != nullptr) m_pDockSite->RecalcLayout();
}

void CSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  // The rectangle arrives as the whole window and leaves as the client area. What is cut off must
  // match GetSizingEdge and the caption strip, or painting and hit testing would miss their
  // places.
  RECT* rect = &lpncsp->rgrc[0];
  // The strip runs down the left of a horizontal bar and along the top of a vertical one.
  int grip = GripperThickness();
  switch (SideOf(this)) {
    case Side::kTop:
      rect->bottom -= m_cxEdge;
      rect->left += grip;
      break;
    case Side::kBottom:
      rect->top += m_cxEdge;
      rect->left += grip;
      break;
    case Side::kLeft:
      rect->right -= m_cxEdge;
      rect->top += grip;
      break;
    case Side::kRight:
      rect->left += m_cxEdge;
      rect->top += grip;
      break;
    case Side::kFloating:
      break;
  }
  // A bar thinner than its edge and strip together would turn the rectangle inside out; it ends up
  // empty instead.
  rect->right = std::max(rect->right, rect->left);
  rect->bottom = std::max(rect->bottom, rect->top);
}

// Draws nothing here; a derived class overrides it to fill its strip after the frame has been
// painted.
void CSizingControlBar::NcPaintGripper(CDC*, CRect) {}

void CSizingControlBar::OnNcPaint() {
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  // A window DC has its origin at the window's corner, so both rectangles are moved from screen
  // positions to that origin.
  window.OffsetRect(-window.left, -window.top);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  CRect screen;
  GetWindowRect(&screen);
  client.OffsetRect(-screen.left, -screen.top);
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // The frame around the client area: face, then the edge and the caption over it.
  dc.FillSolidRect(window.left, window.top, window.Width(), client.top - window.top, face);
  // The four strips go round the client area and leave it untouched, so the child windows are not
  // painted over.
  dc.FillSolidRect(window.left, client.bottom, window.Width(), window.bottom - client.bottom, face);
  dc.FillSolidRect(window.left, client.top, client.left - window.left, client.Height(), face);
  dc.FillSolidRect(client.right, client.top, window.right - client.right, client.Height(), face);
  CRect edge = GetSizingEdge();
  // Without SCBS_SHOWEDGES the edge is plain face colour but can still be dragged.
  if ((m_dwSCBStyle & SCBS_SHOWEDGES) && !edge.IsRectEmpty()) {
    dc.Draw3dRect(&edge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }
  NcPaintGripper(&dc, client);
}

LRESULT CSizingControlBar::OnNcHitTest(CPoint point) {
  if (SideOf(this) == Side::kFloating) return HTCLIENT;
  CRect screen;
  GetWindowRect(&screen);
  CPoint at(point.x - screen.left, point.y - screen.top);
  if (GetSizingEdge().PtInRect(at)) return kHitSizeEdge;
  // Everything off the edge counts as client area, so a press there arrives as an ordinary client
  // mouse message.
  return HTCLIENT;
}

BOOL CSizingControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (nHitTest == static_cast<UINT>(kHitSizeEdge) && !m_bTracking) {
    Side side = SideOf(this);
    BOOL across = side == Side::kTop || side == Side::kBottom;
    ::SetCursor(::LoadCursor(nullptr, across ? IDC_SIZENS : IDC_SIZEWE));
    // TRUE ends the handling; passing the message on would let the default cursor replace this
    // one.
    return TRUE;
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// Takes a screen rectangle and inverts it, so drawing the same band twice restores the pixels.
// Every call that shows a band must be matched by one with the same rectangle.
void CSizingControlBar::DrawBand(const CRect& rect) {
  if (m_pDockSite == nullptr || rect.IsRectEmpty()) return;
  CWnd* site = static_cast<CWnd*>(m_pDockSite);
  // DCX_LOCKWINDOWUPDATE allows drawing on the site while its updates are locked during a drag.
  HDC dc = ::GetDCEx(site->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (dc == nullptr) return;
  CRect siteRect;
  site->GetWindowRect(&siteRect);
  CRect band = rect;
  band.OffsetRect(-siteRect.left, -siteRect.top);
  HGDIOBJ old = ::SelectObject(dc, CDC::GetHalftoneBrush()->m_hObject);
  ::PatBlt(dc, band.left, band.top, band.Width(), band.Height(), PATINVERT);
  ::SelectObject(dc, old);
  ::ReleaseDC(site->m_hWnd, dc);
}

void CSizingControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (m_bTracking || nHitTest != static_cast<UINT>(kHitSizeEdge)) {
    CControlBar::OnNcLButtonDown(nHitTest, point);
    return;
  }
  m_bTracking = TRUE;
  // Non-client messages carry screen coordinates, so the later client points are converted before
  // they are compared with this one.
  m_ptTrackStart = point;
  Side side = SideOf(this);
  m_nTrackStartSize = (side == Side::kTop || side == Side::kBottom) ? m_szHorz.cy : m_szVert.cx;
  CRect screen;
  GetWindowRect(&screen);
  m_rcBand = GetSizingEdge();
  m_rcBand.OffsetRect(screen.left, screen.top);
  // With the capture, moves and the release arrive even when the pointer is outside the bar.
  SetCapture();
  // The lock keeps the site from repainting under the band, which would spoil the second
  // inversion.
  if (m_pDockSite != nullptr) static_cast<CWnd*>(m_pDockSite)->LockWindowUpdate();
  DrawBand(m_rcBand);
}

void CSizingControlBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CControlBar::OnMouseMove(nFlags, point);
    return;
  }
  ClientToScreen(&point);
  Side side = SideOf(this);
  CRect next = m_rcBand;
  CPoint centre = m_rcBand.CenterPoint();
  if (side == Side::kTop || side == Side::kBottom) {
    // The band's centre follows the pointer along one axis only: a centre at y 300 and a pointer
    // at 320 move it down by 20.
    next.OffsetRect(0, point.y - centre.y);
  } else {
    next.OffsetRect(point.x - centre.x, 0);
  }
  // An unmoved band is left alone, which avoids needless flicker.
  if (next == m_rcBand) return;
  // The old band is inverted away before the new one appears.
  DrawBand(m_rcBand);
  m_rcBand = next;
  DrawBand(m_rcBand);
}

void CSizingControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  ClientToScreen(&point);
  // Removes the band while the site is still locked and its pixels are unchanged.
  DrawBand(m_rcBand);
  // This must precede ReleaseCapture, which sends WM_CAPTURECHANGED; OnCaptureChanged would
  // otherwise draw the band again and unlock a second time.
  m_bTracking = FALSE;
  if (m_pDockSite != nullptr) static_cast<CWnd*>(m_pDockSite)->UnlockWindowUpdate();
  ::ReleaseCapture();
  Side side = SideOf(this);
  // Moving the edge towards the middle of the frame is positive. For a bottom bar pressed at y 500
  // and released at 460, the result is 40 thicker.
  int delta = 0;
  switch (side) {
    case Side::kTop:
      delta = point.y - m_ptTrackStart.y;
      break;
    case Side::kBottom:
      delta = m_ptTrackStart.y - point.y;
      break;
    case Side::kLeft:
      delta = point.x - m_ptTrackStart.x;
      break;
    case Side::kRight:
      delta = m_ptTrackStart.x - point.x;
      break;
    case Side::kFloating:
      break;
  }
  if (side == Side::kTop || side == Side::kBottom) {
    // The delta counts from the press, so the thickness of that moment is put back before it is
    // applied.
    m_szHorz.cy = m_nTrackStartSize;
  } else {
    m_szVert.cx = m_nTrackStartSize;
  }
  // The band may go anywhere, but the limits are applied here.
  MoveEdgeBy(delta);
}

void CSizingControlBar::OnCaptureChanged(CWnd* pWnd) {
  // Another window took the mouse: the drag ends and the size stays as it was.
  if (m_bTracking && pWnd != this) {
    // The band is removed before the unlock, in the same order as on release.
    DrawBand(m_rcBand);
    m_bTracking = FALSE;
    if (m_pDockSite != nullptr) static_cast<CWnd*>(m_pDockSite)->UnlockWindowUpdate();
  }
  CControlBar::OnCaptureChanged(pWnd);
}

void CSizingControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  if (!(m_dwSCBStyle & SCBS_SIZECHILD)) return;
  // Only the first child is fitted to the client area. The new size already leaves out the edge
  // and the strip.
  CWnd* child = GetWindow(GW_CHILD);
  if (child != nullptr) child->MoveWindow(0, 0, cx, cy);
}

void CSizingControlBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CControlBar::OnWindowPosChanged(lpwndpos);
  // A new side moves the edge and the caption: the non-client area is measured again.
  UINT side = GetDockBarID();
  if (side != m_nLastSide) {
    // The side is recorded before SetWindowPos, because that call sends this message again and the
    // test above must then fail. SWP_FRAMECHANGED is what makes Windows ask for the client area
    // anew.
    m_nLastSide = side;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// ---- CSizingControlBarG: caption strip with gripper, title and close button ------------------

CSizingControlBarG::CSizingControlBarG() { m_bHasGripper = TRUE; }
CSizingControlBarG::~CSizingControlBarG() = default;

// OnNcCalcSize takes this much off the client area. A floating bar has no strip.
int CSizingControlBarG::GripperThickness() const {
  return SideOf(this) == Side::kFloating ? 0 : kCaptionHeight;
}

// Gives a 12 by 12 box in window coordinates, 2 pixels in from the strip's corner, or an empty one
// when floating. Painting and hit testing both use it, so they cannot disagree.
CRect CSizingControlBarG::GetCloseButtonRect() const {
  Side side = SideOf(this);
  if (side == Side::kFloating) return CRect(0, 0, 0, 0);
  CRect window;
  GetWindowRect(&window);
  int w = window.Width();
  // These three offsets step over the sizing edge where it lies on that side, so the box does not
  // overlap it.
  int left = side == Side::kRight ? m_cxEdge : 0;
  int right = side == Side::kLeft ? w - m_cxEdge : w;
  int top = side == Side::kBottom ? m_cxEdge : 0;
  if (side == Side::kTop || side == Side::kBottom) {
    // The caption runs down the left side; the button sits at its top.
    return CRect(left + 2, top + 2, left + 2 + 12, top + 2 + 12);
  }
  // For a left-docked bar 200 wide with an edge of 5, right is 195 and the box runs from x 181 to
  // 193.
  return CRect(right - 2 - 12, top + 2, right - 2, top + 2 + 12);
}

void CSizingControlBarG::NcPaintGripper(CDC* pDC, CRect rcClient) {
  Side side = SideOf(this);
  if (side == Side::kFloating) return;
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  CRect close = GetCloseButtonRect();
  if (side == Side::kTop || side == Side::kBottom) {
    int x = rcClient.left - kCaptionHeight + 6;
    // The lines start 4 pixels below the box and end 4 above the client's bottom. With a client
    // height of 100 from y 0 and the box ending at 14, they are 78 long, from 18 to 96.
    pDC->Draw3dRect(x, close.bottom + 4, 3, rcClient.Height() - (close.bottom - rcClient.top) - 8, light, shadow);
    pDC->Draw3dRect(x + 4, close.bottom + 4, 3, rcClient.Height() - (close.bottom - rcClient.top) - 8, light, shadow);
  } else {
    CRect caption(rcClient.left, rcClient.top - kCaptionHeight, close.left - 2, rcClient.top);
    CString title;
    GetWindowText(title);
    // Without a title the grip lines begin here, at the left of the strip.
    int textRight = caption.left + 4;
    if (!title.IsEmpty()) {
      pDC->SetBkMode(TRANSPARENT);
      pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ old = ::SelectObject(pDC->m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
      CRect text(caption.left + 4, caption.top, caption.right, caption.bottom);
      pDC->DrawText(title, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      // Measured while the title's font is still selected, so that the lines start just after the
      // text.
      CSize extent = pDC->GetTextExtent(title, title.GetLength());
      textRight = text.left + extent.cx + 4;
      ::SelectObject(pDC->m_hDC, old);
    }
    // A title that fills the strip leaves no room, and the lines are left out.
    if (textRight < caption.right - 4) {
      pDC->Draw3dRect(textRight, caption.top + 4, caption.right - textRight - 2, 3, light, shadow);
      pDC->Draw3dRect(textRight, caption.top + 8, caption.right - textRight - 2, 3, light, shadow);
    }
  }
  // The close box: a cross in a raised square.
  pDC->Draw3dRect(&close, light, shadow);
  CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  CPen* oldPen = pDC->SelectObject(&pen);
  // LineTo leaves out its end point, so the strokes aim one pixel further. In a box from 0 to 12
  // both cover x 3 to 8, which keeps the cross even.
  pDC->MoveTo(close.left + 3, close.top + 3);
  pDC->LineTo(close.right - 3, close.bottom - 3);
  pDC->MoveTo(close.right - 4, close.top + 3);
  pDC->LineTo(close.left + 2, close.bottom - 3);
  // The old pen goes back in before the local one is destroyed at the end of the method.
  pDC->SelectObject(oldPen);
}

LRESULT CSizingControlBarG::OnNcHitTest(CPoint point) {
  CRect screen;
  GetWindowRect(&screen);
  CPoint at(point.x - screen.left, point.y - screen.top);
  // The box is tested before the edge. When floating it is empty, and the base class answers.
  if (GetCloseButtonRect().PtInRect(at)) return HTCLOSE;
  return CSizingControlBar::OnNcHitTest(point);
}

void CSizingControlBarG::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (nHitTest == HTCLOSE) {
    // The bar is hidden at once on the press, without waiting for the release; its window and
    // object remain. The message goes no further, so Windows does no close handling of its own.
    if (m_pDockSite != nullptr) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
    return;
  }
  CSizingControlBar::OnNcLButtonDown(nHitTest, point);
}
