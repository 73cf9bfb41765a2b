// Everything of compat's base layer in one include: the Win32 types, diagnostics, CString and the
// collections and maps, geometry, run-time classes, GBK helpers, paths, finding files, the C run-time
// calls, code pages, ini files, the wall clock, CTime and CTimeSpan.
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
#include "compat/maps.h"
#include "compat/file_find.h"
#include "compat/crt_functions.h"
#include "compat/codepage.h"
