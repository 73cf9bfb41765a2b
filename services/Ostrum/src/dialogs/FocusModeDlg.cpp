// Focused acquisition: automatic switching is offered first.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

FocusModeDlg::FocusModeDlg() : CChannelModeDlg(IDD_OSTRUM_FOCUS_MODE, 0) {}
