// CSplitterWnd, static form: a grid of panes made once (CreateStatic, then CreateView for each
// pane) and laid out from each row's and column's ideal and minimum size. A row or column whose
// ideal size is below its minimum is hidden (size 0); the last row and column take what is left.
// Panes stand m_cxSplitterGap / m_cySplitterGap apart, starting m_cxBorder / m_cyBorder inside.
// The pane at (row, col) has the id AFX_IDW_PANE_FIRST + row * 16 + col.
#pragma once

#include <vector>

#include "compat/frame/control_bar.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)

 public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  // Makes the pane's window from its run-time class, as a child of the splitter with the pane's id.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  int IdFromRowCol(int row, int col) const;
  virtual void RecalcLayout();
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);

  // Sizes of the bars between panes and of the borders, as the class's users set them.
  int m_cxSplitter = 7;
  int m_cySplitter = 7;
  int m_cxBorderShare = 1;
  int m_cyBorderShare = 1;
  int m_cxSplitterGap = 7;
  int m_cySplitterGap = 7;
  int m_cxBorder = 0;
  int m_cyBorder = 0;

 protected:
  struct RowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  void LayoutOneWay(std::vector<RowColInfo>& info, int total, int gap, int border);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<RowColInfo> m_rows;
  std::vector<RowColInfo> m_cols;
  int m_nActiveRow = -1;
  int m_nActiveCol = -1;
};
