// Property sheets and pages, with the dialogs and common controls they stand on.
#pragma once

#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/sheet/property_sheet.h"
