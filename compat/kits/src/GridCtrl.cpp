// The grid's cells live in the object; its window paints them and takes the mouse. The class
// "MFCGridCtrl" is registered so templates can hold a grid that DDX_Control then binds.
#include "compat/kits/GridCtrl.h"

#include <algorithm>

namespace {

// Keeps a table of rows, each with its cells and a height, beside one list of column widths, and
// shows it in a window that scrolls by whole rows. The setters change the table and ask for a
// repaint, while Layout brings the scroll position back into range. GetCellRect turns a row and
// column into client coordinates, and painting, row hit testing and the arrow keys build on it.
// WindowProc sends a mouse press either to a divider drag or to Click, which sorts or selects and
// then tells the parent. m_topRow counts the rows scrolled away below the fixed ones, so 0 shows
// the first of them.
constexpr int kDividerSlack = 3;

// Gives a window of this class default behaviour only; painting and mouse handling come with the
// CGridCtrl object that is attached to it.
LRESULT CALLBACK PlainGridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(window, message, wParam, lParam);
}

void RegisterGridClass() {
  WNDCLASS existing{};
  // A class that is already registered ends the call, so both the static initializer and Create
  // can run this.
  if (::GetClassInfo(nullptr, GRIDCTRL_CLASSNAME, &existing)) return;
  WNDCLASS windowClass{};
  windowClass.style = CS_GLOBALCLASS | CS_DBLCLKS;
  windowClass.lpfnWndProc = PlainGridProc;
  windowClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
  windowClass.lpszClassName = GRIDCTRL_CLASSNAME;
  ::RegisterClass(&windowClass);
}

// Registration happens during static initialization, so that a dialog template naming the class
// can create its window later. The comma expression only supplies a value for the constant.
[[maybe_unused]] const bool g_gridClassRegistered = (RegisterGridClass(), true);

// Only A to Z are folded, and bytes compare as unsigned, so bytes above 127 sort after all ASCII
// text. "apple" comes before "Banana", and texts differing only in case are equal, as neither is
// less than the other.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
  });
}

}  // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  // Columns come first because SetRowCount gives each row as many cells as there are widths. No
  // window exists yet, so Layout returns at once in both calls.
  SetColumnCount(nCols);
  SetRowCount(nRows);
  m_fixedRows = nFixedRows;
  m_fixedCols = nFixedCols;
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT nID, DWORD dwStyle) {
  RegisterGridClass();
  return CreateEx(0, GRIDCTRL_CLASSNAME, "", dwStyle, rect, parent, nID);
}

