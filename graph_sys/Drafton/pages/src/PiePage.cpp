// The pie-chart page.
#include "Drafton/pages/PiePage.h"

#include "Drafton/binding/CurveDataDlg.h"
#include "graph/PieGrp.h"
#include "instrument_pages_ids.h"

namespace {

// Binds a pie chart's value type, pie type and ratio display to two radio groups and a check box.
// OnInitDialog loads them from the host's object and keeps a copy; ApplyToObject writes to that
// one pie, while ApplyToList writes to many pies only the settings that differ from the copy. The
// data link button opens its own dialog for a single pie.
CPieGrp* Pie(void* obj) { return dynamic_cast<CPieGrp*>(static_cast<CBaseObj*>(obj)); }
// A stored setting outside the radios' range checks none.
int RadioOf(unsigned char value) { return value <= 1 ? value : -1; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetPieGrp, CObjectPage)
  ON_BN_CLICKED(IDC_PIE_LINK, OnDataLink)
END_MESSAGE_MAP()

CDlgSetPieGrp::CDlgSetPieGrp(CWnd* parent) : CObjectPage(IDD_PIE_PAGE, parent) {}

void CDlgSetPieGrp::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_PIE_MEASURE, m_nValType);
  DDX_Radio(dx, IDC_PIE_FLAT, m_nPieType);
  DDX_Check(dx, IDC_PIE_RATIO, m_bDispRatio);
}

BOOL CDlgSetPieGrp::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CPieGrp* pie = Pie(m_pObject)) {
    m_nValType = RadioOf(pie->GetValType());
    m_nPieType = RadioOf(pie->GetPieType());
    m_bDispRatio = pie->GetDispRatio() ? 1 : 0;
  }
  // These copies let ApplyToList tell a changed setting from one merely loaded from the first
  // object.
  m_nInitValType = m_nValType;
  m_nInitPieType = m_nPieType;
  m_bInitDispRatio = m_bDispRatio;
  // A second exchange is needed, since the members were loaded only after the base OnInitDialog
  // had run.
  UpdateData(FALSE);
  return FALSE;
}

void CDlgSetPieGrp::OnDataLink() {
  if (m_bListMode) {
    MessageBox("不能同时设置数据连接!", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  CPieGrp* pie = Pie(m_pObject);
  if (!pie) return;
  // The data dialog writes the slices itself when confirmed.
  CCurveDataLinkDlg dialog(2, pie, nullptr, -1, m_pCanvas);
  dialog.DoModal();
}

void CDlgSetPieGrp::ApplyToObject() {
  CPieGrp* pie = Pie(m_pObject);
  if (!pie) return;
  pie->SetDispRatio(static_cast<unsigned char>(m_bDispRatio));
  // No checked radio keeps the stored setting rather than writing a sentinel.
  if (m_nValType >= 0) pie->SetValType(static_cast<unsigned char>(m_nValType));
  if (m_nPieType >= 0) pie->SetPieType(static_cast<unsigned char>(m_nPieType));
}

void CDlgSetPieGrp::ApplyToList() {
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CPieGrp* pie = Pie(m_ObjList.GetNth(i));
    if (!pie) continue;
    // If the value type stays 0 while the pie type goes from 0 to 1, each pie takes the new pie
    // type and keeps its own value type.
    if (m_nValType != m_nInitValType && m_nValType >= 0) pie->SetValType(static_cast<unsigned char>(m_nValType));
    if (m_nPieType != m_nInitPieType && m_nPieType >= 0) pie->SetPieType(static_cast<unsigned char>(m_nPieType));
    if (m_bDispRatio != m_bInitDispRatio) pie->SetDispRatio(static_cast<unsigned char>(m_bDispRatio));
  }
}
