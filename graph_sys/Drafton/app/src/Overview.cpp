// The overview window and the docking bar that hosts it.
#include "Drafton/Overview.h"

#include <algorithm>
#include <cmath>

#include "Drafton/ViewWnd.h"
#include "graph/VGGraph.h"

// Draws a small picture of the whole display with a frame around the part the canvas shows, and
// lets the mouse steer the canvas. The canvas's graph is shared, not copied: AttachCanvas connects
// it, OnRefit scales and draws it, and OnPaint copies the picture to the window and refreshes
// m_rcView from the canvas. Mouse moves set m_nMode, which decides whether a press drags the frame
// or pulls a new zoom box. COverviewBar owns the dialog and keeps it filling its client area.
BEGIN_MESSAGE_MAP(CDlgOverview, CDialog)
ON_MESSAGE(WM_OVERVIEW_REFIT, OnRefit)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDlgOverview::CDlgOverview(CWnd* pParent) : CDialog(IDD_OVERVIEW, pParent) {}

int CDlgOverview::SetCanvas(CViewWnd* canvas) {
  if (canvas != nullptr) AttachCanvas(canvas);
  return 1;
}

BOOL CDlgOverview::IsShown() { return GetSafeHwnd() != nullptr && IsWindowVisible(); }

void CDlgOverview::AttachCanvas(CViewWnd* canvas) {
  if (canvas == nullptr || canvas == m_pViewWnd) return;
  // Without a window nothing is recorded, so a later call with the same canvas can still attach
  // it.
  if (GetSafeHwnd() == nullptr) return;
  m_pViewWnd = canvas;
  // The memory picture is set up once and reused when another canvas is attached.
  if (!m_GraphGUI.hasInitMem()) {
    m_GraphGUI.AttachWnd(m_hWnd);
    m_GraphGUI.SetPara(CFPoint(600.0, 600.0), 1.0);
    CClientDC dc(this);
    m_GraphGUI.InitMemDC(&dc);
  }
  CGraphGUI* source = canvas->GetGraphGUI();
  m_GraphGUI.AttachMap(source->GetAttachedMap());
  m_GraphGUI.SetBKColor(source->GetBKColor());
  m_GraphGUI.ZoomAll();
  m_bAttached = 1;
  Invalidate(FALSE);
}

// Ignores a canvas other than the attached one. The mode and the rectangle are reset with the
// pointer, so that the frame of a canvas that has gone is neither drawn nor hit.
void CDlgOverview::DetachCanvas(CViewWnd* canvas) {
  if (canvas == nullptr || canvas != m_pViewWnd) return;
  if (CVGGraph* graph = m_GraphGUI.GetAttachedMap()) m_GraphGUI.DetachMap(graph);
  m_pViewWnd = nullptr;
  m_bAttached = 0;
  m_nMode = 0;
  m_rcView = CFRect(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

LRESULT CDlgOverview::OnRefit(WPARAM, LPARAM lParam) {
  if (!m_bAttached) {
    Invalidate(FALSE);
    return 0;
  }
  // A negative lParam keeps the background; other values become its new colour.
  if (static_cast<int>(lParam) >= 0) m_GraphGUI.SetBKColor(static_cast<COLORREF>(lParam));
  CVGGraph* graph = m_GraphGUI.GetAttachedMap();
  if (graph == nullptr) return 1;
  CFRect bounds = graph->GetMapBound();
  // A flat or empty bound gives no usable scale, so the map size stands in for it. The test is
  // repeated after the margin in case that size is empty too.
  if (std::fabs(bounds.Width()) < 1e-12 || std::fabs(bounds.Height()) < 1e-12) {
    const CSize size = graph->GetMapSize();
    bounds = CFRect(0, 0, size.cx, size.cy);
  }
  bounds.NormalizeRect();
  const double margin = bounds.Width() * 0.01;
  bounds.InflateRect(margin, margin);
  if (std::fabs(bounds.Width()) < 1e-12 || std::fabs(bounds.Height()) < 1e-12) return 1;
  CRect client;
  GetClientRect(&client);
  if (client.Width() <= 1 || client.Height() <= 1) return 1;
  // Map units per pixel; the larger ratio is taken so that the whole map fits. With bounds of 1020
  // by 520 after the margin and a client area of 204 by 130, the ratios are 4 in height and 5 in
  // width, so the scale is 5.
  const double scale = std::max(bounds.Height() / client.Height(), bounds.Width() / client.Width());
  m_GraphGUI.SetPage(nullptr);
  m_GraphGUI.SetPara(bounds.CenterPoint(), scale);
  m_GraphGUI.DrawSketch();
  Invalidate(FALSE);
  return 0;
}

// Complements each channel of the canvas background: white gives a black frame, and RGB(30, 60,
// 90) gives RGB(225, 195, 165).
COLORREF CDlgOverview::FrameColour() {
  const COLORREF back = m_pViewWnd != nullptr ? m_pViewWnd->GetGraphGUI()->GetBKColor() : RGB(255, 255, 255);
  return RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back));
}

