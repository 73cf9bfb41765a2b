// Icon files: the directory of images, BMP- and PNG-coded entries, and ExtractIcon on them.
#include "icon_codec.h"

#include "dib_codec.h"

#include "compat/gdi/icons.h"
#include "compat/paths.h"
#include "compat/res/resources.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace compat::gdi;
using compat::PixelSurface;

namespace {

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;
// Far above any real icon file (256 x 256 at 32 bits is about 270 KB an image).
constexpr std::size_t kMaxIconFileBytes = 16u << 20;

// Copies the bytes because fields in a file need not be aligned for T. They are taken in the
// host's byte order, and the caller must have checked that sizeof(T) bytes are there.
template <class T>
T Read(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool IsPng(const std::uint8_t* p, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= sizeof kSignature && std::memcmp(p, kSignature, sizeof kSignature) == 0;
}

// A PNG entry carries no AND mask of its own, so one is derived from its alpha, and the icon
// always counts as having alpha.
bool DecodePngEntry(const std::uint8_t* p, std::size_t size, IconPixels& out) {
  out.color = DecodePngBytes(p, size, kMaxIconSide);
  if (!out.color) return false;
  out.hasAlpha = true;
  out.mask = MaskFromAlpha(*out.color);
  return true;
}

// The AND mask: bottom-up rows of one bit a pixel, 1 keeping the destination.
std::unique_ptr<PixelSurface> DecodeAndMask(const std::uint8_t* bits, int width, int height) {
  auto mask = std::make_unique<PixelSurface>(width, height, 0);
  // Mask rows are padded to whole 32-bit words: a width of 33 takes 2 words, or 8 bytes.
  std::size_t rowBytes = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  for (int r = 0; r < height; ++r) {
    const std::uint8_t* row = bits + rowBytes * r;
    std::uint32_t* dst = mask->WriteRow(height - 1 - r);
    // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right by 5.
    for (int x = 0; x < width; ++x) dst[x] = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0;
  }
  return mask;
}

// A DIB whose height counts the image and the AND mask below it.
bool DecodeBmpEntry(const std::uint8_t* p, std::size_t size, IconPixels& out) {
  DibFormat format;
  if (!ParseDibHeader(p, size, format) || format.topDown || format.height % 2) return false;
  // Halved before ImageBytes is asked, so that it counts the image rows alone: a stored height of
  // 64 means a 32-row image. The limits on the sides then keep the size arithmetic below small.
  format.height /= 2;
  if (format.height < 1 || format.width > kMaxIconSide || format.height > kMaxIconSide) return false;
  std::size_t imageBytes = format.ImageBytes();
  std::size_t maskBytes = ((static_cast<std::size_t>(format.width) + 31) / 32) * 4 * format.height;
  // The header test must come first, or the unsigned subtraction could wrap and pass a truncated
  // entry.
  if (format.headerBytes > size || size - format.headerBytes < imageBytes) return false;
  const std::uint8_t* bits = p + format.headerBytes;
  bool hasMask = size - format.headerBytes - imageBytes >= maskBytes;
  out.color = DecodeDib(format, bits);
  // A 32-bit image whose alpha bytes are all zero is treated as having no alpha and is drawn
  // through its mask.
  out.hasAlpha = format.bitCount == 32 && format.compression == BI_RGB && AnyAlpha(*out.color);
  if (!out.hasAlpha) {
    if (!hasMask) return false;  // only an image with alpha can do without its mask
    for (int y = 0; y < format.height; ++y)
      for (int x = 0; x < format.width; ++x) out.color->WriteRow(y)[x] &= 0xFFFFFF;
  }
  out.mask = hasMask ? DecodeAndMask(bits + imageBytes, format.width, format.height) : MaskFromAlpha(*out.color);
  return true;
}

// The file's bytes, or false when it cannot be read or is far too large for an icon file.
bool ReadIconFile(LPCSTR file, std::string& bytes) {
  // The deleter closes the file on every way out, including the early return for an oversized
  // file.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(compat::OpenFile(file, "rb"), &std::fclose);
  if (!f) return false;
  bytes.clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    bytes.append(buffer, n);
    if (bytes.size() > kMaxIconFileBytes) return false;
  }
  // fread returns 0 both at the end and on an error, so a partial read is told apart here.
  return !std::ferror(f.get());
}

}  // namespace

