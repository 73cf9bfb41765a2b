// The object find dialog.
#include "Drafton/scripting/FindDlg.h"

#include "scripting_ids.h"

BEGIN_MESSAGE_MAP(CFindDlg, CDialog)
END_MESSAGE_MAP()

CFindDlg::CFindDlg(CWnd* pParent) : CDialog(IDD_FIND_OBJECTS, pParent) {}
CFindDlg::~CFindDlg() = default;
void CFindDlg::ReplaceInObject(CBaseObj*, const char*, const char*) {}
void CFindDlg::ReplaceInHotLinks(CBaseObj*, const char*, const char*) {}
void CFindDlg::ReplaceInScripts(CBaseObj*, const char*, const char*) {}
void CFindDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CFindDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CFindDlg::OnFind() {}
void CFindDlg::OnSelchangeObjType() {}
void CFindDlg::OnReplace() {}
void CFindDlg::CollectHotLinkObjects() {}
void CFindDlg::CollectScriptObjects() {}
void CFindDlg::ClearResults() {}
