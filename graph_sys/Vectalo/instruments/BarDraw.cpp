// Drawing the bar graph. Value and limits come from the runtime as read: each is brought onto the
// rectangle in floating point before it becomes a pixel row, so a value far outside the scale or
// infinite is drawn at the edge, and a NaN value draws no bar (a NaN limit is no limit).
#include <algorithm>
#include <cmath>
#include <string>

#include "afxgdi.h"
#include "graph/BarObj.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"
#include "instruments/ChartDrawing.h"

namespace {

// Paints a bar object in two stages. Draw turns the object's rectangle into pixels, sets aside the
// depth of the solid type and leaves the result in m_rcBar and m_nDepth; DrawBar reads both, so it
// must run after them. DrawBar then converts value and limits to rows and paints the dotted lower
// limit, the bar in one or two colours and the number. The value's row and the text height stay in
// the object afterwards.
constexpr double kMinScale = 0.00001;

// The shaded bar's colour i of width/2 steps from the edge: black at the edge, full in the middle.
COLORREF ShadeStep(COLORREF colour, int i, int width) {
  // For a component of 200 and a width of 10, step 0 gives 0 and step 4 gives 4 * 2 * 200 / 10 =
  // 160. Steps stay below width / 2, so the result never exceeds the component.
  auto part = [&](int k) { return static_cast<BYTE>(static_cast<int>(static_cast<double>(i) * 2 * k / width) & 0xFF); };
  return RGB(part(GetRValue(colour)), part(GetGValue(colour)), part(GetBValue(colour)));
}

// The corners must follow the outline in order, since Polygon joins them as given and closes the
// shape. Pen and brush are those selected in dc.
void FillQuad(CDC* dc, POINT a, POINT b, POINT c, POINT d) {
  const POINT points[4] = {a, b, c, d};
  dc->Polygon(points, 4);
}

// One part of the bar from row top to row bottom in colour, the three ways the bar types look.
void DrawPart(CDC* dc, int type, bool plain, int l, int r, int d, int top, int bottom, COLORREF colour,
              CPen* blackPen) {
  if (plain || type == 0 || (type != 1 && type != 2)) {
    CBrush brush(colour);
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(l, top, r, bottom);
    // The old brush goes back before the local one is destroyed; GDI must not be left holding a
    // deleted brush.
    dc->SelectObject(old);
    return;
  }
  if (type == 1) {
    const int width = r - l;
    // Each rectangle is one pixel narrower on both sides and covers the middle of the last, so the
    // steps must run from the edge inwards to leave the darker strips showing.
    for (int i = 0; i < width / 2; ++i) {
      CBrush brush(ShadeStep(colour, i, width));
      CBrush* old = dc->SelectObject(&brush);
      dc->Rectangle(l + i, top, r - i, bottom);
      dc->SelectObject(old);
    }
    return;
  }
  CPen* oldPen = dc->SelectObject(blackPen);
  CBrush front(colour), lid(vectalo::Darker(colour, 30)), side(vectalo::Darker(colour, 60));
  CBrush* old = dc->SelectObject(&front);
  FillQuad(dc, {l, top}, {l, bottom}, {r - d, bottom}, {r - d, top});
  dc->SelectObject(&lid);
  // The lid rises d rows above top, so the caller must have kept that space free; Draw does so by
  // moving t down.
  FillQuad(dc, {l, top}, {l + d, top - d}, {r, top - d}, {r - d, top});
  dc->SelectObject(&side);
  FillQuad(dc, {r - d, top}, {r, top - d}, {r, bottom - d}, {r - d, bottom});
  dc->SelectObject(old);
  dc->SelectObject(oldPen);
}

}  // namespace

void CBarObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  // Reset before any early return, so -1 tells that no value row was worked out in this draw.
  m_nValueLine = -1;
  m_nTextHeight = 0;
  const double scale = static_cast<double>(m_Info.fMaxValue) - m_Info.fMinValue;
  // The scale is a divisor in DrawBar. A negative one, with the maximum below the minimum, is let
  // through and simply turns the bar's direction round.
  if (!std::isfinite(scale) || std::fabs(scale) < kMinScale) return;
  CFRect client = GetObjectRect();
  driver->MapToClient(&client);
  int l = vectalo::TruncPixel(client.left), t = vectalo::TruncPixel(client.top);
  const int r = vectalo::TruncPixel(client.right), b = vectalo::TruncPixel(client.bottom);
  const int width = r - l;
  if (width < 2) return;
  // Depth is 28% of the width, rounded: 45 pixels give 12.6 and so 13.
  const int d = static_cast<int>(width * 0.28 + 0.5);
  m_nDepth = d;
  if (m_Info.nBarType == 2) {
    // Too low to hold even the lid, so only the rectangle and the handle are dealt with.
    if (b - t < d) {
      m_rcBar = CRect(l, t, r, b);
      DrawHandle(dc, driver);
      return;
    }
    t += d;
  }
  m_rcBar = CRect(l, t, r, b);
  DrawBar(dc);
  DrawHandle(dc, driver);
}

