// The recorded values of the event selected in the accident recall dialog, without replaying it:
// CPdrDataDlg lays every recorded point against every section in a grid, CPdrCurveDlg draws one
// recorded analog point over the sections. Both are modal over the recall dialog.
#pragma once

#include <string>
#include <vector>

#include "Lunnet/CurveCtrl.h"
#include "Sorbin/DBOption.h"
#include "afxdlg.h"
#include "compat/cstring.h"
#include "compat/kits/GridCtrl.h"

class CPdrRecallDlg;

class CPdrDataDlg : public CDialog {
 public:
  enum { IDD = 200 };

  explicit CPdrDataDlg(CWnd* parent = nullptr);
  ~CPdrDataDlg() override;

  void FillGrid();
  // Status text of a recorded value: kind 0 analog, 1 otherwise.
  static CString StateText(int kind, int status);

  CGridCtrl& GetGrid() { return m_Grid; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()

 private:
  int m_nFixedCols = 1;
  int m_nFixedRows = 1;
  int m_nCols = 0;
  int m_nRows = 0;
  CGridCtrl m_Grid;
  CPdrRecallDlg* m_pRecall;        // the parent, not owned
};

class CPdrCurveDlg : public CDialog {
 public:
  enum { IDD = 201 };

  explicit CPdrCurveDlg(CWnd* parent = nullptr);
  ~CPdrCurveDlg() override;

  // 1 when the analog point list and the section result are ready.
  BYTE LoadRecallPoints();
  // Draws the curve of the point at that index of the point list.
  void ShowPointCurve(int index);

  CCurveCtrl& GetCurve() { return m_Curve; }
  const CString& GetTitle() const { return m_strTitle; }
  int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  CComboBox& GetPointList() { return m_PointList; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL DestroyWindow() override;
  BOOL OnInitDialog() override;

  afx_msg void OnPointChange();
  DECLARE_MESSAGE_MAP()

 private:
  int m_bResultOpen = 0;
  CKV_DBOption m_Db;
  CCurveCtrl m_Curve;
  CComboBox m_PointList;
  std::vector<std::string> m_Points;  // analog point codes, as the point list shows them
  CString m_strTitle;
  CPdrRecallDlg* m_pRecall;        // the parent, not owned
};
