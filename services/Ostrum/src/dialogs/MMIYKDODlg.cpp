// Digital output: the remote-control dialog with its own template, control type and state value.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CMMIYKDODlg::CMMIYKDODlg(CWnd* parent) : CMMIYKDlg(IDD_OSTRUM_DIGITAL_OUT, parent) {}
