// The bar-graph page.
#include "Drafton/pages/BarPage.h"

#include <cstdio>
#include <cstdlib>

#include "Drafton/pages/InstrumentPages.h"
#include "Drafton/pages/PageControls.h"
#include "compat/gbk.h"
#include "graph/BarObj.h"
#include "instrument_pages_ids.h"

namespace {

CBarObj* Bar(void* obj) { return dynamic_cast<CBarObj*>(static_cast<CBaseObj*>(obj)); }

const char* const kBarTypes[] = {"平面棒", "柱形棒", "立体棒"};

// What a float edit gives back for the value it was shown with (6 significant digits).
float AsShown(float stored) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(stored));
  return std::strtof(text, nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBarAttr, CObjectPage)
  ON_BN_CLICKED(IDC_BAR_PICK, OnSelectBarPoint)
END_MESSAGE_MAP()

CBarAttr::CBarAttr(CWnd* parent) : CObjectPage(IDD_BAR_PAGE, parent) {}

void CBarAttr::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  if (!m_TypeList.m_hWnd) {
    DDX_Control(dx, IDC_BAR_NORMALCOLOR, m_NormalColour);
    DDX_Control(dx, IDC_BAR_OVERCOLOR, m_OverColour);
    DDX_Control(dx, IDC_BAR_TYPE, m_TypeList);
  }
  DDX_Text(dx, IDC_BAR_MAX, m_fMax);
  DDX_Text(dx, IDC_BAR_MIN, m_fMin);
  DDX_Check(dx, IDC_BAR_SHOWVALUE, m_bShowValue);
}

BOOL CBarAttr::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CBarObj* bar = Bar(m_pObject)) {
    m_Initial.max = bar->GetBarMaxValue();
    m_Initial.min = bar->GetBarMinValue();
    m_Initial.showValue = bar->GetDispValFlag();
    m_Initial.code = gbk::FieldText(bar->GetBarCode(), 24);
    m_Initial.normal = static_cast<COLORREF>(bar->GetShadowColor1());
    m_Initial.over = static_cast<COLORREF>(bar->GetShadowColor2());
    m_Initial.type = bar->GetBarType();
  }
  m_Values = m_Initial;
  m_fMax = m_Initial.max;
  m_fMin = m_Initial.min;
  m_bShowValue = m_Initial.showValue ? 1 : 0;
  UpdateData(FALSE);
  pages::ShowColour(m_NormalColour, m_Initial.normal);
  pages::ShowColour(m_OverColour, m_Initial.over);
  for (const char* name : kBarTypes) m_TypeList.AddString(name);
  // A stored type the list lacks shows no entry and is kept.
  m_TypeList.SetCurSel(m_Initial.type <= 2 ? m_Initial.type : -1);
  SetDlgItemText(IDC_BAR_CODE, m_Initial.code.c_str());
  return TRUE;
}

void CBarAttr::OnSelectBarPoint() {
  // The pick starts from the code the box shows and puts the chosen one only there, so values
  // typed into the other fields stay as typed.
  CString shown;
  GetDlgItemText(IDC_BAR_CODE, shown);
  CString code;
  if (!pages::PickInstrumentPoint(0, shown, &code)) return;
  if (code != shown) SetDlgItemText(IDC_BAR_CODE, code);
}

void CBarAttr::ReadControls() {
  // The edits and the check box were taken and checked by CheckValues before any page writes;
  // a value left as it was shown keeps the object's exact float.
  m_Values.max = m_fMax == AsShown(m_Initial.max) ? m_Initial.max : m_fMax;
  m_Values.min = m_fMin == AsShown(m_Initial.min) ? m_Initial.min : m_fMin;
  m_Values.showValue = m_bShowValue;
  pages::SelectedColour(m_NormalColour, &m_Values.normal);
  pages::SelectedColour(m_OverColour, &m_Values.over);
  const int type = m_TypeList.GetCurSel();
  if (type >= 0) m_Values.type = type;
  CString code;
  GetDlgItemText(IDC_BAR_CODE, code);
  m_Values.code = static_cast<LPCTSTR>(code);
}

void CBarAttr::Write(CBarObj* bar, const Values* initial) const {
  const Values& v = m_Values;
  if (!initial || v.max != initial->max) bar->SetBarMaxValue(v.max);
  if (!initial || v.min != initial->min) bar->SetBarMinValue(v.min);
  if (!initial || v.showValue != initial->showValue) bar->SetDispValFlag(static_cast<unsigned char>(v.showValue));
  if (!initial || v.normal != initial->normal) bar->SetShadowColor1(v.normal);
  if (!initial || v.over != initial->over) bar->SetShadowColor2(v.over);
  if (!initial || v.type != initial->type) bar->SetBarType(static_cast<unsigned char>(v.type));
  if (!initial || v.code != initial->code) {
    char field[24];
    gbk::CopyToField(field, sizeof field, v.code);  // cut on a character boundary
    bar->SetBarCode(field);
  }
}

void CBarAttr::ApplyToObject() {
  CBarObj* bar = Bar(m_pObject);
  if (!bar) return;
  ReadControls();
  Write(bar, nullptr);
}

void CBarAttr::ApplyToList() {
  ReadControls();
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    if (CBarObj* bar = Bar(m_ObjList.GetNth(i))) Write(bar, &m_Initial);
  }
}
