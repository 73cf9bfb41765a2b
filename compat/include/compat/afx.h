// Everything of compat's base layer in one include: the Win32 types, diagnostics, CString and the
// collections, geometry, run-time classes, GBK helpers, paths, ini files, the wall clock, CTime and CTimeSpan.
#pragma once

#include "compat/wintypes.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/cstring.h"
#include "compat/runtime_class.h"
#include "compat/collections.h"
#include "compat/geometry.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/timeutil.h"
#include "compat/time_class.h"