CRect CDlgOverview::ShownRectInPixels() {
  if (m_rcView.IsRectNull()) return CRect(0, 0, 0, 0);
  CFRect world = m_rcView;
  CRect pixels;
  m_GraphGUI.MapToClient(&world, &pixels);
  // PtInRect needs left before right and top before bottom, whichever way the map's axes run.
  pixels.NormalizeRect();
  return pixels;
}

void CDlgOverview::DrawShownRect(CDC* dc, const CRect& rect) {
  if (m_rcView.IsRectNull()) return;
  CPen thick(PS_SOLID, 2, FrameColour());
  CPen thin(PS_SOLID, 1, FrameColour());
  CPen* oldPen = dc->SelectObject(&thick);
  dc->SelectStockObject(HOLLOW_BRUSH);
  dc->Rectangle(rect);
  dc->SelectObject(&thin);
  const CPoint centre = rect.CenterPoint();
  dc->MoveTo(rect.left, centre.y);
  dc->LineTo(rect.right, centre.y);
  dc->MoveTo(centre.x, rect.top);
  dc->LineTo(centre.x, rect.bottom);
  // The old pen goes back before thick and thin are destroyed, because a pen must not be deleted
  // while selected into a DC.
  dc->SelectObject(oldPen);
  dc->SelectStockObject(WHITE_BRUSH);
}

void CDlgOverview::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!m_bAttached) {
    dc.Rectangle(client);
    return;
  }
  if (!m_GraphGUI.hasInitMem()) return;
  CVGGraph* graph = m_GraphGUI.GetAttachedMap();
  const bool backPicture = graph != nullptr && graph->IsDispBackBmp();
  // The flag belongs to the graph the canvas uses too, so it is off only for this copy and then
  // set again.
  if (backPicture) graph->SetDispBackBmpFlag(0);
  m_GraphGUI.BitBlt2DC(&dc, client);
  if (backPicture) graph->SetDispBackBmpFlag(1);
  // Read at each paint, so the frame, the hit test and the drag work from the extent last painted.
  m_rcView = m_pViewWnd->GetGraphGUI()->GetMapExtent();
  DrawShownRect(&dc, ShownRectInPixels());
}

void CDlgOverview::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (Ready()) m_GraphGUI.ReDraw(0);
}

void CDlgOverview::OnMouseMove(UINT nFlags, CPoint point) {
  if (Ready()) m_nMode = ShownRectInPixels().PtInRect(point) ? 1 : 0;
  CDialog::OnMouseMove(nFlags, point);
}

BOOL CDlgOverview::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursor(nullptr, m_nMode == 1 ? IDC_SIZEALL : IDC_CROSS));
  // TRUE ends the handling here, so the window class cursor is not put back.
  return TRUE;
}

