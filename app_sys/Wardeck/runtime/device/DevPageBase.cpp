// The page base: self-deleting child dialog with a vertical scroll bar over its content.
#include "device/DevPageBase.h"

BEGIN_MESSAGE_MAP(CDevPageBase, CDialog)
END_MESSAGE_MAP()

CDevPageBase::CDevPageBase(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
CDevPageBase::~CDevPageBase() = default;
BOOL CDevPageBase::Refresh() { return TRUE; }
void CDevPageBase::LoadData() {}
void CDevPageBase::BuildControls() {}
void CDevPageBase::SetDevCode(const char* code) { m_strDevCode = code != nullptr ? code : ""; }
void CDevPageBase::UpdateScrollInfo() {}
void CDevPageBase::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CDevPageBase::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDevPageBase::PostNcDestroy() {}
void CDevPageBase::OnVScroll(UINT, UINT, CScrollBar*) {}
void CDevPageBase::OnSize(UINT, int, int) {}
HBRUSH CDevPageBase::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
BOOL CDevPageBase::OnEraseBkgnd(CDC*) { return TRUE; }
void CDevPageBase::ScrollContentBy(int) {}
void CDevPageBase::ScrollToTop() {}
