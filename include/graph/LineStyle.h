// How an outline is stroked: colour, GDI pen style (dash kind in the low four bits, optionally with
// end-cap and join flags) and width in pixels, with the GDI pen made from them cached.
//
// Stored as 10 bytes, little-endian: colour (4), style (4, signed), width (2, signed).
// Copies never share the cached pen: a copy or an assigned-to style makes its own on first use.
#pragma once

#include <cstdio>

#include "compat/wintypes.h"

class AFX_EXT_CLASS CLineStyle {
 public:
  static constexpr int kFileSize = 10;

  CLineStyle();
  // A negative style or width becomes 0.
  CLineStyle(int style, unsigned long colour, short width);
  CLineStyle(const CLineStyle& other);
  CLineStyle& operator=(const CLineStyle& other);
  virtual ~CLineStyle();

  // write non-zero: writes the 10-byte form; otherwise reads it into colour, style and width.
  // 1 on success; 0 when the file is missing or a write or read falls short (a short read
  // leaves the style unchanged).
  virtual int RWPicFile(FILE* file, unsigned char write);

  // The cached pen, made on first request.
  HPEN GetPenHandle();
  // Replaces the cached pen with a new one: a plain pen for solid lines (dash kind 0), otherwise a
  // geometric pen of a solid brush in the colour, so wide dashed lines keep their pattern.
  HPEN CreatePen();

  // The 10-byte stored form.
  void ToBytes(unsigned char* bytes) const;
  void FromBytes(const unsigned char* bytes);

  COLORREF m_color;  // 0x00BBGGRR
  int m_style;       // GDI pen style
  short m_width;     // pixels, at the display's base scale when widths follow the zoom

 private:
  void DeletePen();

  HPEN m_hPen;
};
