// The window layer with the standard controls and their class-library wrappers.
#pragma once

#include "afxwin.h"
#include "compat/ctl/control_defs.h"
#include "compat/ctl/controls.h"
