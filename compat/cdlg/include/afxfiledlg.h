// The common file dialog with the dialogs it stands on.
#pragma once

#include "afxdlg.h"
#include "compat/cdlg/file_dialog.h"
