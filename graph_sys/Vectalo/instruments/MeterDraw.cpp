// Drawing the dial meter: the frame shared with the button, then dial, needle, hub and value.
// Settings a file may hold that the drawing cannot follow (no divisions, a zero range, a step below
// a hundredth of a degree, more ticks than the table) are drawn within limits; the record keeps them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afxgdi.h"
#include "compat/wnd/messages.h"
#include "graph/Global.h"
#include "graph/MeterObj.h"
#include "graph/TransDriver.h"
#include "instruments/InstrumentFrame.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Rad(double degrees) { return degrees * kPi / 180.0; }

// Every double's decimal expansion ends within this many places, so a longer precision only adds
// zeros (no rounding changes) while the formatter still makes every one of them.
constexpr int kMaxDecimals = 1074;

// "%.*lf" into a bounded text.
std::string Format(int decimals, double value) {
  // The buffer bounds the text at 63 characters, so a long expansion is cut, not overrun. A
  // negative precision passes through std::min and printf treats it as absent, which gives six
  // decimals.
  char text[64];
  std::snprintf(text, sizeof text, "%.*lf", std::min(decimals, kMaxDecimals), value);
  return text;
}

// Keeps an Arial font selected for the length of a scope. The destructor body puts the old font
// back before the member m_font is destroyed, so the font is no longer selected in the DC when it
// is deleted. The DC must outlive the scope.
class FontScope {
 public:
  FontScope(CDC* dc, int height) : m_dc(dc) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = 400;
    lf.lfCharSet = 0;
    lf.lfPitchAndFamily = 32;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    m_font.CreateFontIndirect(&lf);
    m_old = ::SelectObject(dc->m_hDC, m_font.m_hObject);
  }
  ~FontScope() { ::SelectObject(m_dc->m_hDC, m_old); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  CDC* m_dc;
  CFont m_font;
  HGDIOBJ m_old;
};

// How near to and how far from a point the pixels the DC can still change lie (logical units),
// widened by a few device pixels for rounding and pen ends. Nearest above farthest: none.
struct Reach {
  double nearest;
  double farthest;
};

// Measures from the centre to the nearest and the farthest point of the clip box. With a box of
// 0..100 both ways, a centre at (200, 50) and one unit per pixel, the margin is 2 + 4 = 6, nearest
// is 100 - 6 = 94 and farthest is about 206 + 6 = 212. A centre inside the box gives a negative
// nearest.
Reach VisibleReach(CDC* dc, POINT centre) {
  RECT box{};
  const int kind = dc->GetClipBox(&box);
  if (kind == ERROR || kind == NULLREGION) return Reach{1, 0};
  // Four device pixels along each axis are converted to logical units. Taking the length of each
  // converted vector keeps the margin right when the mapping scales the axes differently.
  POINT unit[3] = {{0, 0}, {4, 0}, {0, 4}};
  dc->DPtoLP(unit, 3);
  const double margin =
      2 + std::max(std::hypot(static_cast<double>(unit[1].x) - unit[0].x, static_cast<double>(unit[1].y) - unit[0].y),
                   std::hypot(static_cast<double>(unit[2].x) - unit[0].x, static_cast<double>(unit[2].y) - unit[0].y));
  const double x = centre.x, y = centre.y;
  const double dx = std::max({static_cast<double>(box.left) - x, 0.0, x - box.right});
  const double dy = std::max({static_cast<double>(box.top) - y, 0.0, y - box.bottom});
  const double fx = std::max(std::fabs(x - box.left), std::fabs(x - box.right));
  const double fy = std::max(std::fabs(y - box.top), std::fabs(y - box.bottom));
  return Reach{std::hypot(dx, dy) - margin, std::hypot(fx, fy) + margin};
}

}  // namespace

// The frame calls back into DrawItem for the dial itself. The handles come last so that they lie
// on top, and are skipped when the frame could not make its brush.
void CMeterObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  m_hTarget = driver->GetHWnd();
  const bool drawn = vectalo::DrawInstrumentFrame(*this, dc, driver, m_BrushStyle, 0,
                                                  [this](DRAWITEMSTRUCT& item) { DrawItem(&item); });
  if (drawn) DrawHandle(dc, driver);
}

