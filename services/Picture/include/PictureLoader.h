// The picture holder of image objects: loads one still picture from a file (BMP, PNG, JPEG, or the
// first frame of a GIF), keeps it as 32-bit pixels and draws it stretched into a rectangle.
// Pictures larger than PICTURE_MAX_SIDE on a side or PICTURE_MAX_PIXELS in all, and files larger
// than PICTURE_MAX_FILE_BYTES, are refused: the holder is then empty.
#pragma once

#include <cstdint>
#include <vector>

#include "compat/wintypes.h"

constexpr unsigned PICTURE_MAX_SIDE = 16384;
constexpr unsigned long PICTURE_MAX_PIXELS = 32UL * 1024 * 1024;
constexpr long PICTURE_MAX_FILE_BYTES = 128L * 1024 * 1024;

class AFX_EXT_CLASS CxImage {
 public:
  // Format codes; GetTypeIdFromName gives them for file extensions.
  enum Format : unsigned int {
    FormatUnknown = 0,
    FormatBmp = 1,
    FormatGif = 2,
    FormatJpeg = 3,
    FormatPng = 4,
  };

  // An empty holder; the type is only remembered.
  explicit CxImage(unsigned int type = FormatUnknown);

  // The format code of an extension without its dot, letter case ignored ("bmp", "dib", "gif",
  // "jpg", "jpeg", "jpe", "jfif", "png"); FormatUnknown for any other.
  static unsigned int GetTypeIdFromName(const char* extension);

  // Reads the file (a GBK system path) into the holder, replacing what it held. The file is read
  // as the given format; when it is not one, or the format is unknown, the format is taken from
  // the file's first bytes. False, with the holder empty, when nothing could be read.
  bool Load(const char* path, unsigned int type);

  bool IsValid() const { return m_width > 0 && m_height > 0; }
  unsigned GetWidth() const { return m_width; }
  unsigned GetHeight() const { return m_height; }
  // Format of the picture held (FormatUnknown when empty).
  unsigned int GetType() const { return m_type; }
  // 0x00RRGGBB, rows top to bottom; empty when there is no picture.
  const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
  void Clear();

  // Draws the picture stretched to fill rect (device units of dc): rect's left and top get the
  // picture's top-left corner. clip, when given, limits the drawing to that rectangle; smooth
  // is accepted (drawing is by nearest pixel as on the screen); flipY draws it upside down.
  // Returns 1 when drawn, 0 without a picture or a device context.
  int Draw(HDC dc, const RECT& rect, RECT* clip = nullptr, bool smooth = false, bool flipY = false) const;

 private:
  unsigned m_width = 0;
  unsigned m_height = 0;
  unsigned int m_type = FormatUnknown;
  std::vector<std::uint32_t> m_pixels;
};
