// The common dialogs (file, colour, font and print) with the dialogs they stand on.
#pragma once

#include "afxdlg.h"
#include "compat/cdlg/color_dialog.h"
#include "compat/cdlg/file_dialog.h"
#include "compat/cdlg/font_dialog.h"
#include "compat/cdlg/print_dialog.h"
#include "compat/cdlg/printers.h"
