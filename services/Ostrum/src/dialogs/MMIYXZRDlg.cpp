// Digital substitution: a digital point's state entered by hand.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

CMMIYXZRDlg::CMMIYXZRDlg(CWnd* parent) : CManualStateDlg(IDD_OSTRUM_SUBST, parent) {}
