// Dialogs with the window layer and the standard controls in one include: CDialog, data exchange,
// the dialog functions and message boxes as windows.
#pragma once

#include "afxwin.h"
#include "afxcontrols.h"
#include "compat/dlg/data_exchange.h"
#include "compat/dlg/dialog.h"
#include "compat/dlg/dialog_api.h"
#include "compat/res/framework_ids.h"
#include "compat/res/resources.h"
