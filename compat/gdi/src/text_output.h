// Text output shared by TextOut, ExtTextOut and DrawText.
#pragma once

#include "dc.h"

#include <string>

namespace compat::gdi {

// Draws (or records into the open path) a GBK text at logical (x, y) with the given alignment.
// opaqueRect (logical, may be null) is filled with the background colour first; clipRect (logical,
// may be null) limits the glyphs. Returns the text's advance in device pixels.
int OutputText(DcObj& dc, int x, int y, UINT align, const std::string& text, const RECT* opaqueRect,
               const RECT* clipRect, bool cellBackground);

const LOGFONTA& CurrentFont(const DcObj& dc);

}  // namespace compat::gdi
