// CDockBar: rows of docked bars along one side of the frame, or the one bar of a floating frame.
#include <algorithm>

#include "compat/frame/dock_bar.h"
#include "compat/gdi/object_functions.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
  m_cxDefaultGap = 0;
}

CDockBar::~CDockBar() {
  // Bars still docked here outlive their dock bar: they forget it.
  for (auto& row : m_rows) {
    for (CControlBar* bar : row) {
      if (bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
    }
  }
  m_rows.clear();
  DestroyWindow();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  CRect empty(0, 0, 0, 0);
  DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  return CWnd::Create(AFX_WNDCONTROLBAR_CLASS, nullptr, windowStyle, empty, pParentWnd, nID);
}

int CDockBar::GetDockedCount() const {
  int count = 0;
  for (const auto& row : m_rows) count += static_cast<int>(row.size());
  return count;
}

int CDockBar::GetDockedVisibleCount() const {
  int count = 0;
  for (const auto& row : m_rows) {
    for (CControlBar* bar : row) count += bar->IsVisible() ? 1 : 0;
  }
  return count;
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
  for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
    auto it = std::find(row->begin(), row->end(), pBar);
    if (it == row->end()) continue;
    row->erase(it);
    if (row->empty()) m_rows.erase(row);
    if (pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
    return TRUE;
  }
  return FALSE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  if (pBar->m_pDockBar != nullptr) pBar->m_pDockBar->RemoveControlBar(pBar);
  BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating;

  // The bar takes the orientation of its new side.
  DWORD style = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING | CBRS_BORDER_ANY);
  if (m_bFloating) {
    style |= CBRS_FLOATING | (m_dwStyle & CBRS_ALIGN_ANY);
  } else {
    style |= (m_dwStyle & CBRS_ALIGN_ANY);
    // The edge toward the client area, as CBRS_TOP and its kin give it.
    if (m_dwStyle & CBRS_ALIGN_TOP) style |= CBRS_BORDER_BOTTOM;
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) style |= CBRS_BORDER_TOP;
    if (m_dwStyle & CBRS_ALIGN_LEFT) style |= CBRS_BORDER_RIGHT;
    if (m_dwStyle & CBRS_ALIGN_RIGHT) style |= CBRS_BORDER_LEFT;
  }
  pBar->SetBarStyle(style);

  size_t rowIndex = m_rows.size();
  CPoint request(0, 0);
  if (lpRect != nullptr && !::IsRectEmpty(lpRect)) {
    CRect rect(lpRect);
    ScreenToClient(&rect);
    request = rect.TopLeft();
    // The row (column) whose span holds the rectangle's start.
    for (size_t i = 0; i < m_rows.size(); ++i) {
      int lo = 32767;
      int hi = -32767;
      for (CControlBar* bar : m_rows[i]) {
        CRect barRect;
        bar->GetWindowRect(&barRect);
        ScreenToClient(&barRect);
        lo = std::min<int>(lo, horz ? barRect.top : barRect.left);
        hi = std::max<int>(hi, horz ? barRect.bottom : barRect.right);
      }
      int at = horz ? rect.top : rect.left;
      if (at >= lo && at < hi) {
        rowIndex = i;
        break;
      }
      if (at < lo) {
        m_rows.insert(m_rows.begin() + static_cast<long>(i), std::vector<CControlBar*>());
        rowIndex = i;
        break;
      }
    }
  }
  if (rowIndex == m_rows.size()) m_rows.emplace_back();
  auto& row = m_rows[rowIndex];
  auto place = row.begin();
  int along = horz ? request.x : request.y;
  while (place != row.end()) {
    int other = horz ? (*place)->m_ptDockRequest.x : (*place)->m_ptDockRequest.y;
    if (other > along) break;
    ++place;
  }
  row.insert(place, pBar);
  pBar->m_ptDockRequest = request;
  pBar->m_pDockBar = this;
  if (pBar->GetParent() != this) pBar->SetParent(this);
}

CSize CDockBar::LayoutBars(int length, BOOL bMove) {
  BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || m_bFloating;
  int across = 0;
  for (auto& row : m_rows) {
    int pos = 0;
    int thickness = 0;
    for (CControlBar* bar : row) {
      if (!bar->IsVisible()) continue;
      DWORD mode;
      if (m_bFloating) {
        mode = LM_HORZ | LM_MRUWIDTH;
      } else {
        mode = horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
      }
      CSize size = bar->CalcDynamicLayout(-1, mode);
      int barLength = horz ? size.cx : size.cy;
      int barThick = horz ? size.cy : size.cx;
      if (length > 0) barLength = std::min(barLength, length);
      int want = horz ? bar->m_ptDockRequest.x : bar->m_ptDockRequest.y;
      pos = std::max(pos, want);
      // A bar that would run off the end moves back as far as the bars before it allow.
      if (length > 0 && pos + barLength > length) pos = std::max(0, length - barLength);
      CRect rect = horz ? CRect(pos, across, pos + barLength, across + barThick)
                        : CRect(across, pos, across + barThick, pos + barLength);
      if (bMove) {
        // Unchanged places are not set again: a layout asked from a paint must not paint anew.
        CRect now;
        bar->GetWindowRect(&now);
        ScreenToClient(&now);
        if (now != rect) {
          bar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The place it got is the place it keeps when others come and go.
        if (horz) {
          bar->m_ptDockRequest.x = pos;
        } else {
          bar->m_ptDockRequest.y = pos;
        }
      }
      pos += barLength;
      thickness = std::max(thickness, barThick);
    }
    across += thickness;
  }
  return horz ? CSize(length, across) : CSize(across, length);
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  BOOL horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int length = horz ? m_rectLayout.Width() : m_rectLayout.Height();
  if (length <= 0 && bStretch) length = 32767;
  CSize size = LayoutBars(length, !m_bLayoutQuery);
  if (GetDockedVisibleCount() == 0) return CSize(0, 0);
  static_cast<void>(bHorz);
  return size;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENT_PARAMS*>(lParam);
  if (layout == nullptr) return 0;
  m_rectLayout = layout->rect;
  m_bLayoutQuery = layout->hDWP == nullptr;
  // Dock bars ask the fixed layout of the side they stand on.
  DWORD keep = m_dwStyle;
  m_dwStyle &= ~CBRS_SIZE_DYNAMIC;
  LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
  m_dwStyle = keep;
  m_bLayoutQuery = FALSE;
  return result;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockBar::DoPaint(CDC*) {}
