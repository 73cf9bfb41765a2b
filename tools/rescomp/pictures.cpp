// Checks that a picture file a script names can be decoded, so a damaged or mistaken file fails
// the build rather than the screen; and the UTF-8 to GBK check of texts.
#include <iconv.h>

#include <cstring>

#include "rescomp.h"

namespace rescomp {
namespace {

// Reads two bytes, low byte first, so 34 12 (hex) gives 0x1234. The casts matter because char may
// be signed, and a byte such as 0x80 would otherwise sign-extend into the high bits. operator[]
// does no range check, so callers test the length first.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// A device-independent bitmap header and its pixels (`end` bytes available from `at`).
// In an icon or cursor, the header's height counts the image and the mask below it.
bool CheckDib(const std::string& b, size_t at, size_t end, size_t bitsAt, bool iconImage, std::string& reason) {
  // Each failing return uses the comma operator: it stores the reason, then yields false. Twelve
  // bytes cover the shortest header, so the fields read before the next length test are in range.
  if (end < at + 12) return reason = "truncated bitmap header", false;
  uint32_t headerSize = U32(b, at);
  int64_t width, height;
  uint32_t planes, bits, compression = 0, colours = 0;
  if (headerSize == 12) {
    width = static_cast<int16_t>(U16(b, at + 4));
    height = static_cast<int16_t>(U16(b, at + 6));
    planes = U16(b, at + 8);
    bits = U16(b, at + 10);
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
    if (end < at + headerSize) return reason = "truncated bitmap header", false;
    width = static_cast<int32_t>(U32(b, at + 4));
    height = static_cast<int32_t>(U32(b, at + 8));
    planes = U16(b, at + 12);
    bits = U16(b, at + 14);
    compression = U32(b, at + 16);
    colours = U32(b, at + 32);
  } else {
    return reason = "unknown bitmap header size " + std::to_string(headerSize), false;
  }
  // A negative height is accepted because it marks rows stored top-down; its magnitude becomes the
  // row count below.
  if (width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384)
    return reason = "bad bitmap size", false;
  if (planes != 1) return reason = "bitmap planes must be 1", false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return reason = "unsupported bit count " + std::to_string(bits), false;
  if (compression != 0 && compression != 3) return reason = "compressed bitmaps are not supported", false;
  uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
  // A 32 by 32 icon image states a height of 64, so halving gives the 32 rows of the image itself.
  if (iconImage) {
    if (height < 0 || rows % 2) return reason = "an icon image's height must count its mask", false;
    rows /= 2;
  }
  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits are 72 bits, which round up
  // to 12 bytes.
  uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  // Zero means the caller has no pixel offset, so the pixels are taken to follow the header and
  // its colour table. With 8 bits and a colour count of 0, that table is 256 entries of 4 bytes; a
  // 12-byte header has 3-byte entries. A 40-byte header with compression 3 is followed by three
  // colour masks instead.
  if (bitsAt == 0) {
    uint64_t palette = bits <= 8 ? (colours ? colours : (1u << bits)) : (compression == 3 && headerSize == 40 ? 3 : 0);
    bitsAt = at + headerSize + palette * (headerSize == 12 ? 3 : 4);
  }
  // The first test keeps the unsigned subtraction from wrapping.
  if (bitsAt > end || end - bitsAt < stride * rows) return reason = "pixel data shorter than the header says", false;
  return true;
}

bool CheckIconFile(const std::string& b, uint32_t type, std::string& reason) {
  if (b.size() < 6 || U16(b, 0) != 0 || U16(b, 2) != type) return reason = "not an icon or cursor file", false;
  uint32_t count = U16(b, 4);
  if (count == 0) return reason = "no images in the file", false;
  if (b.size() < 6 + 16 * static_cast<size_t>(count)) return reason = "truncated image directory", false;
  for (uint32_t k = 0; k < count; ++k) {
    size_t entry = 6 + 16 * k;
    uint32_t size = U32(b, entry + 8), offset = U32(b, entry + 12);
    // Comparing size with the space left avoids overflowing offset + size, and the minimum of 8
    // leaves room for the signature compared next.
    if (offset > b.size() || size > b.size() - offset || size < 8)
      return reason = "image " + std::to_string(k) + " lies outside the file", false;
    if (b.compare(offset, 8, "\x89PNG\r\n\x1a\n") == 0) continue;
    if (!CheckDib(b, offset, offset + size, 0, true, reason)) return false;
  }
  return true;
}

}  // namespace

bool CheckPicture(const std::string& kind, const std::string& b, std::string& reason) {
  if (kind == "BITMAP") {
    if (b.size() < 14 || b[0] != 'B' || b[1] != 'M') return reason = "not a BMP file", false;
    uint32_t bitsAt = U32(b, 10);
    // Rejecting offsets below 14 also keeps out 0, which CheckDib would take as a request to work
    // out the position.
    if (bitsAt < 14 || bitsAt > b.size()) return reason = "pixel offset outside the file", false;
    return CheckDib(b, 14, b.size(), bitsAt, false, reason);
  }
  return CheckIconFile(b, kind == "ICON" ? 1 : 2, reason);
}

bool ToGbk(const std::string& utf8, std::string& gbk) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = utf8;
  std::string out(in.size() * 2 + 4, '\0');
  char* inPtr = in.data();
  size_t inLeft = in.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // iconv returns -1 for malformed UTF-8 and for characters it cannot convert to GBK; gbk is then
  // left untouched.
  if (done == static_cast<size_t>(-1) || inLeft != 0) return false;
  out.resize(out.size() - outLeft);
  gbk = out;
  return true;
}

}  // namespace rescomp