void CDlgOverview::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bAttached) {
    if (m_nMode == 0) {
      const CFRect box = TrackZoomBox(point);
      // The canvas may have gone while the loop dispatched messages.
      if (m_pViewWnd != nullptr) m_pViewWnd->ZoomToExtent(box);
    } else {
      const CRect from = ShownRectInPixels();
      const CRect dropped = TrackFrameDrag(point, from);
      if (m_pViewWnd != nullptr && !dropped.IsRectNull()) {
        CRect pixels = dropped;
        CFRect world;
        m_GraphGUI.ClientToMap(&pixels, &world);
        CFPoint newCentre = world.CenterPoint();
        CFPoint oldCentre = m_rcView.CenterPoint();
        CGraphGUI* canvas = m_pViewWnd->GetGraphGUI();
        CPoint oldPixel, newPixel;
        // If the old centre is at pixel (200, 150) and the new one at (260, 150), the pan runs
        // from 260 to 200 and moves the picture 60 pixels left.
        canvas->MapToClient(&oldCentre, &oldPixel);
        canvas->MapToClient(&newCentre, &newPixel);
        // Pan drags the picture: dragging it from the new centre to the old one brings the
        // shown area onto the dropped frame.
        canvas->Pan(newPixel, oldPixel, 1);
      }
    }
    Invalidate(TRUE);
  }
  CDialog::OnLButtonDown(nFlags, point);
}

namespace {

// The common frame of both tracking loops: cursor confined, mouse captured, XOR-like drawing.
class Tracker {
 public:
  Tracker(CWnd* wnd, COLORREF colour) : m_wnd(wnd), m_dc(wnd), m_pen(PS_SOLID, 1, colour) {
    CRect client;
    wnd->GetClientRect(&client);
    wnd->ClientToScreen(&client);
    ::ClipCursor(&client);
    wnd->SetCapture();
    m_oldPen = m_dc.SelectObject(&m_pen);
    m_dc.SelectStockObject(HOLLOW_BRUSH);
    // Drawing the same shape twice in this mode restores the pixels, which is how the loops erase.
    m_oldRop = m_dc.SetROP2(R2_NOTXORPEN);
  }
  ~Tracker() {
    // Released only while still held; if another window has taken the capture, it must keep it.
    if (CWnd::GetCapture() == m_wnd) ::ReleaseCapture();
    m_dc.SetROP2(m_oldRop);
    // Members are destroyed in reverse order, m_pen before m_dc, so the pen has to leave the DC
    // here.
    m_dc.SelectObject(m_oldPen);
    ::ClipCursor(nullptr);
  }
  CDC& DC() { return m_dc; }
  // The next mouse message for the loop; false when the capture is lost.
  bool Next(MSG& msg) {
    while (CWnd::GetCapture() == m_wnd) {
      if (!::GetMessage(&msg, nullptr, 0, 0)) return false;
      // Checked again because the capture can be lost while GetMessage waits.
      if (CWnd::GetCapture() != m_wnd) return false;
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) return true;
      // Further presses are dropped, so they cannot start a second tracking inside this one.
      if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    return false;
  }

 private:
  CWnd* m_wnd;
  CClientDC m_dc;
  CPen m_pen;
  CPen* m_oldPen = nullptr;
  int m_oldRop = 0;
};

CPoint PointOf(const MSG& msg) {
  // Under capture the coordinates can be negative, and the cast to short keeps the sign: a low
  // word of 0xFFFB is -5, not 65531.
  return CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
}

void DrawWithCross(CDC& dc, const CRect& rect) {
  dc.Rectangle(rect);
  const CPoint centre = rect.CenterPoint();
  dc.MoveTo(rect.left, centre.y);
  dc.LineTo(rect.right, centre.y);
  dc.MoveTo(centre.x, rect.top);
  dc.LineTo(centre.x, rect.bottom);
}

}  // namespace

