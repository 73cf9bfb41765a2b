// The track node and track edge pages.
#include "Drafton/pages/AtsTrackPages.h"

#include "Drafton/TrackEdgeQuery.h"
#include "Drafton/pages/PropertyDialog.h"
#include "PageNumbers.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"
#include "live_object_pages_ids.h"
#include "graph/ObjectTypes.h"

namespace {

// Two property pages for a track graph: one edits a node's id and chainage, the other an edge's
// id, name and segment. On each page CheckValues and ApplyToObject parse the controls through the
// same reader (ReadRecord or BuildRecord), so a text that fails to parse is not stored. The edge
// page also derives a length and a direction from its end nodes, which it asks the host dialog for
// by message on opening, and keeps them in members for later use.
CAtsNode* Node(CBaseObj* obj) {
  return obj && obj->GetObjectShape() == SHAPE_ATSNODE ? dynamic_cast<CAtsNode*>(obj) : nullptr;
}
CAtsEdge* Edge(CBaseObj* obj) {
  return obj && obj->GetObjectShape() == SHAPE_ATSEDGE ? dynamic_cast<CAtsEdge*>(obj) : nullptr;
}

CString ItemText(CWnd* page, int id) {
  CString text;
  page->GetDlgItemText(id, text);
  return text;
}

void ShowInt(CWnd* page, int id, int value) {
  CString text;
  text.Format("%d", value);
  page->SetDlgItemText(id, text);
}

}  // namespace

// The node page ---------------------------------------------------------------------------------

CAtsNodeDlg::CAtsNodeDlg(CWnd* parent) : CObjectPage(IDD_ATS_NODE_PAGE, parent) {}

BOOL CAtsNodeDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CAtsNode* node = Node(m_pObject)) {
    const STRUCT_ATSNODEINFO info = node->GetObjectInfo();
    ShowInt(this, IDC_ATSNODE_ID, info.nNodeId);
    CString text;
    text.Format("%0.3f", static_cast<double>(info.fChainage));
    SetDlgItemText(IDC_ATSNODE_CHAINAGE, text);
  }
  return TRUE;
}

// Parses the id first and stops at the first field that fails, naming it in failedField. The
// record may then be only partly filled, so callers use it only after true.
bool CAtsNodeDlg::ReadRecord(STRUCT_ATSNODEINFO* record, int* failedField) {
  if (!compat::ParseWholeNumber(ItemText(this, IDC_ATSNODE_ID), record->nNodeId)) {
    *failedField = IDC_ATSNODE_ID;
    return false;
  }
  if (!pages::ReadFloat(ItemText(this, IDC_ATSNODE_CHAINAGE), &record->fChainage)) {
    *failedField = IDC_ATSNODE_CHAINAGE;
    return false;
  }
  return true;
}

BOOL CAtsNodeDlg::CheckValues() {
  if (m_bListMode || !Node(m_pObject)) return TRUE;
  STRUCT_ATSNODEINFO record{};
  int field = 0;
  if (ReadRecord(&record, &field)) return TRUE;
  return Refuse(field == IDC_ATSNODE_ID ? "节点ID号必须是整数!" : "测链距离必须是数值!", field, MB_ICONEXCLAMATION);
}

void CAtsNodeDlg::ApplyToObject() {
  CAtsNode* node = Node(m_pObject);
  STRUCT_ATSNODEINFO record{};
  int field = 0;
  if (node && m_hWnd && ReadRecord(&record, &field)) node->SetObjectInfo(record);
}

// The edge page ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAtsEdgeDlg, CObjectPage)
  ON_BN_CLICKED(IDC_ATSEDGE_TEST, OnNodeTest)
  ON_BN_CLICKED(IDC_ATSEDGE_SEGMENTED, OnSegmentCheck)
END_MESSAGE_MAP()

CAtsEdgeDlg::CAtsEdgeDlg(CWnd* parent) : CObjectPage(IDD_ATS_EDGE_PAGE, parent) {}

