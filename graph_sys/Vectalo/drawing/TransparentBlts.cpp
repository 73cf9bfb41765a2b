// Transparent copies: through a mask with raster operations, and pixel by pixel between bitmaps.
#include <algorithm>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/GraphUtil.h"

void TransparentBlt2(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                     int srcHeight, UINT transparent) {
  // Made from dest, not from a memory context: a new memory context holds a monochrome bitmap, and
  // a bitmap compatible with it would lose the colours.
  HBITMAP colourBitmap = CreateCompatibleBitmap(dest, width, height);
  HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
  HDC colourDc = CreateCompatibleDC(dest);
  HDC maskDc = CreateCompatibleDC(dest);
  HGDIOBJ oldColour = SelectObject(colourDc, colourBitmap);
  HGDIOBJ oldMask = SelectObject(maskDc, maskBitmap);

  if (width == srcWidth && height == srcHeight) {
    BitBlt(colourDc, 0, 0, width, height, src, srcX, srcY, SRCCOPY);
  } else {
    StretchBlt(colourDc, 0, 0, width, height, src, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
  }
  // The mask is 1 where the picture has the transparent colour.
  SetBkColor(colourDc, transparent);
  // Copying colour to monochrome sets a bit where the pixel equals the source's background colour
  // and clears it elsewhere, so the background colour must be set first.
  BitBlt(maskDc, 0, 0, width, height, colourDc, 0, 0, SRCCOPY);
  // Transparent pixels of the picture turn black, so OR-ing it in leaves them unchanged.
  SetBkColor(colourDc, RGB(0, 0, 0));
  SetTextColor(colourDc, RGB(255, 255, 255));
  // Going from monochrome to colour, 1 bits take the background colour and 0 bits the text colour.
  // Black therefore clears the transparent pixels and white keeps the others.
  BitBlt(colourDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
  SetBkColor(dest, RGB(255, 255, 255));
  SetTextColor(dest, RGB(0, 0, 0));
  // With the colours the other way round, the AND keeps dest under transparent pixels and blackens
  // it where the picture goes. The OR that follows then fills those black places.
  BitBlt(dest, x, y, width, height, maskDc, 0, 0, SRCAND);
  BitBlt(dest, x, y, width, height, colourDc, 0, 0, SRCPAINT);

  // The bitmaps have to be deselected before they can be deleted.
  SelectObject(colourDc, oldColour);
  SelectObject(maskDc, oldMask);
  DeleteDC(colourDc);
  DeleteDC(maskDc);
  DeleteObject(colourBitmap);
  DeleteObject(maskBitmap);
}

namespace {

// Owns the DIB block converted from a bitmap and frees it on destruction; copying is disabled
// because two views would free the same block. After a failed conversion block stays null, and the
// user must check it before calling At.
struct DibView {
  HGLOBAL block = nullptr;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  int row = 0;
  int bytesPerPixel = 0;

  explicit DibView(HBITMAP bitmap) {
    int header = 0;
    block = DDBToDIB(bitmap, nullptr, &header, &row, &bytesPerPixel);
    if (block == nullptr) return;
    auto* bytes = static_cast<unsigned char*>(DibBlockLock(block));
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    width = info->biWidth;
    // A negative height marks a top-down DIB; only the number of rows is kept.
    height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
    pixels = bytes + header;  // after the colour table, where the rows really start
  }
  ~DibView() { DibBlockFree(block); }
  DibView(const DibView&) = delete;
  DibView& operator=(const DibView&) = delete;
  // Does no range check, so callers clip row and column first.
  unsigned char* At(int rowFromBottom, int column) { return pixels + rowFromBottom * row + column * bytesPerPixel; }
};

}  // namespace

// Merges the source pixels into a DIB copy of destBitmap, then paints that whole copy on dest at
// 0, 0. Rows of both pictures count from the bottom, and pixels are copied one to one without
// scaling.
void TransparentBlt3(HDC dest, HBITMAP destBitmap, int destX, int destY, int /*destWidth*/, int /*destHeight*/,
                     HDC /*src*/, HBITMAP srcBitmap, int srcX, int srcY, int srcWidth, int srcHeight,
                     UINT transparent) {
  DibView to(destBitmap);
  DibView from(srcBitmap);
  if (to.block == nullptr || from.block == nullptr) return;
  ASSERT(to.bytesPerPixel == from.bytesPerPixel);
  // Pixels are copied as raw bytes, which works only when both have the same size.
  if (to.bytesPerPixel != from.bytesPerPixel || to.bytesPerPixel == 0) return;

  const int n = to.bytesPerPixel;
  for (int i = std::max(srcY, 0); i < srcY + srcHeight && i < from.height; ++i) {
    // Derived from the unclipped srcY, so clipping does not shift the picture: with srcY -2 and
    // destY 5, source row 0 lands on row 7.
    const int toRow = destY + (i - srcY);
    if (toRow < 0 || toRow >= to.height) continue;
    for (int j = std::max(srcX, 0); j < srcX + srcWidth && j < from.width; ++j) {
      const int toColumn = destX + (j - srcX);
      if (toColumn < 0 || toColumn >= to.width) continue;
      const unsigned char* p = from.At(i, j);
      // Stored blue, green, red: read back as a COLORREF.
      const UINT colour = n >= 3 ? (UINT(p[0]) << 16 | UINT(p[1]) << 8 | p[2]) : p[0];
      // For one-byte pixels the value compared with transparent is the stored byte itself, not an
      // RGB colour.
      if (colour != transparent) std::copy(p, p + n, to.At(toRow, toColumn));
    }
  }
  auto* info = static_cast<const BITMAPINFO*>(DibBlockLock(to.block));
  SetDIBitsToDevice(dest, 0, 0, static_cast<DWORD>(to.width), static_cast<DWORD>(to.height), 0, 0, 0,
                    static_cast<UINT>(to.height), to.pixels, info, DIB_RGB_COLORS);
}
