// The order of the library's global objects: the selection styles of CGlobal, the symbol library
// g_SymLib, the feature catalogue g_FeatureMan, built in that order when the library is loaded
// and destroyed in the reverse order when it is unloaded.
#pragma once

#include "compat/wintypes.h"

// 1 when the selection styles were built before the symbol library and the catalogue, else 0 (a
// build that links the library's files in another order).
AFX_EXT_API int DraftonLibGlobalsInOrder();
