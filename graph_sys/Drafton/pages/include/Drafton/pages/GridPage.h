// Table settings: the page "网格设置" of the property dialog (one table, or every table of a list)
// and the stand-alone dialog CGridObjSetDlg1 with the same controls, which reads and writes no
// object itself. Rows and columns below 1 are refused before anything is written.
#pragma once

#include "Drafton/pages/ObjectPage.h"
#include "graph/FGeometry.h"

class CGridObj;

struct GridValues {
  int rows = 0, cols = 0, rowHeight = 0, colWidth = 0;
  int setHeight = 0, setWidth = 0;  // "指定行高", "指定列宽"
  bool SameCounts(const GridValues& o) const {
    return rows == o.rows && cols == o.cols && rowHeight == o.rowHeight && colWidth == o.colWidth;
  }
};

namespace pages {
// The values a table shows: its counts, and its rectangle's height and width over them (truncated).
GridValues GridValuesOf(CGridObj* grid);
// Resizes the rectangle by the checked row height (bottom kept) and column width (left kept), then
// sets the rectangle and the counts. False, and nothing changed, for rows or columns below 1.
bool ApplyGridValues(CGridObj* grid, CFRect rect, const GridValues& values);
}  // namespace pages

class CGridObjSetDlg : public CObjectPage {
 public:
  explicit CGridObjSetDlg(CWnd* parent = nullptr);

  BOOL CheckValues() override;
  void ApplyToObject() override;
  void ApplyToList() override;

  GridValues m_Values;
  GridValues m_Loaded;
  CFRect m_Rect;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSetHeight();
  afx_msg void OnSetWidth();
  DECLARE_MESSAGE_MAP()
};

class CGridObjSetDlg1 : public CDialog {
 public:
  explicit CGridObjSetDlg1(CWnd* parent = nullptr);

  GridValues m_Values;  // filled by the caller; read back after "确定"

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  afx_msg void OnSetHeight();
  afx_msg void OnSetWidth();
  DECLARE_MESSAGE_MAP()
};
