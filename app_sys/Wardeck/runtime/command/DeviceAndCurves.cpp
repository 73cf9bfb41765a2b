// The display window's hand-over to the device window and to the curve windows. Both belong to
// other parts of the runtime; until a part is there its requests end here with a log line.
#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "display/GWnd.h"
#include "shell/MainFrame.h"

void CGWnd::ShowDeviceWindow(int tab, const char* code) {
  if (g_bDeviceWndBusy) return;
  const char* device = code != nullptr ? code : m_HotDevInfo.szDevCode;
  if (g_pMainFrame == nullptr || g_pMainFrame->GetDeviceWnd() == nullptr) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "设备窗口不存在, 设备 %.23s 的页 %d 未显示", device, tab);
    return;
  }
}

void CGWnd::OpenCurveWindow(UINT id, const char* code) {
  kprintf(wardeck::kWardeckLogModule, 0, 2, "曲线窗口 %u 未打开: %.23s", id, code ? code : "");
}

void CGWnd::ShowDeviceDataOf(const char* deviceCode) {
  kprintf(wardeck::kWardeckLogModule, 0, 2, "设备数据未显示: %.23s", deviceCode ? deviceCode : "");
}
