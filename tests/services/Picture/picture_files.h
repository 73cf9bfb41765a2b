// Picture files made in memory for the loader's tests: BMP of several depths, PNG (with and
// without alpha) and JPEG, from 0x00RRGGBB pixels.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picture_test {

using Pixels = std::vector<std::uint32_t>;  // 0x00RRGGBB (0xAARRGGBB for PNG with alpha), top-down

inline void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A bottom-up BMP of 24 bits, or of 8 bits with the given palette (pixels then hold indexes).
inline std::string Bmp(int width, int height, const Pixels& pixels, int bitCount = 24, const Pixels& palette = {}) {
  const int rowBytes = ((width * bitCount + 31) / 32) * 4;
  const int paletteBytes = static_cast<int>(palette.size()) * 4;
  std::string out = "BM";
  PutLe(out, static_cast<std::uint32_t>(14 + 40 + paletteBytes + rowBytes * height), 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(14 + 40 + paletteBytes), 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(width), 4);
  PutLe(out, static_cast<std::uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(bitCount), 2);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(rowBytes * height), 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(palette.size()), 4);
  PutLe(out, 0, 4);
  for (std::uint32_t rgb : palette) PutLe(out, rgb, 4);  // blue, green, red, 0
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<size_t>(y * width + x)];
      if (bitCount == 24) PutLe(row, p, 3);
      else row.push_back(static_cast<char>(p));
    }
    row.resize(static_cast<size_t>(rowBytes), '\0');
    out += row;
  }
  return out;
}

inline std::string Png(int width, int height, const Pixels& pixels, bool alpha = false) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;  // opaque pictures get alpha 0xFF
  Pixels data = pixels;
  if (!alpha) {
    for (std::uint32_t& p : data) p |= 0xFF000000u;
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, data.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, data.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// cmyk: each pixel's four bytes (0xCCMMYYKK) are written as an Adobe CMYK JPEG, as given.
inline std::string Jpeg(int width, int height, const Pixels& pixels, bool cmyk = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = cmyk ? 4 : 3;
  info.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t components = cmyk ? 4 : 3;
  std::vector<unsigned char> row(static_cast<size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      for (size_t c = 0; c < components; ++c) {
        row[static_cast<size_t>(x) * components + c] = static_cast<unsigned char>(p >> (8 * (components - 1 - c)));
      }
    }
    unsigned char* rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

}  // namespace picture_test
