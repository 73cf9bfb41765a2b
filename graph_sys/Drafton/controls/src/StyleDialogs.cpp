// The fill, border line and wire-type dialogs. They only edit their public fields; the opener
// applies them. Colours and styles are shown by item data, so a colour whose name begins another
// one's is shown and returned as itself.
#include "Drafton/controls/StyleDialogs.h"

#include "Drafton/controls/PictureImport.h"
#include "controls_ids.h"

BEGIN_MESSAGE_MAP(CBrushTypeDlg, CDialog)
  ON_BN_CLICKED(IDC_BRUSH_PICTURE, OnPictureCheck)
  ON_BN_CLICKED(IDC_BRUSH_TRANSPARENT, OnTransparentCheck)
  ON_BN_CLICKED(IDC_BRUSH_BROWSE, OnBrowsePicture)
  ON_CBN_SELCHANGE(IDC_BRUSH_COLOR, OnColorChange)
  ON_CBN_SELCHANGE(IDC_BRUSH_STYLE, OnStyleChange)
END_MESSAGE_MAP()

CBrushTypeDlg::CBrushTypeDlg(CWnd* parent) : CDialog(IDD_BRUSHTYPE, parent) {}

void CBrushTypeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BRUSH_STYLE, m_HatchCombo);
  DDX_Control(pDX, IDC_BRUSH_COLOR, m_ColorCombo);
  DDX_Check(pDX, IDC_BRUSH_PICTURE, m_bPicture);
  DDX_Text(pDX, IDC_BRUSH_PICTURE_NAME, m_strPictureName);
  DDX_Check(pDX, IDC_BRUSH_TRANSPARENT, m_bTransparent);
}

BOOL CBrushTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowPictureControls();
  m_ColorCombo.InitColors();
  m_ColorCombo.SelectColor(m_clrColor);
  m_HatchCombo.InitStyles();
  // A style the list lacks (-2, a picture fill) leaves the first entry, the solid fill.
  if (m_HatchCombo.SelectStyle(m_nStyle) < 0) m_HatchCombo.SetCurSel(0);
  return TRUE;
}

void CBrushTypeDlg::ShowPictureControls() {
  const int show = m_bPicture ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_BRUSH_PICTURE_LABEL, IDC_BRUSH_PICTURE_NAME, IDC_BRUSH_BROWSE})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show);
}

void CBrushTypeDlg::OnPictureCheck() {
  m_bPicture = !m_bPicture;
  if (m_bPicture) m_bTransparent = 0;
  ShowPictureControls();
  UpdateData(FALSE);
}

void CBrushTypeDlg::OnTransparentCheck() {
  m_bTransparent = !m_bTransparent;
  if (m_bTransparent && m_bPicture) {
    m_bPicture = 0;
    ShowPictureControls();
  }
  UpdateData(FALSE);
}

void CBrushTypeDlg::OnColorChange() {
  m_bTransparent = 0;
  UpdateData(FALSE);
}

void CBrushTypeDlg::OnStyleChange() {
  m_bTransparent = 0;
  UpdateData(FALSE);
}

void CBrushTypeDlg::OnBrowsePicture() {
  CString name;
  if (ImportPicture(FillPictureImport(), m_strPictureName, &name, this) != PICTURE_CHOSEN) return;
  m_strPictureName = name;
  UpdateData(FALSE);
}

void CBrushTypeDlg::OnOK() {
  if (!m_bPicture) m_strPictureName.Empty();
  if (m_strPictureName.IsEmpty()) m_bPicture = 0;
  m_clrColor = m_ColorCombo.GetSelectedColor(m_clrColor);
  m_nStyle = m_HatchCombo.GetSelectedStyle(-1);
  UpdateData(FALSE);
  CDialog::OnOK();
}

CLineTypeDlg::CLineTypeDlg(CWnd* parent) : CDialog(IDD_LINETYPE, parent) {}

void CLineTypeDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LINE_STYLE, m_StyleCombo);
  DDX_Control(pDX, IDC_LINE_COLOR, m_ColorCombo);
  DDX_Control(pDX, IDC_LINE_WIDTH_SPIN, m_Spin);
  DDX_Text(pDX, IDC_LINE_WIDTH, m_nWidth);
  DDV_MinMaxUInt(pDX, m_nWidth, 0, 1024);
}

BOOL CLineTypeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_StyleCombo.InitStyles();
  // A pen style the list lacks opens on "实线".
  if (m_StyleCombo.SelectStyle(m_nStyle) < 0) m_StyleCombo.SetCurSel(0);
  m_ColorCombo.InitColors();
  m_ColorCombo.SelectColor(m_clrColor);
  m_Spin.SetRange32(0, 1024);
  UpdateData(FALSE);
  return TRUE;
}

void CLineTypeDlg::OnOK() {
  // A width outside 0..1024, or not a whole number, is shown once and keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  m_clrColor = m_ColorCombo.GetSelectedColor(m_clrColor);
  m_nStyle = m_StyleCombo.GetSelectedStyle(0);
  EndDialog(IDOK);
}

CLeadType::CLeadType(int kind, CWnd* parent) : CDialog(IDD_LEADTYPE, parent), m_nKind(kind) {}

void CLeadType::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_LEAD_OVERHEAD, m_nKind);
}

BOOL CLeadType::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CLeadType::OnOK() { CDialog::OnOK(); }
