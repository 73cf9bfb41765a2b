// The decoders of the picture loader, one per file format, each working on the whole file in
// memory and checking every size against the data and the holder's limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

struct DecodedPicture {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
};

// True when a picture of this size may be held (both sides 1..PICTURE_MAX_SIDE, and at most
// PICTURE_MAX_PIXELS pixels).
bool SizeAllowed(unsigned long width, unsigned long height);

bool DecodeBmp(const std::string& bytes, DecodedPicture& out);
bool DecodePng(const std::string& bytes, DecodedPicture& out);
bool DecodeJpeg(const std::string& bytes, DecodedPicture& out);
bool DecodeGif(const std::string& bytes, DecodedPicture& out);

// The format the file's first bytes show (a CxImage::Format code).
unsigned int SniffFormat(const std::string& bytes);

}  // namespace picture
