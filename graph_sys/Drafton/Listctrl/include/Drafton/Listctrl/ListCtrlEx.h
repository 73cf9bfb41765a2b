// A report list whose cells are edited in place: a click on a cell opens, over it, an edit box for
// text, a drop-down list of fixed choices, an owner-drawn list of pen styles, or the colour
// dialog. The columns are fixed to the layer table's layout (number, name, shown, selectable, pen
// style, colour, width) and every value goes back to the list's parent through IListCellOwner.
//
// Editors own themselves: each is made with new and deletes itself when its window is finally
// destroyed. At most one in-place list is open at a time (g_CellListOpen); it closes when it loses
// the focus, or when a click lands below the rows or on another cell.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"

// What the list's parent does with edited cells.
class IListCellOwner {
 public:
  // The value the in-place list preselects for a cell.
  virtual int GetCellValue(int row, int column) = 0;
  // Applies the index chosen in a cell's list; reserved is passed as 0.
  virtual void SetCellValue(int row, int column, int index, int reserved) = 0;
  // name holds fewer than 40 bytes.
  virtual void SetLayerName(int row, const char* name) = 0;
  virtual void SetLayerColor(int row, COLORREF colour) = 0;

 protected:
  ~IListCellOwner() = default;
};

// 1 while an in-place list is open.
extern int g_CellListOpen;

constexpr UINT kCellEditId = 4097;
constexpr UINT kCellListId = 4098;
// The layer name field holds 40 bytes with its terminator.
constexpr int kCellNameLimit = 39;

class CListCellEdit;

class CListCtrlEx : public CListCtrl {
 public:
  CListCtrlEx();
  ~CListCtrlEx() override;
  CListCtrlEx(const CListCtrlEx&) = delete;
  CListCtrlEx& operator=(const CListCtrlEx&) = delete;

  // The row under a client point, or -1; column receives the column hit (both edges inside).
  int CellFromPoint(CPoint point, int* column);
  CListCellEdit* OpenCellEdit(int row, int column);
  CComboBox* OpenCellList(int row, int column);

  CComboBox* OpenList() const { return m_pOpenList; }
  int LastRow() const { return m_nLastRow; }
  int LastColumn() const { return m_nLastColumn; }
  // Called by an in-place list as its window goes.
  void ForgetList(CComboBox* list);

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnCellEditEnd(NMHDR* header, LRESULT* result);
  afx_msg void OnCellCustomDraw(NMHDR* header, LRESULT* result);
  afx_msg void OnCellListChange();
  DECLARE_MESSAGE_MAP()

 private:
  IListCellOwner* Owner() const;
  // The editor's rectangle over a cell; false when no editor may open there.
  bool PlaceEditor(int row, int column, CRect* rect);
  void CloseOpenList();
  void PickColour(int row);

  CComboBox* m_pOpenList = nullptr;
  int m_nLastRow = -1;
  int m_nLastColumn = -1;
};

class CListCellEdit : public CEdit {
 public:
  CListCellEdit(int row, int column, const CString& initial);
  BOOL PreTranslateMessage(MSG* msg) override;
  // Sends the end of the edit to the list's parent, which reflects it to the list.
  void CommitEdit();
  bool Cancelled() const { return m_bCancelled != 0; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* next);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_nRow;
  int m_nColumn;
  CString m_strInitial;
  int m_bCancelled = 0;
  bool m_bEnded = false;
  bool m_bCreated = false;  // a failed creation leaves the object to its maker
};

// A drop-down list of fixed choices: kind 1 shown/hidden, 2 selectable or not, 5 widths 1-5.
class CListCombox : public CComboBox {
 public:
  CListCombox(int kind, int current) : m_nKind(kind), m_nCurrent(current) {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnKillFocus(CWnd* next);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_nKind;
  int m_nCurrent;
  CListCtrlEx* m_pList = nullptr;
  bool m_bCreated = false;
};

// The pen styles as lines, each entry's data its pen style.
class CListLineCom : public CComboBox {
 public:
  explicit CListLineCom(int current) : m_nCurrent(current) {}
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnKillFocus(CWnd* next);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_nCurrent;
  CListCtrlEx* m_pList = nullptr;
  bool m_bCreated = false;
};
