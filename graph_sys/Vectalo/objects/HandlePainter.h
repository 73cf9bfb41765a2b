// Paints planned handle marks on a device context, restoring every GDI object it selected and
// releasing those it created.
#pragma once

#include <vector>

#include "objects/HandlePlan.h"

class CDC;

namespace vectalo {
void PaintHandleMarks(CDC* dc, const std::vector<HandleMark>& marks);
}  // namespace vectalo