void CMeterObj::DrawItem(DRAWITEMSTRUCT* item) {
  if (item == nullptr || item->hDC == nullptr) return;
  CRect rect(item->rcItem);
  // Dials whose pixels would not fit the drawing's integer arithmetic are not drawn.
  constexpr long long kLimit = 1 << 24;
  // At this limit a side is at most 33,554,432 long, so the side times 9 below (301,989,888) and
  // later R * 95 still fit a 32-bit int.
  if (std::llabs(rect.left) > kLimit || std::llabs(rect.right) > kLimit || std::llabs(rect.top) > kLimit ||
      std::llabs(rect.bottom) > kLimit) {
    return;
  }
  m_rcDial = rect;
  m_nRingsDrawn = 0;
  // A 210 by 210 rectangle gives a radius of 210 * 9 / 21 = 90, and the centre then moves down by
  // 90 / 10 = 9.
  m_nRadius = std::min(rect.Width(), rect.Height()) * 9 / 21;
  const CPoint centre = rect.CenterPoint();
  m_ptCentre = CPoint(centre.x, centre.y + m_nRadius / 10);
  CDC dc;
  dc.Attach(item->hDC);
  // The background has to come first: it sets the needle unit, the tick table and the value
  // rectangle that the next three calls read. The hub follows the needle so that its rings cover
  // the needle's middle.
  DrawMeterBackground(&dc, rect);
  DrawNeedle(&dc);
  DrawNode(&dc);
  DrawValue(&dc);
  // The handle belongs to the caller, so it is detached before the local CDC is destroyed.
  dc.Detach();
}

