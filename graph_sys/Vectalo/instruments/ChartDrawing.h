// What the trend curve, bar graph, pie chart and clock share when they draw: their colours (the
// selection colours for a selected object at run time, then the printing rule), a "宋体" font
// selected for a scope, and the conversion of live values to pixels. Values arrive as the runtime
// reads them, so a NaN, an infinity or a value far outside the scale must never reach an integer
// conversion unclamped.
#pragma once

#include <cstdint>
#include <string>

#include "afxgdi.h"
#include "graph/BaseObj.h"

namespace vectalo {

// Pixel coordinates are held within this bound: far beyond any window, well within the raster's range.
constexpr double kPixelLimit = 1 << 20;

// x clamped into lo..hi in floating point, then truncated towards zero. NaN gives lo.
int ClampToPixel(double x, double lo = -kPixelLimit, double hi = kPixelLimit);
// Truncation towards zero of a client coordinate, held within kPixelLimit.
inline int TruncPixel(double x) { return ClampToPixel(x); }

// printf of one value, however long the text (a stored range may be 1e38, a sample 1e300).
std::string FormatValue(const char* format, double value);
// Width in pixels of text in the dc's font.
int TextWidth(CDC* dc, const std::string& text);
// text in the dc's font and colour within box (client pixels) with DrawText's format.
void DrawTextIn(CDC* dc, const std::string& text, int left, int top, int right, int bottom, UINT format);

struct ChartColours {
  COLORREF line;
  COLORREF brush;
};
// The object's line and brush colours; a selected object at run time takes the selection
// colours; on a printer both pass through the printing colour rule.
ChartColours PickChartColours(CBaseObj& object, CDC* dc, COLORREF line, COLORREF brush);
// colour for this dc: unchanged on screen, through the printing colour rule on a printer.
COLORREF ChartPrintColour(CDC* dc, COLORREF colour);
// Each of red, green and blue less amount, not below 0.
COLORREF Darker(COLORREF colour, int amount);

// A font of face "宋体" and character set 134 with the given LOGFONT height, all else 0, selected
// into dc until the scope ends.
class ChartFont {
 public:
  ChartFont(CDC* dc, int height);
  ~ChartFont();
  ChartFont(const ChartFont&) = delete;
  ChartFont& operator=(const ChartFont&) = delete;

 private:
  CDC* m_dc;
  CFont m_font;
  HGDIOBJ m_old = nullptr;
};

// Transparent text background and a text colour for a scope; both are put back at its end.
class ChartTextState {
 public:
  ChartTextState(CDC* dc, COLORREF text);
  ~ChartTextState();
  ChartTextState(const ChartTextState&) = delete;
  ChartTextState& operator=(const ChartTextState&) = delete;

 private:
  CDC* m_dc;
  int m_oldMode;
  COLORREF m_oldColour;
};

}  // namespace vectalo
