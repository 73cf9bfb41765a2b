// Icons in image lists: an icon becomes a picture (scaled to the list's size, its transparent
// pixels masked) and a picture becomes an icon again.
#include "bitmap_make.h"
#include "icon_object.h"

#include "compat/gdi/device.h"
#include "compat/gdi/icons.h"
#include "compat/gdi/object_functions.h"

using namespace compat::gdi;
using compat::PixelSurface;

namespace {

// Image lists keep one transparency bit a pixel: an alpha pixel counts when at least half opaque.
constexpr unsigned kOpaqueAlpha = 128;

}  // namespace

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON handle) {
  const IconObj* icon = FindIcon(handle);
  int cx = 0, cy = 0;
  if (!icon || !ImageList_GetIconSize(list, &cx, &cy)) return -1;
  if (index < -1 || index >= ImageList_GetImageCount(list)) return -1;
  std::unique_ptr<PixelSurface> color = Scaled(icon->Color(), cx, cy);
  std::unique_ptr<PixelSurface> mask = Scaled(icon->Mask(), cx, cy);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      std::uint32_t& c = color->WriteRow(y)[x];
      bool clear = icon->hasAlpha ? (c >> 24) < kOpaqueAlpha : mask->ReadRow(y)[x] != 0;
      mask->WriteRow(y)[x] = clear ? 0xFFFFFF : 0;
      c = clear ? 0 : c & 0xFFFFFF;
    }
  HBITMAP image = NewBitmap(std::move(color), 32), maskBitmap = NewBitmap(std::move(mask), 1);
  int result = index == -1 ? ImageList_Add(list, image, maskBitmap)
                           : (ImageList_Replace(list, index, image, maskBitmap) ? index : -1);
  DeleteObject(image);
  DeleteObject(maskBitmap);
  return result;
}

HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  int cx = 0, cy = 0;
  if (!ImageList_GetIconSize(list, &cx, &cy) || index < 0 || index >= ImageList_GetImageCount(list)) return nullptr;
  // Drawn transparently on black and on white: the pixels that differ are the transparent ones.
  PixelSurface onBlack(cx, cy, 0), onWhite(cx, cy, 0xFFFFFF);
  for (PixelSurface* surface : {&onBlack, &onWhite}) {
    HDC dc = compat::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, cx, cy});
    ImageList_Draw(list, index, dc, 0, 0, ILD_TRANSPARENT);
    DeleteDC(dc);
  }
  IconPixels pixels;
  pixels.color = std::make_unique<PixelSurface>(cx, cy, 0);
  pixels.mask = std::make_unique<PixelSurface>(cx, cy, 0);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      bool clear = onBlack.GetPixel(x, y) != onWhite.GetPixel(x, y);
      pixels.color->WriteRow(y)[x] = clear ? 0 : onBlack.GetPixel(x, y);
      pixels.mask->WriteRow(y)[x] = clear ? 0xFFFFFF : 0;
    }
  return MakeIcon(std::move(pixels));
}

int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }

int CImageList::Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }

HICON CImageList::ExtractIcon(int index) { return ImageList_GetIcon(m_hImageList, index, ILD_TRANSPARENT); }