// Measures the stock GUI font and adds 6 pixels, with 18 as the least: a text height of 13 gives
// 19, and 11 gives 18. Without a window the null handle yields a screen DC.
int CGridCtrl::DefaultRowHeight() const {
  HWND window = GetSafeHwnd();
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  TEXTMETRIC metrics{};
  ::GetTextMetrics(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return std::max<int>(metrics.tmHeight + 6, 18);
}

// Call this after any change to the row counts or to m_topRow. Without a window it returns before
// clamping.
void CGridCtrl::Layout() {
  if (GetSafeHwnd() == nullptr) return;
  int scrolled = std::max(0, GetRowCount() - m_fixedRows);
  // The last row may be scrolled up to just below the fixed ones but no further: 10 rows with 1
  // fixed leave 9 to scroll, so m_topRow runs from 0 to 8.
  m_topRow = std::clamp(m_topRow, 0, std::max(0, scrolled - 1));
  ::ShowScrollBar(m_hWnd, SB_VERT, scrolled > 1);
  if (scrolled > 1) {
    // With a page of 1 the highest thumb position equals the range maximum, scrolled - 1, which is
    // the same limit as the clamp above.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_PAGE, 0, scrolled - 1, 1, m_topRow, 0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  }
  Invalidate();
}

// Rows are added or dropped at the end, and the rows that stay keep their contents. A negative
// count changes nothing.
BOOL CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return FALSE;
  m_rows.resize(static_cast<size_t>(nRows));
  // Every row must have exactly one cell per column width, since the loops elsewhere index the
  // cells by column without a further check.
  for (Row& row : m_rows) row.cells.resize(m_widths.size());
  if (m_fixedRows > nRows) m_fixedRows = nRows;
  // A focus row that no longer exists becomes -1, so the next arrow key starts again at the first
  // row below the fixed ones.
  if (m_focusRow >= nRows) m_focusRow = -1;
  Layout();
  return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  // Only new columns get the width of 64; existing ones keep theirs.
  m_widths.resize(static_cast<size_t>(nCols), 64);
  for (Row& row : m_rows) row.cells.resize(static_cast<size_t>(nCols));
  if (m_fixedCols > nCols) m_fixedCols = nCols;
  Layout();
  return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  // Asking for more fixed rows than there are adds rows: 3 fixed rows in a grid of 1 give 3 rows,
  // all fixed.
  if (nFixedRows > GetRowCount()) SetRowCount(nFixedRows);
  m_fixedRows = nFixedRows;
  Layout();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  // Columns grow in the same way as rows do for SetFixedRowCount.
  if (nFixedCols > GetColumnCount()) SetColumnCount(nFixedCols);
  m_fixedCols = nFixedCols;
  Layout();
  return TRUE;
}

// Width 0 is allowed and hides the column: Paint and CellFromPoint skip it, but its cells and
// their states remain.
BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
  if (nCol < 0 || nCol >= GetColumnCount() || width < 0) return FALSE;
  m_widths[static_cast<size_t>(nCol)] = width;
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const {
  return (nCol < 0 || nCol >= GetColumnCount()) ? 0 : m_widths[static_cast<size_t>(nCol)];
}

// Height 0 does not hide a row; it returns the row to the default height, as GetRowHeight shows.
BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
  if (nRow < 0 || nRow >= GetRowCount() || height < 0) return FALSE;
  m_rows[static_cast<size_t>(nRow)].height = height;
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

int CGridCtrl::GetRowHeight(int nRow) const {
  if (nRow < 0 || nRow >= GetRowCount()) return 0;
  int height = m_rows[static_cast<size_t>(nRow)].height;
  // A stored height of 0 means the measured default, or a flat 20 while there is no window to
  // measure for.
  return height > 0 ? height : (GetSafeHwnd() ? DefaultRowHeight() : 20);
}

// The mask decides which fields are written, and the rest of the cell stays as it was. A null item
// or a cell that Valid turns down gives FALSE with nothing changed.
BOOL CGridCtrl::SetItem(const GV_ITEM* pItem) {
  if (pItem == nullptr || !Valid(pItem->row, pItem->col)) return FALSE;
  Cell& cell = m_rows[static_cast<size_t>(pItem->row)].cells[static_cast<size_t>(pItem->col)];
  if (pItem->mask & GVIF_TEXT) cell.text = static_cast<LPCSTR>(pItem->strText);
  if (pItem->mask & GVIF_STATE) cell.state = pItem->nState;
  if (pItem->mask & GVIF_PARAM) cell.data = pItem->lParam;
  if (pItem->mask & GVIF_BKCLR) cell.back = pItem->crBkClr;
  if (pItem->mask & GVIF_FGCLR) cell.fore = pItem->crFgClr;
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

// The caller fills in row, col and mask first. Fields whose mask bit is clear keep whatever the
// caller had in them.
BOOL CGridCtrl::GetItem(GV_ITEM* pItem) const {
  if (pItem == nullptr || !Valid(pItem->row, pItem->col)) return FALSE;
  const Cell& cell = m_rows[static_cast<size_t>(pItem->row)].cells[static_cast<size_t>(pItem->col)];
  if (pItem->mask & GVIF_TEXT) pItem->strText = cell.text.c_str();
  if (pItem->mask & GVIF_STATE) pItem->nState = cell.state;
  if (pItem->mask & GVIF_PARAM) pItem->lParam = cell.data;
  if (pItem->mask & GVIF_BKCLR) pItem->crBkClr = cell.back;
  if (pItem->mask & GVIF_FGCLR) pItem->crFgClr = cell.fore;
  return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCSTR str) {
  GV_ITEM item;
  item.row = nRow;
  item.col = nCol;
  item.mask = GVIF_TEXT;
  // A null text is stored as an empty one.
  item.strText = str ? str : "";
  return SetItem(&item);
}

// A cell outside the grid gives an empty string, just as an empty cell does.
CString CGridCtrl::GetItemText(int nRow, int nCol) const {
  return Valid(nRow, nCol) ? CString(m_rows[static_cast<size_t>(nRow)].cells[static_cast<size_t>(nCol)].text.c_str())
                           : CString();
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
  if (!Valid(nRow, nCol)) return FALSE;
  // The whole state word is replaced. To change one flag, read the state with GetItemState first,
  // or GVIS_SELECTED and GVIS_READONLY are lost. No notice goes to the parent.
  m_rows[static_cast<size_t>(nRow)].cells[static_cast<size_t>(nCol)].state = state;
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
  return Valid(nRow, nCol) ? m_rows[static_cast<size_t>(nRow)].cells[static_cast<size_t>(nCol)].state : 0;
}

// Fixed cells are not editable whatever the flags say; other cells need m_editable set and
// GVIS_READONLY clear.
BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const {
  if (!Valid(nRow, nCol) || nRow < m_fixedRows || nCol < m_fixedCols) return FALSE;
  return m_editable && !(GetItemState(nRow, nCol) & GVIS_READONLY);
}

// One selected cell is enough for its row to count, even in a hidden column. The result is in
// rising row order and leaves out the fixed rows.
std::vector<int> CGridCtrl::GetSelectedRows() const {
  std::vector<int> rows;
  for (int r = m_fixedRows; r < GetRowCount(); ++r) {
    bool selected = false;
    for (const Cell& cell : m_rows[static_cast<size_t>(r)].cells) selected = selected || (cell.state & GVIS_SELECTED);
    if (selected) rows.push_back(r);
  }
  return rows;
}

// Rows below the fixed ones in the order of one column's texts; fixed rows stay where they are.
BOOL CGridCtrl::SortTextItems(int nCol, BOOL bAscending) {
  if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  auto first = m_rows.begin() + std::min<int>(m_fixedRows, GetRowCount());
  // Whole rows move, so heights, colours, data and selection travel with the text. The stable sort
  // keeps rows with equal texts in their present order.
  std::stable_sort(first, m_rows.end(), [&](const Row& a, const Row& b) {
    const std::string& x = a.cells[static_cast<size_t>(nCol)].text;
    const std::string& y = b.cells[static_cast<size_t>(nCol)].text;
    // Descending order swaps the arguments instead of negating the result, because a negated
    // comparison would call equal texts less than each other, which the sort does not allow.
    return bAscending ? LessNoCase(x, y) : LessNoCase(y, x);
  });
  // Click reads these two to decide the direction of the next sort on a header.
  m_sortColumn = nCol;
  m_sortAscending = bAscending != FALSE;
  // The index would now point at a different row, so the focus is dropped.
  m_focusRow = -1;
  if (GetSafeHwnd()) Invalidate();
  return TRUE;
}

// With 1 fixed row, m_topRow 2 and all heights 20, row 3 starts at y 20 and row 4 at 40, while row
// 2 is scrolled away and gives FALSE. Rows below the window's bottom still get a rectangle. On
// FALSE the caller's rectangle is untouched.
BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) const {
  if (!Valid(nRow, nCol) || pRect == nullptr) return FALSE;
  int x = 0;
  for (int c = 0; c < nCol; ++c) x += m_widths[static_cast<size_t>(c)];
  int y = 0;
  if (nRow < m_fixedRows) {
    for (int r = 0; r < nRow; ++r) y += GetRowHeight(r);
  } else {
    for (int r = 0; r < m_fixedRows; ++r) y += GetRowHeight(r);
    if (nRow < m_fixedRows + m_topRow) return FALSE;  // scrolled away
    for (int r = m_fixedRows + m_topRow; r < nRow; ++r) y += GetRowHeight(r);
  }
  *pRect = RECT{x, y, x + m_widths[static_cast<size_t>(nCol)], y + GetRowHeight(nRow)};
  return TRUE;
}

// Gives either a full cell or -1 for both. Rows are found through column 0's rectangle, which
// skips those scrolled away.
void CGridCtrl::CellFromPoint(CPoint point, int& row, int& col) const {
  row = col = -1;
  for (int r = 0; r < GetRowCount(); ++r) {
    RECT rect{};
    if (!GetCellRect(r, 0, &rect)) continue;
    if (point.y >= rect.top && point.y < rect.bottom) {
      row = r;
      break;
    }
  }
  int x = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    int width = m_widths[static_cast<size_t>(c)];
    if (width > 0 && point.x >= x && point.x < x + width) {
      col = c;
      break;
    }
    x += width;
  }
  if (row < 0 || col < 0) row = col = -1;
}

