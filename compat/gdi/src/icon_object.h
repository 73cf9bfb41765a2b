// The object behind an HICON: a colour bitmap and a monochrome AND mask of the same size, both
// counted GDI bitmaps owned by the icon. Icons have a table of their own, so the GDI calls on
// objects (DeleteObject, SelectObject) refuse an icon handle as Win32 does.
#pragma once

#include "gdi_objects.h"

#include <memory>

namespace compat::gdi {

struct IconObj {
  HBITMAP color = nullptr;  // 32 bits; the top byte is straight alpha when hasAlpha
  HBITMAP mask = nullptr;   // 1 bit: white (0xFFFFFF) keeps the destination
  bool hasAlpha = false;
  bool isIcon = true;
  DWORD hotX = 0;
  DWORD hotY = 0;
  const PixelSurface& Color() const;
  const PixelSurface& Mask() const;
};

// The pixels an icon is made of: colour (top byte alpha when hasAlpha) and mask of one size.
struct IconPixels {
  std::unique_ptr<PixelSurface> color;
  std::unique_ptr<PixelSurface> mask;
  bool hasAlpha = false;
};

// Takes the pixels into a new icon; null when they are empty or of different sizes.
HICON MakeIcon(IconPixels pixels);
// The live icon of a handle, or null.
const IconObj* FindIcon(HICON icon);

// True when any pixel has a nonzero top byte: 32-bit images whose alpha is all zero use their mask.
bool AnyAlpha(const PixelSurface& pixels);
// The mask of an alpha image: transparent where alpha is 0.
std::unique_ptr<PixelSurface> MaskFromAlpha(const PixelSurface& pixels);

}  // namespace compat::gdi
