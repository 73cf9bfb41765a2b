#include "compat/gdi/surface.h"

#include "pixel_arena.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

namespace compat {

namespace {

// From this size on a block comes from the pixel arena: zero until written, and kept for the next
// block when given back.
constexpr size_t kArenaBytes = 256 * 1024;
constexpr size_t kPage = 4096;
// Rows made at once from this many bytes on have their pages made in one call; fewer come by
// faults as they are written.
constexpr size_t kPopulateBytes = 256 * 1024;

std::atomic<size_t> g_bytesInUse{0};

}  // namespace

PixelMemory::PixelMemory(size_t bytes, bool writtenWhole) : m_size(bytes) {
  if (bytes == 0) return;
  if (bytes >= kArenaBytes) {
    m_data = pixel_arena::Take(bytes);
    if (m_data == nullptr) throw std::bad_alloc();
    m_fromArena = true;
    if (writtenWhole) Populate();
  } else {
    m_data = static_cast<std::uint8_t*>(std::calloc(bytes, 1));
    if (m_data == nullptr) throw std::bad_alloc();
  }
  g_bytesInUse.fetch_add(bytes, std::memory_order_relaxed);
}

void PixelMemory::Populate() {
  if (!m_fromArena || m_populated) return;
  m_populated = true;
  pixel_arena::Populate(m_data, m_size);
}

void PixelMemory::PopulateRange(size_t offset, size_t bytes) {
  if (!m_fromArena || m_populated || offset >= m_size || bytes == 0) return;
  bytes = std::min(bytes, m_size - offset);
  // Arena blocks start on a page; the range widens to whole pages.
  const size_t start = offset / kPage * kPage;
  pixel_arena::Populate(m_data + start, offset + bytes - start);
}

size_t PixelBytesInUse() { return g_bytesInUse.load(std::memory_order_relaxed); }

size_t PixelArenaBytes() { return pixel_arena::ChunkBytes(); }

PixelMemory::~PixelMemory() { Free(); }

PixelMemory::PixelMemory(PixelMemory&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_fromArena(other.m_fromArena), m_populated(other.m_populated) {
  other.m_data = nullptr;
  other.m_size = 0;
  other.m_fromArena = false;
  other.m_populated = false;
}

PixelMemory& PixelMemory::operator=(PixelMemory&& other) noexcept {
  if (this != &other) {
    Free();
    m_data = other.m_data;
    m_size = other.m_size;
    m_fromArena = other.m_fromArena;
    m_populated = other.m_populated;
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_fromArena = false;
    other.m_populated = false;
  }
  return *this;
}

void PixelMemory::Free() {
  m_populated = false;
  if (m_data == nullptr) return;
  g_bytesInUse.fetch_sub(m_size, std::memory_order_relaxed);
  if (m_fromArena)
    pixel_arena::Give(m_data, m_size);
  else
    std::free(m_data);
  m_data = nullptr;
  m_size = 0;
  m_fromArena = false;
}

void PixelSurface::Allocate(int width, int height, std::uint32_t fill) {
  m_width = std::max(width, 0);
  m_height = std::max(height, 0);
  m_stride = m_width;
  m_owned = true;
  m_pixels = PixelMemory();
  m_first = nullptr;
  if ((fill & 0xFFFFFF) != 0 && m_width > 0 && m_height > 0) {
    m_blankRow.assign(static_cast<size_t>(m_width), fill & 0xFFFFFF);
    m_rowMade.assign(static_cast<size_t>(m_height), 0);
    m_blankRows = m_height;
    return;
  }
  m_blankRow.clear();
  m_rowMade.clear();
  m_blankRows = 0;
  m_pixels = PixelMemory(static_cast<size_t>(m_width) * m_height * sizeof(std::uint32_t));
  m_first = reinterpret_cast<std::uint32_t*>(m_pixels.data());
}

void PixelSurface::MakePixels() { MakeRows(0, m_height, 0, 0); }

void PixelSurface::MakeRows(int top, int bottom, int skipLeft, int skipRight) {
  if (m_blankRows == 0) return;
  top = std::clamp(top, 0, m_height);
  bottom = std::clamp(bottom, top, m_height);
  skipLeft = std::clamp(skipLeft, 0, m_width);
  skipRight = std::clamp(skipRight, skipLeft, m_width);
  if (top == bottom) return;
  if (Blank()) {
    // Memory for every row, as pages that take nothing until written.
    m_pixels = PixelMemory(static_cast<size_t>(m_width) * m_height * sizeof(std::uint32_t));
    m_first = reinterpret_cast<std::uint32_t*>(m_pixels.data());
  }
  const size_t rowBytes = static_cast<size_t>(m_width) * sizeof(std::uint32_t);
  for (int y = top; y < bottom;) {
    if (m_rowMade[static_cast<size_t>(y)]) {
      ++y;
      continue;
    }
    // A run of rows still blank: its pages made in one call when it is large. Rows made before are
    // passed over, so a box drawn again over made rows asks the system for nothing.
    int end = y + 1;
    while (end < bottom && !m_rowMade[static_cast<size_t>(end)]) ++end;
    if (static_cast<size_t>(end - y) * rowBytes >= kPopulateBytes)
      m_pixels.PopulateRange(static_cast<size_t>(y) * rowBytes, static_cast<size_t>(end - y) * rowBytes);
    for (; y < end; ++y) {
      std::uint32_t* row = m_first + static_cast<std::ptrdiff_t>(y) * m_stride;
      std::copy(m_blankRow.begin(), m_blankRow.begin() + skipLeft, row);
      std::copy(m_blankRow.begin() + skipRight, m_blankRow.end(), row + skipRight);
      m_rowMade[static_cast<size_t>(y)] = 1;
      --m_blankRows;
    }
  }
  if (m_blankRows == 0) std::vector<std::uint8_t>().swap(m_rowMade);
}

PixelSurface::PixelSurface(int width, int height, std::uint32_t fill) { Allocate(width, height, fill); }

PixelSurface::PixelSurface(int width, int height, std::uint32_t* firstRow, std::ptrdiff_t strideInPixels)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_first(firstRow), m_stride(strideInPixels),
      m_owned(false) {}

PixelSurface::PixelSurface(const PixelSurface& other) {
  if (other.Blank()) {
    Allocate(other.m_width, other.m_height, other.m_blankRow.front());
    return;
  }
  Allocate(other.m_width, other.m_height, 0);
  for (int y = 0; y < m_height; ++y) std::copy(other.ReadRow(y), other.ReadRow(y) + m_width, WriteRow(y));
}

PixelSurface& PixelSurface::operator=(const PixelSurface& other) {
  if (this != &other) {
    PixelSurface copy(other);
    m_width = copy.m_width;
    m_height = copy.m_height;
    m_pixels = std::move(copy.m_pixels);
    m_first = copy.m_first;
    m_stride = copy.m_stride;
    m_owned = true;
    m_blankRow.swap(copy.m_blankRow);
    m_blankRows = copy.m_blankRows;
    m_rowMade.swap(copy.m_rowMade);
  }
  return *this;
}

void PixelSurface::Fill(std::uint32_t rgb) {
  if (m_height <= 0) return;
  if (Blank()) {
    std::fill(m_blankRow.begin(), m_blankRow.end(), rgb & 0xFFFFFF);
    return;
  }
  if (m_blankRows != 0) {
    // Rows made in part: all one colour again, holding no pixels.
    Allocate(m_width, m_height, rgb);
    return;
  }
  if (m_owned) m_pixels.Populate();
  // The first row pixel by pixel, the others as block copies of it.
  std::fill(WriteRow(0), WriteRow(0) + m_width, rgb & 0xFFFFFF);
  for (int y = 1; y < m_height; ++y) std::copy(ReadRow(0), ReadRow(0) + m_width, WriteRow(y));
}

void PixelSurface::FillBox(int left, int top, int right, int bottom, std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  OpenBox(left, top, right, bottom);
  for (int y = top; y < bottom; ++y) std::fill(WriteRow(y) + left, WriteRow(y) + right, rgb);
}

void PixelSurface::OpenBox(int left, int top, int right, int bottom) { MakeRows(top, bottom, left, right); }

bool PixelSurface::Resize(int width, int height, std::uint32_t fill, int keepWidth, int keepHeight) {
  if (!m_owned) return false;
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int keepW = std::max(std::min({width, m_width, keepWidth}), 0);
  const int keepH = std::max(std::min({height, m_height, keepHeight}), 0);
  if (keepW == 0 || keepH == 0 || (Blank() && (fill & 0xFFFFFF) == m_blankRow.front())) {
    // Nothing kept, or a blank surface growing in its own colour: all one fill again.
    Allocate(width, height, keepW == 0 || keepH == 0 ? fill : m_blankRow.front());
    return true;
  }
  if (m_blankRows != 0) MakePixels();
  PixelSurface old(0, 0);
  std::swap(old.m_pixels, m_pixels);
  old.m_width = m_width;
  old.m_height = m_height;
  old.m_first = m_first;
  old.m_stride = m_stride;
  Allocate(width, height, 0);
  // The kept part is copied, only the rest is filled: from one row filled pixel by pixel, copied
  // in blocks (a pixel loop costs many times more in the sanitizer build the tests run).
  for (int y = 0; y < keepH; ++y) std::copy(old.ReadRow(y), old.ReadRow(y) + keepW, WriteRow(y));
  if ((fill & 0xFFFFFF) != 0 && width > 0) {
    const std::vector<std::uint32_t> filled(static_cast<size_t>(width), fill & 0xFFFFFF);
    for (int y = 0; y < keepH; ++y) std::copy(filled.begin() + keepW, filled.end(), WriteRow(y) + keepW);
    for (int y = keepH; y < height; ++y) std::copy(filled.begin(), filled.end(), WriteRow(y));
  }
  return true;
}

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool PixelSurface::WritePng(const std::string& utf8Path) const {
  if (utf8Path.empty() || m_width <= 0 || m_height <= 0) return false;
  std::string tempPath = utf8Path + ".tmp" + std::to_string(::getpid());
  FILE* raw = std::fopen(tempPath.c_str(), "wb");
  if (!raw) return false;
  std::unique_ptr<FILE, FileCloser> file(raw);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::remove(tempPath.c_str());
    return false;
  }
  std::vector<png_byte> row(static_cast<size_t>(m_width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    file.reset();
    std::remove(tempPath.c_str());
    return false;
  }
  png_init_io(png, file.get());
  // Screen pictures are written often and read back by the same tools: the fastest compression and no
  // row filters write one several times faster than the library's defaults, at a few times the size
  // (about a hundred kilobytes for a full screen).
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, m_width, m_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < m_height; ++y) {
    const std::uint32_t* src = ReadRow(y);
    for (int x = 0; x < m_width; ++x) {
      row[x * 3] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  bool ok = std::fflush(file.get()) == 0 && std::ferror(file.get()) == 0;
  ok = std::fclose(file.release()) == 0 && ok;
  if (!ok || std::rename(tempPath.c_str(), utf8Path.c_str()) != 0) {
    std::remove(tempPath.c_str());
    return false;
  }
  return true;
}

bool PixelSurface::ReadPng(const std::string& utf8Path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, utf8Path.c_str())) return false;
  image.format = PNG_FORMAT_BGRA;
  // Sane maximum: a few screens' worth; a larger header is treated as damaged.
  if (image.width == 0 || image.height == 0 || image.width > 32768 || image.height > 32768) {
    png_image_free(&image);
    return false;
  }
  PixelSurface read(static_cast<int>(image.width), static_cast<int>(image.height), 0);
  if (!png_image_finish_read(&image, nullptr, read.m_first, 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  const size_t count = static_cast<size_t>(read.m_width) * read.m_height;
  for (size_t i = 0; i < count; ++i) read.m_first[i] &= 0xFFFFFF;  // BGRA bytes read little-endian are 0xAARRGGBB
  m_width = read.m_width;
  m_height = read.m_height;
  m_pixels = std::move(read.m_pixels);
  m_first = reinterpret_cast<std::uint32_t*>(m_pixels.data());
  m_stride = m_width;
  m_owned = true;
  m_blankRow.clear();
  m_blankRows = 0;
  m_rowMade.clear();
  return true;
}

}  // namespace compat
