// Drawing the trend curve: the value range, the plot with its grid and labels, the curves with their
// current values, and the statistics rows. Samples that are NaN or infinite are missing points: the
// line breaks there and the statistics pass over them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "graph/CurverObj.h"
#include "graph/TransDriver.h"
#include "instruments/ChartDrawing.h"

namespace {

// Lays out and paints the trend chart. Draw fixes the value range, takes room off the object's
// rectangle for labels and statistics, and leaves the result in m_PlotRect and m_ClientRect, which
// DrawCurveGrid and FreshCurver then read. FreshCurver works out the range again for itself but
// relies on the plot rectangle of an earlier Draw. LastDrawnSlot sets the limit for the range, the
// statistics and the lines alike, so the three agree on which samples count.
constexpr double kMinSpan = 0.00001;

struct CurveStatistics {
  bool any = false;  // a point was visited
  double max = 0, min = 0;
  int maxMinute = 0, minMinute = 0;
  double sum = 0;
  int counted = 0;  // samples in the average
};

}  // namespace

// Returns -1 when nothing can be drawn, which makes the callers' loops up to and including the
// result run zero times. The first check keeps the index inside dValues; the second limit stops at
// the plot's right edge, since slot j lies at nSaveSpace * j / CURVE_SLOTS of the width.
int CCurverObj::LastDrawnSlot(const STRUCT_ONECUR_INFO& curve) {
  if (curve.nPointNum < 1 || curve.nPointNum > CURVE_SLOTS || curve.nSaveSpace <= 0) return -1;
  return std::min(curve.nPointNum - 1, CURVE_SLOTS / curve.nSaveSpace);
}

void CCurverObj::GetValueRange(double& bottom, double& top) const {
  // The configured limits are set first and stay in force when automatic adjustment is off or
  // finds no usable range.
  bottom = m_Info.fMinValue;
  top = m_Info.fMaxValue;
  if (!m_Info.bAutoAdjust) return;
  bool seen = false;
  double low = 0, high = 0;
  for (const STRUCT_ONECUR_INFO& curve : m_Curves) {
    const int last = LastDrawnSlot(curve);
    for (int j = 0; j <= last; ++j) {
      const double v = curve.dValues[j];
      if (!std::isfinite(v)) continue;
      if (!seen || v < low) low = v;
      if (!seen || v > high) high = v;
      seen = true;
    }
  }
  if (!seen) return;
  // A tenth of the spread is added at both ends: samples from 20 to 70 give a range of 15 to 75.
  // Equal samples give no margin, so the test below rejects that empty range and keeps the
  // configured one.
  const double margin = 0.1 * (high - low);
  const double wideLow = low - margin;
  const double wideHigh = high + margin;
  if (wideLow != wideHigh && std::isfinite(wideLow) && std::isfinite(wideHigh)) {
    bottom = wideLow;
    top = wideHigh;
  }
}

namespace {

CurveStatistics Statistics(const STRUCT_ONECUR_INFO& curve, int last) {
  CurveStatistics s;
  for (int j = 0; j <= last; ++j) {
    const double v = curve.dValues[j];
    if (!std::isfinite(v)) continue;
    const int minute = curve.nSaveSpace * j;
    // The strict comparison keeps the earliest minute when the same extreme occurs again.
    if (!s.any || v > s.max) {
      s.max = v;
      s.maxMinute = minute;
    }
    if (!s.any || v < s.min) {
      s.min = v;
      s.minMinute = minute;
    }
    s.any = true;
    // Values at or near zero count for the extremes but not for the average, and slots that were
    // not filled hold 0 as well. Samples 0, 4 and 8 give a minimum of 0 and an average of 6.
    if (std::fabs(v) > 1e-7) {
      s.sum += v;
      ++s.counted;
    }
  }
  return s;
}

std::string ClockText(const char* label, int minute) {
  char text[64];
  // Minutes since the start of the axis become hours and minutes: slot 13 at an interval of 5 is
  // minute 65, shown as 01:05.
  std::snprintf(text, sizeof text, "%s:%02d:%02d", label, minute / 60, minute % 60);
  return text;
}

}  // namespace

std::vector<std::string> CCurverObj::StatisticsTexts(unsigned int index) const {
  std::vector<std::string> texts;
  if (index >= m_Curves.size()) return texts;
  const STRUCT_ONECUR_INFO& curve = m_Curves[index];
  // An empty result tells FreshCurver to give this curve no row.
  if (curve.nSaveSpace <= 0 || curve.nKind != 0) return texts;
  const CurveStatistics s = Statistics(curve, LastDrawnSlot(curve));
  if (!s.any) {
    // Nothing was visited (a curve just loaded): there is no maximum or minimum to show.
    return {"最大值:--", "最大值发生时:--", "最小值:--", "最小值发生时:--"};
  }
  texts.push_back(vectalo::FormatValue("最大值:%.2f", s.max));
  texts.push_back(ClockText("最大值发生时", s.maxMinute));
  texts.push_back(vectalo::FormatValue("最小值:%.2f", s.min));
  texts.push_back(ClockText("最小值发生时", s.minMinute));
  // With nothing but near-zero samples there is no average, which also avoids dividing by zero.
  if (s.counted > 0) texts.push_back(vectalo::FormatValue("平均值:%.2f", s.sum / s.counted));
  return texts;
}

