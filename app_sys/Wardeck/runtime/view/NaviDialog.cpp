// The navigation window: fitting the overview, marking the base display's visible part, and panning
// the base display by dragging the mark or clicking beside it.
#include "view/NaviDialog.h"

#include <algorithm>

#include "graph/VGGraph.h"
#include "view/WardeckView.h"

namespace {
constexpr double kOverviewBox = 200.0;  // the larger side of the window, in pixels
}

BEGIN_MESSAGE_MAP(CNaviDialog, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CNaviDialog::CNaviDialog(CVGGraph* graph, CWnd* pParent) : CDialog(IDD, pParent), m_pGraph(graph) {}

// The window is destroyed here, while m_GraphGUI and the other members its handlers use still
// exist; by the time the base destructor runs they are gone.
CNaviDialog::~CNaviDialog() {
  m_bAttached = 0;
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CNaviDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // GetSystemMenu(FALSE) hands out this window's own copy of the menu, so removing items leaves
  // other windows' menus as they are.
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    menu->RemoveMenu(SC_MINIMIZE, MF_BYCOMMAND);
    menu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    menu->RemoveMenu(SC_RESTORE, MF_BYCOMMAND);
  }
  if (m_pGraph != nullptr) {
    CSize size = m_pGraph->GetMapSize();
    // A display with a zero side gives no scale: the window keeps its template size.
    if (size.cx > 0 && size.cy > 0) {
      const double w = size.cx, h = size.cy;
      // The smaller ratio fits both sides and keeps the proportions: a 1600 x 800 display gives
      // min(0.125, 0.25) = 0.125 and a window of 200 x 100.
      const double s = std::min(kOverviewBox / w, kOverviewBox / h);
      SetWindowPos(nullptr, 0, 0, static_cast<int>(w * s), static_cast<int>(h * s), SWP_NOMOVE | SWP_NOZORDER);
    }
  }
  return TRUE;
}

// Needs an existing window, because the drawing surface is made from its handle. The map shown is
// the graph given to the constructor; the view only supplies the base display to mark and pan.
void CNaviDialog::AttachGraph(CWardeckView* view) {
  if (view == nullptr || view == m_pView) return;
  m_pView = view;
  if (!m_GraphGUI.hasInitMem()) {
    m_GraphGUI.AttachWnd(GetSafeHwnd());
    CClientDC dc(this);
    m_GraphGUI.InitMemDC(&dc);
  }
  m_GraphGUI.AttachMap(m_pGraph);
  // The zoom has to be set before the extent is computed below, since MainExtentInClient maps
  // world to pixels through it.
  m_GraphGUI.ZoomAll();
  m_bAttached = 1;
  m_bClosed = 0;
  m_rcExtent = MainExtentInClient();
  Invalidate(FALSE);
}

CRect CNaviDialog::MainExtentInClient() {
  CGraphGUI* base = m_pView != nullptr ? m_pView->GetBaseGraphGUI() : nullptr;
  if (base == nullptr) return CRect(0, 0, 0, 0);
  m_rcMainExtent = base->GetMapExtent();
  CFRect world = m_rcMainExtent;
  CRect pixels;
  m_GraphGUI.MapToClient(&world, &pixels);
  // PtInRect and IsRectEmpty expect left below right and top below bottom, so the sides are put in
  // order whichever way the mapping ran.
  pixels.NormalizeRect();
  return pixels;
}

void CNaviDialog::OnPaint() {
  CPaintDC dc(this);
  if (!m_GraphGUI.hasInitMem() || m_pGraph == nullptr) return;
  // The flag belongs to the graph, not to this window, so it is switched off just for this drawing
  // and put back only if it was on.
  const int backPicture = m_pGraph->IsDispBackBmp();
  if (backPicture) m_pGraph->SetDispBackBmpFlag(0);
  CRect client;
  GetClientRect(&client);
  m_GraphGUI.BitBlt2DC(&dc, client);
  if (backPicture) m_pGraph->SetDispBackBmpFlag(1);
  if (CGraphGUI* base = m_pView != nullptr ? m_pView->GetBaseGraphGUI() : nullptr) m_rcMainExtent = base->GetMapExtent();
  DrawExtentRect(m_rcExtent);
}

