// The control page of the device window.
#include "device/DevControlPage.h"

#include "res/device_ids.h"

BEGIN_MESSAGE_MAP(CDevControlPage, CDevPageBase)
END_MESSAGE_MAP()

CDevControlPage::CDevControlPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_CONTROL, parent) {}
CDevControlPage::~CDevControlPage() = default;
BOOL CDevControlPage::Refresh() { return TRUE; }
void CDevControlPage::LoadData() {}
void CDevControlPage::BuildControls() {}
void CDevControlPage::SetControlList(const char* text) { m_strControlList = text != nullptr ? text : ""; }
void CDevControlPage::SetManualSetPoint(const char*, int) {}
void CDevControlPage::PlaceManualSetRow() {}
void CDevControlPage::ShowManualSetOnly() {}
void CDevControlPage::RefreshLocalState() {}
void CDevControlPage::GetLocalRemoteState(CString& text) { text.Empty(); }
int CDevControlPage::GetGroupPeers(const char*, CStringArray&) { return 0; }
CButton* CDevControlPage::GetButton(int) const { return nullptr; }
bool CDevControlPage::IsIndicatorRed(int) const { return false; }
void CDevControlPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }
BOOL CDevControlPage::OnInitDialog() { return CDevPageBase::OnInitDialog(); }
void CDevControlPage::OnDestroy() {}
HBRUSH CDevControlPage::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
void CDevControlPage::OnPaint() {}
LRESULT CDevControlPage::OnRealDataNews(WPARAM, LPARAM) { return 0; }
void CDevControlPage::OnFrequencySet() {}
void CDevControlPage::OnManualSetOff() {}
void CDevControlPage::OnManualSetOn() {}
void CDevControlPage::OnControlButton(UINT) {}
void CDevControlPage::OnManualSet(UINT) {}
void CDevControlPage::Subscribe() {}
void CDevControlPage::CancelSubscription() {}
bool CDevControlPage::RefusedByInterlocks() { return true; }
