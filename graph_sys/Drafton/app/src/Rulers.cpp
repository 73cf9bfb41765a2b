// The rulers' splitter, the two rulers and their corner.
#include "Drafton/Rulers.h"

#include <cstdio>
#include <cstring>

namespace {

// Draws a horizontal and a vertical ruler beside an editing view, in a two by two splitter whose
// remaining pane is a corner. The splitter passes each STRUCT_RULERINFO to both rulers, which keep
// the document size, zoom and scroll position from it and then repaint or just move the cursor
// marker. The same update hides the rulers while the zoom makes the document smaller than its real
// size and brings them back later if they are wanted. Rulers and corner hand the keyboard focus
// back to the editing pane.
constexpr int kRulerSize = 16;

LPCSTR RulerWindowClass() {
  // The static local registers the class on the first call, and later calls reuse the name.
  // COLOR_MENU + 1 is the Windows convention for naming a system colour as a background brush.
  static LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, nullptr,
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_MENU + 1)), nullptr);
  return name;
}

// A ruler is a 16-pixel strip: it drops the pane's sunken edge so that the whole strip is ruler.
void ClearBorder(CREATESTRUCT& cs) {
  cs.lpszClass = RulerWindowClass();
  cs.style &= ~static_cast<LONG>(WS_BORDER);
  cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

// Hands the focus back to the editing view of the splitter that holds `view`.
void ReturnFocus(CWnd* view) {
  // Under any other parent the cast gives null and the focus stays where it is.
  if (auto* splitter = dynamic_cast<CRulerPaneSplitter*>(view->GetParent())) splitter->ActivateEditingPane();
}

}  // namespace