void CNaviDialog::DrawExtentRect(CRect rect) {
  if (rect.IsRectEmpty()) return;
  CClientDC dc(this);
  // XOR with the white brush inverts every pixel inside the mark, which is why a second identical
  // call restores them.
  const int oldRop = dc.SetROP2(R2_XORPEN);
  CPen pen(PS_SOLID, 1, RGB(0, 120, 0));
  CBrush brush(RGB(255, 255, 255));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Rectangle(&rect);
  // The old objects go back into the DC before the local pen and brush are destroyed; GDI does not
  // delete objects that are still selected.
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SetROP2(oldRop);
}

// The resize in OnInitDialog arrives before AttachGraph has made the memory DC, hence the test.
void CNaviDialog::OnSize(UINT nType, int cx, int cy) {
  if (m_GraphGUI.hasInitMem()) m_GraphGUI.ZoomAll();
  CDialog::OnSize(nType, cx, cy);
}

BOOL CNaviDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  (void)pWnd;
  (void)message;
  ::SetCursor(::LoadCursor(nullptr, nHitTest == HTCLIENT ? IDC_CROSS : IDC_ARROW));
  return TRUE;
}

// Expects the mark to be on screen at m_rcExtent: the first draw removes it, the last one shows it
// at the new place. The start point then catches up with the drag point, so the next call handles
// only the step since this one.
void CNaviDialog::MoveExtent() {
  DrawExtentRect(m_rcExtent);
  m_rcExtent.OffsetRect(m_ptDrag - m_ptDragStart);
  m_rcExtent.NormalizeRect();
  if (CGraphGUI* base = m_pView != nullptr ? m_pView->GetBaseGraphGUI() : nullptr) {
    CPoint pixels[2] = {m_ptDragStart, m_ptDrag};
    CFPoint world[2];
    // The overview and the base display have different scales, so both points travel from overview
    // pixels to world and then to base pixels; the raw pixel distance would pan by the wrong
    // amount.
    m_GraphGUI.ClientToMap(pixels, world, 2);
    CPoint basePixels[2];
    base->MapToClient(world, basePixels, 2);
    // Pan moves the content from the first point to the second: the visible area follows the mark.
    base->Pan(basePixels[1], basePixels[0], 1);
  }
  DrawExtentRect(m_rcExtent);
  m_ptDragStart = m_ptDrag;
}

void CNaviDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  m_rcExtent = MainExtentInClient();
  // Without a base display there is nothing to mark and nothing to pan.
  if (!m_rcExtent.IsRectEmpty()) {
    if (m_rcExtent.PtInRect(point)) {
      m_bDragging = 1;
      m_ptDragStart = point;
      // With the capture held, moves and the button release still arrive when the pointer leaves
      // this small window.
      SetCapture();
    } else {
      // A click beside the mark counts as one move from its centre to the click, which centres the
      // mark there without starting a drag.
      m_ptDragStart = m_rcExtent.CenterPoint();
      m_ptDrag = point;
      MoveExtent();
    }
  }
  CDialog::OnLButtonDown(nFlags, point);
}

void CNaviDialog::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_ptDrag = point;
    MoveExtent();
  } else {
    CRect extent = MainExtentInClient();
    ::SetCursor(::LoadCursor(nullptr, extent.PtInRect(point) ? IDC_HAND : IDC_CROSS));
  }
  CDialog::OnMouseMove(nFlags, point);
}

void CNaviDialog::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = 0;
    m_ptDrag = point;
    MoveExtent();
    ReleaseCapture();
  }
  Invalidate(TRUE);
  CDialog::OnLButtonUp(nFlags, point);
}

void CNaviDialog::OnRButtonUp(UINT nFlags, CPoint point) { CDialog::OnRButtonUp(nFlags, point); }

void CNaviDialog::OnClose() {
  m_bClosed = 1;
  CDialog::OnClose();
}
