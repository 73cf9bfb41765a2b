// Bringing objects into view and flashing them; the linked-device test of the checks.
#include "Drafton/ViewWnd.h"

void CViewWnd::LocateObject(CEasyList*, UINT) {}
void CViewWnd::StopLocate() {}
BOOL CViewWnd::IsLinkedToDevice(CBaseObj*, const char*) { return FALSE; }
