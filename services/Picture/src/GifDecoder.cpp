// GIF files through giflib: the first frame, laid on the logical screen. Screen pixels that the
// frame leaves uncovered or transparent show the background colour of the global table (white
// when there is none).
#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "Decoders.h"
#include "PictureLoader.h"

namespace picture {

namespace {

struct MemoryInput {
  const std::string* bytes;
  size_t position;
};

int ReadFromMemory(GifFileType* file, GifByteType* target, int wanted) {
  auto* input = static_cast<MemoryInput*>(file->UserData);
  const size_t available = input->bytes->size() - input->position;
  const size_t count = std::min(available, static_cast<size_t>(std::max(wanted, 0)));
  std::memcpy(target, input->bytes->data() + input->position, count);
  input->position += count;
  return static_cast<int>(count);
}

std::uint32_t ColourOf(const ColorMapObject* map, int index, std::uint32_t fallback) {
  if (map == nullptr || index < 0 || index >= map->ColorCount) return fallback;
  const GifColorType& c = map->Colors[index];
  return (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) | c.Blue;
}

// Reads the first image's rows onto the screen pixels; interlaced images send their rows in four
// passes.
bool ReadFirstImage(GifFileType* file, int transparentIndex, DecodedPicture& out) {
  if (DGifGetImageDesc(file) != GIF_OK) return false;
  const GifImageDesc& desc = file->Image;
  // Rows below the screen are still decoded (interlaced rows come in any order): keep the work to
  // pictures of a sane size.
  if (desc.Width <= 0 || desc.Height <= 0 ||
      static_cast<unsigned long>(desc.Width) * static_cast<unsigned long>(desc.Height) > PICTURE_MAX_PIXELS) {
    return false;
  }
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : file->SColorMap;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  static const int kStart[4] = {0, 4, 2, 1};
  static const int kStep[4] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kStart[pass] : 0;
    const int step = desc.Interlace ? kStep[pass] : 1;
    for (int row = start; row < desc.Height; row += step) {
      if (DGifGetLine(file, line.data(), desc.Width) != GIF_OK) return false;
      const long y = static_cast<long>(desc.Top) + row;
      if (y >= static_cast<long>(out.height)) {
        if (!desc.Interlace) return true;  // nothing further would show
        continue;
      }
      std::uint32_t* target = out.pixels.data() + static_cast<size_t>(y) * out.width;
      for (int x = 0; x < desc.Width; ++x) {
        const long column = static_cast<long>(desc.Left) + x;
        if (column >= static_cast<long>(out.width) || line[static_cast<size_t>(x)] == transparentIndex) continue;
        target[column] = ColourOf(map, line[static_cast<size_t>(x)], 0);
      }
    }
  }
  return true;
}

bool ReadFirstFrame(GifFileType* file, DecodedPicture& out) {
  if (!SizeAllowed(static_cast<unsigned long>(std::max(file->SWidth, 0)),
                   static_cast<unsigned long>(std::max(file->SHeight, 0)))) {
    return false;
  }
  out.width = static_cast<unsigned>(file->SWidth);
  out.height = static_cast<unsigned>(file->SHeight);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, ColourOf(file->SColorMap, file->SBackGroundColor, 0xFFFFFF));
  int transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(file, &record) != GIF_OK) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return ReadFirstImage(file, transparentIndex, out);
    if (record == TERMINATE_RECORD_TYPE) return false;  // no image at all
    if (record != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* extension = nullptr;
    if (DGifGetExtension(file, &code, &extension) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && extension != nullptr) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(extension[0], extension + 1, &control) == GIF_OK) transparentIndex = control.TransparentColor;
    }
    while (extension != nullptr) {
      if (DGifGetExtensionNext(file, &extension) != GIF_OK) return false;
    }
  }
}

}  // namespace

bool DecodeGif(const std::string& bytes, DecodedPicture& out) {
  MemoryInput input{&bytes, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&input, ReadFromMemory, &error);
  if (file == nullptr) return false;
  DecodedPicture picture;
  const bool read = ReadFirstFrame(file, picture);
  DGifCloseFile(file, &error);
  if (!read) return false;
  out = std::move(picture);
  return true;
}

}  // namespace picture
