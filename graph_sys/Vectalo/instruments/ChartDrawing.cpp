// Colours, fonts and pixel conversion of the chart objects and the clock.
#include "instruments/ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graph/Global.h"
#include "graph/PrintColor.h"

namespace vectalo {

// NaN is tested first because it fails every comparison and would pass through the clamp. Clamping
// comes before the cast since converting an out-of-range double to int is undefined: 2.9 gives 2,
// -2.9 gives -2, and infinity gives hi.
int ClampToPixel(double x, double lo, double hi) {
  if (std::isnan(x)) return static_cast<int>(lo);
  return static_cast<int>(std::clamp(x, lo, hi));
}

std::string FormatValue(const char* format, double value) {
  // The first call only measures. The second needs one extra byte for the terminator, which the
  // final resize removes; a format error gives an empty text.
  const int length = std::snprintf(nullptr, 0, format, value);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(&text[0], text.size(), format, value);
  text.resize(static_cast<size_t>(length));
  return text;
}

int TextWidth(CDC* dc, const std::string& text) {
  return dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}

void DrawTextIn(CDC* dc, const std::string& text, int left, int top, int right, int bottom, UINT format) {
  RECT box{left, top, right, bottom};
  dc->DrawText(text.c_str(), static_cast<int>(text.size()), &box, format);
}

ChartColours PickChartColours(CBaseObj& object, CDC* dc, COLORREF line, COLORREF brush) {
  ChartColours c{line, brush};
  // The selection colours are put in before the printing rule, so they pass through it as well.
  if (object.GetObjectStatus() == OBJECT_STATUS_SELECTED && CGlobal::m_IsPaintFlag == 0) {
    c.line = CGlobal::slctLineStyle.m_color;
    c.brush = CGlobal::slctBrushStyle.m_color;
  }
  c.line = ChartPrintColour(dc, c.line);
  c.brush = ChartPrintColour(dc, c.brush);
  return c;
}

COLORREF ChartPrintColour(CDC* dc, COLORREF colour) {
  return dc->IsPrinting() ? GetPrintColor(dc, colour, CGlobal::m_GrpBackColor) : colour;
}

COLORREF Darker(COLORREF colour, int amount) {
  // Stops at zero instead of wrapping round in the byte: 20 less 30 gives 0.
  auto less = [amount](int component) { return static_cast<BYTE>(std::max(0, component - amount)); };
  return RGB(less(GetRValue(colour)), less(GetGValue(colour)), less(GetBValue(colour)));
}

ChartFont::ChartFont(CDC* dc, int height) : m_dc(dc) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfCharSet = 134;
  std::strcpy(lf.lfFaceName, "宋体");
  m_font.CreateFontIndirect(&lf);
  m_old = ::SelectObject(dc->m_hDC, m_font.m_hObject);
}

// The destructor body runs before m_font is destroyed, so the font is out of the context by then.
// The context must outlive this object.
ChartFont::~ChartFont() { ::SelectObject(m_dc->m_hDC, m_old); }

ChartTextState::ChartTextState(CDC* dc, COLORREF text)
    : m_dc(dc), m_oldMode(dc->SetBkMode(TRANSPARENT)), m_oldColour(dc->SetTextColor(text)) {}

ChartTextState::~ChartTextState() {
  m_dc->SetTextColor(m_oldColour);
  m_dc->SetBkMode(m_oldMode);
}

}  // namespace vectalo
