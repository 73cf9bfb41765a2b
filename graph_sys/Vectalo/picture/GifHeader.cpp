/*
 * Validates the fixed opening bytes of a GIF and measures its file, so callers can reject a bad
 * picture before reading more. A rejected header leaves the caller's struct untouched, since its
 * fields are set after the checks.
 */
#include "picture/GifHeader.h"

#include <cctype>

#include "graph/GifFrameReader.h"

namespace vectalo {

namespace {

bool IsGifSignature(const BYTE* bytes) {
  static const char kStart[] = "gif8";
  for (int i = 0; i < 4; ++i) {
    if (std::tolower(bytes[i]) != kStart[i]) return false;
  }
  return (bytes[4] == '7' || bytes[4] == '9') && std::tolower(bytes[5]) == 'a';
}

// Low byte first: 0x40 0x01 gives 64 + 256 = 320.
int Word(const BYTE* bytes) { return bytes[0] | (bytes[1] << 8); }

}  // namespace

bool ParseGifHeader(const BYTE (&bytes)[GIF_HEADER_BYTES], GifHeader& header) {
  if (!IsGifSignature(bytes)) return false;
  const int width = Word(bytes + 6);
  const int height = Word(bytes + 8);
  // A canvas of the logical screen is made for every playing picture: keep it to a sane size.
  if (width < 1 || height < 1 || width > GIF_MAX_SCREEN_SIDE || height > GIF_MAX_SCREEN_SIDE) return false;
  header.screenWidth = width;
  header.screenHeight = height;
  const BYTE flags = bytes[10];
  // The low three bits hold the exponent less one: flags 0xF7 give 1 << 8 = 256 entries.
  header.globalEntries = (flags & 0x80) != 0 ? 1 << ((flags & 0x07) + 1) : 0;
  return true;
}

long FileSizeOf(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

}  // namespace vectalo
