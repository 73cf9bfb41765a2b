// Drawing checks: connections, duplicate devices and devices bound to no model device.
#include "Drafton/ViewWnd.h"

void CViewWnd::CheckConnections() {}
void CViewWnd::CheckDuplicateDevices() {}
void CViewWnd::CheckDeviceData() {}
int CViewWnd::PickForTopoCheck(UINT, int, int) { return 0; }
void CViewWnd::TopoCheckDialogGone(CWnd*) {}
void CViewWnd::CloseTopoCheckDialog() {}
