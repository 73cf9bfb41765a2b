// The merge dialog.
#include "Drafton/MergeLayers.h"

#include <vector>

#include "app_ids.h"
#include "graph/VGGraph.h"
#include "graph/VGLayer.h"

// Lets the user pick feature layers of a graph in a list box and hands the picked ones to the
// caller. Opening the dialog fills the list and ties each layer's pointer to its entry; OK reads
// the pointers of the selected entries into m_SelLayers. They are the graph's own layers, so the
// graph must outlive any use of the selection.
BEGIN_MESSAGE_MAP(CMergeMapDlg, CDialog)
  ON_BN_CLICKED(IDC_MM_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

CMergeMapDlg::CMergeMapDlg(CVGGraph* graph, CWnd* pParent) : CDialog(IDD_MERGE_MAP, pParent), m_pGraph(graph) {}

void CMergeMapDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MM_LIST, m_LayerList);
  DDX_Check(pDX, IDC_MM_CREATE_LAYERS, m_bCreateLayers);
}

BOOL CMergeMapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillLayerList();
  return TRUE;
}

void CMergeMapDlg::FillLayerList() {
  CEasyList* layers = m_pGraph != nullptr ? m_pGraph->GetAllFeatureLayers() : nullptr;
  if (layers == nullptr) return;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (layer == nullptr) continue;
    CString text;
    text.Format("%s", layer->GetLayerName());
    const int entry = m_LayerList.AddString(text);
    if (entry >= 0) m_LayerList.SetItemDataPtr(entry, layer);
  }
}

void CMergeMapDlg::OnSelectAll() {
  const int count = m_LayerList.GetCount();
  if (count <= 0) return;
  const BOOL select = IsDlgButtonChecked(IDC_MM_SELECT_ALL) == BST_CHECKED;
  for (int i = 0; i < count; ++i) m_LayerList.SetSel(i, select);
}

void CMergeMapDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // With nothing selected the dialog still ends with IDOK, and m_SelLayers stays as it was.
  const int chosen = m_LayerList.GetSelCount();
  if (chosen > 0) {
    std::vector<int> indices(static_cast<size_t>(chosen));
    const int got = m_LayerList.GetSelItems(chosen, indices.data());
    m_SelLayers.DelAll(nullptr);
    for (int k = 0; k < got; ++k) {
      void* layer = m_LayerList.GetItemDataPtr(indices[static_cast<size_t>(k)]);
      // GetItemDataPtr reports failure as -1 rather than null, so both values are kept out of the
      // list.
      if (layer != nullptr && layer != reinterpret_cast<void*>(-1)) m_SelLayers.AddLast(layer);
    }
  }
  EndDialog(IDOK);
}
