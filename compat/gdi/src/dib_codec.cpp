/*
 * Turns packed DIB memory into 32-bit surfaces and back. ParseDibHeader checks the header and
 * fills a DibFormat with size, row order, masks and colours, which DecodeDib and EncodeDib then
 * use without checking it again. Rows are padded to four bytes and run bottom-up unless topDown is
 * set. Decoding looks palette pixels up in the colour table and widens masked channels to 8 bits;
 * encoding picks the nearest table colour.
 */
#include "dib_codec.h"

#include "compat/gdi/constants.h"

#include <algorithm>
#include <cstring>

namespace compat::gdi {

namespace {

// Keeps x * bitCount and the byte offsets within a row inside an int: 32768 pixels of 32 bits are
// 131072 bytes.
constexpr int kMaxSide = 1 << 15;

// Copies through memcpy because header fields and pixels may sit at unaligned addresses. The bytes
// are taken in the machine's own order, so this expects a little-endian host.
template <class T>
T Read(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Position of the lowest set bit: 0x07E0 gives 5. The test for a zero mask stops the loop from
// running forever.
int ShiftOf(DWORD mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Length of the lowest run of set bits: 0x07E0 shifts down to 0x3F and gives 6.
int WidthOf(DWORD mask) {
  mask >>= ShiftOf(mask);
  int w = 0;
  while (mask & 1) {
    mask >>= 1;
    ++w;
  }
  return w;
}

// Brings one masked channel to 8 bits. Wider channels lose their low bits; narrower ones are
// scaled with rounding, so full stays full: 5-bit 31 gives 255 and 16 gives (16 * 255 + 15) / 31 =
// 132.
std::uint32_t Channel(DWORD value, DWORD mask) {
  if (!mask) return 0;
  int w = WidthOf(mask);
  std::uint32_t v = (value & mask) >> ShiftOf(mask);
  if (w >= 8) return v >> (w - 8);
  return w ? (v * 255 + ((1u << w) - 1) / 2) / ((1u << w) - 1) : 0;
}

}  // namespace

bool ValidColorMasks(const DWORD masks[3], int bitCount) {
  // Shifting a 32-bit one by 32 is undefined, so the full mask is a case of its own.
  const DWORD pixelBits = bitCount >= 32 ? 0xFFFFFFFFu : ((1u << bitCount) - 1);
  DWORD seen = 0;
  for (int i = 0; i < 3; ++i) {
    DWORD m = masks[i];
    if (m == 0 || (m & ~pixelBits) || (m & seen)) return false;
    DWORD run = m >> ShiftOf(m);
    // Adding one to a solid run carries past it and shares no bit: 0x1F and 0x20. A gap stops the
    // carry: 0x1B and 0x1C share 0x18.
    if (run & (run + 1)) return false;  // not one run of bits
    seen |= m;
  }
  return true;
}

namespace {

std::uint32_t Quad(const RGBQUAD& q) { return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue; }

}  // namespace

std::vector<RGBQUAD> DefaultColorTable(int bitCount) {
  std::vector<RGBQUAD> t;
  if (bitCount == 1) {
    t.push_back(RGBQUAD{0, 0, 0, 0});
    t.push_back(RGBQUAD{255, 255, 255, 0});
  } else if (bitCount == 4 || bitCount == 8) {
    int n = 1 << bitCount;
    for (int i = 0; i < n; ++i) {
      // Spreads the greys evenly from 0 to 255: with 4 bits the step is 17, so index 15 reaches
      // 255.
      BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
      t.push_back(RGBQUAD{v, v, v, 0});
    }
  }
  return t;
}

// Fields are filled in as they are checked, so the format means something only when this returns
// true. The offset named at moves past header, masks and colour table, and is compared with
// available before each of the latter two is read.
bool ParseDibHeader(const void* info, size_t available, DibFormat& f, bool paletteIndices) {
  const auto* p = static_cast<const std::uint8_t*>(info);
  if (!p || available < 12) return false;
  DWORD size = Read<DWORD>(p);
  size_t colorEntry = 4;
  DWORD clrUsed = 0;
  // The core header has unsigned 16-bit sizes, so no top-down form, and three-byte colour entries.
  if (size == sizeof(BITMAPCOREHEADER)) {
    f.width = Read<WORD>(p + 4);
    f.height = Read<WORD>(p + 6);
    f.topDown = false;
    f.bitCount = Read<WORD>(p + 10);
    f.compression = BI_RGB;
    colorEntry = 3;
  } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 1024 && available >= size) {
    LONG w = Read<LONG>(p + 4), h = Read<LONG>(p + 8);
    f.bitCount = Read<WORD>(p + 14);
    f.compression = Read<DWORD>(p + 16);
    clrUsed = Read<DWORD>(p + 32);
    // INT32_MIN is refused because it cannot be negated below, where a negative height means
    // top-down rows.
    if (w <= 0 || h == 0 || h == INT32_MIN) return false;
    f.width = w;
    f.topDown = h < 0;
    f.height = h < 0 ? -h : h;
  } else {
    return false;
  }
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide) return false;
  switch (f.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  if (f.compression != BI_RGB && !(f.compression == BI_BITFIELDS && (f.bitCount == 16 || f.bitCount == 32)))
    return false;
  size_t at = size;
  if (f.compression == BI_BITFIELDS) {
    if (size >= 52) {  // V4/V5 headers carry the masks themselves
      for (int i = 0; i < 3; ++i) f.masks[i] = Read<DWORD>(p + 40 + 4 * i);
    } else {
      if (available < at + 12) return false;
      for (int i = 0; i < 3; ++i) f.masks[i] = Read<DWORD>(p + at + 4 * i);
      // After a shorter header the masks stand between it and the colour table, so the table
      // starts 12 bytes later.
      at += 12;
    }
    // Each channel must be one run of bits within the pixel, apart from the others.
    if (!ValidColorMasks(f.masks, f.bitCount)) return false;
  } else if (f.bitCount == 16) {
    f.masks[0] = 0x7C00;
    f.masks[1] = 0x03E0;
    f.masks[2] = 0x001F;
  } else if (f.bitCount == 32) {
    f.masks[0] = 0xFF0000;
    f.masks[1] = 0x00FF00;
    f.masks[2] = 0x0000FF;
  }
  f.colors.clear();
  if (f.bitCount <= 8) {
    size_t maxColors = size_t{1} << f.bitCount;
    // Zero or an oversized count means the full table: at 4 bits, 5 gives 5 entries, while 0 or
    // 300 gives 16.
    size_t n = (clrUsed && clrUsed < maxColors) ? clrUsed : maxColors;
    size_t entry = paletteIndices ? 2 : colorEntry;
    if (available < at + n * entry) return false;
    std::vector<RGBQUAD> defaults = DefaultColorTable(f.bitCount);
    for (size_t i = 0; i < n; ++i) {
      const std::uint8_t* q = p + at + i * entry;
      // Palette entries are 16-bit indices into the default table, wrapped to its size: index 20
      // of 16 picks entry 4.
      if (paletteIndices)
        f.colors.push_back(defaults[Read<WORD>(q) % defaults.size()]);
      else
        f.colors.push_back(RGBQUAD{q[0], q[1], q[2], 0});
    }
    at += n * entry;
  }
  f.headerBytes = at;
  return true;
}

// bits has to hold ImageBytes() bytes, since rows are read at RowBytes() steps with no further
// check.
std::unique_ptr<PixelSurface> DecodeDib(const DibFormat& f, const std::uint8_t* bits) {
  auto out = std::make_unique<PixelSurface>(f.width, f.height, 0);
  size_t rowBytes = f.RowBytes();
  for (int r = 0; r < f.height; ++r) {
    const std::uint8_t* row = bits + rowBytes * r;
    // The first stored row of a bottom-up image is its lowest: with height 10, r 0 goes to y 9.
    int y = f.topDown ? r : f.height - 1 - r;
    std::uint32_t* dst = out->WriteRow(y);
    for (int x = 0; x < f.width; ++x) {
      std::uint32_t v = 0;
      switch (f.bitCount) {
        case 1:
        case 4:
        case 8: {
          int bitPos = x * f.bitCount;
          // The leftmost pixel is in the high bits. At 4 bits, x 3 is bit 12: byte 1, shift 8 - 4
          // - 4 = 0, the low half.
          unsigned idx = (row[bitPos / 8] >> (8 - f.bitCount - bitPos % 8)) & ((1u << f.bitCount) - 1);
          // A table shorter than the depth allows can be overrun by an index; such pixels become
          // 0.
          v = idx < f.colors.size() ? Quad(f.colors[idx]) : 0;
          break;
        }
        case 16: {
          DWORD w = Read<WORD>(row + x * 2);
          v = (Channel(w, f.masks[0]) << 16) | (Channel(w, f.masks[1]) << 8) | Channel(w, f.masks[2]);
          break;
        }
        case 24: v = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
        case 32: {
          DWORD w = Read<DWORD>(row + x * 4);
          if (f.compression == BI_RGB)
            v = w;  // the top byte (alpha for AlphaBlend) is kept
          else
            v = (Channel(w, f.masks[0]) << 16) | (Channel(w, f.masks[1]) << 8) | Channel(w, f.masks[2]);
          break;
        }
      }
      dst[x] = v;
    }
  }
  return out;
}

namespace {

// Smallest squared RGB distance; the first entry wins a tie, and an empty table gives 0. A
// bestDist of -1 means nothing has been compared yet.
unsigned NearestIndex(const std::vector<RGBQUAD>& colors, std::uint32_t pixel) {
  unsigned best = 0;
  long bestDist = -1;
  int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
  for (unsigned i = 0; i < colors.size(); ++i) {
    long dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

void EncodeDib(const PixelSurface& s, const DibFormat& f, int firstScan, int scans, std::uint8_t* bits) {
  size_t rowBytes = f.RowBytes();
  for (int i = 0; i < scans; ++i) {
    int scan = firstScan + i;  // scan lines count from the bottom for bottom-up DIBs
    // Counted from the surface's height, not the format's: on a surface 100 high, bottom-up scan 0
    // is y 99.
    int y = f.topDown ? scan : s.Height() - 1 - scan;
    std::uint8_t* row = bits + rowBytes * i;
    // Needed because palette pixels are ORed in, and because padding, columns beyond the surface
    // and scan lines outside it are left as zeros.
    std::memset(row, 0, rowBytes);
    if (y < 0 || y >= s.Height()) continue;
    const std::uint32_t* src = s.ReadRow(y);
    int w = std::min(f.width, s.Width());
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = src[x];
      switch (f.bitCount) {
        case 1:
        case 4:
        case 8: {
          unsigned idx = NearestIndex(f.colors, v & 0xFFFFFF);
          int bitPos = x * f.bitCount;
          row[bitPos / 8] |= static_cast<std::uint8_t>(idx << (8 - f.bitCount - bitPos % 8));
          break;
        }
        case 16: {
          // Packs 5-5-5 by dropping each channel's low three bits: 0xFF8040 gives 31, 16, 8, which
          // is 0x7E08.
          WORD w16 = static_cast<WORD>((((v >> 19) & 0x1F) << 10) | (((v >> 11) & 0x1F) << 5) | ((v >> 3) & 0x1F));
          std::memcpy(row + x * 2, &w16, 2);
          break;
        }
        case 24:
          row[x * 3] = static_cast<std::uint8_t>(v);
          row[x * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
          row[x * 3 + 2] = static_cast<std::uint8_t>(v >> 16);
          break;
        case 32: std::memcpy(row + x * 4, &v, 4); break;
      }
    }
  }
}

}  // namespace compat::gdi
