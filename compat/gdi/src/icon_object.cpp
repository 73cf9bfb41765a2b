// The icon table, and making, copying and destroying icons.
#include "icon_object.h"

#include "bitmap_make.h"
#include "paint.h"

#include "compat/gdi/icons.h"
#include "compat/gdi/object_functions.h"

#include <mutex>
#include <unordered_map>

using namespace compat::gdi;
using compat::PixelSurface;

namespace {

// Guards the table only, not the icons in it: FindIcon lets go of the lock before it returns, so
// the pointer it gives lasts until DestroyIcon is called for that handle.
std::mutex g_iconMutex;
// The key is the address of the IconObj, which is also the value of the HICON. A handle can
// therefore be looked up without being dereferenced, and one that is not in the table is refused.
std::unordered_map<const void*, std::unique_ptr<IconObj>>& Icons() {
  static auto* icons = new std::unordered_map<const void*, std::unique_ptr<IconObj>>();  // outlives static destructors
  return *icons;
}

// The surface stays the property of the bitmap object; callers copy it when they need pixels of
// their own. Null when the handle does not resolve to a bitmap.
const PixelSurface* SurfaceOfBitmap(HBITMAP bitmap) {
  auto* b = Find<BitmapObj>(bitmap, ObjKind::Bitmap);
  return b ? b->surface.get() : nullptr;
}

// Rows [top, top + height) of a bitmap as a mask: bright pixels keep the destination.
std::unique_ptr<PixelSurface> MaskRows(const PixelSurface& source, int top, int height) {
  auto mask = std::make_unique<PixelSurface>(source.Width(), height, 0);
  // Only the reading side is shifted: with top 16 and height 16, row 0 of the result comes from
  // row 16 of the source.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < source.Width(); ++x) mask->WriteRow(y)[x] = ToMono(source.GetPixel(x, top + y));
  return mask;
}

// Works on a copy with the top byte cleared, so 0xFF112233 becomes 0x00112233 and the source keeps
// its alpha.
std::unique_ptr<PixelSurface> Opaque(const PixelSurface& source) {
  auto out = std::make_unique<PixelSurface>(source);
  for (int y = 0; y < out->Height(); ++y)
    for (int x = 0; x < out->Width(); ++x) out->WriteRow(y)[x] &= 0xFFFFFF;
  return out;
}

}  // namespace

namespace compat::gdi {

// The lookup is dereferenced unchecked, so both bitmaps must exist for as long as the icon is in
// the table. MakeIcon creates them before it inserts the icon, and DestroyIcon deletes them after
// taking it out.
const PixelSurface& IconObj::Color() const { return *SurfaceOfBitmap(color); }
const PixelSurface& IconObj::Mask() const { return *SurfaceOfBitmap(mask); }

HICON MakeIcon(IconPixels pixels) {
  if (!pixels.color || !pixels.mask) return nullptr;
  int w = pixels.color->Width(), h = pixels.color->Height();
  // Code that walks the colour and the mask together relies on this equality, since it uses the
  // size of one for both.
  if (w <= 0 || h <= 0 || pixels.mask->Width() != w || pixels.mask->Height() != h) return nullptr;
  auto icon = std::make_unique<IconObj>();
  icon->hasAlpha = pixels.hasAlpha;
  icon->color = NewBitmap(std::move(pixels.color), 32);
  icon->mask = NewBitmap(std::move(pixels.mask), 1);
  // The handle has to be read before the move below, which leaves the local pointer null.
  HICON handle = reinterpret_cast<HICON>(icon.get());
  std::lock_guard<std::mutex> lock(g_iconMutex);
  Icons().emplace(handle, std::move(icon));
  return handle;
}

const IconObj* FindIcon(HICON handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::mutex> lock(g_iconMutex);
  auto it = Icons().find(handle);
  return it == Icons().end() ? nullptr : it->second.get();
}

bool AnyAlpha(const PixelSurface& pixels) {
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      if (pixels.ReadRow(y)[x] >> 24) return true;
  return false;
}

// One step of alpha is enough to be opaque here: a top byte of 0x01 gives 0, and only 0x00 gives
// 0xFFFFFF.
std::unique_ptr<PixelSurface> MaskFromAlpha(const PixelSurface& pixels) {
  auto mask = std::make_unique<PixelSurface>(pixels.Width(), pixels.Height(), 0);
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) mask->WriteRow(y)[x] = (pixels.ReadRow(y)[x] >> 24) ? 0 : 0xFFFFFF;
  return mask;
}

}  // namespace compat::gdi

