// The layer control dialog: the tree of feature layers with their check boxes and the scale range
// of the selected layer.
#include "display/DlgLayerControl.h"

#include <cstring>

#include "compat/gbk.h"
#include "display/DisplayOwner.h"
#include "graph/GraphGUI.h"
#include "graph/VGGraph.h"
#include "res/display_ids.h"

namespace {
// Each layer item carries as its data an index into m_LayerInfos, and the root carries the
// all-ones value below. SetView fills tree and records together. A click or Apply turns an item
// back into a record with RecordOf, finds the layer again in the graph by the record's name,
// changes it and redraws through the view.
constexpr DWORD_PTR kRootData = static_cast<DWORD_PTR>(-1);
constexpr int kLayerImage = 1;
constexpr int kRootImage = 2;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgLayerControl, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, IDC_LAYER_TREE, OnSelChanged)
  ON_NOTIFY(NM_CLICK, IDC_LAYER_TREE, OnClickTree)
  ON_BN_CLICKED(IDC_LAYER_APPLY, OnApply)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgLayerControl::CDlgLayerControl(CVGGraph* graph, CWnd* parent) : CDialog(IDD_LAYER_CONTROL, parent), m_pGraph(graph) {}

CDlgLayerControl::~CDlgLayerControl() = default;

// The first exchange, made inside CDialog::OnInitDialog, attaches m_Tree to its control; until
// then SetView finds no tree window to fill.
void CDlgLayerControl::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LAYER_TREE, m_Tree);
  DDX_Radio(pDX, IDC_LAYER_ALWAYS, m_nDispMode);
  DDX_Text(pDX, IDC_LAYER_NAME, m_strLayerName);
  DDX_Text(pDX, IDC_LAYER_MAX_SCALE, m_dMaxScale);
  DDX_Text(pDX, IDC_LAYER_MIN_SCALE, m_dMinScale);
}

BOOL CDlgLayerControl::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

// A null view refills the tree for the view already remembered; with neither, nothing happens.
void CDlgLayerControl::SetView(DisplayOwner* view) {
  if (!m_pGraph) return;
  if (!view && !m_pView) return;
  if (view) m_pView = view;
  if (!m_ImageList.GetSafeHandle()) m_ImageList.Create(IDB_LAYER_TREE, 16, 0, RGB(255, 255, 255));
  if (m_Tree.GetSafeHwnd()) m_Tree.SetImageList(&m_ImageList, TVSIL_NORMAL);
  // Cleared before the items go, so that a selection change sent during the deletion finds no
  // record and is ignored.
  m_LayerInfos.clear();
  if (!m_Tree.GetSafeHwnd()) return;
  m_Tree.DeleteAllItems();
  HTREEITEM root = m_Tree.InsertItem("◎图层控制◎", kRootImage, kRootImage, TVI_ROOT, TVI_LAST);
  m_Tree.SetCheck(root, TRUE);
  m_Tree.SetItemData(root, kRootData);
  CEasyList* layers = m_pGraph->GetAllFeatureLayers();
  for (int i = 0; layers && i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CVGLayer*>(layers->GetNth(i));
    if (!layer) continue;
    m_LayerInfos.push_back(layer->GetLayerInfo());
    const STRUCT_LAYERINFO& info = m_LayerInfos.back();
    const std::string name = gbk::FieldText(info.szLayerName, sizeof info.szLayerName);
    HTREEITEM item = m_Tree.InsertItem(name.c_str(), kLayerImage, kLayerImage, root, TVI_LAST);
    // The index comes from the records, not from i, because null layers are skipped: with layers
    // A, null, C, layer C has i = 2 but record 1.
    m_Tree.SetItemData(item, static_cast<DWORD_PTR>(m_LayerInfos.size() - 1));
    m_Tree.SetCheck(item, info.bClosed == 0);
  }
  m_Tree.Expand(root, TVE_EXPAND);
  m_bClosed = 0;
}

int CDlgLayerControl::RecordOf(HTREEITEM item) const {
  if (!item) return -1;
  const DWORD_PTR data = m_Tree.GetItemData(item);
  if (data == kRootData || data >= m_LayerInfos.size()) return -1;
  return static_cast<int>(data);
}