CFRect CDlgOverview::TrackZoomBox(CPoint start) {
  CFRect result(0, 0, 0, 0);
  {
    // The inner block ends the tracking, giving back the capture and the cursor, before the drawn
    // area is invalidated below.
    Tracker track(this, RGB(255, 0, 0));
    CFPoint first;
    CPoint at = start;
    m_GraphGUI.ClientToMap(&at, &first);
    CPoint last = start;
    MSG msg;
    while (track.Next(msg)) {
      const CPoint point = PointOf(msg);
      if (msg.message == WM_MOUSEMOVE) {
        track.DC().Rectangle(CRect(start, last));
        track.DC().Rectangle(CRect(start, point));
        last = point;
        continue;
      }
      CPoint end = point;
      CFPoint second;
      m_GraphGUI.ClientToMap(&end, &second);
      result = CFRect(first.x, first.y, second.x, second.y);
      break;
    }
  }
  // The drag may run in any direction, so the corners are put in order. After a lost capture the
  // rectangle is still all zero and no repaint is asked for.
  result.NormalizeRect();
  if (std::fabs(result.Width()) > 0.001) {
    CFRect world = result;
    CRect pixels;
    m_GraphGUI.MapToClient(&world, &pixels);
    pixels.NormalizeRect();
    pixels.InflateRect(1, 1);
    if (pixels.Width() > 1) InvalidateRect(pixels, TRUE);
  }
  return result;
}

// Draws the frame at once, then on each message erases it, shifts it by the pointer's movement
// since the last one and redraws it: going from (50, 40) to (53, 44) shifts it by (3, 4). On
// release it returns right after the erase, so no outline remains. A lost capture gives an empty
// rectangle, which the caller takes as no move.
CRect CDlgOverview::TrackFrameDrag(CPoint start, CRect frame) {
  Tracker track(this, RGB(0, 0, 255));
  DrawWithCross(track.DC(), frame);
  CPoint last = start;
  MSG msg;
  while (track.Next(msg)) {
    const CPoint point = PointOf(msg);
    DrawWithCross(track.DC(), frame);
    frame.OffsetRect(point - last);
    last = point;
    if (msg.message == WM_LBUTTONUP) return frame;
    DrawWithCross(track.DC(), frame);
  }
  return CRect(0, 0, 0, 0);
}

// COverviewBar ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(COverviewBar, CSizingControlBarG)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

COverviewBar::~COverviewBar() { delete m_pOverview; }

int COverviewBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CSizingControlBarG::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_pOverview == nullptr) m_pOverview = new CDlgOverview(nullptr);
  // A failed Create does not fail the bar, so the other methods test the dialog's window handle
  // before using it.
  if (m_pOverview->GetSafeHwnd() == nullptr) m_pOverview->Create(IDD_OVERVIEW, this);
  if (m_pOverview->GetSafeHwnd() != nullptr) {
    if (!m_pOverview->IsWindowVisible()) m_pOverview->ShowWindow(SW_SHOW);
    m_pOverview->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  }
  return 0;
}

void COverviewBar::OnSize(UINT, int, int) {
  // WM_SIZE can arrive while the bar is still being created, before the dialog exists.
  if (GetSafeHwnd() == nullptr || m_pOverview == nullptr || m_pOverview->GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  m_pOverview->MoveWindow(client, TRUE);
}

void COverviewBar::OnNcDestroy() {
  CSizingControlBarG::OnNcDestroy();
  if (m_pOverview != nullptr && m_pOverview->GetSafeHwnd() != nullptr) m_pOverview->DestroyWindow();
}

// Returns 1 even when there is no dialog window to attach to; IsAttached reports the actual state.
int COverviewBar::AttachView(CViewWnd* canvas) {
  if (m_pOverview != nullptr && m_pOverview->GetSafeHwnd() != nullptr) m_pOverview->SetCanvas(canvas);
  return 1;
}

int COverviewBar::IsAttached() {
  return m_pOverview != nullptr && m_pOverview->GetSafeHwnd() != nullptr && m_pOverview->IsAttached() ? 1 : 0;
}
