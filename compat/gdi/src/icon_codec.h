// Decoding the images of .ico files: the directory, BMP-coded entries (image over an AND mask)
// and PNG-coded ones. Every count, size and offset is checked against the bytes there are.
#pragma once

#include "icon_object.h"

#include <cstddef>
#include <cstdint>

namespace compat::gdi {

// Largest side of an image in an icon file; larger claims count as damage.
constexpr int kMaxIconSide = 1024;

// The number of images in an icon file's directory; -1 when the bytes are no icon file.
int IcoImageCount(const std::uint8_t* data, std::size_t size);
// The index-th image; false when there is none or it is damaged.
bool DecodeIcoImage(const std::uint8_t* data, std::size_t size, unsigned index, IconPixels& out);
// A PNG in memory as 0xAARRGGBB pixels (straight alpha); null when damaged or a side exceeds maxSide.
std::unique_ptr<PixelSurface> DecodePngBytes(const std::uint8_t* data, std::size_t size, int maxSide);

}  // namespace compat::gdi
