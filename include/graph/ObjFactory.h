// The one place where a stored shape code becomes an empty display object of its class: files,
// data blocks, the symbol library and copies in the editor create objects through it.
#pragma once

#include "compat/wintypes.h"

class CBaseObj;

// A new object of the class of shape (OBJECT_SHAPE), with its class's defaults and that shape
// code; the caller owns it and deletes it through CBaseObj's virtual destructor. Null for a train
// marker (33: made only with its train overview), for codes no class answers, and for classes this
// build of the library does not hold.
AFX_EXT_API CBaseObj* NewPlenwickShape(int shape);
