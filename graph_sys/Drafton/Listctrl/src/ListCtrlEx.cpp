// The list: which cell a click hits, where its editor goes and what comes back from it.
#include <algorithm>

#include "Drafton/Listctrl/ListCtrlEx.h"
#include "afxcdlg.h"
#include "afxgdi.h"

// Lets the user edit the cells of a report list in place and hands each result to the parent
// window. A left click becomes a row and column, and the column decides between a text box, a
// drop-down list and the colour dialog. The first two are child windows laid over the cell, which
// is scrolled into view first. The clicked cell is remembered, because a later choice in the
// drop-down list is reported for that cell. The flag below is shared by all lists of this class,
// and while it is set a click opens no editor.
int g_CellListOpen = 0;

namespace {

constexpr int kNameColumn = 1;
constexpr int kStyleColumn = 4;
constexpr int kColourColumn = 5;
constexpr int kMinEditorWidth = 5;
constexpr int kListDrop = 200;

}  // namespace

// The reflected entries handle this control's own notifications here instead of in the parent. The
// drop-down entry works only for a list created with kCellListId.
BEGIN_MESSAGE_MAP(CListCtrlEx, CListCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_NOTIFY_REFLECT(LVN_ENDLABELEDIT, OnCellEditEnd)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCellCustomDraw)
  ON_CBN_SELCHANGE(kCellListId, OnCellListChange)
END_MESSAGE_MAP()

CListCtrlEx::CListCtrlEx() { g_CellListOpen = 0; }

// The editors are children: they go while this object is whole and tell it so.
CListCtrlEx::~CListCtrlEx() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
}

// Null when the parent does not implement IListCellOwner, so callers test the result before using
// it.
IListCellOwner* CListCtrlEx::Owner() const { return dynamic_cast<IListCellOwner*>(GetParent()); }

// The comparison keeps a late call for an older list from clearing the pointer to a newer one.
void CListCtrlEx::ForgetList(CComboBox* list) {
  if (m_pOpenList == list) m_pOpenList = nullptr;
}

// The member is cleared before the window is destroyed, so a ForgetList call during destruction
// finds nothing left to clear.
void CListCtrlEx::CloseOpenList() {
  CComboBox* list = m_pOpenList;
  m_pOpenList = nullptr;
  if (list != nullptr && list->m_hWnd != nullptr && ::IsWindow(list->m_hWnd)) list->DestroyWindow();
  g_CellListOpen = 0;
}

// Returns the row, or -1 for a miss, in which case the column is left unset in report view. Other
// views have no columns, so they report column 0.
int CListCtrlEx::CellFromPoint(CPoint point, int* column) {
  if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) {
    if (column != nullptr) *column = 0;
    return HitTest(point);
  }
  const int count = GetItemCount();
  const int first = GetTopIndex();
  const int last = std::min(first + GetCountPerPage(), count);
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header != nullptr ? header->GetItemCount() : 0;
  for (int row = first; row < last; ++row) {
    CRect bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || !bounds.PtInRect(point)) continue;
    int left = bounds.left;
    for (int c = 0; c < columns; ++c) {
      const int width = GetColumnWidth(c);
      // Both edges count, and the lower column is tested first. With the row starting at 0 and
      // widths 50 and 80, x = 50 gives column 0 and x = 51 gives column 1.
      if (point.x >= left && point.x <= left + width) {
        if (column != nullptr) *column = c;
        return row;
      }
      left += width;
    }
    return -1;
  }
  return -1;
}

// Fills the rectangle in client coordinates; false means there is no room for an editor and none
// should be created.
bool CListCtrlEx::PlaceEditor(int row, int column, CRect* rect) {
  if (!EnsureVisible(row, TRUE)) return false;
  CHeaderCtrl* header = GetHeaderCtrl();
  const int columns = header != nullptr ? header->GetItemCount() : 0;
  if (column < 0 || column >= columns || GetColumnWidth(column) < kMinEditorWidth) return false;
  int offset = 0;
  for (int c = 0; c < column; ++c) offset += GetColumnWidth(c);
  CRect bounds, client;
  if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
  GetClientRect(&client);
  // A cell outside the client area is scrolled so that its left edge meets the client's left.
  const int cellLeft = bounds.left + offset;
  if (cellLeft < 0 || cellLeft > client.right) {
    // A negative distance scrolls back and a positive one forward. The row's bounds move with the
    // scroll, so they must be read again before the editor is placed.
    Scroll(CSize(cellLeft, 0));
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return false;
  }
  rect->left = bounds.left + offset + 4;
  // The client edge cuts off a wide cell: with a client 300 wide, a cell at 250 of width 100 gives
  // left 254 and right 300, not 351.
  rect->right = std::min(rect->left + GetColumnWidth(column) - 3, static_cast<int>(client.right));
  rect->top = bounds.top;
  rect->bottom = bounds.bottom;
  return rect->right > rect->left;
}

