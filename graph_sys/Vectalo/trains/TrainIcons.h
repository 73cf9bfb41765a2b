// The editor pictures of the train overview and of track edges, registered as bitmap resources of
// the library on first use.
#pragma once

#include "compat/wintypes.h"

namespace vectalo {

// A new 32 x 30, 16-colour bitmap of resource id (the overview's or the edge's), or null.
HBITMAP LoadTrainPicture(UINT id);

}  // namespace vectalo
