// CSplitterWnd: the static grid of panes, laid out from ideal and minimum sizes.
#include <algorithm>

#include "compat/frame/splitter.h"
#include "compat/frame/view.h"
#include "compat/gdi/object_functions.h"
#include "compat/wnd/window_dc.h"

// Arranges child windows in a fixed grid whose cells are found by control id rather than by stored
// pointers. CreateStatic sets up the grid, and CreateView then fills one cell at a time, recording
// the ideal sizes. RecalcLayout, run on each WM_SIZE, turns ideal and minimum sizes into current
// ones and places the panes. SetRowInfo and SetColumnInfo only store values, so a change shows at
// the next RecalcLayout. The active cell is remembered separately and refreshed from the focus.
IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
// Tied to the factor 16 in IdFromRowCol and IsChildPane: with a column 16, row 0 would share its
// id with column 0 of row 1.
constexpr int kMaxRowsCols = 16;
}

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() { DestroyWindow(); }

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (pParentWnd == nullptr || nRows < 1 || nCols < 1 || nRows > kMaxRowsCols || nCols > kMaxRowsCols) return FALSE;
  m_nRows = nRows;
  m_nCols = nCols;
  m_rows.assign(static_cast<size_t>(nRows), RowColInfo{});
  m_cols.assign(static_cast<size_t>(nCols), RowColInfo{});
  CRect empty(0, 0, 0, 0);
  // The window starts empty, and the first real size lays out the panes through OnSize.
  // WS_CLIPCHILDREN keeps the background fill in OnPaint off the panes.
  return CWnd::Create(AFX_WNDFRAMEORVIEW_CLASS, nullptr, (dwStyle | WS_CHILD | WS_CLIPCHILDREN) & ~WS_BORDER, empty,
                      pParentWnd, nID);
}

// Row 1, column 2 gives AFX_IDW_PANE_FIRST + 18; IsChildPane reverses this.
int CSplitterWnd::IdFromRowCol(int row, int col) const {
  return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (m_hWnd == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || pViewClass == nullptr) {
    return FALSE;
  }
  if (GetPane(row, col) != nullptr) return FALSE;  // a pane is made once
  CObject* object = pViewClass->CreateObject();
  if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete object;
    return FALSE;
  }
  auto* pane = static_cast<CWnd*>(object);
  // The ideal size belongs to the whole row and column, so a pane made later in the same row or
  // column replaces it.
  m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  CRect rect(0, 0, sizeInit.cx, sizeInit.cy);
  // A view deletes itself when its window goes; a window that failed to come is deleted here.
  if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this,
                    static_cast<UINT>(IdFromRowCol(row, col)), pContext)) {
    if (CWnd::FromHandlePermanent(pane->m_hWnd) == nullptr) delete pane;
    return FALSE;
  }
  return TRUE;
}

// The current size is the result of the last layout, not the ideal one; an index outside the grid
// yields zeros.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  if (row < 0 || row >= m_nRows) {
    cyCur = cyMin = 0;
    return;
  }
  cyCur = m_rows[static_cast<size_t>(row)].nCurSize;
  cyMin = m_rows[static_cast<size_t>(row)].nMinSize;
}

// Negative sizes are stored as 0, and an index outside the grid is ignored. Call RecalcLayout
// afterwards to apply the change.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nRows) return;
  m_rows[static_cast<size_t>(row)].nIdealSize = std::max(cyIdeal, 0);
  m_rows[static_cast<size_t>(row)].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  if (col < 0 || col >= m_nCols) {
    cxCur = cxMin = 0;
    return;
  }
  cxCur = m_cols[static_cast<size_t>(col)].nCurSize;
  cxMin = m_cols[static_cast<size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nCols) return;
  m_cols[static_cast<size_t>(col)].nIdealSize = std::max(cxIdeal, 0);
  m_cols[static_cast<size_t>(col)].nMinSize = std::max(cxMin, 0);
}

// Null also for a cell inside the grid whose pane has not been created.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (m_hWnd == nullptr || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col));
}

