// The docking bar: sizes for the frame's layout, the non-client edge and caption, the edge drag
// with its halftone band, and the two caption buttons.
#include <algorithm>

#include "Drafton/DockingBar.h"
#include "app_ids.h"
#include "compat/wnd/window_dc.h"

IMPLEMENT_DYNAMIC(ZqButton, CButton)
IMPLEMENT_DYNAMIC(ZqControlBar, CControlBar)

BEGIN_MESSAGE_MAP(ZqButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(ZqControlBar, CControlBar)
ON_WM_CREATE()
ON_WM_WINDOWPOSCHANGED()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_NCLBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_CONTEXTMENU()
ON_COMMAND(ID_BAR_HIDE, OnHide)
ON_COMMAND(ID_BAR_MINIMIZE, OnMinimize)
ON_UPDATE_COMMAND_UI(ID_BAR_HIDE, OnUpdateCaptionButton)
ON_UPDATE_COMMAND_UI(ID_BAR_MINIMIZE, OnUpdateCaptionButton)
END_MESSAGE_MAP()

// ---- ZqButton ---------------------------------------------------------------------------------

void ZqButton::SetFaceIcon(HICON icon, CSize size) {
  SetIcon(icon);
  m_szIcon = size;
}

// The flag is set before the base handler runs, so a redraw it causes already finds it in
// DrawItem.
void ZqButton::OnLButtonDown(UINT flags, CPoint point) {
  m_bPressed = TRUE;
  CButton::OnLButtonDown(flags, point);
}

void ZqButton::OnLButtonUp(UINT flags, CPoint point) {
  m_bPressed = FALSE;
  CButton::OnLButtonUp(flags, point);
}

// Paints the face colour, then the edge chosen by m_bFlatFace and the selected state, then the
// icon scaled to m_rcIconDraw. It draws through its own client DC, not through the one in item.
void ZqButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CClientDC dc(this);
  m_nItemState = item->itemState;
  m_rcFace = item->rcItem;
  dc.FillSolidRect(&m_rcFace, ::GetSysColor(COLOR_BTNFACE));
  GetClientRect(&m_rcIconDraw);
  // The icon shifts one pixel right and down only while the pointer is still over the button, so a
  // held button that the pointer has left is drawn with its icon in place.
  if (m_bPressed) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    if (window.PtInRect(cursor)) m_rcIconDraw.OffsetRect(1, 1);
  }
  CRect face = m_rcFace;
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  if (m_bFlatFace) {
    if (pressed) {
      dc.Draw3dRect(&face, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    } else {
      dc.Draw3dRect(&face, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    }
  } else if (pressed) {
    dc.Draw3dRect(&face, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    face.DeflateRect(1, 1);
    dc.Draw3dRect(&face, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE));
  } else {
    dc.Draw3dRect(&face, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    face.DeflateRect(1, 1);
    dc.Draw3dRect(&face, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNSHADOW));
  }
  dc.SetBkMode(TRANSPARENT);
  if (HICON icon = GetIcon()) {
    ::DrawIconEx(dc.m_hDC, m_rcIconDraw.left, m_rcIconDraw.top, icon, m_rcIconDraw.Width(), m_rcIconDraw.Height(), 0,
                 nullptr, DI_NORMAL);
  }
}

// ---- ZqControlBar -----------------------------------------------------------------------------

ZqControlBar::ZqControlBar() {
  // Images are 13 pixels wide with pure green as the transparent colour. Index 0 is the hide icon;
  // 1 and 2 are the minimize icons for side and for top or bottom docking.
  m_ilCaption.Create(IDB_BAR_CAPTION, 13, 1, RGB(0, 255, 0));
}

// Destroys the window while the object still has its own type and members, because messages sent
// during destruction can still reach its handlers.
ZqControlBar::~ZqControlBar() { DestroyWindow(); }

// Returns FALSE for a missing parent window and for the fixed and dynamic size styles. The window
// starts empty; the layout later sizes it from the three sizes set here.
BOOL ZqControlBar::Create(CWnd* parent, UINT id, LPCSTR title, CSize defaultSize, DWORD style) {
  if (parent == nullptr || !::IsWindow(parent->m_hWnd)) return FALSE;
  if (style & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC)) return FALSE;
  m_dwStyle = style & CBRS_ALL;
  LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
  m_szFloating = m_szDockedV = m_szDockedH = defaultSize;
  // The CBRS bits live in m_dwStyle and are masked out here, as the same bits have other meanings
  // in a window style.
  const DWORD windowStyle = (style & ~CBRS_ALL) & (WS_CHILD | WS_VISIBLE);
  return CWnd::Create(windowClass, title, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

// Returning -1 makes the window creation fail. Without m_bCaptionButtons there are neither buttons
// nor tooltips, so code that uses them tests that flag first.
int ZqControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CControlBar::OnCreate(lpcs) == -1) return -1;
  if (!m_bCaptionButtons) return 0;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_ICON | BS_OWNERDRAW;
  if (!m_btnHide.Create("", style, CRect(0, 0, 0, 0), this, ID_BAR_HIDE)) {
    TRACE("Unable to create ZqControlBar close button\n");
    return -1;
  }
  if (!m_btnMinimize.Create("", style, CRect(0, 0, 0, 0), this, ID_BAR_MINIMIZE)) return -1;
  m_btnHide.SetRaised();
  m_btnMinimize.SetRaised();
  // The minimize button gets no icon yet; OnWindowPosChanged picks one by the docking side.
  m_btnHide.SetFaceIcon(m_ilCaption.ExtractIcon(0), CSize(13, 13));
  m_tipCaption.Create(this, 0);
  m_tipCaption.Activate(TRUE);
  m_tipCaption.AddTool(&m_btnHide, "Hide Docked Window", nullptr, 0);
  m_tipCaption.AddTool(&m_btnMinimize, "Minimize Docked Window", nullptr, 0);
  return 0;
}

