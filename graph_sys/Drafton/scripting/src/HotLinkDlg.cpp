// The hot-link dialog.
#include "Drafton/scripting/HotLinkDlg.h"

#include "scripting_ids.h"

BEGIN_MESSAGE_MAP(CHotLinkDlg, CDialog)
END_MESSAGE_MAP()

CHotLinkDlg::CHotLinkDlg(CWnd* pParent) : CDialog(IDD_HOTLINK, pParent) {}
CHotLinkDlg::~CHotLinkDlg() = default;
int CHotLinkDlg::SetObject(CBaseObj*, CVGGraph*) { return 0; }
CString CHotLinkDlg::BrowseDisplayFile(const CString& text) { return text; }
CString CHotLinkDlg::BrowseProgramFile(const CString& text) { return text; }
void CHotLinkDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CHotLinkDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CHotLinkDlg::OnOK() {}
void CHotLinkDlg::OnSelchangeLinkType() {}
void CHotLinkDlg::OnSelchangeCommand() {}
void CHotLinkDlg::OnBrowseTarget() {}
void CHotLinkDlg::FillTargetLists() {}
void CHotLinkDlg::FillLinkTypes() {}
void CHotLinkDlg::EnableTargetControls(BOOL) {}
int CHotLinkDlg::ApplyLink(int, const CString&, const CString&) { return 0; }

namespace drafton {
CString MenuFontText(const LOGFONTA&) { return CString(); }
CString MenuFontDisplay(const CString&) { return CString(); }
}  // namespace drafton