// Accepts direct children only, not windows inside a pane. On FALSE the outputs stay untouched.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr || pWnd->GetParent() != this) return FALSE;
  int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
  int row = id / 16;
  int col = id % 16;
  // Division truncates towards zero, so an id 3 below the first would give row 0 and column -3;
  // the id < 0 test turns it away.
  if (id < 0 || row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow != nullptr) *pRow = row;
  if (pCol != nullptr) *pCol = col;
  return TRUE;
}

// Hands out space in order. With total 300, border 2, gap 6 and a first ideal of 100, 296 is
// available, the first gets 100 and the last the remaining 190. The last entry's ideal and minimum
// are not used.
void CSplitterWnd::LayoutOneWay(std::vector<RowColInfo>& info, int total, int gap, int border) {
  int left = total - 2 * border;
  for (size_t i = 0; i < info.size(); ++i) {
    RowColInfo& one = info[i];
    if (i + 1 == info.size()) {
      // The last one takes what is left.
      one.nCurSize = std::max(left, 0);
      break;
    }
    // Below its minimum a row or column is hidden.
    one.nCurSize = one.nIdealSize < one.nMinSize ? 0 : std::min(one.nIdealSize, std::max(left, 0));
    // A hidden entry still uses up its gap, and RecalcLayout steps over the same gap, so sizes and
    // positions agree.
    left -= one.nCurSize + gap;
  }
}

void CSplitterWnd::RecalcLayout() {
  if (m_hWnd == nullptr || m_nRows == 0) return;
  CRect client;
  GetClientRect(&client);
  LayoutOneWay(m_rows, client.Height(), m_cySplitterGap, m_cyBorder);
  LayoutOneWay(m_cols, client.Width(), m_cxSplitterGap, m_cxBorder);
  int y = m_cyBorder;
  for (int row = 0; row < m_nRows; ++row) {
    int height = m_rows[static_cast<size_t>(row)].nCurSize;
    int x = m_cxBorder;
    for (int col = 0; col < m_nCols; ++col) {
      int width = m_cols[static_cast<size_t>(col)].nCurSize;
      if (CWnd* pane = GetPane(row, col)) {
        pane->SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // A pane with no area is hidden instead of left at zero size; SW_SHOWNA brings it back
        // without activating it.
        pane->ShowWindow(width > 0 && height > 0 ? SW_SHOWNA : SW_HIDE);
      }
      x += width + m_cxSplitterGap;
    }
    y += height + m_cySplitterGap;
  }
  Invalidate();
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pane = pWnd != nullptr ? pWnd : GetPane(row, col);
  if (pane == nullptr) return;
  // A given window decides the cell: its own id replaces row and col. If it is not a pane, the
  // passed values are kept.
  if (pWnd != nullptr) IsChildPane(pWnd, &row, &col);
  m_nActiveRow = row;
  m_nActiveCol = col;
  // A view pane becomes the frame's active view, so commands reach it first.
  CFrameWnd* frame = GetParentFrame();
  if (frame != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) {
    frame->SetActiveView(static_cast<CView*>(pane));
  } else {
    pane->SetFocus();
  }
}

// The focus counts only when it lies on a pane itself; otherwise the last remembered cell answers.
// The result is null when that cell has no pane.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* focus = GetFocus();
  int row = -1;
  int col = -1;
  if (focus != nullptr && IsChildPane(focus, &row, &col)) {
    m_nActiveRow = row;
    m_nActiveCol = col;
  }
  if (pRow != nullptr) *pRow = m_nActiveRow;
  if (pCol != nullptr) *pCol = m_nActiveCol;
  return GetPane(m_nActiveRow, m_nActiveCol);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The gaps between panes show the face colour; panes paint over the rest.
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

// No splitter bars to drag in the static form; derived classes may map their own handlers.
void CSplitterWnd::OnLButtonDown(UINT, CPoint) {}
void CSplitterWnd::OnMouseMove(UINT, CPoint) {}
void CSplitterWnd::OnLButtonUp(UINT, CPoint) {}
