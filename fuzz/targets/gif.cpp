// GIF pictures: the frame reader over the whole input, a bounded number of frames.
#include "graph/GifFrameReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGifFrameReader reader;
  if (!reader.LoadGifBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  GifFrame frame;
  for (int i = 0; i < 16 && reader.NextFrame(frame); ++i) {
  }
  return 0;
}
