// CControlBar: borders, gripper, the WM_SIZEPARENT answer and the idle update of a bar.
#include <algorithm>

#include "compat/frame/control_bar.h"
#include "compat/frame/dock_bar.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/gdi/object_functions.h"
#include "compat/wnd/window_class.h"
#include "compat/wnd/window_dc.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()


CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  if (m_pDockSite != nullptr) m_pDockSite->RemoveControlBar(this);
  if (m_pDockBar != nullptr) m_pDockBar->RemoveControlBar(this);
  DestroyWindow();
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
  if (m_dwStyle == dwStyle) return;
  m_dwStyle = dwStyle;
  if (m_hWnd != nullptr) Invalidate();
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

CFrameWnd* CControlBar::GetDockingFrame() const {
  if (m_pDockSite != nullptr) return m_pDockSite;
  return GetParentFrame();
}

BOOL CControlBar::IsFloating() const {
  return m_pDockBar != nullptr && m_pDockBar->IsFloatingDockBar();
}

BOOL CControlBar::IsVisible() const { return m_hWnd != nullptr && (GetStyle() & WS_VISIBLE) != 0; }

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = std::max(cxLeft, 0);
  m_cyTopBorder = std::max(cyTop, 0);
  m_cxRightBorder = std::max(cxRight, 0);
  m_cyBottomBorder = std::max(cyBottom, 0);
}

UINT CControlBar::GetDockBarID() const {
  if (m_pDockBar == nullptr || m_pDockBar->m_hWnd == nullptr) return 0;
  return static_cast<UINT>(m_pDockBar->GetDlgCtrlID());
}

BOOL CControlBar::IsHorzDocked() const {
  UINT id = GetDockBarID();
  return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CControlBar::IsVertDocked() const {
  UINT id = GetDockBarID();
  return id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT;
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size(0, 0);
  int borders = 0;
  if (bHorz) {
    borders = m_cyTopBorder + m_cyBottomBorder;
    size.cx = bStretch ? 32767 : 0;
    size.cy = borders;
  } else {
    borders = m_cxLeftBorder + m_cxRightBorder;
    size.cx = borders;
    size.cy = bStretch ? 32767 : 0;
  }
  return size;
}

CSize CControlBar::CalcDynamicLayout(int /*nLength*/, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

DWORD CControlBar::LayoutModeForPlace(BOOL bStretch) const {
  DWORD mode = bStretch ? LM_STRETCH : 0;
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING)) {
    mode |= LM_HORZ | LM_MRUWIDTH;
  } else if (m_dwStyle & CBRS_ORIENT_HORZ) {
    mode |= LM_HORZ | LM_HORZDOCK;
  } else {
    mode |= LM_VERTDOCK;
  }
  return mode;
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
  DWORD style = m_dwStyle;
  if (style & CBRS_BORDER_LEFT) rect.left += 1;
  if (style & CBRS_BORDER_TOP) rect.top += 1;
  if (style & CBRS_BORDER_RIGHT) rect.right -= 1;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
  if ((style & CBRS_GRIPPER) && !(style & CBRS_FLOATING)) {
    if (bHorz) {
      rect.left += kGripperWidth;
    } else {
      rect.top += kGripperWidth;
    }
  }
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
  DWORD style = m_dwStyle;
  if (!(style & CBRS_BORDER_ANY)) return;
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  // A 1-pixel etched line on each side asked for: shadow outside on top/left, light on bottom/right.
  if (style & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
  if (style & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
  if (style & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, light);
  if (style & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), light);
  if (style & CBRS_BORDER_LEFT) rect.left += 1;
  if (style & CBRS_BORDER_TOP) rect.top += 1;
  if (style & CBRS_BORDER_RIGHT) rect.right -= 1;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if (!(m_dwStyle & CBRS_GRIPPER) || (m_dwStyle & CBRS_FLOATING)) return;
  COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  if (horz) {
    pDC->Draw3dRect(rect.left + m_cxLeftBorder, rect.top + m_cyTopBorder + 1, 3,
                    rect.Height() - m_cyTopBorder - m_cyBottomBorder - 2, light, shadow);
  } else {
    pDC->Draw3dRect(rect.left + m_cxLeftBorder + 1, rect.top + m_cyTopBorder,
                    rect.Width() - m_cxLeftBorder - m_cxRightBorder - 2, 3, light, shadow);
  }
}

void CControlBar::DoPaint(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  DrawBorders(pDC, rect);
  DrawGripper(pDC, rect);
}

void CControlBar::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (pTarget == nullptr || m_hWnd == nullptr) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == 0) continue;
    CCmdUI state;
    state.m_nID = id;
    state.m_pOther = CWnd::FromHandle(child);
    // Buttons of the bar answer through the route; nothing found leaves them as they are unless asked.
    if (!state.DoUpdate(pTarget, bDisableIfNoHndler)) continue;
    if (::IsWindowEnabled(child) != state.m_bEnabled) ::EnableWindow(child, state.m_bEnabled);
  }
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CWnd::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CLIPSIBLINGS;
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WNDCONTROLBAR_CLASS;
  return TRUE;
}

void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CWnd* parent = GetParent();
  // The frame knows its dock bars by id; only the bars they hold enter its list.
  if (m_pDockSite == nullptr && parent != nullptr && parent->IsFrameWnd() && !IsKindOf(RUNTIME_CLASS(CDockBar))) {
    m_pDockSite = static_cast<CFrameWnd*>(parent);
    m_pDockSite->AddControlBar(this);
  }
  return 0;
}

void CControlBar::OnDestroy() {
  if (m_pDockBar != nullptr) {
    m_pDockBar->RemoveControlBar(this);
    m_pDockBar = nullptr;
  }
  if (m_pDockSite != nullptr) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

// Bars are docked by code only: a press on the gripper or the bar starts no drag.
void CControlBar::OnLButtonDown(UINT, CPoint) {}
// The bar's class takes double clicks: the second press of a quick pair is a press like the first
// (a toolbar button pressed twice quickly acts twice).
void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENT_PARAMS*>(lParam);
  if (layout == nullptr) return 0;
  DWORD style = GetStyle();
  if (!(style & WS_VISIBLE) || !(m_dwStyle & CBRS_ALIGN_ANY)) return 0;
  CRect rect(layout->rect);
  CSize avail = rect.Size();
  CSize size = CalcDynamicLayout(-1, LayoutModeForPlace(layout->bStretch));
  size.cx = std::max(0, std::min(size.cx, avail.cx));
  size.cy = std::max(0, std::min(size.cy, avail.cy));
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    if (m_dwStyle & CBRS_ALIGN_TOP) {
      layout->rect.top += size.cy;
    } else {
      rect.top = rect.bottom - size.cy;
      layout->rect.bottom -= size.cy;
    }
  } else if (m_dwStyle & CBRS_ORIENT_VERT) {
    layout->sizeTotal.cx += size.cx;
    layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    if (m_dwStyle & CBRS_ALIGN_LEFT) {
      layout->rect.left += size.cx;
    } else {
      rect.left = rect.right - size.cx;
      layout->rect.right -= size.cx;
    }
  }
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  // A bar already in place is left alone, so a layout asked from a paint does not paint again.
  if (layout->hDWP != nullptr) AfxRepositionWindow(layout, m_hWnd, &rect);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CWnd* owner = GetOwner();
  CFrameWnd* target = (owner != nullptr && owner->IsFrameWnd()) ? static_cast<CFrameWnd*>(owner) : GetParentFrame();
  if (m_pDockSite != nullptr && (target == nullptr || IsFloating())) target = m_pDockSite;
  if (target != nullptr) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}
