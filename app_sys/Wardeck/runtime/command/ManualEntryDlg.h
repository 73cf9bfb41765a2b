// CDlgManSetYx: the modal manual-entry dialog over the points of one display object. It proposes
// the opposite of the chosen point's current state; each press of "修改" sends one manual entry of
// the chosen state for the chosen point, through the gate, and the dialog stays open.
#pragma once

#include <string>

#include "Dravel/PropertyDlg.h"
#include "afxcontrols.h"
#include "afxdlg.h"

class CDlgManSetYx : public CDialog {
 public:
  CDlgManSetYx(CWnd* parent, const CArray<tagPOINTITEM, tagPOINTITEM&>& points);

  // Shows the current state of entry index: the opposite state selected. A point that cannot be
  // read clears the selection and the table, so that nothing is sent for it.
  void ShowPointState(int index);
  // The table of the point shown last (empty when its read failed).
  const char* GetTable() const { return m_szTable; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // "修改": sends, and keeps the dialog open.
  void OnOK() override;
  afx_msg void OnSelChangePoints();
  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_PointList;
  char m_szTable[24] = {};
  CArray<tagPOINTITEM, tagPOINTITEM&> m_Points;
};
