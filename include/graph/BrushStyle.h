// How an area is filled: colour, style (-1 solid, 0 to 5 GDI hatch styles), a back image tiled as
// a pattern, and a hollow flag (non-zero: no solid or hatched fill). A default brush is white,
// solid and hollow, so it leaves shapes unfilled.
//
// Stored as 10 bytes, little-endian: colour (4), style (4, signed), back-image flag (1), hollow
// flag (1); followed by the 16-byte back-image name only when the back-image flag is set. The data
// block form used when objects are copied in memory is the same byte sequence.
#pragma once

#include <cstdio>

#include "compat/wintypes.h"

class AFX_EXT_CLASS CBrushStyle {
 public:
  static constexpr int kBaseSize = 10;
  static constexpr int kNameFieldSize = 16;  // a name of at most 15 bytes plus its terminator
  static constexpr int kFullSize = kBaseSize + kNameFieldSize;

  CBrushStyle();
  CBrushStyle(unsigned long colour, int style);
  CBrushStyle(const CBrushStyle& other);
  // Copies colour, style and the two flags; the name only when the source has a back image (the
  // target otherwise keeps its own). Drops the target's cached brush.
  void operator=(const CBrushStyle& other);
  virtual ~CBrushStyle();

  // Writes or reads the stored form. 1 on success; 0 when the file is missing or a write or read
  // falls short (a short read leaves the brush unchanged). Reading a brush without a back image
  // keeps the old name.
  virtual int RWPicFile(FILE* file, unsigned char write);

  void SetBackImageFlag(unsigned char flag) { m_backImageFlag = flag; }
  // Keeps at most 15 bytes of name, never half a double-byte character.
  void SetBackImageName(const char* name);
  const char* GetBackImageName() const { return m_backImageName; }

  // 26 with a back image, else 10.
  int GetBufLen() const { return m_backImageFlag ? kFullSize : kBaseSize; }
  // Writes the data block at *buffer (which must hold GetBufLen() bytes) without advancing it.
  int GetData(char** buffer) const;
  // Reads a data block; used receives the bytes it took (10 or 26).
  int SetData(char* data, int& used);

  // Always none: the drawing code builds its brushes from colour, style, flags and back image.
  HBRUSH GetBrushHandle();

  COLORREF m_color;
  int m_style;
  unsigned char m_backImageFlag;
  unsigned char m_hollowFlag;
  char m_backImageName[64];  // only the first 16 bytes are used

 protected:
  // Not virtual: the class's virtual operations are the destructor and RWPicFile only.
  HBRUSH CreateBrush();

 private:
  void DeleteBrush();

  HBRUSH m_hBrush;
};
