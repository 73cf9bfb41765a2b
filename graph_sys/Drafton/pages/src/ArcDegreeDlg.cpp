// The arc angles page.
#include "Drafton/pages/ArcDegreeDlg.h"

#include "afxcmn.h"
#include "graph/EllipseArc.h"
#include "pages_ids.h"

namespace {
// Shows the start and end angle of an arc and writes edited angles back, either to the page's own
// arc or to each arc in a list. Opening the page also records the angles as shown, and the list
// path compares against them.
CEllipseArc* Arc(void* obj) { return dynamic_cast<CEllipseArc*>(static_cast<CBaseObj*>(obj)); }
}  // namespace

CArcDegreeDlg::CArcDegreeDlg(CWnd* parent) : CObjectPage(IDD_ARC_PAGE, parent) {}

void CArcDegreeDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_ARC_START, m_nStartDegree);
  DDX_Text(dx, IDC_ARC_END, m_nEndDegree);
}

BOOL CArcDegreeDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  for (int id : {IDC_ARC_START_SPIN, IDC_ARC_END_SPIN}) {
    if (CWnd* spin = GetDlgItem(id)) ::SendMessage(spin->m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(-360), 360);
  }
  TakeFromHost();
  if (CEllipseArc* arc = Arc(m_pObject)) {
    m_nStartDegree = arc->GetStartDegree();
    m_nEndDegree = arc->GetEndDegree();
  }
  m_nStartShown = m_nStartDegree;
  m_nEndShown = m_nEndDegree;
  UpdateData(FALSE);
  return TRUE;
}

void CArcDegreeDlg::ApplyToObject() {
  if (CEllipseArc* arc = Arc(m_pObject)) {
    arc->SetStartDegree(m_nStartDegree);
    arc->SetEndDegree(m_nEndDegree);
  }
}

void CArcDegreeDlg::ApplyToList() {
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CEllipseArc* arc = Arc(m_ObjList.GetNth(i));
    if (!arc) continue;
    // An angle left as shown is skipped, so listed arcs keep their own. Opened at 0 and 90 and
    // changed to 0 and 180, only the end angle is written.
    if (m_nStartDegree != m_nStartShown) arc->SetStartDegree(m_nStartDegree);
    if (m_nEndDegree != m_nEndShown) arc->SetEndDegree(m_nEndDegree);
  }
}