void CCurverObj::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  {
    double bottom = 0, top = 0;
    GetValueRange(bottom, top);
    // The font has to be in place before the label widths are measured below. The enclosing block
    // ends the lifetime of both helpers before the handles are drawn.
    vectalo::ChartFont font(dc, -12);
    vectalo::ChartTextState text(dc, RGB(0, 0, 0));

    CFRect client = GetObjectRect();
    driver->MapToClient(&client);
    m_ClientRect = CRect(vectalo::TruncPixel(client.left), vectalo::TruncPixel(client.top),
                         vectalo::TruncPixel(client.right), vectalo::TruncPixel(client.bottom));
    // Rows are counted before the layout because their height comes off the plot's bottom.
    m_nStatRows = 0;
    if (m_Info.bDispTJ) {
      for (const STRUCT_ONECUR_INFO& curve : m_Curves) {
        if (curve.nSaveSpace >= 1 && (curve.nKind == 0 || curve.nKind == 2)) ++m_nStatRows;
      }
    }
    // The left margin fits the wider of the two end labels; a negative lower limit may need more
    // room than the upper one.
    const int labelWidth = std::max(vectalo::TextWidth(dc, vectalo::FormatValue("%6.2f", top)),
                                    vectalo::TextWidth(dc, vectalo::FormatValue("%6.2f", bottom)));
    CFRect plot = client;
    plot.left += labelWidth + 2;
    // 20 pixels hold the hour labels and 15 go to each statistics row, so three rows take 65.
    plot.bottom -= 15.0 * m_nStatRows + 20;
    m_PlotRect = plot;
    if (plot.left < plot.right && plot.top < plot.bottom) {
      // The frame and fill are the rectangle's own, drawn around the plot only.
      const FRECT saved = m_BaseInfo.rcPosition;
      CFRect world = plot;
      driver->ClientToMap(&world);
      m_BaseInfo.rcPosition = world;
      CRectObj::Draw(dc, driver);
      m_BaseInfo.rcPosition = saved;
      // The grid comes first so that the curves lie on top of it.
      DrawCurveGrid(dc, driver, bottom, top);
      FreshCurver(dc, driver);
    } else {
      // No room is left for a plot, so just the plain rectangle is drawn.
      CRectObj::Draw(dc, driver);
    }
  }
  DrawHandle(dc, driver);
}

void CCurverObj::DrawCurveGrid(CDC* dc, CTransDriver*, double bottom, double top) {
  const vectalo::ChartColours colours =
      vectalo::PickChartColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  CPen pen(PS_DOT, 1, colours.line);
  CPen* oldPen = dc->SelectObject(&pen);
  const COLORREF oldText = dc->SetTextColor(colours.line);
  // In opaque mode the gaps of a dotted pen are filled with the background colour, so it is
  // matched to the brush.
  const COLORREF oldBack = dc->SetBkColor(colours.brush);
  const CFRect& p = m_PlotRect;
  const int plotTop = vectalo::TruncPixel(p.top);
  const int plotBottom = vectalo::TruncPixel(p.bottom);
  const int plotLeft = vectalo::TruncPixel(p.left);
  const int plotRight = vectalo::TruncPixel(p.right);

  const int hourWidth = vectalo::TextWidth(dc, "24");
  // Thirteen labels run from 0 to 24 in steps of two hours. Grid lines are left out at both ends,
  // where the plot's frame already runs.
  for (int i = 0; i <= 12; ++i) {
    const int x = vectalo::TruncPixel(i * p.Width() / 12 + p.left);
    if (i > 0 && i < 12 && m_Info.bHaveGrid) {
      dc->MoveTo(x, plotTop);
      dc->LineTo(x, plotBottom);
    }
    vectalo::DrawTextIn(dc, std::to_string(i * 24 / 12), x - hourWidth / 2, plotBottom + 1,
                        x - hourWidth / 2 + hourWidth, plotBottom + 15, DT_CENTER | DT_TOP | DT_SINGLELINE);
  }
  // Counts from the top down, so the label uses 10 - i: for a range of 0 to 100, i = 3 is labelled
  // 70.
  for (int i = 0; i <= 10; ++i) {
    const int y = vectalo::TruncPixel(i * p.Height() / 10 + p.top);
    if (i > 0 && i < 10 && m_Info.bHaveGrid) {
      dc->MoveTo(plotLeft, y);
      dc->LineTo(plotRight, y);
    }
    const std::string label = vectalo::FormatValue("%6.2f", bottom + (10 - i) * (top - bottom) / 10);
    vectalo::DrawTextIn(dc, label, m_ClientRect.left, y - 6, plotLeft - 2, y - 6 + 14,
                        DT_RIGHT | DT_TOP | DT_SINGLELINE);
  }
  dc->SetBkColor(oldBack);
  dc->SetTextColor(oldText);
  dc->SelectObject(oldPen);
}

