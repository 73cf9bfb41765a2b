// The display window's point commands: the area check, the commands of the point menus and the
// dialog openers they share with pick modes and hot links.
#include "command/CommandGate.h"
#include "display/GWnd.h"

int CGWnd::CheckAOJ(const char* code, int kind, const char* right) {
  std::string message;
  if (wardeck::command::AreaCovers(code, kind, right, message)) return 1;
  wardeck::command::ShowAreaRefusal(wardeck::command::AreaRefusalText(kind, message));
  return 0;
}
int CGWnd::ListHotDevicePoints(CArray<tagPOINTITEM, tagPOINTITEM&>&) { return 0; }
void CGWnd::OnPointCommand(UINT) {}
void CGWnd::OnProtectionCommand(UINT) {}
void CGWnd::OnQueryDevicePoints() {}
void CGWnd::OnQueryHistory() {}
void CGWnd::QueryPointParams(const char*, int) {}
void CGWnd::QueryDeviceParams(const char*) {}
void CGWnd::QueryStatusDeviceParams(const char*) {}
void CGWnd::ShowDeviceOfEnergyPoint(const char*) {}
void CGWnd::ShowDeviceOfDigitalPoint(const char*) {}
void CGWnd::OpenPointHistory(const char*) {}
void CGWnd::OpenDeviceHistory(const char*) {}
void CGWnd::LockMeasuredValue(const char*, int) {}
void CGWnd::ClearManualValue(const char*, int) {}
void CGWnd::ClearAnalogFlashing(const char*) {}
void CGWnd::ClearDigitalFlashing(const char*) {}
void CGWnd::ClearDisplayFlashing() {}
void CGWnd::ClearChangeCount(const char*) {}
void CGWnd::ManualSetDigital(STRUCT_DEVBASEINFO) {}
void CGWnd::OpenBypass(const char*) {}
void CGWnd::OpenTagDialog(const char*) {}
void CGWnd::OpenDigitalSubstitution(STRUCT_DEVBASEINFO, int) {}
void CGWnd::AddSequenceControl(STRUCT_DEVBASEINFO, BYTE) {}
void CGWnd::OpenAlarmInhibit(const char*, BYTE) {}
void CGWnd::DoDigitalOutput() {}
void CGWnd::DoRemoteControl(STRUCT_DEVBASEINFO) {}
void CGWnd::DoSetpoint(const char*) {}
void CGWnd::ShowDeviceWindow(int, const char*) {}
void CGWnd::RunAppCommandCentred(UINT) {}
void CGWnd::RunPickMode(CPoint) {}
void CGWnd::RunReleaseAction(CPoint) {}
void CGWnd::RunDoubleClickAction() {}
bool CGWnd::PickModeApplies(int) const { return false; }
