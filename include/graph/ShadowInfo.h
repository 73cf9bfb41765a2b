// The gradient record of rectangles and polygons (called "shadow" in the programming interface),
// stored as 16 bytes, little-endian, through its column table.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

struct STRUCT_SHADOWINFO {
  unsigned char nType;       // "渐变方式": 0 none, 1 two colours, 2 three colours
  unsigned char nDirection;  // "渐变方向": 0..4
  unsigned char reserved[2]; // kept as held, not significant
  COLORREF crColor1;         // "渐变颜色1"
  COLORREF crColor2;         // "渐变颜色2"
  COLORREF crColor3;         // "渐变颜色3"
};
static_assert(sizeof(STRUCT_SHADOWINFO) == 16 && offsetof(STRUCT_SHADOWINFO, nDirection) == 1 &&
                  offsetof(STRUCT_SHADOWINFO, crColor1) == 4 && offsetof(STRUCT_SHADOWINFO, crColor2) == 8 &&
                  offsetof(STRUCT_SHADOWINFO, crColor3) == 12,
              "files rely on the layout of the gradient record");

constexpr int SHADOWINFO_SIZE = 16;
constexpr int SHADOWINFO_COLUMNS = 5;

// Type 0, direction 2, colours red, white and blue.
inline STRUCT_SHADOWINFO DefaultShadowInfo() { return STRUCT_SHADOWINFO{0, 2, {0, 0}, 0x0000FF, 0xFFFFFF, 0xFF0000}; }
