// The picture holder: format codes, loading by format and drawing stretched into a rectangle.
#include <cstdio>
#include <cstring>
#include <string>

#include "Decoders.h"
#include "PictureLoader.h"
#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace picture {

bool SizeAllowed(unsigned long width, unsigned long height) {
  // The product is formed only after both sides have passed the side limit, so it is never larger
  // than PICTURE_MAX_SIDE squared.
  return width >= 1 && height >= 1 && width <= PICTURE_MAX_SIDE && height <= PICTURE_MAX_SIDE &&
         width * height <= PICTURE_MAX_PIXELS;
}

unsigned int SniffFormat(const std::string& bytes) {
  auto startsWith = [&](const char* magic, size_t length) {
    // The length is tested before the bytes are compared, so a file shorter than the magic is
    // simply no match and nothing is read past its end.
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
  };
  if (startsWith("BM", 2)) return CxImage::FormatBmp;
  if (startsWith("GIF8", 4) || startsWith("gif8", 4)) return CxImage::FormatGif;
  if (startsWith("\xFF\xD8\xFF", 3)) return CxImage::FormatJpeg;
  if (startsWith("\x89PNG\r\n\x1A\n", 8)) return CxImage::FormatPng;
  return CxImage::FormatUnknown;
}

}  // namespace picture

namespace {

bool DecodeAs(unsigned int format, const std::string& bytes, picture::DecodedPicture& out) {
  switch (format) {
    case CxImage::FormatBmp:
      return picture::DecodeBmp(bytes, out);
    case CxImage::FormatGif:
      return picture::DecodeGif(bytes, out);
    case CxImage::FormatJpeg:
      return picture::DecodeJpeg(bytes, out);
    case CxImage::FormatPng:
      return picture::DecodePng(bytes, out);
    default:
      // An unknown code counts as a failed decode, which sends Load on to look at the content
      // instead.
      return false;
  }
}

bool ReadBounded(const char* path, std::string& bytes) {
  std::FILE* file = compat::OpenFile(path, "rb");
  if (file == nullptr) return false;
  bool read = std::fseek(file, 0, SEEK_END) == 0;
  const long size = read ? std::ftell(file) : -1;
  // A failed seek leaves size at -1, so this one test covers seek errors, ftell errors and
  // oversized files. It has to come before the resize, which would otherwise allocate whatever the
  // file claims.
  read = size >= 0 && size <= PICTURE_MAX_FILE_BYTES && std::fseek(file, 0, SEEK_SET) == 0;
  if (read) {
    bytes.resize(static_cast<size_t>(size));
    // A short read fails as a whole. An empty file reads successfully as no bytes, for which
    // SniffFormat finds no format.
    read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  }
  std::fclose(file);
  return read;
}

}  // namespace

CxImage::CxImage(unsigned int type) : m_type(type) {}

unsigned int CxImage::GetTypeIdFromName(const char* extension) {
  if (extension == nullptr) return FormatUnknown;
  // The extension is expected without its dot: "BMP" gives FormatBmp, ".bmp" gives FormatUnknown.
  const std::string name = gbk::ToLower(extension);
  if (name == "bmp" || name == "dib") return FormatBmp;
  if (name == "gif") return FormatGif;
  if (name == "jpg" || name == "jpeg" || name == "jpe" || name == "jfif") return FormatJpeg;
  if (name == "png") return FormatPng;
  return FormatUnknown;
}

void CxImage::Clear() {
  m_width = 0;
  m_height = 0;
  m_type = FormatUnknown;
  m_pixels.clear();
  // clear() alone keeps the capacity; this asks for the memory of a large picture to be given
  // back.
  m_pixels.shrink_to_fit();
}

bool CxImage::Load(const char* path, unsigned int type) {
  // The old picture goes first, so a failed load leaves the holder empty rather than showing the
  // previous file.
  Clear();
  std::string bytes;
  if (path == nullptr || !ReadBounded(path, bytes)) return false;
  picture::DecodedPicture decoded;
  unsigned int format = type;
  if (!DecodeAs(format, bytes, decoded)) {
    // Files are often named for another format than they hold: go by their content.
    format = picture::SniffFormat(bytes);
    // When the content shows the same format that just failed, a second try would fail alike and
    // is skipped. A JPEG named x.bmp fails as BMP, is sniffed as FormatJpeg, decodes, and m_type
    // then records FormatJpeg, not the type asked for.
    if (format == type || !DecodeAs(format, bytes, decoded)) {
      TRACE("CxImage::Load:图像文件不能读取: %s\n", path);
      return false;
    }
  }
  m_width = decoded.width;
  m_height = decoded.height;
  m_pixels = std::move(decoded.pixels);
  m_type = format;
  return true;
}

int CxImage::Draw(HDC dc, const RECT& rect, RECT* clip, bool /*smooth*/, bool flipY) const {
  if (dc == nullptr || !IsValid()) return 0;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(m_width);
  // Top-down rows; bottom-up ones draw the picture upside down.
  info.bmiHeader.biHeight = flipY ? static_cast<LONG>(m_height) : -static_cast<LONG>(m_height);
  info.bmiHeader.biPlanes = 1;
  // With 32 bits a pixel the rows need no padding, and 0x00RRGGBB is the layout BI_RGB expects, so
  // m_pixels is passed as it is.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Saved before the clip region is narrowed, so that RestoreDC below gives the caller's clipping
  // back.
  const int saved = clip != nullptr ? SaveDC(dc) : 0;
  if (clip != nullptr) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                static_cast<int>(m_width), static_cast<int>(m_height), m_pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc, oldMode);
  if (clip != nullptr) RestoreDC(dc, saved);
  return 1;
}
