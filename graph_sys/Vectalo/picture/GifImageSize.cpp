// The size of a GIF picture of the bmp folder, read from its header alone.
#include <cstdio>

#include "compat/paths.h"
#include "graph/GifFrameReader.h"
#include "graph/RunPath.h"
#include "picture/GifHeader.h"

int GetGifImageSize(const char* name, CSize* size) {
  // Names come from display files: only bare names, and only under the bmp folder.
  const std::string path = RunPathFile("bmp", name);
  if (path.empty()) return 0;
  std::FILE* file = compat::OpenFile(path, "rb");
  if (file == nullptr) return 0;
  vectalo::GifHeader header;
  BYTE bytes[vectalo::GIF_HEADER_BYTES];
  const long fileSize = vectalo::FileSizeOf(file);
  const bool isGif = fileSize >= 0 && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes &&
                     vectalo::ParseGifHeader(bytes, header) &&
                     static_cast<unsigned long>(fileSize) - sizeof bytes >= header.GlobalTableBytes();
  std::fclose(file);
  if (!isGif) return 0;
  if (size != nullptr) *size = CSize(header.screenWidth, header.screenHeight);
  return 1;
}
