// The window layer with the standard and the common controls and their class-library wrappers.
#pragma once

#include "afxcontrols.h"
#include "compat/cmn/common_defs.h"
#include "compat/cmn/date_ctrl.h"
#include "compat/cmn/list_ctrl.h"
#include "compat/cmn/range_ctrls.h"
#include "compat/cmn/tab_ctrl.h"
#include "compat/cmn/tooltip_ctrl.h"
#include "compat/cmn/tree_ctrl.h"
