// CGridCtrl: a grid of text cells with fixed header rows and columns (window class "MFCGridCtrl",
// usable in templates and bound with DDX_Control). Cells are read-only unless made editable;
// list mode selects whole rows; a click on a fixed header cell sorts by that column when header
// sorting is on; columns are sized by dragging the header's dividers, except columns of zero width
// while they are to stay hidden. Rows are not sized by the mouse when row resizing is off.
#pragma once

#include <string>
#include <vector>

#include "afxcmn.h"

#define GRIDCTRL_CLASSNAME "MFCGridCtrl"

#define GVIF_TEXT 0x0001
#define GVIF_IMAGE 0x0002
#define GVIF_PARAM 0x0004
#define GVIF_STATE 0x0008
#define GVIF_BKCLR 0x0010
#define GVIF_FGCLR 0x0020
#define GVIF_FORMAT 0x0040

#define GVIS_READONLY 0x0040
#define GVIS_SELECTED 0x0002
#define GVIS_FOCUSED 0x0001

#define GVN_SELCHANGED LVN_ITEMCHANGED
#define GVN_COLUMNCLICK LVN_COLUMNCLICK

struct GV_ITEM {
  int row = 0;
  int col = 0;
  UINT mask = 0;
  UINT nState = 0;
  DWORD nFormat = 0;
  int iImage = -1;
  COLORREF crBkClr = CLR_DEFAULT;
  COLORREF crFgClr = CLR_DEFAULT;
  LPARAM lParam = 0;
  CString strText;
};

struct NM_GRIDVIEW {
  NMHDR hdr;
  int iRow;
  int iColumn;
};

class CGridCtrl : public CWnd {
 public:
  explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  BOOL Create(const RECT& rect, CWnd* parent, UINT nID, DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

  BOOL SetRowCount(int nRows);
  BOOL SetColumnCount(int nCols);
  BOOL SetFixedRowCount(int nFixedRows);
  BOOL SetFixedColumnCount(int nFixedCols);
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_widths.size()); }
  int GetFixedRowCount() const { return m_fixedRows; }
  int GetFixedColumnCount() const { return m_fixedCols; }
  BOOL SetColumnWidth(int nCol, int width);
  int GetColumnWidth(int nCol) const;
  BOOL SetRowHeight(int nRow, int height);
  int GetRowHeight(int nRow) const;

  BOOL SetItem(const GV_ITEM* pItem);
  BOOL GetItem(GV_ITEM* pItem) const;
  BOOL SetItemText(int nRow, int nCol, LPCSTR str);
  CString GetItemText(int nRow, int nCol) const;
  BOOL SetItemState(int nRow, int nCol, UINT state);
  UINT GetItemState(int nRow, int nCol) const;
  BOOL IsCellEditable(int nRow, int nCol) const;

  void SetEditable(BOOL bEditable = TRUE) { m_editable = bEditable != FALSE; }
  BOOL IsEditable() const { return m_editable; }
  void SetListMode(BOOL bEnableListMode = TRUE) { m_listMode = bEnableListMode != FALSE; }
  BOOL GetListMode() const { return m_listMode; }
  void SetSingleRowSelection(BOOL bSing = TRUE) { m_singleRow = bSing != FALSE; }
  void SetRowResize(BOOL bResize = TRUE) { m_rowResize = bResize != FALSE; }
  BOOL GetRowResize() const { return m_rowResize; }
  void SetColumnResize(BOOL bResize = TRUE) { m_colResize = bResize != FALSE; }
  BOOL GetColumnResize() const { return m_colResize; }
  void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_headerSort = bSortOnClick != FALSE; }
  BOOL GetHeaderSort() const { return m_headerSort; }
  void SetVirtualMode(BOOL bVirtual = TRUE) { m_virtual = bVirtual != FALSE; }
  BOOL GetVirtualMode() const { return m_virtual; }
  void SetFixedRowSelection(BOOL bSelect = TRUE) { m_fixedRowSelection = bSelect != FALSE; }
  BOOL GetFixedRowSelection() const { return m_fixedRowSelection; }
  // FALSE: a column of zero width cannot be widened with the mouse.
  void SetHiddenColUnhide(BOOL bUnhide = TRUE) { m_hiddenColUnhide = bUnhide != FALSE; }
  BOOL GetHiddenColUnhide() const { return m_hiddenColUnhide; }

  // The selected (list mode: whole) rows, in order.
  std::vector<int> GetSelectedRows() const;
  int GetFocusRow() const { return m_focusRow; }
  BOOL SortTextItems(int nCol, BOOL bAscending);
  int GetSortColumn() const { return m_sortColumn; }
  BOOL GetSortAscending() const { return m_sortAscending; }
  // Row and column of a client point; -1 where there is no cell.
  void CellFromPoint(CPoint point, int& row, int& col) const;
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect) const;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Cell {
    std::string text;
    UINT state = 0;
    LPARAM data = 0;
    COLORREF back = CLR_DEFAULT;
    COLORREF fore = CLR_DEFAULT;
  };
  struct Row {
    std::vector<Cell> cells;
    int height = 0;
  };
  bool Valid(int row, int col) const { return row >= 0 && row < GetRowCount() && col >= 0 && col < GetColumnCount(); }
  void Paint();
  void Click(CPoint point, WPARAM keys);
  void Notify(UINT code, int row, int col);
  int DefaultRowHeight() const;
  int DividerAt(CPoint point) const;
  void Layout();

  std::vector<Row> m_rows;
  std::vector<int> m_widths;
  int m_fixedRows = 0;
  int m_fixedCols = 0;
  bool m_editable = true;
  bool m_listMode = false;
  bool m_singleRow = false;
  bool m_rowResize = true;
  bool m_colResize = true;
  bool m_headerSort = false;
  bool m_virtual = false;
  bool m_fixedRowSelection = false;
  bool m_hiddenColUnhide = true;
  int m_focusRow = -1;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  int m_topRow = 0;  // first scrolled row shown under the fixed ones
  int m_tracking = -1;
  int m_trackOffset = 0;
};
