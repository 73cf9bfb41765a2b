#include "Drafton/controls/StyleDialogs.h"

#include "controls_ids.h"

BEGIN_MESSAGE_MAP(CBrushTypeDlg, CDialog)
END_MESSAGE_MAP()

CBrushTypeDlg::CBrushTypeDlg(CWnd* parent) : CDialog(IDD_BRUSHTYPE, parent) {}
BOOL CBrushTypeDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CBrushTypeDlg::OnOK() { CDialog::OnOK(); }
void CBrushTypeDlg::DoDataExchange(CDataExchange*) {}
void CBrushTypeDlg::OnPictureCheck() {}
void CBrushTypeDlg::OnTransparentCheck() {}
void CBrushTypeDlg::OnColorChange() {}
void CBrushTypeDlg::OnStyleChange() {}
void CBrushTypeDlg::OnBrowsePicture() {}
void CBrushTypeDlg::ShowPictureControls() {}

CLineTypeDlg::CLineTypeDlg(CWnd* parent) : CDialog(IDD_LINETYPE, parent) {}
BOOL CLineTypeDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CLineTypeDlg::OnOK() { CDialog::OnOK(); }
void CLineTypeDlg::DoDataExchange(CDataExchange*) {}

CLeadType::CLeadType(int kind, CWnd* parent) : CDialog(IDD_LEADTYPE, parent), m_nKind(kind) {}
BOOL CLeadType::OnInitDialog() { return CDialog::OnInitDialog(); }
void CLeadType::OnOK() { CDialog::OnOK(); }
void CLeadType::DoDataExchange(CDataExchange*) {}
