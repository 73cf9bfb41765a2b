// Kept for its slot: the base dialog on its own template.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CHMIEPCDlg::CHMIEPCDlg(CWnd* parent) : CBaseOstrum(IDD_OSTRUM_EPC, parent) {}
