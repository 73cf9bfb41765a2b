/*
 * Holds the shared handle sizes and colours, and the point that stands for "no point".
 */
#include "graph/PaintInfo.h"

#include <cstdint>

PAINTINFO _objpaintinfo = {8, 8, 0x0000CC00, 0x000033CC, 0x00C0C0C0, 0x00000000, 0x00000000, 0x00D26E6E, 0x00000000};

CFPoint GetNoPoint() {
  // Unsigned arithmetic avoids signed overflow; with a handle width of 8, x is -268435465. The
  // value follows the handle size, so a stored "no point" matches only while that size is
  // unchanged.
  const auto x = static_cast<std::int32_t>(0xEFFFFFFFu - static_cast<std::uint32_t>(_objpaintinfo.nHandleWidth));
  const auto y = static_cast<std::int32_t>(0xEFFFFFFFu - static_cast<std::uint32_t>(_objpaintinfo.nHandleHeight));
  return CFPoint(x, y);
}

bool IsNoPoint(const CFPoint& point) { return point == GetNoPoint(); }
