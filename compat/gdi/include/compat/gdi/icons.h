// Icons: a colour image with an AND mask, or a 32-bit image with its own alpha. Read from .ico
// files, made from pixels, drawn stretched (mask first, then image) and added to image lists.
// An icon holds two bitmaps, so a leaked icon shows in LiveGdiObjectCount.
#pragma once

#include "compat/gdi/image_list.h"
#include "compat/gdi/surface.h"

#include <cstddef>
#include <cstdint>

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // white keeps the destination; twice the height (AND over XOR) when hbmColor is null
  HBITMAP hbmColor;  // may be null: a monochrome icon
};
typedef ICONINFO* PICONINFO;

// The index-th image of a .ico file (a GBK system path); null when the file is missing, is no
// icon file, has no such image or is damaged. Index -1 (as UINT) gives the number of images.
HICON ExtractIcon(HINSTANCE instance, LPCSTR file, UINT index);
#define ExtractIconA ExtractIcon
// An icon of the module resources (compat/res chain, `instance` first when given): the image
// closest to 32 x 32; null when there is none or it is damaged.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
#define LoadIconA LoadIcon

// The icon copies the bitmaps; the caller still owns them.
HICON CreateIconIndirect(const ICONINFO* info);
// Fills info with new copies of the icon's mask and colour bitmaps; the caller deletes them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
HICON CopyIcon(HICON icon);
BOOL DestroyIcon(HICON icon);

// At the default icon size (32 x 32), like DrawIconEx with DI_NORMAL | DI_DEFAULTSIZE.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// width, height 0: the icon's own size (the default size with DI_DEFAULTSIZE). A flicker-free
// brush fills the rectangle first. DI_MASK ANDs the mask, DI_IMAGE copies (or, after the mask,
// XORs) the image; an icon with alpha is blended by its alpha instead.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush,
                UINT flags);

// Adds (index -1) or replaces a picture with the icon scaled to the list's size; the icon stays
// the caller's. Returns the picture's index, -1 on failure.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
// A new icon of one picture, its transparent pixels masked; the caller destroys it.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
inline HICON ImageList_ExtractIcon(HINSTANCE, HIMAGELIST list, int index) { return ImageList_GetIcon(list, index, 0); }

namespace compat {

// An icon from pixels, for the window layer's own icons. With useAlpha the top byte of each pixel
// is its (straight, not premultiplied) alpha; without it every pixel is opaque.
HICON CreateIconFromSurface(const PixelSurface& pixels, bool useAlpha);
// An icon whose pixels of one colour (0x00RRGGBB) are transparent.
HICON CreateIconFromKeyedSurface(const PixelSurface& pixels, std::uint32_t transparentPixel);
// The icon's width and height; false for a bad handle.
bool GetIconSize(HICON icon, int& width, int& height);
std::size_t LiveIconCount();

}  // namespace compat
