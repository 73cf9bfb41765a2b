// Manual acquisition: the standby channel is offered first.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

MenualModeDlg::MenualModeDlg() : CChannelModeDlg(IDD_OSTRUM_MANUAL_MODE, 2) {}
