// Reading BMP files of the picture folder into packed DIB blocks. Names come from display files,
// so only bare names are taken, and every size in the file is checked against what it holds
// before the block is handed to brush makers that trust it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "compat/diag.h"
#include "compat/paths.h"
#include "graph/Dib.h"
#include "graph/RunPath.h"

namespace {

constexpr std::size_t kDibFileHeaderSize = 14;
constexpr std::size_t kReadPiece = 32768;
// Far above any picture of a display; keeps a damaged size from asking for all memory.
constexpr long kMaxFileSize = 256L * 1024 * 1024;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kSmallestInfoHeaderSize = 16;

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kMaskHeaderSize = 52;  // headers from here on carry the colour masks

// BI_BITFIELDS masks: each non-zero, one run of bits, within the pixel and apart from the others.
bool MasksUsable(const unsigned char* masks, unsigned bitCount) {
  const std::uint32_t pixelBits = bitCount >= 32 ? 0xFFFFFFFFu : ((1u << bitCount) - 1);
  std::uint32_t seen = 0;
  for (int i = 0; i < 3; ++i) {
    std::uint32_t m = U32(masks + 4 * i);
    if (m == 0 || (m & ~pixelBits) || (m & seen)) return false;
    while (!(m & 1)) m >>= 1;
    if (m & (m + 1)) return false;
    seen |= U32(masks + 4 * i);
  }
  return true;
}

// Why the header, colour table, masks and (for uncompressed pictures) rows do not all lie within
// the data; null when they do.
const char* ImageProblem(const unsigned char* data, std::size_t length) {
  const std::uint32_t headerSize = U32(data);
  if (headerSize != kCoreHeaderSize && headerSize < kSmallestInfoHeaderSize) return "header size";
  if (headerSize > length) return "header beyond the file";
  std::int64_t width = 0;
  std::int64_t height = 0;
  unsigned bitCount = 0;
  std::uint32_t compression = 0;
  std::uint64_t colours = 0;
  unsigned entrySize = 4;
  if (headerSize == kCoreHeaderSize) {
    width = U16(data + 4);
    height = U16(data + 6);
    bitCount = U16(data + 10);
    entrySize = 3;
  } else {
    width = static_cast<std::int32_t>(U32(data + 4));
    height = static_cast<std::int32_t>(U32(data + 8));
    bitCount = U16(data + 14);
    if (headerSize >= 20) compression = U32(data + 16);
    if (headerSize >= 36) colours = U32(data + 32);
  }
  if (width < 0) return "negative width";
  if (height < 0) height = -height;
  if (bitCount <= 8 && colours == 0) colours = std::uint64_t(1) << bitCount;
  std::uint64_t needed = headerSize;
  if (compression == kBitFields) {
    if (bitCount != 16 && bitCount != 32) return "colour masks on a picture that is not 16 or 32 bits";
    std::uint64_t masksAt = headerSize;
    if (headerSize >= kMaskHeaderSize) {
      masksAt = 40;
    } else {
      needed += 12;
    }
    if (masksAt + 12 > length) return "colour masks beyond the file";
    if (!MasksUsable(data + masksAt, bitCount)) return "colour masks";
  }
  needed += colours * entrySize;
  if (compression == 0 || compression == kBitFields) {
    const std::uint64_t rowSize = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    needed += rowSize * static_cast<std::uint64_t>(height);
  }
  return needed <= length ? nullptr : "pixel rows beyond the file";
}

}  // namespace

HGLOBAL ReadDIBFile(CString name) {
  const std::string path = RunPathFile("bmp", name);
  if (path.empty()) {
    TRACE("ReadDIBFile:图片名称无效!\n");
    return nullptr;
  }
  std::FILE* file = compat::OpenFile(path, "rb");
  if (file == nullptr) return nullptr;

  HGLOBAL block = nullptr;
  unsigned char fileHeader[kDibFileHeaderSize];
  long fileSize = -1;
  bool good = std::fread(fileHeader, 1, kDibFileHeaderSize, file) == kDibFileHeaderSize && U16(fileHeader) == 0x4D42 &&
              std::fseek(file, 0, SEEK_END) == 0 && (fileSize = std::ftell(file)) >= long(kDibFileHeaderSize) &&
              fileSize <= kMaxFileSize && std::fseek(file, long(kDibFileHeaderSize), SEEK_SET) == 0;
  if (good) block = DibBlockAlloc(static_cast<std::size_t>(fileSize));
  if (block != nullptr) {
    auto* data = static_cast<unsigned char*>(DibBlockLock(block));
    const std::size_t rest = static_cast<std::size_t>(fileSize) - kDibFileHeaderSize;
    for (std::size_t done = 0; good && done < rest;) {
      const std::size_t piece = rest - done < kReadPiece ? rest - done : kReadPiece;
      good = std::fread(data + done, 1, piece, file) == piece;
      done += piece;
    }
    if (good && rest < 4) good = false;
    if (good) {
      if (const char* problem = ImageProblem(data, rest)) {
        TRACE("ReadDIBFile:%s: %s\n", static_cast<LPCTSTR>(name), problem);
        good = false;
      }
    }
  }
  std::fclose(file);
  if (!good) {
    DibBlockFree(block);
    return nullptr;
  }
  return block;
}
