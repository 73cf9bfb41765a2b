// The operator commands' openers of the curve and device data windows, and the device menu's real
// data command (OperatorCommand::DeviceRealData).
#include <string>

#include "Sorbin/DBOption.h"
#include "curves/CurveSupport.h"
#include "curves/DayCurveDlg.h"
#include "curves/DevRealDataDlg.h"
#include "curves/TrendCurveDlg.h"
#include "command/CommandSupport.h"
#include "command/OperatorCommandTable.h"
#include "host/DialogPlacement.h"
#include "command/OperatorCommands.h"
#include "command/OperatorWindow.h"
#include "host/DisplayHost.h"


// The curve and device data windows go beside the value or device clicked, as all a click opens.
void COperatorCommands::OpenTrendCurve(const char* pointCode) {
  const wardeck::host::NextWindowBesideClick placed;
  CTrendCurveDlg::Open(m_Window.CommandOwner(), pointCode);
}

void COperatorCommands::OpenDayCurve(const char* pointCode) {
  const wardeck::host::NextWindowBesideClick placed;
  CDayCurveDlg::Open(m_Window.CommandOwner(), pointCode);
}

void COperatorCommands::ShowDeviceData(const HotRecord& hot, const char* deviceCode) {
  if (deviceCode == nullptr || deviceCode[0] == '\0') return;
  if (Host().GlobalSwitch(wardeck::kUnifiedControl, 1) == 0) {
    const wardeck::host::NextWindowBesideClick placed;
    CDevRealDataDlg::Open(m_Window.CommandOwner(), deviceCode);
    return;
  }
  // The device window: its control page where the user may control the hot point or device,
  // else its status page for a device the model knows.
  if (hot.PointCode()[0] == '\0' && hot.DeviceCode()[0] == '\0') return;
  bool control = false;
  if (hot.conType == 1) {
    // A point controlled as a digital output is looked up in TB4011_DO before its area, which the
    // same row holds: a missing row is said as such, not as a missing right. The device's data
    // still shows below.
    wardeck::command::OutputParams params;
    if (wardeck::command::ReadDigitalOutput(hot.PointCode(), params)) {
      control = CheckAOJ(hot.PointCode(), 3, "C") != 0;
    } else {
      const std::string path =
          std::to_string(wardeck::command::IdOf(wardeck::command::OperatorCommand::PickRealData)) + " 设备数据";
      wardeck::command::Refuse(m_Window.CommandOwner(),
                               wardeck::command::Request(path, "设备窗口", "", hot.PointCode(),
                                                         wardeck::host::kAojDigitalOutput, 'C'),
                               "对象在DO参数表中不存在!");
    }
  } else if (hot.conType == 2) {
    control = CheckAOJ(hot.DeviceCode(), 4, "C") != 0;
  }
  if (control) {
    ShowDeviceWindow(hot, 0, deviceCode);
    return;
  }
  CKV_DBParams params;
  params.AddText(deviceCode);
  CKV_DBOption db;
  const bool known =
      db.BeginSelectRcdSet("select F1004_DEVDESC from KVMODEL.dbo.TB1004_DEVICE where F1004_DEVCODE = ?",
                           KVDB_MODEL_SELECTOR, params) == 1 &&
      db.GetRcdCount() > 0;
  db.EndSelectRcdSet();
  if (known) ShowDeviceWindow(hot, 1, deviceCode);
}

void COperatorCommands::OnDeviceRealData(const HotRecord& hot) {
  DiagnoseFunction diagnose = Host().Diagnose();
  if (diagnose == nullptr) return;
  // A copy: the diagnosis library may pump messages, and a hit then makes the window a new record.
  const std::string deviceCode = hot.DeviceCode();
  // Both windows go beside the device or relay clicked, on its monitor: the diagnosis window first,
  // the data window beside the two, covering neither.
  wardeck::host::NoteClick(hot);
  HWND owner = nullptr;
  {
    const wardeck::host::NextWindowBesideClick placed;
    owner = diagnose(deviceCode.c_str());
  }
  if (owner == nullptr) {
    const wardeck::host::NextWindowBesideClick placed;
    CDevRealDataDlg::Open(nullptr, deviceCode.c_str());
    return;
  }
  CDevRealDataDlg* data = CDevRealDataDlg::Open(CWnd::FromHandle(owner), deviceCode.c_str());
  wardeck::host::MoveBesideClickAnd(data, hot, owner);
}
