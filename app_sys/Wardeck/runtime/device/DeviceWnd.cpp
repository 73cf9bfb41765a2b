// The device window: taking a device, choosing and showing its tabs, closing.
#include "device/DeviceWnd.h"

#include "device/DevControlPage.h"
#include "device/DevStatusPage.h"
#include "display/GWnd.h"
#include "res/device_ids.h"

BEGIN_MESSAGE_MAP(CDeviceWnd, CDevPageBase)
END_MESSAGE_MAP()

CDeviceWnd::CDeviceWnd(CWnd* parent) : CDevPageBase(IDD_DEVICE_WND, parent) {}
CDeviceWnd::~CDeviceWnd() { g_bDeviceWndBusy = 0; }

void CDeviceWnd::DoDataExchange(CDataExchange* pDX) { CDevPageBase::DoDataExchange(pDX); }
BOOL CDeviceWnd::OnInitDialog() { return CDevPageBase::OnInitDialog(); }
void CDeviceWnd::OnCancel() { g_bDeviceWndBusy = 0; }
void CDeviceWnd::SetDevice(int, const char*, int, const char*, const char*, const char*, int, int, short) {}
void CDeviceWnd::ShowPage(int) {}
void CDeviceWnd::ShowBeside(const CRect&, CPoint) {}
bool CDeviceWnd::IsBusy() { return false; }
void CDeviceWnd::OnShowWindow(BOOL, UINT) {}
void CDeviceWnd::UpdateCtrlDlgState() {}
void CDeviceWnd::ShowScadaReply() {}
CWnd* CDeviceWnd::OpenControlDialog(const char*, int) { return nullptr; }
CWnd* CDeviceWnd::OpenManualSetDialog(int) { return nullptr; }
void CDeviceWnd::OnPaint() {}
void CDeviceWnd::OnSelChangeTab(NMHDR*, LRESULT* pResult) { *pResult = 0; }
void CDeviceWnd::OnClose() {}
BOOL CDeviceWnd::OnEraseBkgnd(CDC*) { return TRUE; }
void CDeviceWnd::ReleaseControlDialog() {}
void CDeviceWnd::EmbedControlDialog(CWnd*) {}
void CDeviceWnd::DestroyControlPage() {}
void CDeviceWnd::FillInfoPage() {}
void CDeviceWnd::PlacePages(int) {}

CDeviceWnd* CreateDeviceWindow(CWnd*) { return nullptr; }
