// Manual set: the device window's manual-set page; its commands wait under control state 9.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CMMIRGZWDlg::CMMIRGZWDlg(CWnd* parent) : CManualStateDlg(IDD_OSTRUM_MANUAL_SET, parent) {}
