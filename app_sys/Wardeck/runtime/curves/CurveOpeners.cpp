// The display window's openers of the curve and device data windows, and command 33243.
#include "curves/CurveServices.h"
#include "curves/CurveSupport.h"
#include "curves/DayCurveDlg.h"
#include "curves/DevRealDataDlg.h"
#include "curves/TrendCurveDlg.h"
#include "display/GWnd.h"
#include "shell/MainFrame.h"

void CGWnd::OpenTrendCurve(const char* pointCode) { CTrendCurveDlg::Open(this, pointCode); }

void CGWnd::OpenDayCurve(const char* pointCode) { CDayCurveDlg::Open(this, pointCode); }

void CGWnd::ShowDeviceData(const char* deviceCode) {
  if (deviceCode == nullptr || deviceCode[0] == '\0') return;
  if (g_pMainFrame != nullptr && g_pMainFrame->GetGlobalSwitch(wardeck::kUnifiedControl) != 0) {
    // With the unified control interface the device window shows devices; until it is built the
    // request ends here.
    if (g_pMainFrame->GetDeviceWnd() == nullptr) {
      wardeck_curves::LogLine(2, "设备窗口不存在, 设备 %s 未显示", deviceCode);
      return;
    }
    wardeck_curves::LogLine(2, "设备窗口尚不能显示设备 %s", deviceCode);
    return;
  }
  CDevRealDataDlg::Open(this, deviceCode);
}

void CGWnd::OnDeviceRealData() {
  DiagnoseFunction diagnose = wardeck_curves::CCurveServices::Get().GetDiagnose();
  if (diagnose == nullptr) return;
  const char* deviceCode = m_HotDevInfo.szDevCode;
  HWND owner = diagnose(deviceCode);
  CDevRealDataDlg::Open(owner != nullptr ? CWnd::FromHandle(owner) : nullptr, deviceCode);
}
