#include "Drafton/controls/SizeDialogs.h"

#include "controls_ids.h"

BEGIN_MESSAGE_MAP(CBaseObjSetDlg, CDialog)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CImageSetDlg, CDialog)
END_MESSAGE_MAP()
IMPLEMENT_DYNAMIC(CMyFontDialog, CFontDialog)

CBaseObjSetDlg::CBaseObjSetDlg(CWnd* parent) : CDialog(IDD_BASEOBJSET, parent) {}
BOOL CBaseObjSetDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CBaseObjSetDlg::OnOK() { CDialog::OnOK(); }
void CBaseObjSetDlg::DoDataExchange(CDataExchange*) {}
void CBaseObjSetDlg::OnSizeMode() {}
void CBaseObjSetDlg::OnPositionMode() {}

CImageSetDlg::CImageSetDlg(CWnd* parent) : CDialog(IDD_IMAGESET, parent) {}
int CImageSetDlg::GetWidth() const { return 0; }
int CImageSetDlg::GetHeight() const { return 0; }
BOOL CImageSetDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CImageSetDlg::OnOK() { CDialog::OnOK(); }
void CImageSetDlg::DoDataExchange(CDataExchange*) {}
void CImageSetDlg::OnDefaultSize() {}
void CImageSetDlg::OnGivenSize() {}

CMyFontDialog::CMyFontDialog(LOGFONTA* initial, DWORD flags, CDC* printer, CWnd* parent)
    : CFontDialog(initial, flags, printer, parent) {}
BOOL CMyFontDialog::OnInitDialog() {
  CFontDialog::OnInitDialog();
  return TRUE;
}

bool ParseWholeNumber(const CString&, int*) { return false; }