// The record changes only once the layer is found by name, so it never claims a state that was not
// applied. The check box is left to the caller.
void CDlgLayerControl::ApplyLayerVisible(int index, BOOL visible) {
  if (!m_pGraph || index < 0 || static_cast<size_t>(index) >= m_LayerInfos.size()) return;
  STRUCT_LAYERINFO& info = m_LayerInfos[static_cast<size_t>(index)];
  const std::string name = gbk::FieldText(info.szLayerName, sizeof info.szLayerName);
  CVGLayer* layer = m_pGraph->GetLayer(name.c_str());
  if (!layer) return;
  if (visible) {
    layer->OpenLayer();
  } else {
    layer->CloseLayer();
  }
  // Both flags follow visibility outright: reopening a layer sets them to 1 whatever they were
  // before.
  layer->SetSelectable(visible ? 1 : 0);
  layer->SetEditable(visible ? 1 : 0);
  info.bClosed = visible ? 0 : 1;
}

void CDlgLayerControl::RedrawView() {
  if (CGraphGUI* gui = m_pView ? m_pView->BaseGraphGUI() : nullptr) gui->ReDraw(0);
  if (GetSafeHwnd()) Invalidate();
}

void CDlgLayerControl::OnSelChanged(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  const int index = RecordOf(m_Tree.GetSelectedItem());
  if (index < 0) return;
  // Reads the dialog first because the write-back below covers every field: when the layer is not
  // found, the chosen display mode stays as it was.
  UpdateData(TRUE);
  const STRUCT_LAYERINFO& info = m_LayerInfos[static_cast<size_t>(index)];
  const std::string name = gbk::FieldText(info.szLayerName, sizeof info.szLayerName);
  m_strLayerName = name.c_str();
  m_dMaxScale = info.dMaxScale;
  m_dMinScale = info.dMinScale;
  if (CVGLayer* layer = m_pGraph ? m_pGraph->GetLayer(name.c_str()) : nullptr) {
    m_nDispMode = layer->IsDispDetail() ? 0 : 1;
  }
  UpdateData(FALSE);
}

void CDlgLayerControl::OnClickTree(NMHDR*, LRESULT* pResult) {
  // Zero lets the tree go on with its own click handling, which turns the box over.
  if (pResult) *pResult = 0;
  // The notification carries no position, so the cursor's is used for the hit test.
  CPoint point;
  ::GetCursorPos(&point);
  m_Tree.ScreenToClient(&point);
  UINT flags = 0;
  HTREEITEM item = m_Tree.HitTest(point, &flags);
  if (!item) return;
  m_Tree.SelectItem(item);
  const BOOL before = m_Tree.GetCheck(item);
  // Only the box counts; the tree turns it over itself after this notification.
  if (!(flags & TVHT_ONITEMSTATEICON)) return;
  const BOOL now = !before;
  HTREEITEM root = m_Tree.GetRootItem();
  if (item == root) {
    // The tree turns over only the box clicked, so the layers' boxes are set here.
    for (HTREEITEM child = m_Tree.GetChildItem(root); child; child = m_Tree.GetNextSiblingItem(child)) {
      m_Tree.SetCheck(child, now);
      ApplyLayerVisible(RecordOf(child), now);
    }
  } else {
    ApplyLayerVisible(RecordOf(item), now);
    BOOL anyOn = now;
    for (HTREEITEM child = m_Tree.GetChildItem(root); child && !anyOn; child = m_Tree.GetNextSiblingItem(child)) {
      // The clicked item still shows its old state: when the last open layer is switched off, its
      // box yet reads checked and would keep the root on.
      if (child != item && m_Tree.GetCheck(child)) anyOn = TRUE;
    }
    m_Tree.SetCheck(root, anyOn);
  }
  RedrawView();
}

void CDlgLayerControl::OnApply() {
  const int index = RecordOf(m_Tree.GetSelectedItem());
  if (index < 0) return;
  UpdateData(TRUE);
  STRUCT_LAYERINFO& info = m_LayerInfos[static_cast<size_t>(index)];
  // The record keeps the typed range in either mode; the layer receives it only in mode 1.
  info.dMaxScale = m_dMaxScale;
  info.dMinScale = m_dMinScale;
  const std::string name = gbk::FieldText(info.szLayerName, sizeof info.szLayerName);
  if (CVGLayer* layer = m_pGraph ? m_pGraph->GetLayer(name.c_str()) : nullptr) {
    if (m_nDispMode == 1) {
      layer->SetMaxScale(m_dMaxScale);
      layer->SetMinScale(m_dMinScale);
      layer->SetDispDetail(0);
    } else {
      layer->SetDispDetail(1);
    }
    RedrawView();
  }
  UpdateData(FALSE);
}

void CDlgLayerControl::OnOK() {
  // SetView sets this back to 0 after it refills the tree.
  m_bClosed = 1;
  CDialog::OnOK();
}

void CDlgLayerControl::OnClose() {
  m_bClosed = 1;
  CDialog::OnClose();
}
