// The script editors.
#include "Drafton/scripting/ScriptDlg.h"

#include "scripting_ids.h"

BEGIN_MESSAGE_MAP(CScriptEditorBase, CDialog)
END_MESSAGE_MAP()

CScriptEditorBase::CScriptEditorBase(UINT templateId, CWnd* pParent) : CDialog(templateId, pParent) {}
int CScriptEditorBase::Compile(int) { return 0; }
BOOL CScriptEditorBase::OnInitDialog() { return CDialog::OnInitDialog(); }
void CScriptEditorBase::OnOK() {}
void CScriptEditorBase::OnCompile() {}
void CScriptEditorBase::OnSave() {}
void CScriptEditorBase::OnExit() {}
void CScriptEditorBase::OnInsertFunction() {}
void CScriptEditorBase::OnInsertKeyword() {}
BOOL CScriptEditorBase::OnToolTipText(UINT, NMHDR*, LRESULT*) { return FALSE; }
void CScriptEditorBase::ReadScriptBox() {}
void CScriptEditorBase::ShowScriptBox() {}
void CScriptEditorBase::AddOutput(const CString&) {}
void CScriptEditorBase::LoadInsertLists() {}
void CScriptEditorBase::InsertEntry(int) {}

CScriptDlg::CScriptDlg(CWnd* pParent) : CScriptEditorBase(IDD_SCRIPT, pParent) {}

BEGIN_MESSAGE_MAP(CScriptRunDlg, CScriptEditorBase)
END_MESSAGE_MAP()

CScriptRunDlg::CScriptRunDlg(CWnd* pParent) : CScriptEditorBase(IDD_SCRIPT_RUN, pParent) {}
BOOL CScriptRunDlg::OnInitDialog() { return CScriptEditorBase::OnInitDialog(); }
void CScriptRunDlg::OnShowRun() {}
void CScriptRunDlg::OnShowEvent() {}
void CScriptRunDlg::OnPickDigital() {}
void CScriptRunDlg::OnPickAnalog() {}
void CScriptRunDlg::OnLeaveBox() {}
void CScriptRunDlg::PickPoint(int, const char*) {}
void CScriptRunDlg::EnablePointControls(BOOL) {}
