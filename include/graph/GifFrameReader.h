// Reading animated GIF pictures (GIF87a and GIF89a) frame by frame: the whole file is kept in
// memory and each frame is decoded again when it is due, into an 8-bit top-down pixel block with
// its 256-entry colour table. At the end of the stream the reader starts over with the first
// frame, so an animation repeats without end; loop counts in the file are not read.
//
// Everything taken from the file is bounded: the logical screen and the file size have upper
// limits, frames are clipped to the logical screen, LZW codes never index beyond the 4096-entry
// string table, and no byte beyond the data is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compat/geometry.h"
#include "compat/wintypes.h"

// Disposal methods as the reader keeps them: the graphic control extension's packed byte AND 0x1C.
constexpr int GIF_DISPOSAL_NONE = 0;
constexpr int GIF_DISPOSAL_KEEP = 4;
constexpr int GIF_DISPOSAL_BACKGROUND = 8;
constexpr int GIF_DISPOSAL_PREVIOUS = 12;

// Largest logical screen the reader plays (each side), and largest file it loads.
constexpr int GIF_MAX_SCREEN_SIDE = 4096;
constexpr long GIF_MAX_FILE_BYTES = 64L * 1024 * 1024;

// A BITMAPINFO with room for 256 colours.
struct GifFrameInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};
static_assert(offsetof(GifFrameInfo, colours) == sizeof(BITMAPINFOHEADER), "colours follow the header");

// One decoded frame, clipped to the logical screen.
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;   // visible width: the frame's width clipped to the screen
  int height = 0;  // visible height
  int stride = 0;  // width rounded up to a multiple of 4
  // 40-byte header (8 bits a pixel, negative height: rows top to bottom) and 256 colour entries;
  // entries beyond the colour table in use are zero.
  GifFrameInfo info{};
  std::vector<BYTE> pixels;  // stride * height, one colour index a pixel
  // The frame's transparent colour, when the latest graphic control extension asks for one and
  // its index lies inside the colour table in use.
  bool transparent = false;
  COLORREF transparentColour = 0;

  // The header followed by the colour entries, as a BITMAPINFO for the DIB calls.
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

class AFX_EXT_CLASS CGifFrameReader {
 public:
  CGifFrameReader();

  // Loads a GIF file (a GBK system path). False, with no data kept, when the file cannot be
  // read, is larger than GIF_MAX_FILE_BYTES, has neither signature, a logical screen outside
  // 1..GIF_MAX_SCREEN_SIDE, or a short global colour table.
  BOOL LoadGif(const char* path);
  // The same from bytes in memory (the whole file).
  BOOL LoadGifBytes(const std::string& bytes);
  void Unload();
  bool HasData() const { return !m_data.empty(); }

  // Reads blocks from the read position up to the next frame and decodes it. False when no frame
  // comes: no data, the end of the data (the reader then rewinds), an unknown block or extension,
  // or a corrupt frame (the reader then stands behind that frame's data).
  bool NextFrame(GifFrame& frame);
  // Rewinds, then NextFrame.
  bool GetFirstFrame(GifFrame& frame);
  // Read position back to the start of the data.
  void Rewind();

  int ScreenWidth() const { return m_screenWidth; }
  int ScreenHeight() const { return m_screenHeight; }
  // From the latest graphic control extension; a frame without one keeps the earlier values.
  int Disposal() const { return m_disposal; }
  void SetDisposal(int disposal) { m_disposal = disposal; }
  int TransparencyFlag() const { return m_transparencyFlag; }
  int TransparentIndex() const { return m_transparentIndex; }
  int Delay() const { return m_delay; }  // hundredths of a second
  // Frame rectangle of the latest image descriptor, clipped to the screen.
  CRect FrameRect() const { return CRect(m_frameLeft, m_frameTop, m_frameLeft + m_visibleWidth, m_frameTop + m_visibleHeight); }
  int ReadPosition() const { return static_cast<int>(m_position); }
  int DataSize() const { return static_cast<int>(m_data.size()); }

 private:
  // Decodes the image block whose descriptor follows the read position.
  bool DecodeImage(GifFrame& frame);
  bool DecodeLzw(int minimumCodeSize);
  // Next byte of the image's data sub-blocks; 0xFF once they have ended.
  int ReadDataByte();
  // Next LZW code of the current size, or -1 when the data has run out.
  int ReadCode();
  void PutPixel(BYTE value);
  // True when every pixel still to come would fall outside the visible part of the frame.
  bool VisiblePartComplete() const;
  // Writes the string of code out (root first); false when the table chain is corrupt.
  bool WriteString(int code, int& firstCharacter);
  // Passes over data sub-blocks up to and including the terminator; false when they run beyond
  // the data (the read position then stands at the end).
  bool SkipSubBlocks();
  bool Take(size_t count, const BYTE** bytes);

  struct TableEntry {
    BYTE character;
    std::uint16_t prefix;
  };

  std::vector<BYTE> m_data;  // the file's bytes after the header and the global colour table
  size_t m_position = 0;
  std::vector<BYTE> m_globalTable;  // 3 bytes an entry: red, green, blue
  int m_globalEntries = 0;
  int m_screenWidth = 0;
  int m_screenHeight = 0;

  int m_disposal = GIF_DISPOSAL_NONE;
  int m_transparencyFlag = 0;
  int m_transparentIndex = 0;
  int m_delay = 0;

  // Frame being decoded.
  int m_frameLeft = 0;
  int m_frameTop = 0;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_visibleWidth = 0;
  int m_visibleHeight = 0;
  BYTE m_imageFlags = 0;
  GifFrame* m_target = nullptr;

  // Code reader.
  int m_codeSize = 0;
  int m_clearCodeSize = 0;
  unsigned m_bitBuffer = 0;
  int m_bitsInHand = 0;
  int m_blockTaken = 0;
  int m_blockLength = 0;
  bool m_dataEnded = false;

  // Pixel placement.
  int m_column = 0;
  int m_row = 0;
  int m_pass = 1;

  std::vector<TableEntry> m_table;
  std::vector<BYTE> m_stringStack;
};

// Size of the GIF picture name (a bare file name) in the folder "bmp" under the run path, from its
// header only. 1 when the file opens, has a GIF87a/GIF89a signature in any letter case, a logical
// screen the reader plays and, when flagged, its whole global colour table; then size (when given)
// receives the logical screen's width and height. Otherwise 0 and size is untouched.
AFX_EXT_API int GetGifImageSize(const char* name, CSize* size);
