// The message an animation thread posts to its window when a frame is on the canvas.
#pragma once

#include "compat/wnd/messages.h"

namespace vectalo {

constexpr UINT WM_GIF_FRAME_COMPOSED = WM_APP + 0x0127;

}  // namespace vectalo
