// The page base: a self-deleting child dialog whose content scrolls under a vertical bar.
#include "device/DevPageBase.h"

#include <algorithm>

#include "compat/gbk.h"

// Gives the device pages a shared refresh cycle and vertical scrolling. SetDevCode stores a code
// and runs Refresh, which loads, lays out and then sizes the scroll bar, the first two through
// virtual methods that a page overrides. A page's layout step supplies m_nContentHeight, OnSize
// supplies m_nClientHeight, and the scroll handler takes its limits from the two. m_nScrollPos
// records how far the children are shifted, so it has to change together with ScrollWindow.
BEGIN_MESSAGE_MAP(CDevPageBase, CDialog)
  ON_WM_VSCROLL()
  ON_WM_SIZE()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDevPageBase::CDevPageBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CDevPageBase::~CDevPageBase() = default;

BOOL CDevPageBase::Refresh() {
  LoadData();
  BuildControls();
  UpdateScrollInfo();
  return TRUE;
}

void CDevPageBase::LoadData() {}

void CDevPageBase::BuildControls() {}

void CDevPageBase::SetDevCode(const char* code) {
  m_strDevCode = code != nullptr ? code : "";
  Refresh();
}

// Sets the thumb to 0 without moving any content, so the content has to be back at the top
// already. SIF_DISABLENOSCROLL keeps the bar in view, greyed, when everything fits.
void CDevPageBase::UpdateScrollInfo() {
  if (GetSafeHwnd() == nullptr) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = m_nContentHeight;
  info.nPage = static_cast<UINT>(std::max(0, m_nClientHeight));
  info.nPos = 0;
  SetScrollInfo(SB_VERT, &info, TRUE);
}

void CDevPageBase::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CDevPageBase::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CDevPageBase::PostNcDestroy() { delete this; }

// Turns a bar action into a shift d, cut to the distance left. With content 1000, client 400 and
// position 590, range is 600, so a line down moves 10 pixels instead of 28.
void CDevPageBase::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  const int range = m_nContentHeight - m_nClientHeight;
  const int position = m_nScrollPos;
  int d = 0;
  switch (nSBCode) {
    case SB_LINEUP:
      if (position >= 1) d = -std::min(position, kLineStep);
      break;
    case SB_LINEDOWN:
      if (range > position) d = std::min(range - position, kLineStep);
      break;
    case SB_PAGEUP:
      if (position >= 1) d = -std::min(m_nClientHeight, position);
      break;
    case SB_PAGEDOWN:
      if (range > position) d = std::min(m_nClientHeight, range - position);
      break;
    case SB_THUMBPOSITION:
      // The thumb never takes the content past its ends.
      d = std::max(0, std::min(static_cast<int>(nPos), std::max(0, range))) - position;
      break;
    default:
      break;
  }
  if (d != 0) ScrollContentBy(d);
  CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CDevPageBase::ScrollContentBy(int d) {
  m_nScrollPos += d;
  SetScrollPos(SB_VERT, m_nScrollPos, TRUE);
  ScrollWindow(0, -d);
}

// ScrollWindow shifts the child windows too, so moving them down by m_nScrollPos restores their
// unscrolled places. Rows measured from a shifted child would be laid out too high.
void CDevPageBase::ScrollToTop() {
  if (GetSafeHwnd() == nullptr) return;
  if (m_nScrollPos != 0) ScrollWindow(0, m_nScrollPos);
  m_nScrollPos = 0;
  SetScrollPos(SB_VERT, 0, TRUE);
}

void CDevPageBase::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  m_nClientHeight = cy;
  // The bar goes back to the top, so the content does too.
  ScrollToTop();
  UpdateScrollInfo();
}

HBRUSH CDevPageBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor == CTLCOLOR_STATIC) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return brush;
}

BOOL CDevPageBase::OnEraseBkgnd(CDC* pDC) { return CDialog::OnEraseBkgnd(pDC); }

void CDevPageBase::CreateHeaderFont(CFont& font) {
  LOGFONT lf{};
  lf.lfHeight = 19;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = FF_SWISS;
  gbk::CopyToField(lf.lfFaceName, sizeof lf.lfFaceName, "微软雅黑");
  font.CreateFontIndirect(&lf);
}

CRect CDevPageBase::ChildRect(CWnd* page, int id) {
  CRect rect;
  if (CWnd* child = page->GetDlgItem(id)) {
    child->GetWindowRect(&rect);
    page->ScreenToClient(&rect);
  }
  return rect;
}