BOOL ZqControlBar::PreTranslateMessage(MSG* msg) {
  // The tooltip shows only if mouse messages are relayed to it; the handle test covers messages
  // that come before OnCreate has made it.
  if (m_bCaptionButtons && m_tipCaption.m_hWnd != nullptr) m_tipCaption.RelayEvent(msg);
  return CControlBar::PreTranslateMessage(msg);
}

// The thickness is the size kept for the direction, the length comes from the dock side. Without
// stretch a top dock bar 800 wide gives 804.
CSize ZqControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
  CRect top(0, 0, 0, 0), left(0, 0, 0, 0);
  if (m_pDockSite != nullptr) {
    if (CWnd* bar = m_pDockSite->GetControlBar(AFX_IDW_DOCKBAR_TOP)) bar->GetWindowRect(&top);
    if (CWnd* bar = m_pDockSite->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) bar->GetWindowRect(&left);
  }
  const int horzLength = stretch ? 32767 : top.Width() + 4;
  const int vertLength = stretch ? 32767 : left.Height() + 4;
  return horz ? CSize(horzLength, m_szDockedH.cy) : CSize(m_szDockedV.cx, vertLength);
}

// LM_COMMIT and LM_LENGTHY store the new floating width or height, while the last case only
// answers a width and leaves m_szFloating alone. With a minimum width of 50, a length of 30 gives
// 50.
CSize ZqControlBar::CalcDynamicLayout(int length, DWORD mode) {
  if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
    // Docked: the whole side long (the dock bar cuts it to its own length), the kept thickness.
    return CalcFixedLayout(TRUE, (mode & LM_HORZDOCK) != 0);
  }
  if (mode & LM_MRUWIDTH) return m_szFloating;
  if (mode & LM_COMMIT) {
    // A floating frame cannot make the bar narrower than its smallest size.
    m_szFloating.cx = std::max<int>(m_szMinimum.cx, length);
    return m_szFloating;
  }
  if (mode & LM_LENGTHY) {
    m_szFloating.cy = std::max<int>(m_szMinimum.cy, length);
    return CSize(m_szFloating.cx, m_szFloating.cy);
  }
  return CSize(std::max<int>(m_szMinimum.cx, length), m_szFloating.cy);
}

void ZqControlBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDialogControls(target, disableIfNoHandler);
}

