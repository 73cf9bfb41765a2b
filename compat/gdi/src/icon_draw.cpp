// Drawing icons: stretched to a rectangle, the AND mask first, then the image XORed over it, or
// the image blended by its own alpha.
#include "icon_object.h"
#include "paint.h"

#include "compat/gdi/draw_functions.h"
#include "compat/gdi/icons.h"

#include <algorithm>
#include <climits>

using namespace compat::gdi;
using compat::PixelSurface;

namespace {

constexpr int kDefaultIconSize = 32;

// Blends each channel of a straight-alpha pixel over dst; adding 127 rounds the division to
// nearest. With s 200, a 128 and d 100 this is (25600 + 12700 + 127) / 255 = 150. The top byte of
// the result stays 0.
std::uint32_t BlendOver(std::uint32_t argb, std::uint32_t dst) {
  unsigned a = argb >> 24;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned s = (argb >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// With both flags, a white mask pixel keeps the destination and the XOR then changes it: black
// leaves it alone, white inverts it. A black mask pixel lets the image replace it. An icon with
// alpha skips the mask whenever its image is drawn.
std::uint32_t Compose(const IconObj& icon, std::uint32_t color, std::uint32_t mask, std::uint32_t dst, UINT flags) {
  bool useMask = (flags & DI_MASK) != 0, useImage = (flags & DI_IMAGE) != 0;
  if (icon.hasAlpha && useImage) return BlendOver(color, dst);
  if (useMask) dst &= mask;
  if (useImage) dst = useMask ? dst ^ (color & 0xFFFFFF) : color & 0xFFFFFF;
  return dst;
}

}  // namespace

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH flickerFreeBrush,
                UINT flags) {
  DcObj* dc = FindDc(hdc);
  const IconObj* icon = FindIcon(handle);
  if (!dc || !icon || width < 0 || height < 0) return FALSE;
  const PixelSurface& color = icon->Color();
  const PixelSurface& mask = icon->Mask();
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : color.Width();
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : color.Height();
  // The far corner saturates at the end of the int range instead of wrapping.
  const int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, INT_MAX));
  const int bottom = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, INT_MAX));
  // The brush paints the target itself before the flags are looked at, so the background is filled
  // even when neither image nor mask is asked for.
  if (flickerFreeBrush) {
    RECT whole{x, y, right, bottom};
    FillRect(hdc, &whole, flickerFreeBrush);
  }
  // DI_NORMAL holds both the mask and the image bit, so either one is enough to go on.
  if (!(flags & DI_NORMAL)) return TRUE;
  // Mapping both corners lets the DC's scaling set the drawn size. A mapping that flips an axis
  // gives a size of zero or less, and nothing is drawn.
  POINT a = LogicalToSurfacePoint(*dc, x, y), b = LogicalToSurfacePoint(*dc, right, bottom);
  int dw = b.x - a.x, dh = b.y - a.y;
  Painter painter(*dc);
  if (!painter.Ready() || dw <= 0 || dh <= 0) return TRUE;
  PixelSurface& target = *painter.Surface();
  int sw = color.Width(), sh = color.Height();
  for (const Band& band : painter.Clip().Bands()) {
    int yStart = std::max(band.y0, a.y), yEnd = std::min(band.y1, a.y + dh);
    for (int ty = yStart; ty < yEnd; ++ty) {
      // Nearest source row: 32 rows stretched to 48 map target row 47 to 31. As ty - a.y is below
      // dh, sy stays below sh; the product is 64-bit so that it cannot overflow.
      int sy = static_cast<int>(static_cast<long long>(ty - a.y) * sh / dh);
      std::uint32_t* row = target.WriteRow(ty);
      for (const Span& span : band.spans) {
        int xStart = std::max(span.x0, a.x), xEnd = std::min(span.x1, a.x + dw);
        for (int tx = xStart; tx < xEnd; ++tx) {
          int sx = static_cast<int>(static_cast<long long>(tx - a.x) * sw / dw);
          // The mask is read at the image's coordinates, so it must be at least as large as the
          // image.
          std::uint32_t v = Compose(*icon, color.ReadRow(sy)[sx], mask.ReadRow(sy)[sx], row[tx] & 0xFFFFFF, flags);
          row[tx] = painter.Mono() ? ToMono(v) : v;
        }
      }
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