void CBarObj::DrawBar(CDC* dc) {
  const int l = m_rcBar.left, t = m_rcBar.top, r = m_rcBar.right, b = m_rcBar.bottom;
  const int d = m_nDepth;
  const int width = r - l;
  const int height = b - t;
  const double scale = static_cast<double>(m_Info.fMaxValue) - m_Info.fMinValue;
  auto row = [&](float v, int missing) {
    if (std::isnan(v)) return missing;
    // The minimum lies on b and the maximum on t. With t 100, b 200 and a scale of 0 to 100, a
    // value of 25 lands on row 200 - 100 * 25 / 100 = 175.
    return vectalo::ClampToPixel(b - height * (static_cast<double>(v) - m_Info.fMinValue) / scale, t, b);
  };
  if (std::isnan(m_fValue)) return;  // no reading, no bar
  const int yV = row(m_fValue, b);
  const int yU = row(m_fUpLimit, t);
  const int yL = row(m_fDownLimit, b);
  m_nValueLine = yV;

  const vectalo::ChartColours colours =
      vectalo::PickChartColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  const COLORREF colour1 = vectalo::ChartPrintColour(dc, m_ShadowInfo.crColor1);
  const COLORREF colour2 = vectalo::ChartPrintColour(dc, m_ShadowInfo.crColor2);
  CPen dotted(PS_DOT, 1, colours.line);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen none;
  none.CreateStockObject(NULL_PEN);
  CBrush hollow;
  hollow.CreateStockObject(HOLLOW_BRUSH);
  CPen* oldPen = dc->SelectObject(&none);
  CBrush* oldBrush = dc->SelectObject(&hollow);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const int type = m_Info.nBarType;

  // Rows grow downwards, so a larger row means the value is under the lower limit. The dotted
  // outline then shows how far up that limit reaches.
  if (yV > yL) {
    dc->SelectObject(&dotted);
    if (type == 2) {
      FillQuad(dc, {l + 1, yL}, {l + 1, b}, {r - 1 - d, b}, {r - 1 - d, yL});
      FillQuad(dc, {l + 1, yL}, {l + d + 1, yL - d}, {r - 1, yL - d}, {r - 1 - d, yL});
      FillQuad(dc, {r - 1 - d, yL}, {r - 1, yL - d}, {r - 1, b - 1 - d}, {r - 1 - d, b - 1});
    } else {
      dc->Rectangle(l + 1, yL, r - 1, b - 1);
    }
    dc->SelectObject(&none);
  }

  const bool plain = dc->IsPrinting() && !CGlobal::m_PrintGLFlag;
  // The bar splits at the upper limit. With yV 120, yU 150 and b 200, the first colour fills rows
  // 150 to 200 and the second 120 to 151, one row of overlap so that no gap shows.
  const int yS = std::max(yV, yU);
  // A solid bar of no height would still paint its lid and side, so it is left out.
  if (type != 2 || yS < b) DrawPart(dc, type, plain, l, r, d, yS, b, colour1, &black);
  if (yV < yU) DrawPart(dc, type, plain, l, r, d, yV, yU + 1, colour2, &black);

  if (m_Info.bDispVal) {
    const std::string text = vectalo::FormatValue("%6.2f", m_fValue);
    // The text is sized to the bar's width: six characters in 70 pixels give 70 / 7 * 1.5 = 15,
    // and 20 is the most. A very narrow bar can come to 0 and then gets no text.
    const int h = std::min(20, static_cast<int>(static_cast<double>(width) / (text.size() + 1) * 1.5));
    m_nTextHeight = h;
    if (h > 0) {
      vectalo::ChartFont font(dc, -h);
      // Over a solid bar the number has to clear the lid as well, hence the extra d rows.
      const int bottom = (type == 2 && yV < b) ? yV - d - 1 : yV - 1;
      const COLORREF oldText = dc->SetTextColor(colour1);
      vectalo::DrawTextIn(dc, text, l + 1, bottom - h, r - 1, bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      dc->SetTextColor(oldText);
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
