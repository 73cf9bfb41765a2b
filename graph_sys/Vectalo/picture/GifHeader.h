// The 13-byte header that opens every GIF file, shared by the frame reader and the size query.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/wintypes.h"

namespace vectalo {

constexpr size_t GIF_HEADER_BYTES = 13;

struct GifHeader {
  int screenWidth = 0;
  int screenHeight = 0;
  int globalEntries = 0;  // 0 when the header flags no global colour table

  size_t GlobalTableBytes() const { return static_cast<size_t>(globalEntries) * 3; }
};

// Checks the signature ("GIF87a" or "GIF89a", letter case ignored) and that the logical screen is
// one the reader plays; false otherwise.
bool ParseGifHeader(const BYTE (&bytes)[GIF_HEADER_BYTES], GifHeader& header);

// Size of an open file in bytes, or -1; the file is left at its start.
long FileSizeOf(std::FILE* file);

}  // namespace vectalo
