// Reading and writing device-independent bitmap pixels (1, 4, 8, 16, 24 and 32 bits, BI_RGB and
// 16/32-bit BI_BITFIELDS, bottom-up or top-down) from and to 32-bit surfaces, with every size
// checked against what the caller says it has.
#pragma once

#include "compat/gdi/constants.h"
#include "compat/gdi/records.h"
#include "compat/gdi/surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace compat::gdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bitCount = 0;
  DWORD compression = BI_RGB;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
  size_t headerBytes = 0;  // info header plus colour table (and masks)
  size_t RowBytes() const { return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4; }
  size_t ImageBytes() const { return RowBytes() * height; }
};

// The most a caller's BITMAPINFO may carry: the header, the largest colour table and three masks.
constexpr size_t kMaxDibInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12;

// Parses a BITMAPINFO (or BITMAPCOREHEADER) of at most available bytes; false when it is not one
// this code reads or when it claims more than is there. paletteIndices: DIB_PAL_COLORS colour tables.
bool ParseDibHeader(const void* info, size_t available, DibFormat& format, bool paletteIndices = false);

// Whether BI_BITFIELDS masks are usable: each non-zero, one run of bits, within the pixel's bits and
// apart from the other two.
bool ValidColorMasks(const DWORD masks[3], int bitCount);

// Decodes rows of pixels; bits must hold format.ImageBytes() bytes.
std::unique_ptr<PixelSurface> DecodeDib(const DibFormat& format, const std::uint8_t* bits);
// Encodes a surface's rows [firstRow, firstRow + rows) (counted from the bottom for bottom-up
// formats, as GetDIBits does) into bits; 1, 4, 8, 16, 24 and 32 bits.
void EncodeDib(const PixelSurface& surface, const DibFormat& format, int firstScan, int scans, std::uint8_t* bits);

// The colour table a DIB of this depth gets when one is asked for (grey scales, the mono pair).
std::vector<RGBQUAD> DefaultColorTable(int bitCount);

}  // namespace compat::gdi
