// The merge dialog: an engineer picks feature layers of a display (those inside group layers too)
// and whether missing target layers are to be created. The dialog only hands the choice back; the
// caller does the merging.
#pragma once

#include "EasyList.h"
#include "afxdlg.h"
#include "compat/ctl/controls.h"

class CVGGraph;

class CMergeMapDlg : public CDialog {
 public:
  // The display must be loaded; its layers stay its own.
  CMergeMapDlg(CVGGraph* graph, CWnd* pParent = nullptr);

  // After IDOK: the chosen layers in list order (not owned) and the "create missing layers" box.
  CEasyList m_SelLayers;
  int m_bCreateLayers = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelectAll();
  DECLARE_MESSAGE_MAP()

 private:
  void FillLayerList();
  CListBox m_LayerList;
  CVGGraph* m_pGraph;
};