// CRulerView ----------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CRulerView, CView)
BEGIN_MESSAGE_MAP(CRulerView, CView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CRulerView::PreCreateWindow(CREATESTRUCT& cs) {
  // The base class goes first because it may set a window class and the sunken edge itself;
  // ClearBorder then overrides them.
  if (!CView::PreCreateWindow(cs)) return FALSE;
  ClearBorder(cs);
  return TRUE;
}

void CRulerView::OnSetFocus(CWnd*) { ReturnFocus(this); }

// The document's length along this ruler in screen pixels, with the fraction cut off: 1001 at zoom
// 0.5 gives 500.
int CRulerView::ZoomedLength() const {
  const int length = m_nRulerType == kHorizontal ? m_sizeDoc.cx : m_sizeDoc.cy;
  return static_cast<int>(static_cast<float>(length) * m_fZoom);
}

// The values are stored even before the window exists, so the first paint already uses them.
void CRulerView::UpdateRulersInfo(STRUCT_RULERINFO info) {
  m_sizeDoc = info.sizeScroll;
  m_fZoom = info.fScale;
  m_ptScroll = info.ptScroll;
  if (GetSafeHwnd() == nullptr) return;
  // Kind 3 moves the marker without a repaint. Kind 2 redraws the horizontal ruler at once and
  // kind 1 the vertical one; in the remaining cases the ruler is invalidated and painted with the
  // next paint message.
  if (info.nKind == 3) {
    DrawCursorPos(info.ptPos);
  } else if ((info.nKind == 2 && m_nRulerType == kHorizontal) || (info.nKind == 1 && m_nRulerType == kVertical)) {
    CClientDC dc(this);
    OnDraw(&dc);
  } else {
    Invalidate(TRUE);
  }
}

void CRulerView::OnDraw(CDC* pDC) {
  // The fill below wipes out the marker, so it is forgotten here; otherwise DrawCursorPos would
  // invert a line that is no longer there.
  m_ptMarker = CPoint(0, 0);
  m_bMarkerShown = false;
  const int oldMode = pDC->SetMapMode(MM_TEXT);
  const int oldBk = pDC->SetBkMode(TRANSPARENT);
  const bool horizontal = m_nRulerType == kHorizontal;
  CFont font;
  // The vertical ruler's font is turned by 900 tenths of a degree, so its numbers run upwards
  // along the strip.
  font.CreateFont(horizontal ? 12 : 10, 0, horizontal ? 0 : 900, horizontal ? 0 : 900, FW_NORMAL, FALSE, FALSE, FALSE,
                  ANSI_CHARSET, OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, VARIABLE_PITCH | FF_ROMAN,
                  "Times New Roman");
  CFont* oldFont = pDC->SelectObject(&font);
  const UINT oldAlign = pDC->SetTextAlign(horizontal ? TA_RIGHT : TA_LEFT);

  CRect rect;
  GetClientRect(&rect);
  if (horizontal) rect.right = ZoomedLength();
  else rect.bottom = ZoomedLength();
  pDC->FillSolidRect(rect, RGB(255, 255, 255));
  // Three passes over the same strip, told apart by where the lines begin. In a strip 16 pixels
  // deep the hundreds run the full 16 and carry numbers, the tens cover the last 6 and the fives
  // the last 4.
  DrawTicker(pDC, rect, 100, 0, true);
  DrawTicker(pDC, rect, 10, 10, false);
  DrawTicker(pDC, rect, 5, 12, false);

  pDC->SetTextAlign(oldAlign);
  // The old font goes back before the local one is destroyed, since a font must not be deleted
  // while it is selected into a device context.
  pDC->SelectObject(oldFont);
  pDC->SetBkMode(oldBk);
  pDC->SetMapMode(oldMode);
}

// Draws one line per spacing document units, shifted by the scroll position. With spacing 100,
// zoom 0.5 and a scroll of 30, the step is 50 and the first line stands at pixel 20 with the
// number 100.
void CRulerView::DrawTicker(CDC* pDC, const CRect& rect, int spacing, int offset, bool numbers) {
  // Below one pixel a pass would never advance (and would be a solid block): it draws nothing.
  const int step = static_cast<int>(static_cast<float>(spacing) * m_fZoom);
  if (step < 1) return;
  const bool horizontal = m_nRulerType == kHorizontal;
  const int end = horizontal ? rect.right : rect.bottom;
  CBrush black(RGB(0, 0, 0));
  CBrush* oldBrush = pDC->SelectObject(&black);
  char text[16];
  // Starts at 1, so the origin gets no line. The product is widened to 64 bits so that the
  // comparison with the end cannot overflow.
  for (int i = 1; static_cast<long long>(i) * step <= end; ++i) {
    const int pos = i * step - (horizontal ? m_ptScroll.x : m_ptScroll.y);
    if (horizontal) pDC->PatBlt(pos, rect.top + offset, 1, rect.bottom - (rect.top + offset), PATCOPY);
    else pDC->PatBlt(rect.left + offset, pos, rect.right - (rect.left + offset), 1, PATCOPY);
    if (numbers) {
      std::snprintf(text, sizeof text, "%d", i * spacing);
      if (horizontal) pDC->TextOut(pos, rect.top, text, static_cast<int>(std::strlen(text)));
      else pDC->TextOut(rect.left, pos, text, static_cast<int>(std::strlen(text)));
    }
  }
  pDC->SelectObject(oldBrush);
}

void CRulerView::DrawCursorPos(CPoint point) {
  const bool horizontal = m_nRulerType == kHorizontal;
  // Beyond the document's end the marker stays at its last position.
  if ((horizontal ? point.x : point.y) > ZoomedLength()) return;
  CClientDC dc(this);
  dc.SetMapMode(MM_TEXT);
  CRect client;
  GetClientRect(&client);
  // Inverting the same line twice restores the pixels, so a marker is erased by drawing it again
  // at its old place, with no repaint of the ruler.
  auto invert = [&](CPoint at) {
    if (horizontal) dc.PatBlt(at.x, 0, 1, client.Height(), DSTINVERT);
    else dc.PatBlt(0, at.y, client.Width(), 1, DSTINVERT);
  };
  // After a repaint no marker is shown: inverting the reset position would leave a stray line.
  if (m_bMarkerShown) invert(m_ptMarker);
  m_ptMarker = point;
  invert(m_ptMarker);
  m_bMarkerShown = true;
}

// CRulerCornerView ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CRulerCornerView, CView)
BEGIN_MESSAGE_MAP(CRulerCornerView, CView)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL CRulerCornerView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CView::PreCreateWindow(cs)) return FALSE;
  ClearBorder(cs);
  return TRUE;
}

