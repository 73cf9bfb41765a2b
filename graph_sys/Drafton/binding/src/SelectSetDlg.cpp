// The selectable-kinds dialog: one box per kind, "所有" and "清空".
#include "Drafton/binding/SelectSetDlg.h"

#include "binding_ids.h"
#include "graph/ObjectTypes.h"

namespace {
// Position k ties together the box IDC_SEL_FIRST + k, the flag m_bSelectable[k] and this shape
// code, so the order must follow the control ids.
constexpr int kShapes[CSelectSetDlg::kKinds] = {
    SHAPE_POLYLINE,   SHAPE_POLYGON,   SHAPE_RECT,   SHAPE_ROUNDRECT, SHAPE_ELLIPSE,     SHAPE_PLUGIN,
    SHAPE_ELLIPSEARC, SHAPE_YAOKONG,   SHAPE_ATS,    SHAPE_PIE,       SHAPE_TEXT,        SHAPE_IMAGE,
    SHAPE_CLOCK,      SHAPE_GRID,      SHAPE_POINT,  SHAPE_CONTAINER, SHAPE_POINTDEVICE, SHAPE_YAOCE,
    SHAPE_CURVE,      SHAPE_BAR,       SHAPE_PIEGRP, SHAPE_POWERLINE, SHAPE_STATUS,      SHAPE_BUSLINE,
    SHAPE_SIGN,       SHAPE_REALSTRING};
}

int CSelectSetDlg::ShapeOf(int index) { return index >= 0 && index < kKinds ? kShapes[index] : -1; }

BEGIN_MESSAGE_MAP(CSelectSetDlg, CDialog)
  ON_COMMAND_RANGE(IDC_SEL_FIRST, IDC_SEL_FIRST + CSelectSetDlg::kKinds - 1, OnKindClicked)
  ON_BN_CLICKED(IDC_SEL_ALL, OnAllClicked)
  ON_BN_CLICKED(IDC_SEL_CLEAR, OnClear)
END_MESSAGE_MAP()

CSelectSetDlg::CSelectSetDlg(CUIntArray* barred, CWnd* parent) : CDialog(IDD_SELECTSET, parent), m_pBarred(barred) {
  ASSERT(barred != nullptr);
}

// Every kind starts as selectable, and each code found in the barred array clears its flag. An
// empty or null array therefore leaves all boxes checked.
BOOL CSelectSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int& flag : m_bSelectable) flag = 1;
  const int count = m_pBarred ? static_cast<int>(m_pBarred->GetSize()) : 0;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < kKinds; ++k) {
      if (static_cast<int>(m_pBarred->GetAt(i)) == kShapes[k]) m_bSelectable[k] = 0;
    }
  }
  ShowFlags();
  CheckDlgButton(IDC_SEL_ALL, count == 0 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CSelectSetDlg::ShowFlags() {
  for (int k = 0; k < kKinds; ++k) CheckDlgButton(IDC_SEL_FIRST + k, m_bSelectable[k] ? BST_CHECKED : BST_UNCHECKED);
}

// Clearing one kind also clears the "所有" box, since that no longer holds. Checking kinds one by
// one does not set it again.
void CSelectSetDlg::OnKindClicked(UINT id) {
  const int k = static_cast<int>(id) - IDC_SEL_FIRST;
  if (k < 0 || k >= kKinds) return;
  m_bSelectable[k] = IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
  if (!m_bSelectable[k]) CheckDlgButton(IDC_SEL_ALL, BST_UNCHECKED);
}

void CSelectSetDlg::OnAllClicked() {
  const int all = IsDlgButtonChecked(IDC_SEL_ALL) == BST_CHECKED ? 1 : 0;
  for (int& flag : m_bSelectable) flag = all;
  ShowFlags();
}

void CSelectSetDlg::OnClear() {
  for (int& flag : m_bSelectable) flag = 0;
  ShowFlags();
  CheckDlgButton(IDC_SEL_ALL, BST_UNCHECKED);
}

// The array holds the kinds that may not be selected, the reverse of the boxes: with only the
// third box cleared it ends up holding just SHAPE_RECT. It is written only here, so cancelling
// leaves the caller's array as it was.
void CSelectSetDlg::OnOK() {
  if (m_pBarred) {
    m_pBarred->RemoveAll();
    for (int k = 0; k < kKinds; ++k) {
      if (!m_bSelectable[k]) m_pBarred->Add(static_cast<UINT>(kShapes[k]));
    }
  }
  EndDialog(IDOK);
}
