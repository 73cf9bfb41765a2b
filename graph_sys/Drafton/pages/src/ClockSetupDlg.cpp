// The clock page.
#include "Drafton/pages/ClockSetupDlg.h"

#include "afxcdlg.h"
#include "graph/ClockObj.h"
#include "pages_ids.h"

namespace {

// The pointer must have started as a CBaseObj*, since static_cast takes that on trust. The
// dynamic_cast then gives null for null or for another kind of object, and each caller tests for
// it.
CClockObj* Clock(void* obj) { return dynamic_cast<CClockObj*>(static_cast<CBaseObj*>(obj)); }

// The setters in the order they are written.
void Write(CClockObj* clock, const CClockSetupDlg::Settings& v, const CClockSetupDlg::Settings* loaded) {
  // Without a loaded snapshot every field counts as changed, so all seven setters run. With one,
  // only the differences are written: if the page loaded year 1 and date 0 and now holds 1 and 1,
  // just SetDispDateFlag runs and the clock keeps its own year flag.
  auto changed = [&](int CClockSetupDlg::Settings::*field) { return !loaded || v.*field != loaded->*field; };
  using S = CClockSetupDlg::Settings;
  if (changed(&S::year)) clock->SetDispYearFlag(static_cast<unsigned char>(v.year));
  if (changed(&S::date)) clock->SetDispDateFlag(static_cast<unsigned char>(v.date));
  if (changed(&S::week)) clock->SetDispWeekFlag(static_cast<unsigned char>(v.week));
  if (changed(&S::time)) clock->SetDispTimeFlag(static_cast<unsigned char>(v.time));
  if (changed(&S::timeType)) clock->SetDispTimeType(static_cast<unsigned char>(v.timeType));
  if (changed(&S::horizontal)) clock->SetIsHorizental(static_cast<unsigned char>(v.horizontal));
  if (changed(&S::text3D)) clock->Set3DTextFlag(static_cast<unsigned char>(v.text3D));
}

}  // namespace

BEGIN_MESSAGE_MAP(CClockSetupDlg, CObjectPage)
  ON_BN_CLICKED(IDC_CLOCK_FORECOLOR, OnForeColor)
  ON_BN_CLICKED(IDC_CLOCK_SHADOWCOLOR, OnShadowColor)
END_MESSAGE_MAP()

CClockSetupDlg::CClockSetupDlg(CWnd* parent) : CObjectPage(IDD_CLOCK_PAGE, parent) {}

void CClockSetupDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_CLOCK_YEAR, m_Values.year);
  DDX_Check(dx, IDC_CLOCK_DATE, m_Values.date);
  DDX_Check(dx, IDC_CLOCK_WEEK, m_Values.week);
  DDX_Check(dx, IDC_CLOCK_TIME, m_Values.time);
  DDX_Check(dx, IDC_CLOCK_3D, m_Values.text3D);
  // DDX_Radio gives the zero-based position in the group that starts at the named button, so the
  // first button stores 0 and the next 1.
  DDX_Radio(dx, IDC_CLOCK_COLONS, m_Values.timeType);
  DDX_Radio(dx, IDC_CLOCK_VERTICAL, m_Values.horizontal);
}

BOOL CClockSetupDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CClockObj* clock = Clock(m_pObject)) {
    m_Values.year = clock->GetDispYearFlag();
    m_Values.date = clock->GetDispDateFlag();
    m_Values.week = clock->GetDispWeekFlag();
    m_Values.time = clock->GetDispTimeFlag();
    m_Values.timeType = clock->GetDispTimeType();
    m_Values.horizontal = clock->GetIsHorizental();
    m_Values.text3D = clock->Get3DTextFlag();
    m_crFore = clock->GetLineStyle().m_color;
    m_crShadow = clock->GetBrushStyle().m_color;
  }
  // Taken after the getters and before the user can edit; ApplyToList measures every change
  // against this copy.
  m_Loaded = m_Values;
  UpdateData(FALSE);
  return FALSE;
}

void CClockSetupDlg::OnForeColor() {
  CColorDialog dialog(m_crFore, 0, this);
  // Cancel keeps the old colour. The clock itself gets the new one only in ApplyToObject.
  if (dialog.DoModal() == IDOK) m_crFore = dialog.GetColor();
  Invalidate(TRUE);
}

void CClockSetupDlg::OnShadowColor() {
  CColorDialog dialog(m_crShadow, 0, this);
  if (dialog.DoModal() == IDOK) m_crShadow = dialog.GetColor();
  Invalidate(TRUE);
}

void CClockSetupDlg::ApplyToObject() {
  CClockObj* clock = Clock(m_pObject);
  if (!clock) return;
  Write(clock, m_Values, nullptr);
  // The two colours are not part of Settings, so Write does not carry them. The stored brush style
  // is passed along, or setting the colour would lose it; the pen below keeps its style and width
  // likewise.
  CBrushStyle brush(m_crShadow, clock->GetBrushStyle().m_style);
  clock->SetBrushStyle(brush);
  CLineStyle& pen = clock->GetLineStyle();
  clock->SetLineStyle(CLineStyle(pen.m_style, m_crFore, pen.m_width));
}

void CClockSetupDlg::ApplyToList() {
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    // A list may hold other kinds of object, which are skipped.
    if (CClockObj* clock = Clock(m_ObjList.GetNth(i))) Write(clock, m_Values, &m_Loaded);
  }
}