void CRulerCornerView::OnSetFocus(CWnd*) { ReturnFocus(this); }

// CRulerPaneSplitter --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CRulerPaneSplitter, CSplitterWnd)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CRulerPaneSplitter::CRulerPaneSplitter() {
  // No bar and no border share, and a gap of one pixel: the panes lie close together until
  // ShowRulers widens the gap.
  m_cxSplitter = m_cySplitter = 0;
  m_cxBorderShare = m_cyBorderShare = 0;
  m_cxSplitterGap = m_cySplitterGap = 1;
}

// Needs a context that names the editing view's class; without one, or if a pane cannot be made,
// it returns FALSE. The rulers start hidden, with the first row and column at size zero.
BOOL CRulerPaneSplitter::CreateRulers(CFrameWnd* pParent, CCreateContext* pContext) {
  if (pContext == nullptr || pContext->m_pNewViewClass == nullptr) return FALSE;
  if (!CreateStatic(pParent, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  if (!CreateView(0, 0, RUNTIME_CLASS(CRulerCornerView), CSize(0, 0), pContext)) return FALSE;
  if (!CreateView(0, 1, RUNTIME_CLASS(CRulerView), CSize(0, 0), pContext)) return FALSE;
  if (!CreateView(1, 0, RUNTIME_CLASS(CRulerView), CSize(0, 0), pContext)) return FALSE;
  if (!CreateView(1, 1, pContext->m_pNewViewClass, CSize(0, 0), pContext)) return FALSE;
  SetRowInfo(0, 0, 0);
  SetColumnInfo(0, 0, 0);
  // The views are made from their runtime class, which takes no arguments, so each ruler learns
  // its direction only now. The casts hold because both panes were just created as CRulerView.
  HorizontalRuler()->SetRulerType(CRulerView::kHorizontal);
  VerticalRuler()->SetRulerType(CRulerView::kVertical);
  SetActivePane(1, 1);
  return TRUE;
}

CRulerView* CRulerPaneSplitter::HorizontalRuler() const { return dynamic_cast<CRulerView*>(GetPane(0, 1)); }
CRulerView* CRulerPaneSplitter::VerticalRuler() const { return dynamic_cast<CRulerView*>(GetPane(1, 0)); }

void CRulerPaneSplitter::ShowRulers(BOOL show, BOOL remember) {
  const int size = show ? kRulerSize : 0;
  SetRowInfo(0, size, 0);
  SetColumnInfo(0, size, 0);
  m_cxSplitterGap = m_cySplitterGap = show ? 3 : 1;
  // remember separates a lasting choice from a passing one: UpdateRulersInfo passes FALSE, so
  // hiding the rulers for a small zoom does not lose the wish to see them.
  if (remember) m_bRulersWanted = show;
  m_bRulersShown = show;
  if (GetSafeHwnd() != nullptr) RecalcLayout();
}

void CRulerPaneSplitter::UpdateRulersInfo(STRUCT_RULERINFO info) {
  if (CRulerView* ruler = HorizontalRuler()) ruler->UpdateRulersInfo(info);
  if (CRulerView* ruler = VerticalRuler()) ruler->UpdateRulersInfo(info);
  // Compares the truncated zoomed size with the real one. A width of 1000 at zoom 0.8 gives 800,
  // which hides the rulers; at zoom 1 it is 1000 again and they return if wanted.
  const bool smaller = static_cast<int>(static_cast<float>(info.sizeScroll.cx) * info.fScale) < info.sizeScroll.cx ||
                       static_cast<int>(static_cast<float>(info.sizeScroll.cy) * info.fScale) < info.sizeScroll.cy;
  if (smaller) ShowRulers(FALSE, FALSE);
  else if (m_bRulersWanted) ShowRulers(TRUE, FALSE);
}
