/*
 * Keeps lists of equally sized pictures, cuts bitmaps into them and draws them on device contexts.
 * A handle is the address of its ImageListData, and the functions that take one first look it up
 * in a process-wide set of live lists. Bitmaps enter through AddPictures, which splits a strip
 * into cells and works out a transparency bit for each pixel; ImageList_Draw later reads both
 * back. CImageList is a thin owner of one handle that passes its work to the ImageList functions.
 * The mutex covers the set of handles, not the contents of a list.
 */
#include "gdi_objects.h"
#include "paint.h"

#include "compat/gdi/image_list.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

using namespace compat::gdi;
using compat::PixelSurface;

// images and transparent run in parallel: entry i of one belongs to entry i of the other, so
// whatever adds, replaces or removes a picture must change both.
struct ImageListData {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  std::vector<PixelSurface> images;
  std::vector<std::vector<bool>> transparent;  // per picture, row-major
  // CLR_NONE means no background, so transparent pixels leave the destination showing.
  COLORREF bk = CLR_NONE;
};

namespace {

std::mutex g_listMutex;
// Holds only addresses; the lists themselves are created and deleted by ImageList_Create and
// ImageList_Destroy.
std::unordered_set<const void*>& Lists() {
  static auto* lists = new std::unordered_set<const void*>();
  return *lists;
}

// Tests membership without dereferencing the handle. The lock ends with the call, so the returned
// pointer is good only until the list is destroyed.
ImageListData* Find(HIMAGELIST h) {
  std::lock_guard<std::mutex> lock(g_listMutex);
  return (h && Lists().count(h)) ? h : nullptr;
}

// Cuts a bitmap into pictures; pixels are transparent where the mask bitmap is white or where
// they have the mask colour.
int AddPictures(ImageListData* list, HBITMAP image, HBITMAP mask, const COLORREF* maskColor, int replaceAt) {
  auto* bmp = compat::gdi::Find<BitmapObj>(image, ObjKind::Bitmap);
  auto* maskBmp = mask ? compat::gdi::Find<BitmapObj>(mask, ObjKind::Bitmap) : nullptr;
  // No mask at all is accepted, but a mask handle that does not resolve to a bitmap fails the
  // whole call.
  if (!list || !bmp || (mask && !maskBmp)) return -1;
  const PixelSurface& src = *bmp->surface;
  // Whole cells only: a strip 100 pixels wide with cx 16 gives 6 pictures, and the last 4 columns
  // are ignored.
  int count = src.Width() / list->cx;
  if (count < 1 || src.Height() < 1) return -1;
  // Replacing takes just the leftmost cell, however wide the bitmap is.
  if (replaceAt >= 0) count = 1;
  // A list created without ILC_MASK ignores both the mask bitmap and the key colour, so its
  // pictures are fully opaque.
  bool masked = (list->flags & ILC_MASK) != 0;
  std::uint32_t key = maskColor ? compat::ColorRefToPixel(*maskColor & 0xFFFFFF) : 0;
  bool keyed = maskColor && *maskColor != CLR_NONE;
  int first = static_cast<int>(list->images.size());
  for (int i = 0; i < count; ++i) {
    PixelSurface picture(list->cx, list->cy, 0);
    std::vector<bool> clear(static_cast<size_t>(list->cx) * list->cy, false);
    // A bitmap shorter than cy leaves the remaining rows as they were initialised: black and
    // opaque.
    for (int y = 0; y < list->cy && y < src.Height(); ++y)
      for (int x = 0; x < list->cx; ++x) {
        int sx = i * list->cx + x;
        std::uint32_t v = src.GetPixel(sx, y);
        bool transparent = false;
        if (masked && maskBmp) transparent = maskBmp->surface->GetPixel(sx, y) != 0;
        if (masked && keyed) transparent = v == key;
        clear[static_cast<size_t>(y) * list->cx + x] = transparent;
        // The colour under a transparent pixel is dropped, so it cannot be recovered from the list
        // later.
        picture.SetPixel(x, y, transparent ? 0 : v);
      }
    if (replaceAt >= 0) {
      list->images[replaceAt] = picture;
      list->transparent[replaceAt] = clear;
      return replaceAt;
    }
    list->images.push_back(std::move(picture));
    list->transparent.push_back(std::move(clear));
  }
  // The index of the first picture added: a list of 3 that receives 2 more returns 3, and the new
  // ones are 3 and 4.
  return first;
}

}  // namespace

namespace compat {

std::size_t LiveImageListCount() {
  std::lock_guard<std::mutex> lock(g_listMutex);
  return Lists().size();
}

}  // namespace compat

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // Zero must be refused because AddPictures divides by cx. The last two parameters are unused, as
  // the vectors grow on demand.
  if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
  auto* list = new ImageListData();
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  std::lock_guard<std::mutex> lock(g_listMutex);
  Lists().insert(list);
  return list;
}

BOOL ImageList_Destroy(HIMAGELIST h) {
  {
    std::lock_guard<std::mutex> lock(g_listMutex);
    // Erasing is also the test for a live handle, so of two calls with the same handle only one
    // gets as far as the delete.
    if (!h || !Lists().erase(h)) return FALSE;
  }
  delete h;
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
  ImageListData* list = Find(h);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
  ImageListData* list = Find(h);
  if (!list || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) { return AddPictures(Find(h), image, mask, nullptr, -1); }

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF mask) {
  return AddPictures(Find(h), image, nullptr, &mask, -1);
}