void CCurverObj::FreshCurver(CDC* dc, CTransDriver*) {
  if (dc == nullptr) return;
  double bottom = 0, top = 0;
  GetValueRange(bottom, top);
  // Divisor that scales values to pixels. With a range of 0 to 100, a plot 200 high and its bottom
  // at 300, the value 25 lands at 300 - 25 * 200 / 100 = 250. A span near zero ends the method
  // here, before the statistics rows too.
  const double span = top - bottom;
  if (!std::isfinite(span) || std::fabs(span) < kMinSpan) return;
  const CFRect& p = m_PlotRect;
  vectalo::ChartFont font(dc, -12);
  vectalo::ChartTextState textState(dc, RGB(0, 0, 0));

  // The clip applies to the curves alone; RestoreDC has to lift it before the statistics are
  // written below the plot.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(vectalo::TruncPixel(p.left), vectalo::TruncPixel(p.top), vectalo::TruncPixel(p.right),
                        vectalo::TruncPixel(p.bottom));
  for (const STRUCT_ONECUR_INFO& curve : m_Curves) {
    const int last = LastDrawnSlot(curve);
    if (last < 0) continue;
    const COLORREF colour = vectalo::ChartPrintColour(dc, curve.crColor);
    CPen pen(PS_SOLID, 1, colour);
    CPen* oldPen = dc->SelectObject(&pen);
    // Collects consecutive points for one Polyline call. A lone point between two gaps draws
    // nothing, as a line needs two.
    std::vector<POINT> run;
    auto flush = [&]() {
      if (run.size() >= 2) dc->Polyline(run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    bool lastDrawn = false;
    POINT end{0, 0};
    for (int j = 0; j <= last; ++j) {
      const double v = curve.dValues[j];
      lastDrawn = false;
      // NaN ends the current run, and the next number starts a new one. Infinity is not caught
      // here and goes on as a point.
      if (std::isnan(v)) {
        flush();
        continue;
      }
      // Clamped in floating point: an infinite or far-off sample runs off the plot, never wraps.
      const POINT at{vectalo::TruncPixel(static_cast<double>(curve.nSaveSpace) * j * p.Width() / CURVE_SLOTS + p.left),
                     vectalo::TruncPixel(p.bottom - (v - bottom) * p.Height() / span)};
      run.push_back(at);
      end = at;
      lastDrawn = true;
    }
    flush();
    // The current value is written beside the curve's end, so the newest sample must really have
    // been drawn: not cut off by the slot limit and not NaN.
    if (curve.nKind == 0 && m_Info.bDispVal && last == curve.nPointNum - 1 && lastDrawn &&
        std::isfinite(curve.dRealValue)) {
      const std::string value = vectalo::FormatValue("%6.3f", curve.dRealValue);
      dc->SetTextColor(colour);
      dc->TextOut(end.x, end.y - 10, value.c_str(), static_cast<int>(value.size()));
    }
    // The pen is destroyed at the end of this pass and must be deselected first.
    dc->SelectObject(oldPen);
  }
  dc->RestoreDC(saved);

  if (!m_Info.bDispTJ) return;
  // One offset for each text StatisticsTexts can return, five at most; a further text needs a
  // further column here.
  static const int kColumns[] = {0, 100, 220, 320, 440};
  const int left = vectalo::TruncPixel(p.left);
  const int right = vectalo::TruncPixel(p.right);
  // Counted apart from i so that curves without texts leave no blank line. Row 2 starts 50 pixels
  // below the plot.
  int row = 0;
  for (unsigned int i = 0; i < m_Curves.size(); ++i) {
    const std::vector<std::string> texts = StatisticsTexts(i);
    if (texts.empty()) continue;
    dc->SetTextColor(vectalo::ChartPrintColour(dc, m_Curves[i].crColor));
    const int rowTop = vectalo::TruncPixel(p.bottom + 20 + 15.0 * row);
    for (size_t k = 0; k < texts.size(); ++k) {
      vectalo::DrawTextIn(dc, texts[k], left + kColumns[k], rowTop, right, rowTop + 15,
                          DT_LEFT | DT_TOP | DT_SINGLELINE);
    }
    ++row;
  }
}
