// The status and information pages of the device window.
#include "device/DevStatusPage.h"

#include "res/device_ids.h"

BEGIN_MESSAGE_MAP(CDevStatusPage, CDevPageBase)
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CDevInfoPage, CDevPageBase)
END_MESSAGE_MAP()

CDevStatusPage::CDevStatusPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_STATUS, parent) {}
CDevStatusPage::~CDevStatusPage() = default;
BOOL CDevStatusPage::Refresh() { return TRUE; }
void CDevStatusPage::LoadData() {}
void CDevStatusPage::BuildControls() {}
CString CDevStatusPage::GetValueText(int) const { return CString(); }
CString CDevStatusPage::GetUnitText(int) const { return CString(); }
void CDevStatusPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }
BOOL CDevStatusPage::OnInitDialog() { return CDevPageBase::OnInitDialog(); }
void CDevStatusPage::OnDestroy() {}
HBRUSH CDevStatusPage::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
LRESULT CDevStatusPage::OnRealDataNews(WPARAM, LPARAM) { return 0; }
void CDevStatusPage::CancelSubscription() {}

CDevInfoPage::CDevInfoPage(CWnd* parent) : CDevPageBase(IDD_DEVICE_INFO, parent) {}
CDevInfoPage::~CDevInfoPage() = default;
void CDevInfoPage::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }
BOOL CDevInfoPage::OnInitDialog() { return CDevPageBase::OnInitDialog(); }
void CDevInfoPage::OnDestroy() {}
HBRUSH CDevInfoPage::OnCtlColor(CDC*, CWnd*, UINT) { return nullptr; }