// Both bitmaps are copied, so the caller still owns the ones it passed in. With a colour bitmap
// the icon takes the colour's size; without one the mask bitmap supplies both halves.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  const PixelSurface* mask = SurfaceOfBitmap(info->hbmMask);
  if (!mask) return nullptr;
  IconPixels pixels;
  if (info->hbmColor) {
    const PixelSurface* color = SurfaceOfBitmap(info->hbmColor);
    // The mask may be taller than the colour bitmap, in which case only its top rows are used, but
    // the widths must agree.
    if (!color || mask->Width() != color->Width() || mask->Height() < color->Height()) return nullptr;
    auto* colorBitmap = Find<BitmapObj>(info->hbmColor, ObjKind::Bitmap);
    // Alpha counts only in a 32-bit bitmap with some nonzero top byte. In other cases Opaque
    // clears the top byte and the mask alone decides what is transparent.
    pixels.hasAlpha = colorBitmap->bitsPixel == 32 && AnyAlpha(*color);
    pixels.color = pixels.hasAlpha ? std::make_unique<PixelSurface>(*color) : Opaque(*color);
    pixels.mask = MaskRows(*mask, 0, color->Height());
  } else {
    // A monochrome icon: the AND mask above the XOR image in one bitmap.
    if (mask->Height() < 2 || mask->Height() % 2) return nullptr;
    // A 32 x 64 bitmap gives h = 32: rows 0 to 31 become the mask and rows 32 to 63 the image.
    int h = mask->Height() / 2;
    pixels.mask = MaskRows(*mask, 0, h);
    pixels.color = MaskRows(*mask, h, h);
  }
  HICON icon = MakeIcon(std::move(pixels));
  if (icon) {
    // MakeIcon knows only pixels and leaves the defaults (an icon with its hotspot at 0, 0), so
    // the cursor details are written into the finished object.
    auto* made = const_cast<IconObj*>(FindIcon(icon));
    made->isIcon = info->fIcon != FALSE;
    made->hotX = info->xHotspot;
    made->hotY = info->yHotspot;
  }
  return icon;
}

// Each call makes two new bitmaps that the caller must delete. A monochrome icon also comes back
// with a 32-bit colour bitmap, because MakeIcon stores one for every icon.
BOOL GetIconInfo(HICON handle, ICONINFO* info) {
  const IconObj* icon = FindIcon(handle);
  if (!icon || !info) return FALSE;
  info->fIcon = icon->isIcon ? TRUE : FALSE;
  info->xHotspot = icon->hotX;
  info->yHotspot = icon->hotY;
  info->hbmMask = NewBitmap(std::make_unique<PixelSurface>(icon->Mask()), 1);
  info->hbmColor = NewBitmap(std::make_unique<PixelSurface>(icon->Color()), 32);
  return TRUE;
}

// The copy has its own bitmaps, so either icon can be destroyed without touching the other.
HICON CopyIcon(HICON handle) {
  const IconObj* icon = FindIcon(handle);
  if (!icon) return nullptr;
  IconPixels pixels;
  pixels.color = std::make_unique<PixelSurface>(icon->Color());
  pixels.mask = std::make_unique<PixelSurface>(icon->Mask());
  pixels.hasAlpha = icon->hasAlpha;
  HICON copy = MakeIcon(std::move(pixels));
  if (copy) {
    auto* made = const_cast<IconObj*>(FindIcon(copy));
    made->isIcon = icon->isIcon;
    made->hotX = icon->hotX;
    made->hotY = icon->hotY;
  }
  return copy;
}

BOOL DestroyIcon(HICON handle) {
  std::unique_ptr<IconObj> icon;
  {
    std::lock_guard<std::mutex> lock(g_iconMutex);
    // A null handle is sent to the same not-found path as an unknown one.
    auto it = handle ? Icons().find(handle) : Icons().end();
    if (it == Icons().end()) return FALSE;
    icon = std::move(it->second);
    Icons().erase(it);
  }
  // The entry is already gone and the lock released here, so no lookup can find the icon while its
  // bitmaps are deleted.
  DeleteObject(icon->color);
  DeleteObject(icon->mask);
  return TRUE;
}

namespace compat {

HICON CreateIconFromSurface(const PixelSurface& source, bool useAlpha) {
  if (source.Width() <= 0 || source.Height() <= 0) return nullptr;
  IconPixels pixels;
  pixels.hasAlpha = useAlpha;
  pixels.color = useAlpha ? std::make_unique<PixelSurface>(source) : Opaque(source);
  // Without alpha the mask is all 0, which makes the whole picture cover the destination.
  pixels.mask = useAlpha ? MaskFromAlpha(source) : std::make_unique<PixelSurface>(source.Width(), source.Height(), 0);
  return MakeIcon(std::move(pixels));
}

HICON CreateIconFromKeyedSurface(const PixelSurface& source, std::uint32_t transparentPixel) {
  if (source.Width() <= 0 || source.Height() <= 0) return nullptr;
  IconPixels pixels;
  // The top byte is cleared here and in the key below, so a source pixel 0xFFFF00FF matches the
  // key 0x00FF00FF. hasAlpha stays false, leaving transparency to the mask.
  pixels.color = Opaque(source);
  pixels.mask = std::make_unique<PixelSurface>(source.Width(), source.Height(), 0);
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      if (pixels.color->ReadRow(y)[x] == (transparentPixel & 0xFFFFFF)) {
        pixels.color->WriteRow(y)[x] = 0;  // black XOR leaves the destination as it is
        pixels.mask->WriteRow(y)[x] = 0xFFFFFF;
      }
  return MakeIcon(std::move(pixels));
}

// On false, width and height keep the values the caller gave them.
bool GetIconSize(HICON handle, int& width, int& height) {
  const IconObj* icon = FindIcon(handle);
  if (!icon) return false;
  width = icon->Color().Width();
  height = icon->Color().Height();
  return true;
}

std::size_t LiveIconCount() {
  std::lock_guard<std::mutex> lock(g_iconMutex);
  return Icons().size();
}

}  // namespace compat
