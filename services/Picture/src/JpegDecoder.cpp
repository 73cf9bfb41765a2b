// JPEG files through libjpeg: grey, RGB and (Adobe) CMYK pictures, every error caught.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "Decoders.h"

namespace picture {

namespace {

struct ErrorManager {
  // Must stay the first member: libjpeg carries only a pointer to this base, and ExitOnError casts
  // it back to the whole ErrorManager.
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

[[noreturn]] void ExitOnError(j_common_ptr info) {
  // The library requires that error_exit does not return, and its default handler ends the
  // process. The jump lands at the setjmp in Decompress, which then returns false.
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->escape, 1);
}

// Replaces the library's default, which prints messages to stderr.
void IgnoreMessage(j_common_ptr) {}

// Runs the decompression; false on any library error. An error leaves this frame by longjmp, so
// only plain data lives here: the buffers belong to the caller.
bool Decompress(jpeg_decompress_struct& info, ErrorManager& errors, const std::string& bytes,
                std::vector<std::uint32_t>& pixels, std::vector<unsigned char>& line, unsigned& width,
                unsigned& height) {
  if (setjmp(errors.escape) != 0) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // Tested on the header alone, before jpeg_start_decompress allocates working memory for the
  // picture.
  if (!SizeAllowed(info.image_width, info.image_height)) return false;
  // libjpeg turns YCCK into CMYK but neither of them into RGB, so both are taken as CMYK and
  // converted by hand below.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  const unsigned components = static_cast<unsigned>(info.output_components);
  // The buffers are sized from the output values, so these are checked too, and the component
  // count must match the 4 or 3 bytes a pixel that the loop reads.
  if (!SizeAllowed(width, height) || components != (cmyk ? 4u : 3u)) return false;
  pixels.resize(static_cast<size_t>(width) * height);
  line.resize(static_cast<size_t>(width) * components);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const unsigned row = info.output_scanline;
    unsigned char* rows[1] = {line.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    std::uint32_t* target = pixels.data() + static_cast<size_t>(row) * width;
    for (unsigned x = 0; x < width; ++x) {
      const unsigned char* p = line.data() + static_cast<size_t>(x) * components;
      if (cmyk) {
        // Adobe writers store CMYK inverted: each value is already 255 - ink.
        const unsigned k = p[3];
        // The stored values are already light rather than ink, so each is just scaled by k: 200,
        // 100, 0 with k 128 gives 100, 50, 0, that is 0x00643200.
        target[x] = ((p[0] * k / 255) << 16) | ((p[1] * k / 255) << 8) | (p[2] * k / 255);
      } else {
        target[x] = (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
      }
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

bool DecodeJpeg(const std::string& bytes, DecodedPicture& out) {
  if (bytes.empty()) return false;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  // The overrides come after jpeg_std_error, which fills the whole base with defaults and would
  // overwrite them.
  errors.base.error_exit = ExitOnError;
  errors.base.output_message = IgnoreMessage;
  jpeg_create_decompress(&info);
  std::vector<std::uint32_t> pixels;
  std::vector<unsigned char> line;
  unsigned width = 0;
  unsigned height = 0;
  const bool decoded = Decompress(info, errors, bytes, pixels, line, width, height);
  // Runs after success and failure alike, since the library's memory belongs to info. The caller's
  // picture is touched only once decoding has succeeded.
  jpeg_destroy_decompress(&info);
  if (!decoded) return false;
  out.width = width;
  out.height = height;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace picture
