// The meter page.
#include "Drafton/pages/MeterPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Drafton/pages/InstrumentPages.h"
#include "compat/gbk.h"
#include "instrument_pages_ids.h"

namespace {

CMeterObj* Meter(CBaseObj* obj) { return dynamic_cast<CMeterObj*>(obj); }

// A text field keeps its stored bytes when its text was not changed, so an unchanged OK gives the
// record back byte for byte; another text is cut on a character boundary.
template <size_t N>
void WriteText(char (&field)[N], const char* text) {
  if (gbk::FieldText(field, N) == text) return;
  gbk::CopyToField(field, N, text);
}

// What a double edit gives back for the stored value it was shown (15 significant digits): equal
// to the value taken means the user left it, and the stored value keeps every bit.
double AsShownValue(double stored) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", stored);
  return std::strtod(text, nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMeterDialog, CObjectPage)
  ON_WM_DRAWITEM()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_METER_BACK, IDC_METER_BAND4, OnSwatch)
  ON_BN_CLICKED(IDC_METER_ANALOG, OnAnalog)
  ON_BN_CLICKED(IDC_METER_ENERGY, OnEnergy)
  ON_BN_CLICKED(IDC_METER_PICK, OnPick)
END_MESSAGE_MAP()

CMeterDialog::CMeterDialog(CWnd* parent) : CObjectPage(IDD_METER_PAGE, parent) {}

void CMeterDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_METER_SUBTICKS, m_nSubTicks);
  DDX_Text(dx, IDC_METER_TICKS, m_nTicks);
  DDX_Text(dx, IDC_METER_UNIT, m_strUnit);
  DDX_Text(dx, IDC_METER_START, m_nStartAngle);
  DDX_Text(dx, IDC_METER_END, m_nEndAngle);
  DDX_Text(dx, IDC_METER_MAX, m_dMax);
  DDX_Text(dx, IDC_METER_MIN, m_dMin);
  DDX_Text(dx, IDC_METER_SCALEPREC, m_nScaleDecimals);
  DDX_Text(dx, IDC_METER_VALUEPREC, m_nValueDecimals);
  DDX_Check(dx, IDC_METER_TICKCOLOR, m_bColorTick);
  DDX_Radio(dx, IDC_METER_ANALOG, m_nDataType);
}

BOOL CMeterDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CMeterObj* meter = Meter(m_pObject)) {
    const STRUCT_METEROBJINFO info = meter->GetObjectInfo();
    m_nSubTicks = info.nSubTicks;
    m_nTicks = info.nTicks;
    m_strUnit = gbk::FieldText(info.szUnits, sizeof info.szUnits).c_str();
    m_nStartAngle = info.nStartAngle;
    m_nEndAngle = info.nEndAngle;
    m_dMax = info.dMax;
    m_dMin = info.dMin;
    m_nScaleDecimals = info.nScaleDecimals;
    m_nValueDecimals = info.nValueDecimals;
    m_bColorTick = info.bColorTick ? 1 : 0;
    m_nDataType = info.nDataType == 0 || info.nDataType == 1 ? info.nDataType : -1;
    m_crBack = info.crBack;
    m_crNeedle = info.crNeedle;
    for (int i = 0; i < 5; ++i) m_crBands[i] = info.crBands[i];
    m_nPointKind = info.nDataType == 1 ? 1 : 0;
    SetDlgItemText(IDC_METER_CODE, gbk::FieldText(info.szPointCode, sizeof info.szPointCode).c_str());
  }
  UpdateData(FALSE);
  return FALSE;
}

COLORREF* CMeterDialog::SwatchColour(int id) {
  if (id == IDC_METER_BACK) return &m_crBack;
  if (id == IDC_METER_NEEDLE) return &m_crNeedle;
  if (id >= IDC_METER_BAND0 && id <= IDC_METER_BAND4) return &m_crBands[id - IDC_METER_BAND0];
  return nullptr;
}

void CMeterDialog::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  if (COLORREF* colour = SwatchColour(id)) pages::DrawColourSwatch(item, *colour);
  CObjectPage::OnDrawItem(id, item);
}

void CMeterDialog::OnSwatch(UINT id) {
  COLORREF* colour = SwatchColour(static_cast<int>(id));
  if (!colour) return;
  pages::ChooseSwatchColour(this, colour);
  Invalidate(FALSE);
}

// Either kind empties the code, also on the radio already checked: a code of the other kind must
// not stay behind.
void CMeterDialog::OnAnalog() {
  m_nPointKind = 0;
  SetDlgItemText(IDC_METER_CODE, "");
}

void CMeterDialog::OnEnergy() {
  m_nPointKind = 1;
  SetDlgItemText(IDC_METER_CODE, "");
}

void CMeterDialog::OnPick() {
  CMeterObj* meter = Meter(m_pObject);
  if (!meter) return;
  // The selector starts from the stored code, not from what was typed.
  char stored[24] = {};
  meter->GetPointCode(stored);
  stored[sizeof stored - 1] = '\0';
  CString code;
  if (pages::PickInstrumentPoint(m_nPointKind == 1 ? 2 : 0, stored, &code)) SetDlgItemText(IDC_METER_CODE, code);
}

void CMeterDialog::ApplyToObject() {
  CMeterObj* meter = Meter(m_pObject);
  if (!meter) return;
  // The bound values were taken and checked by CheckValues before any page writes.
  STRUCT_METEROBJINFO info = meter->GetObjectInfo();
  info.bColorTick = m_bColorTick;
  info.crBack = m_crBack;
  info.crNeedle = m_crNeedle;
  for (int i = 0; i < 5; ++i) info.crBands[i] = m_crBands[i];
  if (m_dMax != AsShownValue(info.dMax)) info.dMax = m_dMax;
  if (m_dMin != AsShownValue(info.dMin)) info.dMin = m_dMin;
  info.nEndAngle = m_nEndAngle;
  info.nStartAngle = m_nStartAngle;
  info.nScaleDecimals = m_nScaleDecimals;
  info.nValueDecimals = m_nValueDecimals;
  info.nSubTicks = m_nSubTicks;
  info.nTicks = m_nTicks;
  WriteText(info.szUnits, m_strUnit);
  // No checked radio keeps the stored kind rather than writing a sentinel into the record.
  if (m_nDataType == 0 || m_nDataType == 1) info.nDataType = static_cast<short>(m_nDataType);
  CString code;
  GetDlgItemText(IDC_METER_CODE, code);
  WriteText(info.szPointCode, code);
  meter->SetObjectInfo(info);
}