void ZqControlBar::OnUpdateCaptionButton(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void ZqControlBar::OnHide() {
  if (m_pDockSite != nullptr) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
}

void ZqControlBar::OnMinimize() {}

// Divides the window into the client area, its margins and the sizing strip on the side away from
// the docked border. A bar docked at the top, 400 by 100 with an edge width of 4, gets a client
// area from (2,2) to (398,94) and a strip from (1,95) to (399,99).
void ZqControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
  CRect window;
  // The strip is kept relative to the window's corner and measured from its current rectangle, so
  // OnWindowPosChanged asks for another pass after a change.
  GetWindowRect(&window);
  m_rcSizingEdge = CRect(0, 0, window.Width(), window.Height());
  m_rcSizingEdge.DeflateRect(1, 1);
  RECT& client = params->rgrc[0];
  const int e = m_nEdgeWidth;
  DWORD border = m_dwStyle | CBRS_BORDER_ANY;
  switch (m_nDockSide) {
    case AFX_IDW_DOCKBAR_TOP:
      border &= ~CBRS_BORDER_BOTTOM;
      client.left += 2, client.top += 2, client.right -= 2, client.bottom -= e + 2;
      m_rcSizingEdge.top = m_rcSizingEdge.bottom - e;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      border &= ~CBRS_BORDER_TOP;
      client.left += 2, client.top += e + 2, client.right -= 2, client.bottom -= 2;
      m_rcSizingEdge.bottom = m_rcSizingEdge.top + e;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      border &= ~CBRS_BORDER_RIGHT;
      // Side-docked bars leave 6 pixels at the bottom instead of 2; DragBandAt shortens its band
      // by the same 4.
      client.left += 2, client.top += 2, client.right -= e + 2, client.bottom -= 6;
      m_rcSizingEdge.left = m_rcSizingEdge.right - e;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      border &= ~CBRS_BORDER_LEFT;
      client.left += e + 2, client.top += 2, client.right -= 2, client.bottom -= 6;
      m_rcSizingEdge.right = m_rcSizingEdge.left + e;
      break;
    default:
      m_rcSizingEdge.SetRectEmpty();
      break;
  }
  // A window smaller than its margins would otherwise give an inverted client rectangle.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  SetBarStyle(border);
}

