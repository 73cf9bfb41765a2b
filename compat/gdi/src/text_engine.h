// Text: fonts from LOGFONTA records on installed font files, measuring, and the glyphs of a text as a
// coverage region or as outlines. Every text here is GBK; it is decoded only to find glyphs.
#pragma once

#include "region.h"
#include "scanfill.h"

#include "compat/gdi/records.h"

#include <memory>
#include <string>
#include <vector>

namespace compat::gdi {

struct FontMetricsPx {
  int height = 0;   // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

FontMetricsPx MeasureFont(const LOGFONTA& font);

struct TextBox {
  int width = 0;     // advance of the whole text
  int height = 0;    // the font's cell height
  int baseline = 0;  // from the top of the cell
};

TextBox MeasureText(const LOGFONTA& font, const std::string& gbkText, int charExtra);

// Where the text's cell goes: reference point (device or surface pixels), the offset of the cell's
// top-left from it in the text's own frame, and the rotation (tenths of a degree, counter-clockwise).
struct TextPlacement {
  double refX = 0, refY = 0;
  double offsetX = 0, offsetY = 0;
  int escapement = 0;
};

// Pixels the glyphs cover within visible (surface pixels, the drawable area): nothing outside it is
// rasterised. Glyphs too large for a cached image are drawn by their outlines, only where visible.
Region TextCoverage(const LOGFONTA& font, const std::string& gbkText, int charExtra, const TextPlacement& at,
                    const RECT& visible);
// A run of covered pixels in a row of a glyph, [x0, x1) from the glyph's left.
struct CoveredRun {
  int x0, x1;
};
// A glyph's covered pixels (width x height bytes, 0 or 1) with its top-left on the surface. A cached
// mask also gives them as runs: row r's are runs[rowRuns[r]] .. runs[rowRuns[r + 1] - 1] (both null
// for a glyph drawn only for this text).
struct PlacedGlyph {
  std::shared_ptr<const void> keep;  // holds the cached mask
  const unsigned char* covered;
  int width, height;
  long long x, y;
  const CoveredRun* runs = nullptr;
  const int* rowRuns = nullptr;
};
// The pixels TextCoverage would give, as the glyph masks and the underline and strike-out pixels
// (lines) that make them up (pixels outside within are not covered): a text in copy mode is drawn
// by painting each. box is MeasureText of the same text. False when the text must take
// TextCoverage (the shortcuts are off, or a glyph has no usable mask). Only the part within
// visible is placed; a glyph too large for a cached mask comes as its visible pixels alone.
bool TextGlyphMasks(const LOGFONTA& font, const std::string& gbkText, int charExtra, const TextBox& box,
                    const TextPlacement& at, const RECT& visible, std::vector<PlacedGlyph>& placed, Region& lines,
                    RECT& within);
// The glyph outlines as closed figures.
std::vector<PointList> TextOutlines(const LOGFONTA& font, const std::string& gbkText, int charExtra,
                                    const TextPlacement& at);
// The corners of the placed cell (for opaque backgrounds), in order.
PointList CellCorners(const TextBox& box, const TextPlacement& at);

}  // namespace compat::gdi
