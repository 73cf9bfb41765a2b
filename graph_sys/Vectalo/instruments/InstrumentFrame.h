// The drawing frame of the button and the dial meter: colours, brush and pen as for the box shapes,
// the rotated corners in client pixels, an owner-draw record for the object's own composition, and
// the outline over it while the object is highlighted or printed without gradients.
#pragma once

#include <functional>

#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"

class CDC;
class CTransDriver;
struct DRAWITEMSTRUCT;

namespace vectalo {

// item carries state, dc and the client rectangle from corner 0 to corner 2 (normalised).
// False when the brush could not be made: nothing was drawn.
bool DrawInstrumentFrame(CBaseObj& object, CDC* dc, CTransDriver* driver, const CBrushStyle& brushStyle,
                         UINT state, const std::function<void(DRAWITEMSTRUCT& item)>& drawItem);

}  // namespace vectalo