void CMeterObj::DrawMeterBackground(CDC* dc, CRect& rect) {
  const int R = m_nRadius;
  const int cx = m_ptCentre.x;
  const int cy = m_ptCentre.y;
  // All proportions derive from R with integer division. For R = 90 the rim half-width B is 5, the
  // needle unit 4, rIn 72, rOut 80 and rMid (90 - 10 - 72) / 2 + 72 = 76. Below R = 18, B is 0 and
  // the rim loop does not run.
  const int B = R / 18;
  m_nNeedleUnit = R / 20;
  const int rIn = R * 8 / 10;
  const int rOut = R - 2 * B;
  const int rMid = (R - 2 * B - rIn) / 2 + rIn;
  const int start = m_Info.nStartAngle;
  const int end = m_Info.nEndAngle;
  // Angles are in degrees, counter-clockwise from the right, and the scale runs clockwise from
  // start down to end - 360. The default 225 and 315 give a sweep of 225 + 360 - 315 = 270, ending
  // at -45; with 10 by 5 divisions each step is 5.4 degrees.
  const double sweep = static_cast<double>(start) + 360 - end;
  const int major = std::max(1, m_Info.nTicks);
  const int minor = std::max(1, m_Info.nSubTicks);
  const double n = static_cast<double>(major) * minor;
  const double minorStep = sweep / n;

  POINT outerArc[251];
  POINT innerArc[251];
  // 251 points bound 250 equal steps, which the five colour bands below share out at 50 steps
  // each.
  for (int j = 0; j <= 250; ++j) {
    const double a = Rad(start - j * sweep / 250);
    outerArc[j] = POINT{cx + static_cast<LONG>(std::cos(a) * (R - B)), cy - static_cast<LONG>(std::sin(a) * (R - B))};
    innerArc[j] = POINT{cx + static_cast<LONG>(std::cos(a) * 8 * R / 10), cy - static_cast<LONG>(std::sin(a) * 8 * R / 10)};
  }

  {
    CBrush back(m_Info.crBack);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, back.m_hObject);
    dc->Rectangle(&rect);
    ::SelectObject(dc->m_hDC, oldBrush);
  }

  auto at = [&](double degrees, double distance) {
    return POINT{cx + static_cast<LONG>(std::cos(Rad(degrees)) * distance),
                 cy - static_cast<LONG>(std::sin(Rad(degrees)) * distance)};
  };
  const CRect circle(cx - R, cy - R, cx + R, cy + R);
  // The rim: ever narrower pens in ever lighter shades over one another. Of pens with one shade only
  // the widest shows, and a pen whose band [R - k, R + k] misses the visible pixels shows nothing;
  // so a rim of any size takes at most one arc per shade.
  const Reach reach = VisibleReach(dc, POINT{cx, cy});
  // Blends from 96 at the widest pen towards 255 at the narrowest. With B = 5, k = 5 gives 96 and
  // k = 1 gives 224. B is not zero when this is called, because the loop then has no pass.
  auto shade = [B](int k) { return (96 - 255) * k / B + 255; };
  for (int k = B; k >= 1; --k) {
    if (k < B && shade(k) == shade(k + 1)) continue;
    if (static_cast<double>(R) + k < reach.nearest || static_cast<double>(R) - k > reach.farthest) continue;
    const int red = shade(k);
    const int green = shade(k);
    const COLORREF colour = RGB(red, green, 255);
    ++m_nRingsDrawn;
    CPen pen(PS_SOLID, 2 * k, colour);
    HGDIOBJ old = ::SelectObject(dc->m_hDC, pen.m_hObject);
    // GDI arcs run counter-clockwise by default, so the arc goes from the end angle over the top
    // to the start angle and leaves the gap at the bottom open.
    dc->Arc(&circle, at(end, R), at(start, R));
    ::SelectObject(dc->m_hDC, old);
  }
  {
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    HGDIOBJ old = ::SelectObject(dc->m_hDC, pen.m_hObject);
    const CRect inner(cx - rIn, cy - rIn, cx + rIn, cy + rIn);
    dc->Arc(&inner, at(end, rIn), at(start, rIn));
    ::SelectObject(dc->m_hDC, old);
  }
  if (m_Info.bColorTick) {
    for (int i = 0; i < 5; ++i) {
      POINT band[102];
      // The outer points run forwards and the inner ones backwards, so the 102 points trace one
      // closed ring segment without crossing. Neighbouring bands share their border point, for
      // example index 50 for bands 0 and 1, so no gap shows.
      for (int j = 0; j <= 50; ++j) band[j] = outerArc[50 * i + j];
      for (int j = 0; j <= 50; ++j) band[51 + j] = innerArc[50 * i + 50 - j];
      CPen pen(PS_SOLID, 1, m_Info.crBands[i]);
      CBrush brush(m_Info.crBands[i]);
      HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen.m_hObject);
      HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, brush.m_hObject);
      dc->Polygon(band, 102);
      ::SelectObject(dc->m_hDC, oldBrush);
      ::SelectObject(dc->m_hDC, oldPen);
    }
  }

  // At least a hundredth of a degree per step and no more ticks than the table holds.
  const long long step = std::max<long long>(1, static_cast<long long>(minorStep * 100));
  const long long first = static_cast<long long>(start) * 100;
  const long long last = static_cast<long long>(end) * 100 - 36000;
  POINT inners[kMaxTicks];
  m_nTickCount = 0;
  for (long long l = first; l >= last && m_nTickCount < kMaxTicks; l -= step) {
    const double a = Rad(static_cast<double>(l) / 100.0);
    const int i = m_nTickCount;
    // Each tick whose index is a multiple of minor starts a major division and reaches in to rIn;
    // the others stop halfway at rMid.
    const double d = (i % minor == 0) ? rIn : rMid;
    // floor(x + 0.5) rounds alike on both sides of zero, where a plain cast would pull negative
    // coordinates towards it. These outer ends stay in m_Ticks for the clip region in DrawNeedle.
    m_Ticks[i] = POINT{static_cast<LONG>(std::floor(cx + std::cos(a) * rOut + 0.5)),
                       static_cast<LONG>(std::floor(cy - std::sin(a) * rOut + 0.5))};
    inners[i] = POINT{static_cast<LONG>(std::floor(cx + std::cos(a) * d + 0.5)),
                      static_cast<LONG>(std::floor(cy - std::sin(a) * d + 0.5))};
    ++m_nTickCount;
  }
  {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = ::SelectObject(dc->m_hDC, pen.m_hObject);
    for (int i = 0; i < m_nTickCount; ++i) {
      dc->MoveTo(m_Ticks[i]);
      dc->LineTo(inners[i]);
    }
    ::SelectObject(dc->m_hDC, old);
  }

  const int J = R / 6;
  dc->SetBkMode(TRANSPARENT);
  {
    FontScope font(dc, J);
    // When the table limit cut the ticks short, labels stop with them. The second condition also
    // keeps inners[i * minor] within the entries that were filled.
    for (int i = 0; i <= major && static_cast<long long>(i) * minor < m_nTickCount; ++i) {
      const double value = m_Info.dMin + (m_Info.dMax - m_Info.dMin) * i / major;
      const std::string text = Format(m_Info.nScaleDecimals, value);
      // With the defaults, label 3 has the value 0 + 100 * 3 / 10 = 30 and the angle 225 - 3 * 5 *
      // 270 / 50 = 144, so it takes the "above 135" case below.
      const double angle = start - static_cast<double>(i) * minor * sweep / n;
      const POINT p = inners[i * minor];
      UINT align = TA_LEFT | TA_BOTTOM;
      int x = p.x;
      int y = p.y;
      // The anchor depends on where the tick lies: 180 is the left side, 90 the top and 0 the
      // right. Labels on the left are left-aligned and those on the right right-aligned, so the
      // text grows towards the middle and stays off the ticks. The tests run from the largest
      // angle down, so their order matters.
      if (angle > 190) {
        align = TA_LEFT | TA_BOTTOM;
        y += J / 2;
      } else if (angle > 170) {
        align = TA_LEFT | TA_BASELINE;
        y += J / 3;
      } else if (angle > 135) {
        align = TA_LEFT | TA_BASELINE;
        y += J / 2;
      } else if (angle > 100) {
        align = TA_LEFT | TA_TOP;
        x -= J / 4;
        y -= J / 8;
      } else if (angle > 80) {
        align = TA_CENTER | TA_TOP;
      } else if (angle > 45) {
        align = TA_RIGHT | TA_BOTTOM;
        x += J / 3;
        y += J;
      } else if (angle > 10) {
        align = TA_RIGHT | TA_BASELINE;
        y += J / 2;
      } else if (angle > -10) {
        align = TA_RIGHT | TA_BASELINE;
        y += J / 3;
      } else {
        align = TA_RIGHT | TA_BOTTOM;
        y += J / 2;
      }
      const UINT oldAlign = dc->SetTextAlign(align);
      dc->TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
      dc->SetTextAlign(oldAlign);
    }
  }
  // DrawValue centres its text on this rectangle, so it must be set even though nothing is drawn
  // with it here.
  m_rcValue = CRect(cx - R / 2, cy + R / 5, cx + R / 2, cy + R / 2);
}