BOOL CAtsEdgeDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CAtsEdge* edge = Edge(m_pObject);
  if (!edge) return TRUE;
  const STRUCT_ATSEDGEINFO info = edge->GetObjectInfo();
  ShowInt(this, IDC_ATSEDGE_ID, info.nEdgeId);
  SetDlgItemText(IDC_ATSEDGE_NAME, gbk::FieldText(info.szName, sizeof info.szName).c_str());

  // The nodes of the first two connections; a missing one counts as id 0 at chain distance 0.
  STRUCT_ATSNODEINFO ends[2] = {{0, 0}, {0, 0}};
  CWnd* host = HostDialog();
  LINKINFO_ARRAY* links = edge->Link();
  const int count = links ? static_cast<int>(links->GetSize()) : 0;
  for (int i = 0; host && i < count && i < 2; ++i) {
    STRUCT_LINKINFO& entry = links->GetAt(i);
    auto* found = reinterpret_cast<CBaseObj*>(
        host->SendMessage(WM_TRACK_EDGE_QUERY, kTrackFindObject, reinterpret_cast<LPARAM>(&entry)));
    if (CAtsNode* node = Node(found)) ends[i] = node->GetObjectInfo();
  }
  // The node with the smaller chainage becomes the start, so the length is not negative.
  // Connections at 5.0 and 2.0 give ascending false: the second node is the start, the length is
  // 3.0 and the direction 2. Equal chainages take the same branch with length 0.
  const bool ascending = ends[0].fChainage < ends[1].fChainage;
  const STRUCT_ATSNODEINFO& start = ascending ? ends[0] : ends[1];
  const STRUCT_ATSNODEINFO& finish = ascending ? ends[1] : ends[0];
  ShowInt(this, IDC_ATSEDGE_START, start.nNodeId);
  ShowInt(this, IDC_ATSEDGE_END, finish.nNodeId);
  m_fLength = finish.fChainage - start.fChainage;
  m_nDirection = ascending ? 1 : 2;

  ShowInt(this, IDC_ATSEDGE_SEGMENT, info.nKey);
  CheckDlgButton(IDC_ATSEDGE_SEGMENTED, info.nSegFlag ? BST_CHECKED : BST_UNCHECKED);
  // CheckDlgButton sends no click notification, so the handler is called directly to bring the
  // segment edit's enabled state in line with the box.
  OnSegmentCheck();
  return TRUE;
}

void CAtsEdgeDlg::OnSegmentCheck() {
  if (CWnd* segment = GetDlgItem(IDC_ATSEDGE_SEGMENT)) {
    segment->EnableWindow(IsDlgButtonChecked(IDC_ATSEDGE_SEGMENTED) == BST_CHECKED);
  }
}

void CAtsEdgeDlg::OnNodeTest() {
  if (CWnd* host = HostDialog()) host->SendMessage(WM_TRACK_EDGE_QUERY, kTrackMarkObject, m_nDirection);
}

// Overlays the controls on a copy of the edge's stored record and fills *record only once every
// field has parsed. When the object is no edge it returns false without setting failedField or
// message, so both callers test for an edge first.
bool CAtsEdgeDlg::BuildRecord(STRUCT_ATSEDGEINFO* record, int* failedField, const char** message) {
  CAtsEdge* edge = Edge(m_pObject);
  if (!edge) return false;
  // The connection count and the unused bytes stay as the edge has them.
  STRUCT_ATSEDGEINFO info = edge->GetObjectInfo();
  if (!compat::ParseWholeNumber(ItemText(this, IDC_ATSEDGE_ID), info.nEdgeId)) {
    *failedField = IDC_ATSEDGE_ID;
    *message = "边线ID号必须是整数!";
    return false;
  }
  int segment = 0;
  if (!compat::ParseWholeNumber(ItemText(this, IDC_ATSEDGE_SEGMENT), segment, 0, 255)) {
    *failedField = IDC_ATSEDGE_SEGMENT;
    *message = "段号必须是0到255之间的整数!";
    return false;
  }
  // The parse above limited the number to 0..255, so the cast to BYTE loses nothing.
  info.nKey = static_cast<BYTE>(segment);
  info.nSegFlag = IsDlgButtonChecked(IDC_ATSEDGE_SEGMENTED) == BST_CHECKED ? 1 : 0;
  info.nDir = 0;
  // The length is the one computed from the end nodes on opening; no control on the page feeds it.
  info.fLength = m_fLength;
  gbk::CopyToField(info.szName, sizeof info.szName, static_cast<const char*>(ItemText(this, IDC_ATSEDGE_NAME)));
  *record = info;
  return true;
}

BOOL CAtsEdgeDlg::CheckValues() {
  if (m_bListMode || !Edge(m_pObject)) return TRUE;
  int field = 0;
  const char* message = "";
  STRUCT_ATSEDGEINFO record{};
  if (!BuildRecord(&record, &field, &message)) {
    // The segment number counts even while "分段" is off: let it be corrected.
    if (CWnd* failed = GetDlgItem(field)) failed->EnableWindow(TRUE);
    return Refuse(message, field, MB_ICONEXCLAMATION);
  }
  // Edge ids above 0 with their segment number name one edge of the display.
  if (record.nEdgeId > 0) {
    CTrackEdgeKey key;
    key.record = &record;
    // Names the edited edge as the exception, since its own stored id and segment would otherwise
    // count as a duplicate. The key points at a local record, which is enough because SendMessage
    // returns only after the message was handled.
    key.except = m_pObject;
    CWnd* host = HostDialog();
    if (host && host->SendMessage(WM_TRACK_EDGE_QUERY, kTrackFindOtherEdgeByKey, reinterpret_cast<LPARAM>(&key))) {
      return Refuse("与其他边线ID相等条件(边线ID,分段号)!", IDC_ATSEDGE_ID, MB_ICONEXCLAMATION);
    }
  }
  return TRUE;
}

void CAtsEdgeDlg::ApplyToObject() {
  CAtsEdge* edge = Edge(m_pObject);
  if (!edge || !m_hWnd) return;
  int field = 0;
  const char* message = "";
  STRUCT_ATSEDGEINFO record{};
  if (!BuildRecord(&record, &field, &message)) return;
  edge->SetObjectInfo(record);
}