void ZqControlBar::OnNcPaint() {
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  // The window DC starts at the window's corner, so the client area is shifted there before it is
  // clipped out of the painting.
  client.OffsetRect(-window.left, -window.top);
  dc.ExcludeClipRect(&client);
  CRect inner(0, 0, window.Width(), window.Height());
  // DrawBorders shrinks inner to what the borders leave, and clipping to it keeps the fill off
  // them.
  DrawBorders(&dc, inner);
  dc.IntersectClipRect(&inner);
  dc.FillSolidRect(&inner, ::GetSysColor(COLOR_BTNFACE));
  if (!m_rcSizingEdge.IsRectEmpty()) {
    dc.Draw3dRect(&m_rcSizingEdge, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }
}

// Place of the first button; OnWindowPosChanged puts the other one 14 pixels further. In a
// side-docked bar 200 wide they span 169 to 181 and 183 to 195.
CRect ZqControlBar::CaptionButtonRect() const {
  if (IsDockedHorizontally()) return CRect(2, 3, 14, 15);
  CRect client;
  GetClientRect(&client);
  return CRect(client.Width() - 31, 3, client.Width() - 19, 15);
}

// First of the two grip lines; OnPaint draws the second 4 pixels on. The 30 pixels keep clear of
// the buttons: docked at the top, these end at 29 and the grip starts at 33.
CRect ZqControlBar::GripperRect() const {
  CRect g;
  GetClientRect(&g);
  if (IsDockedHorizontally()) {
    g.DeflateRect(3, 3);
    g.left += 1;
    g.right = g.left + 3;
    g.bottom -= 1;
    g.top += m_bCaptionButtons ? 30 : 1;
  } else {
    g.DeflateRect(4, 4);
    g.top += 2;
    g.bottom = g.top + 3;
    g.right -= m_bCaptionButtons ? 30 : 2;
  }
  return g;
}

void ZqControlBar::OnWindowPosChanged(WINDOWPOS* pos) {
  CControlBar::OnWindowPosChanged(pos);
  CWnd* parent = GetParent();
  // The parent dock bar's control id tells the side. It must be read before the frame is
  // recalculated, since OnNcCalcSize switches on it.
  m_nDockSide = parent != nullptr ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
  // SWP_FRAMECHANGED forces WM_NCCALCSIZE but also brings this message again; the flag stops the
  // endless recursion.
  if (!m_bInNcRecalc) {
    m_bInNcRecalc = TRUE;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bInNcRecalc = FALSE;
  }
  if (m_bCaptionButtons && m_btnHide.m_hWnd != nullptr) {
    if (IsFloatingBar()) {
      m_btnHide.ShowWindow(SW_HIDE);
      m_btnMinimize.ShowWindow(SW_HIDE);
      return;
    }
    m_btnHide.ShowWindow(SW_SHOW);
    m_btnMinimize.ShowWindow(SW_SHOW);
    const CRect r = CaptionButtonRect();
    CRect hide = r, minimize = r;
    if (IsDockedHorizontally()) {
      minimize.OffsetRect(0, 14);
      m_nMinimizeGlyph = 2;
    } else {
      hide.OffsetRect(14, 0);
      m_nMinimizeGlyph = 1;
    }
    // ExtractIcon makes a new icon on each call, so the old one is destroyed here or every move
    // would leak a handle.
    if (HICON old = m_btnMinimize.GetIcon()) ::DestroyIcon(old);
    m_btnMinimize.SetFaceIcon(m_ilCaption.ExtractIcon(m_nMinimizeGlyph), CSize(13, 13));
    m_btnHide.MoveWindow(&hide, TRUE);
    m_btnMinimize.MoveWindow(&minimize, TRUE);
  }
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void ZqControlBar::OnPaint() {
  CPaintDC dc(this);
  if (IsFloatingBar()) return;
  if (m_bGripper) {
    CRect g = GripperRect();
    dc.Draw3dRect(&g, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    if (IsDockedHorizontally()) g.OffsetRect(4, 0);
    else g.OffsetRect(0, 4);
    dc.Draw3dRect(&g, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  }
}

// Outside the strip a docked bar reports client area even on its borders, so mouse presses there
// arrive as client messages.
LRESULT ZqControlBar::OnNcHitTest(CPoint point) {
  if (IsFloatingBar()) return CControlBar::OnNcHitTest(point);
  CRect window;
  GetWindowRect(&window);
  const CPoint at(point.x - window.left, point.y - window.top);
  return m_rcSizingEdge.PtInRect(at) ? HTSIZE : HTCLIENT;
}

BOOL ZqControlBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest == HTSIZE && !m_bDragging) {
    ::SetCursor(::LoadCursor(nullptr, IsDockedHorizontally() ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  return CControlBar::OnSetCursor(wnd, hitTest, message);
}

void ZqControlBar::OnNcLButtonDown(UINT hitTest, CPoint point) {
  if (m_bDragging) return;
  if (hitTest == HTSIZE && !IsFloatingBar()) {
    BeginEdgeDrag();
    return;
  }
  CControlBar::OnNcLButtonDown(hitTest, point);
}

void ZqControlBar::OnLButtonDown(UINT flags, CPoint point) {
  // Clicks never pick the bar up nor float it once it belongs to a dock bar.
  if (m_pDockBar != nullptr) return;
  CControlBar::OnLButtonDown(flags, point);
}

void ZqControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_pDockBar != nullptr) return;
  CControlBar::OnLButtonDblClk(flags, point);
}

// Undoes the inset made by OnNcCalcSize so that points compare with m_rcSizingEdge. With an edge
// width of 4, client (0,0) of a bottom-docked bar is (2,6) in its window.
CPoint ZqControlBar::ClientToBarWindow(CPoint point) const {
  point.Offset(2, 2);
  if (m_nDockSide == AFX_IDW_DOCKBAR_BOTTOM) point.y += m_nEdgeWidth;
  if (m_nDockSide == AFX_IDW_DOCKBAR_RIGHT) point.x += m_nEdgeWidth;
  return point;
}

void ZqControlBar::BeginEdgeDrag() {
  SetCapture();
  // Pending painting is finished first, because the lock that follows holds back further drawing
  // in the frame.
  RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (m_pDockSite != nullptr) static_cast<CWnd*>(m_pDockSite)->LockWindowUpdate();
  // The drag is measured from the strip's centre, not from the pressed point, so the band centres
  // on the pointer at the first move.
  m_ptDragStart = m_rcSizingEdge.CenterPoint();
  // Must come before InvertDragBand, which does nothing while this is off.
  m_bDragging = TRUE;
  m_rcDragBand = DragBandAt(CPoint(0, 0));
  InvertDragBand(m_rcDragBand);
}

void ZqControlBar::OnMouseMove(UINT flags, CPoint point) {
  if (IsFloatingBar() || !m_bDragging) {
    CControlBar::OnMouseMove(flags, point);
    return;
  }
  // The band follows the pointer along one axis only, by whole pixels from where the drag began.
  const CPoint at = ClientToBarWindow(point);
  CRect next = DragBandAt(CPoint(0, 0));
  if (IsDockedHorizontally()) {
    next.OffsetRect(0, at.y - m_ptDragStart.y);
  } else {
    next.OffsetRect(at.x - m_ptDragStart.x, 0);
  }
  if (next == m_rcDragBand) return;
  InvertDragBand(m_rcDragBand);
  m_rcDragBand = next;
  InvertDragBand(m_rcDragBand);
}

void ZqControlBar::OnLButtonUp(UINT flags, CPoint point) {
  if (!m_bDragging) {
    CControlBar::OnLButtonUp(flags, point);
    return;
  }
  EndEdgeDrag(TRUE);
}

void ZqControlBar::OnCaptureChanged(CWnd* wnd) {
  // Losing the capture to another window cancels the drag and keeps the old size.
  if (m_bDragging && wnd != this) EndEdgeDrag(FALSE);
  CControlBar::OnCaptureChanged(wnd);
}

// The band is erased while the flag is still set and the frame still locked. The flag is cleared
// before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise end the drag a second time.
void ZqControlBar::EndEdgeDrag(BOOL accept) {
  InvertDragBand(m_rcDragBand);
  if (m_pDockSite != nullptr) static_cast<CWnd*>(m_pDockSite)->UnlockWindowUpdate();
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!accept) return;
  CRect site(0, 0, 0, 0);
  if (m_pDockSite != nullptr) m_pDockSite->GetClientRect(&site);
  const bool horz = IsDockedHorizontally() != FALSE;
  int size = horz ? m_szDockedH.cy : m_szDockedV.cx;
  const int most = size + (horz ? site.Height() : site.Width());
  const int least = horz ? m_szMinimum.cy : m_szMinimum.cx;
  const CRect start = DragBandAt(CPoint(0, 0));
  const CSize moved(m_rcDragBand.left - start.left, m_rcDragBand.top - start.top);
  // Moving the band away from the docked border enlarges the bar: 30 pixels down turn 100 into 130
  // at the top, but into 70 at the bottom.
  switch (m_nDockSide) {
    case AFX_IDW_DOCKBAR_TOP:
      size += moved.cy;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      size -= moved.cy;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      size += moved.cx;
      break;
    default:
      size -= moved.cx;
      break;
  }
  // The minimum is applied last, so it wins over the upper limit.
  size = std::max(least, std::min(most, size));
  if (horz) m_szDockedH.cy = size;
  else m_szDockedV.cx = size;
  // The new size takes effect when the delayed layout asks CalcFixedLayout for it.
  if (m_pDockSite != nullptr) m_pDockSite->DelayRecalcLayout(TRUE);
}

CRect ZqControlBar::DragBandAt(CPoint offset) const {
  CRect band = m_rcSizingEdge;
  if (!IsDockedHorizontally()) band.bottom -= 4;
  band.OffsetRect(offset);
  return band;
}

// Inverting the same rectangle twice restores the screen, so this both draws and erases the band;
// each drawing needs one matching erasure.
void ZqControlBar::InvertDragBand(const CRect& rect) {
  if (m_pDockSite == nullptr || rect.IsRectEmpty() || !m_bDragging) return;
  CWnd* site = m_pDockSite;
  CRect bar, siteWindow;
  GetWindowRect(&bar);
  site->GetWindowRect(&siteWindow);
  CRect band = rect;
  band.OffsetRect(bar.left - siteWindow.left, bar.top - siteWindow.top);
  band.DeflateRect(1, 1);
  // The frame is locked during the drag, and DCX_LOCKWINDOWUPDATE lets this DC draw all the same.
  HDC dc = ::GetDCEx(site->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (dc == nullptr) return;
  HGDIOBJ old = ::SelectObject(dc, CDC::GetHalftoneBrush()->m_hObject);
  ::PatBlt(dc, band.left, band.top, band.Width(), band.Height(), PATINVERT);
  ::SelectObject(dc, old);
  ::ReleaseDC(site->m_hWnd, dc);
}

void ZqControlBar::OnContextMenu(CWnd*, CPoint point) {
  if (m_nContextMenu == 0) {
    TRACE("No control bar menu defined.\n");
    return;
  }
  // A request from the keyboard carries -1, -1, so the menu opens just inside the client corner.
  if (point.x == -1 && point.y == -1) {
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    point = client.TopLeft() + CPoint(5, 5);
  }
  CMenu menu;
  if (!menu.LoadMenu(m_nContextMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return;
  // Climbs to the first window that is not a child, which then receives the menu's commands.
  CWnd* owner = this;
  while (owner != nullptr && (owner->GetStyle() & WS_CHILD)) owner = owner->GetParent();
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner != nullptr ? owner : this);
}
