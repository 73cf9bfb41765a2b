// The operator commands' hand-over of the hot device to the device window.
#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "device/DeviceWnd.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"

void COperatorCommands::ShowDeviceWindow(const HotRecord& hot, int tab, const char* code) {
  // An open device window keeps its device until the operator closes it; a hidden one holds none,
  // however it was hidden.
  if (CDeviceWnd::IsBusy()) return;
  const char* device = code != nullptr ? code : hot.DeviceCode();
  CDeviceWnd* window = Host().DeviceWindow();
  if (window == nullptr || window->GetSafeHwnd() == nullptr) {
    kprintf(wardeck::kWardeckLogModule, 0, 2, "设备窗口不存在, 设备 %.23s 的页 %d 未显示", device, tab);
    return;
  }
  window->SetDevice(tab, device, hot.conType, hot.PointCode(), hot.device.szAttchCode, hot.analogCode, hot.shape,
                    hot.devType, hot.typeId);
  CRect screen;
  m_Window.CommandOwner()->GetWindowRect(&screen);
  window->ShowBeside(screen, m_Window.LastClickPoint());
}
