// The POSITION handed out for an entry of the framework's own lists (documents, templates, views):
// its index plus one, so that the first entry is not the null position that ends a walk.
#pragma once

#include <cstddef>

#include "compat/collections.h"

namespace compat::frame {

inline POSITION IndexToPosition(size_t index) { return reinterpret_cast<POSITION>(index + 1); }
inline size_t PositionToIndex(POSITION pos) { return reinterpret_cast<size_t>(pos) - 1; }

}  // namespace compat::frame
