// Between the registry and the platform resource functions.
#pragma once

#include "compat/res/resources.h"

namespace compat::res {

// The table that holds a found resource, or null.
const ModuleResources* TableOfResource(const void* resource);
// Forgets the data FindResource handed out for a table that is going away.
void DropResourceData(const ModuleResources* table);

}  // namespace compat::res
