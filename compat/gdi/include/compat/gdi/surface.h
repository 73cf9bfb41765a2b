// A rectangle of 32-bit pixels, 0x00RRGGBB each, row-major and top-down: what every window, memory
// bitmap and the screen draws into. The pixels are either owned or lent by a DIB section (whose rows
// may run bottom-up in memory, hence the signed stride).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace compat {

// Zero-filled memory for pixels and DIB bits. Large blocks come from the process's pixel arena
// (large pages shared by every surface; see pixel_arena.h), as pages that read as zero and take no
// memory until they are written, so a buffer that is drawn only in part, or painted before it is
// read, is never cleared by hand.
class PixelMemory {
 public:
  PixelMemory() = default;
  // bytes of zeros; throws std::bad_alloc when the memory cannot be had. A block the caller is about
  // to write whole has its pages made at once, which costs less than a fault for each.
  explicit PixelMemory(size_t bytes, bool writtenWhole = false);
  ~PixelMemory();
  PixelMemory(PixelMemory&& other) noexcept;
  PixelMemory& operator=(PixelMemory&& other) noexcept;
  PixelMemory(const PixelMemory&) = delete;
  PixelMemory& operator=(const PixelMemory&) = delete;

  // Makes the pages of a large block now, once, when the caller is about to write all of it.
  void Populate();
  // Makes the pages holding bytes [offset, offset + bytes) now, for a caller about to write them.
  void PopulateRange(size_t offset, size_t bytes);
  std::uint8_t* data() { return m_data; }
  const std::uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }

 private:
  void Free();
  std::uint8_t* m_data = nullptr;
  size_t m_size = 0;
  bool m_fromArena = false;
  bool m_populated = false;
};

// Bytes of PixelMemory alive in the process: tests compare it before and after a call to show what
// pixels the call made.
size_t PixelBytesInUse();
// Address space the pixel arena holds from the system: tests check that it is given back.
size_t PixelArenaBytes();

class PixelSurface {
 public:
  // An owned surface of the given size (negative sizes count as 0), every pixel set to fill.
  PixelSurface(int width, int height, std::uint32_t fill = 0);
  // A view on pixels owned elsewhere: firstRow is the top row, strideInPixels the distance from one
  // row to the next (negative for bottom-up memory).
  PixelSurface(int width, int height, std::uint32_t* firstRow, std::ptrdiff_t strideInPixels);
  // Copies always own their pixels.
  PixelSurface(const PixelSurface& other);
  PixelSurface& operator=(const PixelSurface& other);
  ~PixelSurface() = default;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  // 0x00RRGGBB; 0 outside the surface.
  std::uint32_t GetPixel(int x, int y) const { return Contains(x, y) ? ReadRow(y)[x] & 0xFFFFFF : 0; }
  // Ignored outside the surface.
  void SetPixel(int x, int y, std::uint32_t rgb) {
    if (Contains(x, y)) WriteRow(y)[x] = rgb & 0xFFFFFF;
  }
  // A row to read, of any surface: a row of a blank surface not written yet is the one row of its
  // colour, and reading makes no row.
  const std::uint32_t* ReadRow(int y) const {
    return m_blankRows != 0 && !m_rowMade[static_cast<size_t>(y)] ? m_blankRow.data()
                                                                 : m_first + static_cast<std::ptrdiff_t>(y) * m_stride;
  }
  // A row to write: a row of a blank surface not written yet is made first, in the blank colour.
  std::uint32_t* WriteRow(int y) {
    if (m_blankRows != 0 && !m_rowMade[static_cast<size_t>(y)]) MakeRows(y, y + 1, 0, 0);
    return m_first + static_cast<std::ptrdiff_t>(y) * m_stride;
  }
  // Every row made, for a caller that hands the pixels on as one block (to cairo): the top row of
  // an owned surface, its rows one after another, Width() pixels apart.
  std::uint32_t* AllRows() {
    if (m_blankRows != 0) MakePixels();
    return m_first;
  }
  // Whether the surface is all one colour and holds no pixels of its own yet (an owned surface made
  // with a fill other than black, or filled whole since): windows painted in one colour, and windows
  // never drawn on, cost no memory.
  bool Blank() const { return m_blankRows != 0 && m_pixels.data() == nullptr; }
  // Whether some rows are still the blank colour, never written: a blank surface makes its pixels
  // row by row as they are written, so rows never drawn on (a frame drawn only along its top) are
  // never touched.
  bool HasBlankRows() const { return m_blankRows != 0; }

  // Every pixel to rgb; a blank surface only takes the new colour.
  void Fill(std::uint32_t rgb);
  // The box [left, right) x [top, bottom) (within the surface) to rgb. Rows of a blank surface are
  // made with the box in them, so that each pixel is written once.
  void FillBox(int left, int top, int right, int bottom, std::uint32_t rgb);
  // For a caller about to write every pixel of the box (within the surface): the box's rows that
  // are still blank are made, in the blank colour only around the box, so that the box is not
  // filled only to be written over. Rows made before, and rows outside the box, are left as they are.
  void OpenBox(int left, int top, int right, int bottom);
  // Changes the size of an owned surface, keeping the pixels of the common top-left part (no more
  // than keepWidth x keepHeight of it) and filling the rest. A view on lent pixels keeps its size
  // (returns false).
  bool Resize(int width, int height, std::uint32_t fill = 0, int keepWidth = 1 << 30, int keepHeight = 1 << 30);
  bool OwnsPixels() const { return m_owned; }

  // Writes an RGB PNG: to a temporary file beside the target, then renamed over it, so a failed
  // write leaves any earlier file intact. False when anything fails.
  bool WritePng(const std::string& utf8Path) const;
  // Reads an 8-bit PNG (any colour type; alpha is dropped) into a new owned surface. False, with
  // the surface unchanged, when the file is missing or not a PNG this reader handles.
  bool ReadPng(const std::string& utf8Path);

 private:
  int m_width = 0;
  int m_height = 0;
  // Owned pixels: black ones are zero pages, which cost nothing until drawn; any other fill leaves
  // the surface blank.
  void Allocate(int width, int height, std::uint32_t fill);
  // Makes every row still blank.
  void MakePixels();
  // Makes the rows of [top, bottom) still blank, in the blank colour except columns [skipLeft,
  // skipRight), which the caller is about to write; the memory for the whole surface comes with
  // the first row made, and only the pages of the rows made are touched.
  void MakeRows(int top, int bottom, int skipLeft, int skipRight);
  PixelMemory m_pixels;
  // Rows not made yet, and which they are (empty when every row is made).
  int m_blankRows = 0;
  std::vector<std::uint8_t> m_rowMade;
  // The colour of a blank surface, one row of it (kept while the surface lives, so that a row read
  // before the pixels were made stays readable).
  std::vector<std::uint32_t> m_blankRow;
  std::uint32_t* m_first = nullptr;
  std::ptrdiff_t m_stride = 0;
  bool m_owned = true;
};

// COLORREF (0x00BBGGRR) and pixel (0x00RRGGBB) differ in their byte order.
inline std::uint32_t ColorRefToPixel(std::uint32_t colorRef) {
  return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}
inline std::uint32_t PixelToColorRef(std::uint32_t pixel) { return ColorRefToPixel(pixel); }

}  // namespace compat