BOOL ImageList_Replace(HIMAGELIST h, int index, HBITMAP image, HBITMAP mask) {
  ImageListData* list = Find(h);
  // AddPictures uses the index unchecked, and a negative one would make it append, so the range is
  // tested here.
  if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  return AddPictures(list, image, mask, nullptr, index) >= 0;
}

BOOL ImageList_Remove(HIMAGELIST h, int index) {
  ImageListData* list = Find(h);
  if (!list) return FALSE;
  // An index of -1 empties the list but keeps its size, flags and background colour.
  if (index == -1) {
    list->images.clear();
    list->transparent.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Later pictures move down by one: after removing 1 from a list of 4, the old 2 and 3 are found
  // at 1 and 2.
  list->images.erase(list->images.begin() + index);
  list->transparent.erase(list->transparent.begin() + index);
  return TRUE;
}

// Returns the previous colour. CLR_NONE can mean either that none was set or that the handle is
// unknown.
COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color) {
  ImageListData* list = Find(h);
  if (!list) return CLR_NONE;
  COLORREF old = list->bk;
  list->bk = color;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
  ImageListData* list = Find(h);
  return list ? list->bk : CLR_NONE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int index, IMAGEINFO* info) {
  ImageListData* list = Find(h);
  if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  *info = IMAGEINFO{};
  // The place the picture would have in one horizontal strip: index 2 with cx 16 spans 32 to 48.
  // The other fields stay zero.
  info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int index, HDC hdc, int x, int y, UINT style) {
  ImageListData* list = Find(h);
  DcObj* dc = FindDc(hdc);
  if (!list || !dc || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  Painter painter(*dc);
  // Having nothing to paint on is not an error, unlike a bad handle or index.
  if (!painter.Ready()) return TRUE;
  const PixelSurface& picture = list->images[index];
  const std::vector<bool>& clear = list->transparent[index];
  // Transparent pixels show the destination unless a background colour is set and the call
  // does not ask for transparency.
  bool fillBackground = !(style & ILD_TRANSPARENT) && list->bk != CLR_NONE;
  std::uint32_t bk = compat::ColorRefToPixel(list->bk & 0xFFFFFF);
  // Selected and focused pictures are blended with the highlight colour.
  unsigned blendPercent = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
  std::uint32_t highlight = compat::ColorRefToPixel(GetSysColor(COLOR_HIGHLIGHT));
  POINT at = LogicalToSurfacePoint(*dc, x, y);
  for (int py = 0; py < list->cy; ++py)
    for (int px = 0; px < list->cx; ++px) {
      int sx = at.x + px, sy = at.y + py;
      // Clipping is decided pixel by pixel, after the logical origin has been converted to surface
      // coordinates.
      if (!painter.Visible(sx, sy)) continue;
      std::uint32_t v;
      if (clear[static_cast<size_t>(py) * list->cx + px]) {
        if (!fillBackground) continue;
        v = bk;
      } else {
        v = picture.GetPixel(px, py);
      }
      if (blendPercent) {
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          // Each colour byte is mixed on its own and rounded down: 200 with a highlight of 100 at
          // 25 percent gives (200 * 75 + 100 * 25) / 100 = 175. A filled background pixel is
          // blended too.
          unsigned a = (v >> shift) & 0xFF, b = (highlight >> shift) & 0xFF;
          out |= ((a * (100 - blendPercent) + b * blendPercent) / 100) << shift;
        }
        v = out;
      }
      painter.Surface()->WriteRow(sy)[sx] = painter.Mono() ? ToMono(v) : v;
    }
  return TRUE;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The list held before is destroyed first, so the object ends up empty if creation fails.
  DeleteImageList();
  m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
  return m_hImageList != nullptr;
}

BOOL CImageList::Create(LPCSTR bitmapName, int cx, int grow, COLORREF mask) {
  HBITMAP bitmap = LoadBitmap(nullptr, bitmapName);
  if (!bitmap) return FALSE;
  BITMAP bm{};
  ::GetObject(bitmap, sizeof bm, &bm);
  // The pictures are as tall as the bitmap and cx wide. The list gets a mask only when a key
  // colour is given.
  BOOL ok = Create(cx, bm.bmHeight, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
  if (ok) ImageList_AddMasked(m_hImageList, bitmap, mask);
  ::DeleteObject(bitmap);
  return ok;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Create(MAKEINTRESOURCE(bitmapId), cx, grow, mask);
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!Find(list)) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST h = m_hImageList;
  m_hImageList = nullptr;
  return h;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Detach clears the member before the list is destroyed, so no dead handle stays behind and a
  // second call returns FALSE.
  return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* image, CBitmap* mask) {
  return image ? ImageList_Add(m_hImageList, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr) : -1;
}

int CImageList::Add(CBitmap* image, COLORREF mask) {
  return image ? ImageList_AddMasked(m_hImageList, *image, mask) : -1;
}

BOOL CImageList::Replace(int index, CBitmap* image, CBitmap* mask) {
  return image ? ImageList_Replace(m_hImageList, index, *image, mask ? static_cast<HBITMAP>(*mask) : nullptr) : FALSE;
}
