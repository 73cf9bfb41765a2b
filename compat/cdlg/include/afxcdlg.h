// The common dialogs (file and colour) with the dialogs they stand on.
#pragma once

#include "afxdlg.h"
#include "compat/cdlg/color_dialog.h"
#include "compat/cdlg/file_dialog.h"