namespace compat::gdi {

int IcoImageCount(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kDirectoryHeader) return -1;
  if (Read<WORD>(data) != 0 || Read<WORD>(data + 2) != 1) return -1;
  std::size_t count = Read<WORD>(data + 4);
  // The count is at most 65535, so the product stays under 1 MB and cannot overflow.
  if (size - kDirectoryHeader < count * kDirectoryEntry) return -1;  // the directory is cut off
  return static_cast<int>(count);
}

bool DecodeIcoImage(const std::uint8_t* data, std::size_t size, unsigned index, IconPixels& out) {
  int count = IcoImageCount(data, size);
  if (count < 0 || index >= static_cast<unsigned>(count)) return false;
  const std::uint8_t* entry = data + kDirectoryHeader + kDirectoryEntry * index;
  std::size_t length = Read<DWORD>(entry + 8), offset = Read<DWORD>(entry + 12);
  // Compared in two steps because offset + length could wrap where size_t is 32 bits. With a size
  // of 100 and an offset of 90, a length of 11 is refused.
  if (offset > size || length > size - offset) return false;
  const std::uint8_t* image = data + offset;
  return IsPng(image, length) ? DecodePngEntry(image, length, out) : DecodeBmpEntry(image, length, out);
}

}  // namespace compat::gdi

HICON ExtractIcon(HINSTANCE, LPCSTR file, UINT index) {
  std::string bytes;
  if (!file || !ReadIconFile(file, bytes)) return nullptr;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // An index of -1 asks for the number of images, which comes back as the handle's value and is
  // not an icon. Bytes that are no icon file give 0, the same as a null handle.
  if (index == static_cast<UINT>(-1)) {
    int count = IcoImageCount(data, bytes.size());
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(count > 0 ? count : 0));
  }
  IconPixels pixels;
  if (!DecodeIcoImage(data, bytes.size(), index, pixels)) return nullptr;
  return MakeIcon(std::move(pixels));
}

// Looks for an icon of that name first and then a cursor, and builds the image whose width is
// nearest to 32.
HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  const compat::res::ImageResource* icon = compat::res::FindIcon(compat::res::ResName(name), instance);
  if (icon == nullptr) icon = compat::res::FindCursor(compat::res::ResName(name), instance);
  if (icon == nullptr || icon->bytes.size() < kDirectoryHeader) return nullptr;
  // Copied because the type word is patched below and the resource itself must stay as it is.
  std::string bytes = icon->bytes;
  bytes[2] = 1;  // a cursor file differs only in its type word and the hot spot fields
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  int count = IcoImageCount(data, bytes.size());
  unsigned best = 0;
  int bestDistance = 1 << 30;
  for (int k = 0; k < count; ++k) {
    const std::uint8_t* entry = data + kDirectoryHeader + kDirectoryEntry * k;
    // The width field is one byte, where 0 stands for 256.
    int side = entry[0] ? entry[0] : 256;
    int distance = side > 32 ? side - 32 : 32 - side;
    // The strict comparison lets the earlier entry win a tie: of widths 16 and 48, both 16 away,
    // the first listed is used.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<unsigned>(k);
    }
  }
  IconPixels pixels;
  // A count of -1 skipped the loop and left best at 0, so it is rejected here. If the chosen image
  // cannot be decoded, no other entry is tried.
  if (count <= 0 || !DecodeIcoImage(data, bytes.size(), best, pixels)) return nullptr;
  return MakeIcon(std::move(pixels));
}
