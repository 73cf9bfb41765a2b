// Between the registry and the platform resource functions.
#pragma once

#include <vector>

#include "compat/res/resources.h"

namespace compat::res {

// The table that holds a found resource, or null.
const ModuleResources* TableOfResource(const void* resource);
// Forgets the data FindResource handed out for a table that is going away.
void DropResourceData(const ModuleResources* table);

// Appends a little-endian 16-bit word, as resource blocks store them.
inline void AppendWord(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>(value >> 8));
}

}  // namespace compat::res
