// The layer control dialog of one display window: a tree with one check box per feature layer of
// the display (the root box switches them all) and a scale range per layer. The dialog works on
// copies of the layer records taken when the tree is filled; a layer renamed or removed since then
// is left alone. Modeless, owned by its display window, hidden (not destroyed) when closed.
#pragma once

#include <vector>

#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/cstring.h"
#include "graph/VGLayer.h"

class CVGGraph;
class DisplayOwner;

class CDlgLayerControl : public CDialog {
 public:
  CDlgLayerControl(CVGGraph* graph, CWnd* parent);
  ~CDlgLayerControl() override;

  // Fills the tree from the document and remembers the view whose base window is redrawn.
  void SetView(DisplayOwner* view);
  // Opens or closes the layer of record index; the record follows.
  void ApplyLayerVisible(int index, BOOL visible);
  void RedrawView();

  // Tree items, for the window that owns the dialog and for tests.
  CTreeCtrl& Tree() { return m_Tree; }
  int GetRecordCount() const { return static_cast<int>(m_LayerInfos.size()); }
  const STRUCT_LAYERINFO& GetRecord(int index) const { return m_LayerInfos.at(static_cast<size_t>(index)); }

  int m_bClosed = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnClickTree(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnApply();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  // The record index of a tree item, -1 for the root or none.
  int RecordOf(HTREEITEM item) const;

 public:
  CImageList m_ImageList;
  CTreeCtrl m_Tree;
  int m_nDispMode = 0;        // 0 always, 1 by scale
  CString m_strLayerName;
  double m_dMaxScale = 0.0;
  double m_dMinScale = 0.0;
  DisplayOwner* m_pView = nullptr;
  std::vector<STRUCT_LAYERINFO> m_LayerInfos;
  CVGGraph* m_pGraph;
};