// Maps a value linearly onto the scale and clamps it to the two ends. With the default range
// 0..100 and angles 225 and 315, 50 gives 225 - 50 * 270 / 100 = 90, straight up, while 120 gives
// -99 and is held at -45. A NaN value or a zero range rests at the start angle.
double CMeterObj::NeedleAngle(double value) const {
  const double start = m_Info.nStartAngle;
  const double sweep = start + 360 - m_Info.nEndAngle;
  const double range = m_Info.dMax - m_Info.dMin;
  if (std::isnan(value) || range == 0 || std::isnan(range)) return start;
  double a = start - (value - m_Info.dMin) * sweep / range;
  // The negated comparisons are also true for NaN, so no undefined angle can get through to the
  // integer casts in DrawNeedle.
  if (std::isnan(a) || !(a < start)) a = start;
  if (!(a > m_Info.nEndAngle - 360.0)) a = m_Info.nEndAngle - 360.0;
  return a;
}

void CMeterObj::DrawNeedle(CDC* dc) {
  const double a = Rad(NeedleAngle(m_dValue));
  const int R = m_nRadius;
  const double cx = m_ptCentre.x;
  const double cy = m_ptCentre.y;
  // Half the needle's width at the hub, measured at right angles to its direction. For R = 90 and
  // an angle of 90 degrees, u is 5: the base points lie 5 to the left and right of the centre, the
  // tip 85 above it and the tail 15 below.
  const double u = m_nNeedleUnit * 10 / 8.0;
  const POINT base1{static_cast<LONG>(cx - std::sin(a) * u), static_cast<LONG>(cy - std::cos(a) * u)};
  const POINT base2{static_cast<LONG>(cx + std::sin(a) * u), static_cast<LONG>(cy + std::cos(a) * u)};
  const double tipLength = R * 95 / 100;
  const POINT tip{static_cast<LONG>(std::floor(cx + std::cos(a) * tipLength + 0.5)),
                  static_cast<LONG>(std::floor(cy - std::sin(a) * tipLength + 0.5))};
  const POINT tail{static_cast<LONG>(std::floor(cx - std::cos(a) * R / 6 + 0.5)),
                   static_cast<LONG>(std::floor(cy + std::sin(a) * R / 6 + 0.5))};
  m_ptTip = tip;

  CRgn region;
  // The polygon through the outer tick ends keeps the filled needle inside the scale. It needs at
  // least three points, so with fewer ticks the needle is drawn unclipped.
  const bool clipped = m_nTickCount >= 3 && region.CreatePolygonRgn(m_Ticks, m_nTickCount, ALTERNATE);
  if (clipped) dc->SelectClipRgn(&region);
  {
    const POINT needle[4] = {base1, tip, base2, tail};
    CPen pen(PS_SOLID, 1, m_Info.crNeedle);
    CBrush brush(m_Info.crNeedle);
    HGDIOBJ oldPen = ::SelectObject(dc->m_hDC, pen.m_hObject);
    HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, brush.m_hObject);
    dc->Polygon(needle, 4);
    ::SelectObject(dc->m_hDC, oldBrush);
    ::SelectObject(dc->m_hDC, oldPen);
  }
  // The clip is lifted before the edge lines, and the region is no longer needed when it goes out
  // of scope.
  if (clipped) dc->SelectClipRgn(nullptr);

  // Up to 90 degrees the needle points right and base2 is its lower side; beyond that base1 is.
  // Swapping them keeps the shadow on the lower edge and the highlight on the upper one.
  const bool upper = NeedleAngle(m_dValue) <= 90;
  const POINT shadowVia = upper ? base2 : base1;
  const POINT lightVia = upper ? base1 : base2;
  CPen shadow(PS_SOLID, 2, m_crShadow);
  CPen light(PS_SOLID, 1, m_crHighlight);
  HGDIOBJ old = ::SelectObject(dc->m_hDC, shadow.m_hObject);
  dc->MoveTo(tip);
  dc->LineTo(shadowVia);
  dc->LineTo(tail);
  ::SelectObject(dc->m_hDC, light.m_hObject);
  dc->MoveTo(tip);
  dc->LineTo(lightVia);
  dc->LineTo(tail);
  ::SelectObject(dc->m_hDC, old);
}