CListCellEdit* CListCtrlEx::OpenCellEdit(int row, int column) {
  CRect rect;
  if (!PlaceEditor(row, column, &rect)) return nullptr;
  // Zeroed so that a failed GetColumn reads as left alignment.
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  GetColumn(column, &col);
  DWORD align = ES_CENTER;
  if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_LEFT) align = ES_LEFT;
  else if ((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = ES_RIGHT;
  auto* edit = new CListCellEdit(row, column, GetItemText(row, column));
  if (!edit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align, rect, this, kCellEditId)) {
    delete edit;
    return nullptr;
  }
  return edit;
}

CComboBox* CListCtrlEx::OpenCellList(int row, int column) {
  CRect rect;
  if (!PlaceEditor(row, column, &rect)) return nullptr;
  // A combo box's creation height includes its dropped part, so the cell's own bottom edge would
  // leave no room for the choices.
  rect.bottom = rect.top + kListDrop;
  IListCellOwner* owner = Owner();
  const int current = owner != nullptr ? owner->GetCellValue(row, column) : 0;
  CComboBox* list = nullptr;
  DWORD style = WS_BORDER | WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
  if (column == kStyleColumn) {
    list = new CListLineCom(current);
    style |= CBS_OWNERDRAWVARIABLE;
  } else {
    list = new CListCombox(column - 1, current);
  }
  if (!list->Create(style, rect, this, kCellListId)) {
    delete list;
    return nullptr;
  }
  g_CellListOpen = 1;
  m_pOpenList = list;
  return list;
}

void CListCtrlEx::OnLButtonDown(UINT flags, CPoint point) {
  CListCtrl::OnLButtonDown(flags, point);
  // The base handler sends notifications, and a receiver may destroy this window before it
  // returns.
  if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) return;
  int column = -1;
  const int row = CellFromPoint(point, &column);
  if (row < 0) {
    m_nLastRow = m_nLastColumn = -1;
    CloseOpenList();
    return;
  }
  // A click on the same cell leaves its list open and ends at the next test; another cell closes
  // it first, which clears the flag.
  if ((row != m_nLastRow || column != m_nLastColumn) && m_pOpenList != nullptr) CloseOpenList();
  if (g_CellListOpen) return;
  // Stored before the editor opens, since OnCellListChange reads these two to tell the owner which
  // cell changed.
  m_nLastRow = row;
  m_nLastColumn = column;
  switch (column) {
    case 0: break;
    case kNameColumn:
      if (CListCellEdit* edit = OpenCellEdit(row, column)) edit->SetLimitText(kCellNameLimit);
      break;
    case kColourColumn: PickColour(row); break;
    default: OpenCellList(row, column); break;
  }
}

void CListCtrlEx::PickColour(int row) {
  CColorDialog dialog(RGB(0, 0, 0), 0);
  if (dialog.DoModal() != IDOK) return;
  const COLORREF colour = dialog.GetColor();
  // The item data is where the custom drawing takes the swatch colour from, so it must be set
  // before the redraw.
  SetItemData(row, colour);
  if (IListCellOwner* owner = Owner()) owner->SetLayerColor(row, colour);
  // The swatch shows the colour the layer now has.
  RedrawItems(row, row);
}

void CListCtrlEx::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (GetFocus() != this) SetFocus();
  CListCtrl::OnVScroll(code, pos, bar);
}

void CListCtrlEx::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (GetFocus() != this) SetFocus();
  CListCtrl::OnHScroll(code, pos, bar);
}

void CListCtrlEx::OnCellEditEnd(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
  *result = 0;
  // A null text means the edit was cancelled, so the cell and the owner keep the old name.
  if (info->item.pszText == nullptr) return;
  const int row = info->item.iItem;
  SetItemText(row, info->item.iSubItem, info->item.pszText);
  if (IListCellOwner* owner = Owner()) owner->SetLayerName(row, info->item.pszText);
}

void CListCtrlEx::OnCellCustomDraw(NMHDR* header, LRESULT* result) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  *result = CDRF_DODEFAULT;
  switch (draw->nmcd.dwDrawStage) {
    // Each stage must ask for the next one; without these two replies the subitem stage below
    // would not arrive.
    case CDDS_PREPAINT: *result = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *result = CDRF_NOTIFYSUBITEMDRAW; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      if (draw->iSubItem != kColourColumn) return;
      const int row = static_cast<int>(draw->nmcd.dwItemSpec);
      CRect cell;
      if (!GetSubItemRect(row, kColourColumn, LVIR_BOUNDS, cell)) return;
      CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
      cell.bottom -= 1;
      cell.left += 1;
      dc->Rectangle(&cell);
      // Shrinking by one pixel keeps the outline just drawn visible around the fill.
      cell.DeflateRect(1, 1);
      dc->FillSolidRect(&cell, static_cast<COLORREF>(GetItemData(row)));
      *result = CDRF_SKIPDEFAULT;
      return;
    }
    default: return;
  }
}

void CListCtrlEx::OnCellListChange() {
  if (m_pOpenList == nullptr) return;
  const int index = m_pOpenList->GetCurSel();
  if (IListCellOwner* owner = Owner()) owner->SetCellValue(m_nLastRow, m_nLastColumn, index, 0);
}
