#include "compat/gdi/surface.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace compat {

namespace {

// Pixels of width x height: the top-left keepW x keepH taken from old (rows of oldStride pixels),
// every other one fill. Rows are appended whole, as block copies: every window and memory bitmap
// is made and resized this way, and a pixel-by-pixel loop costs many times more in the sanitizer
// build, which the tests run.
std::vector<std::uint32_t> MakePixels(int width, int height, std::uint32_t fill, const std::uint32_t* old = nullptr,
                                      std::ptrdiff_t oldStride = 0, int keepW = 0, int keepH = 0) {
  std::vector<std::uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  const std::vector<std::uint32_t> filled(static_cast<size_t>(width), fill);
  for (int y = 0; y < height; ++y) {
    int kept = 0;
    if (y < keepH && keepW > 0) {
      const std::uint32_t* row = old + static_cast<std::ptrdiff_t>(y) * oldStride;
      pixels.insert(pixels.end(), row, row + keepW);
      kept = keepW;
    }
    pixels.insert(pixels.end(), filled.begin() + kept, filled.end());
  }
  return pixels;
}

}  // namespace

PixelSurface::PixelSurface(int width, int height, std::uint32_t fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)) {
  m_pixels = MakePixels(m_width, m_height, fill & 0xFFFFFF);
  m_first = m_pixels.data();
  m_stride = m_width;
}

PixelSurface::PixelSurface(int width, int height, std::uint32_t* firstRow, std::ptrdiff_t strideInPixels)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_first(firstRow), m_stride(strideInPixels),
      m_owned(false) {}

PixelSurface::PixelSurface(const PixelSurface& other) : m_width(other.m_width), m_height(other.m_height) {
  m_pixels.resize(static_cast<size_t>(m_width) * m_height);
  m_first = m_pixels.data();
  m_stride = m_width;
  for (int y = 0; y < m_height; ++y) std::copy(other.Row(y), other.Row(y) + m_width, Row(y));
}

PixelSurface& PixelSurface::operator=(const PixelSurface& other) {
  if (this != &other) {
    PixelSurface copy(other);
    m_width = copy.m_width;
    m_height = copy.m_height;
    m_pixels.swap(copy.m_pixels);
    m_first = m_pixels.data();
    m_stride = m_width;
    m_owned = true;
  }
  return *this;
}

void PixelSurface::Fill(std::uint32_t rgb) {
  if (m_height <= 0) return;
  // The first row pixel by pixel, the others as block copies of it.
  std::fill(Row(0), Row(0) + m_width, rgb & 0xFFFFFF);
  for (int y = 1; y < m_height; ++y) std::copy(Row(0), Row(0) + m_width, Row(y));
}

bool PixelSurface::Resize(int width, int height, std::uint32_t fill) {
  if (!m_owned) return false;
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<std::uint32_t> pixels = MakePixels(width, height, fill & 0xFFFFFF, m_first, m_stride,
                                                 std::min(width, m_width), std::min(height, m_height));
  m_pixels.swap(pixels);
  m_width = width;
  m_height = height;
  m_first = m_pixels.data();
  m_stride = m_width;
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
  png_set_IHDR(png, info, m_width, m_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < m_height; ++y) {
    const std::uint32_t* src = Row(y);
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
  std::vector<std::uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (auto& p : pixels) p &= 0xFFFFFF;  // BGRA bytes read little-endian are 0xAARRGGBB
  m_width = static_cast<int>(image.width);
  m_height = static_cast<int>(image.height);
  m_pixels.swap(pixels);
  m_first = m_pixels.data();
  m_stride = m_width;
  m_owned = true;
  return true;
}

}  // namespace compat