void CMeterObj::DrawNode(CDC* dc) {
  const int unit = m_nNeedleUnit;
  if (unit <= 0) return;  // too small a dial for a hub
  const int n = unit * 3 / 4;
  // Only circles that cross the visible pixels are drawn: a hub of any size costs what shows of it.
  const Reach reach = VisibleReach(dc, m_ptCentre);
  if (reach.nearest > reach.farthest || reach.farthest < 0 || reach.nearest > n) return;
  // The loop is narrowed to radii that can touch visible pixels, and both bounds stay within 0..n.
  const int high = static_cast<int>(std::min<double>(n, std::ceil(reach.farthest)));
  const int low = static_cast<int>(std::max<double>(0, std::floor(reach.nearest)));
  // Without a fill, each circle changes only its own outline, so together the rings form a shaded
  // disc.
  HGDIOBJ oldBrush = ::SelectObject(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
  for (int q = high; q >= low; --q) {
    ++m_nRingsDrawn;
    // Runs from black at the edge to white in the middle: with unit = 4, q = 3 gives 255 - 3060 /
    // 12 = 0 and q = 0 gives 255. As q is at most unit * 3 / 4, the result never drops below 0.
    const int g = 255 - 255 * 4 * q / (3 * unit);
    CPen pen(PS_SOLID, 1, RGB(g, g, g));
    HGDIOBJ old = ::SelectObject(dc->m_hDC, pen.m_hObject);
    dc->Ellipse(m_ptCentre.x - q, m_ptCentre.y - q, m_ptCentre.x + q, m_ptCentre.y + q);
    ::SelectObject(dc->m_hDC, old);
  }
  ::SelectObject(dc->m_hDC, oldBrush);
}

// Writes the units at the centre of m_rcValue and the value one font height (R / 5) below. The
// strlen relies on the terminator that EndTexts forces into szUnits.
void CMeterObj::DrawValue(CDC* dc) {
  const int R = m_nRadius;
  FontScope font(dc, R / 5);
  const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_TOP);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const CPoint at = m_rcValue.CenterPoint();
  dc->TextOut(at.x, at.y, m_Info.szUnits, static_cast<int>(std::strlen(m_Info.szUnits)));
  const std::string value = Format(m_Info.nValueDecimals, m_dValue);
  dc->TextOut(at.x, at.y + R / 5, value.c_str(), static_cast<int>(value.size()));
  dc->SetBkMode(oldMode);
  dc->SetTextAlign(oldAlign);
}