// The column whose right divider lies under a point of the fixed rows, or -1.
int CGridCtrl::DividerAt(CPoint point) const {
  int fixedHeight = 0;
  for (int r = 0; r < m_fixedRows; ++r) fixedHeight += GetRowHeight(r);
  // Dividers can be grabbed only within the fixed rows, so a grid without any offers no column
  // resizing.
  if (point.y < 0 || point.y >= fixedHeight) return -1;
  int right = 0;
  int found = -1;
  for (int c = 0; c < GetColumnCount(); ++c) {
    right += m_widths[static_cast<size_t>(c)];
    // A divider at 50 catches x from 47 to 52. The last match wins: widths 50 and 0 put two
    // dividers at 50, and the hidden column is found before the loop below decides whether to step
    // back.
    if (point.x >= right - kDividerSlack && point.x < right + kDividerSlack) found = c;
  }
  // A hidden column right of a visible one shares its divider: the hidden one is not offered
  // while zero-width columns are to stay hidden.
  while (found >= 0 && m_widths[static_cast<size_t>(found)] == 0 && !m_hiddenColUnhide) --found;
  return found;
}

// SendMessage returns only after the parent has handled the notice, so the structure can live on
// the stack. The parent's answer is ignored.
void CGridCtrl::Notify(UINT code, int row, int col) {
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  NM_GRIDVIEW notice{};
  notice.hdr.hwndFrom = m_hWnd;
  notice.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notice.hdr.code = code;
  notice.iRow = row;
  notice.iColumn = col;
  parent->SendMessage(WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
}

void CGridCtrl::Click(CPoint point, WPARAM keys) {
  int row = -1, col = -1;
  CellFromPoint(point, row, col);
  if (row < 0) return;
  if (row < m_fixedRows) {
    if (m_headerSort && col >= m_fixedCols) {
      // A second click on the sorted column reverses it; another column starts ascending.
      SortTextItems(col, col == m_sortColumn ? !m_sortAscending : TRUE);
      Notify(GVN_COLUMNCLICK, row, col);
    }
    // A press on a fixed row leaves the selection alone, whether or not it sorted.
    return;
  }
  if (col < m_fixedCols && !m_fixedRowSelection && !m_listMode) return;
  // List mode (or a fixed cell with fixed-row selection) selects whole rows.
  bool wholeRow = m_listMode || col < m_fixedCols;
  // Ctrl keeps the earlier selection and adds to it, except in single-row mode. It does not
  // toggle: a cell already selected stays selected.
  bool add = (keys & MK_CONTROL) && !m_singleRow;
  for (int r = m_fixedRows; r < GetRowCount(); ++r) {
    for (int c = 0; c < GetColumnCount(); ++c) {
      Cell& cell = m_rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
      bool inRow = r == row && (wholeRow || c == col);
      if (inRow) cell.state |= GVIS_SELECTED;
      else if (!add) cell.state &= ~static_cast<UINT>(GVIS_SELECTED);
    }
  }
  m_focusRow = row;
  Invalidate();
  // Sent once the states are complete, so the parent can call GetSelectedRows from its handler. It
  // also goes out when the same cell is clicked again.
  Notify(GVN_SELCHANGED, row, col);
}

// Redraws the whole client area from the cells each time, which is why WM_ERASEBKGND is answered
// without erasing.
void CGridCtrl::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = ::SelectObject(dc, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  ::SetBkMode(dc, TRANSPARENT);
  HPEN grid = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldPen = ::SelectObject(dc, grid);
  for (int r = 0; r < GetRowCount(); ++r) {
    for (int c = 0; c < GetColumnCount(); ++c) {
      RECT rect{};
      // GetCellRect refuses the rows scrolled away, so the fixed rows and those from m_topRow on
      // are what gets drawn.
      if (m_widths[static_cast<size_t>(c)] <= 0 || !GetCellRect(r, c, &rect)) continue;
      if (rect.top >= client.bottom) continue;
      const Cell& cell = m_rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
      bool fixed = r < m_fixedRows || c < m_fixedCols;
      bool selected = !fixed && (cell.state & GVIS_SELECTED);
      COLORREF fore = ::GetSysColor(COLOR_WINDOWTEXT);
      if (fixed) {
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
        RECT edge = rect;
        ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
      } else if (selected) {
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        fore = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      } else {
        // CLR_DEFAULT stands for the window's own colours. A cell's own colours show only while it
        // is neither fixed nor selected.
        if (cell.back != CLR_DEFAULT) {
          HBRUSH brush = ::CreateSolidBrush(cell.back);
          ::FillRect(dc, &rect, brush);
          ::DeleteObject(brush);
        }
        if (cell.fore != CLR_DEFAULT) fore = cell.fore;
        ::MoveToEx(dc, rect.left, rect.bottom - 1, nullptr);
        ::LineTo(dc, rect.right - 1, rect.bottom - 1);
        ::LineTo(dc, rect.right - 1, rect.top - 1);
      }
      ::SetTextColor(dc, fore);
      RECT text{rect.left + 3, rect.top, rect.right - 3, rect.bottom};
      std::string copy = cell.text;
      if (!copy.empty()) {
        ::DrawText(dc, copy.data(), static_cast<int>(copy.size()), &text,
                   DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
    }
  }
  ::SelectObject(dc, oldPen);
  ::DeleteObject(grid);
  ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills it; erasing here too would flicker.
      return 1;
    case WM_SIZE:
      Layout();
      break;
    case WM_GETDLGCODE:
      // Without this answer a dialog would use the arrow keys to move between controls, and
      // WM_KEYDOWN would not see them.
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      int divider = m_colResize ? DividerAt(point) : -1;
      if (divider >= 0) {
        int right = 0;
        for (int c = 0; c <= divider; ++c) right += m_widths[static_cast<size_t>(c)];
        m_tracking = divider;
        // Keeps the distance between pointer and divider so the column does not jump. A divider at
        // 100 grabbed at 98 gives 2; with the column's left at 40, moving to 120 makes it 82 wide.
        m_trackOffset = right - point.x;
        ::SetCapture(m_hWnd);
        return 0;
      }
      Click(point, wParam);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_tracking >= 0) {
        int left = 0;
        for (int c = 0; c < m_tracking; ++c) left += m_widths[static_cast<size_t>(c)];
        // Dragging left past the column's start stops at width 0, which hides it.
        m_widths[static_cast<size_t>(m_tracking)] = std::max(0, GET_X_LPARAM(lParam) + m_trackOffset - left);
        Invalidate();
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_tracking >= 0) {
        // Cleared before the capture is released, as the release itself sends WM_CAPTURECHANGED.
        m_tracking = -1;
        ::ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the mouse in any way ends the drag and keeps the width reached so far.
      m_tracking = -1;
      break;
    case WM_KEYDOWN:
      if ((wParam == VK_UP || wParam == VK_DOWN) && m_listMode) {
        // With no focus row, either arrow goes to the first row below the fixed ones.
        int next = m_focusRow < 0 ? m_fixedRows : m_focusRow + (wParam == VK_UP ? -1 : 1);
        if (next >= m_fixedRows && next < GetRowCount()) {
          RECT rect{};
          // A refused rectangle means the row is scrolled away above, so it becomes the top row
          // and is measured again. The column is the first one not fixed, or the last when all
          // are.
          if (!GetCellRect(next, std::min(m_fixedCols, GetColumnCount() - 1), &rect)) {
            m_topRow = next - m_fixedRows;
            Layout();
            GetCellRect(next, std::min(m_fixedCols, GetColumnCount() - 1), &rect);
          }
          // The key acts as a plain click just inside the cell, so selection, focus and the notice
          // follow the same path as the mouse.
          Click(CPoint(rect.left + 1, rect.top + 1), 0);
        }
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      // A full notch of 120 moves 3 rows. Multiplying before dividing lets smaller steps count: 40
      // moves 1 row.
      m_topRow -= 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      Layout();
      return 0;
    case WM_VSCROLL:
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --m_topRow; break;
        case SB_LINEDOWN: ++m_topRow; break;
        case SB_PAGEUP: m_topRow -= 10; break;
        case SB_PAGEDOWN: m_topRow += 10; break;
        case SB_THUMBTRACK:
        // The range set in Layout counts rows, so the thumb position is used directly as m_topRow.
        case SB_THUMBPOSITION: m_topRow = HIWORD(wParam); break;
        default: break;
      }
      // The steps above may leave the range at either end; Layout clamps the result.
      Layout();
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
