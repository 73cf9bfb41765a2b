// The curve control's picture: title, axes, grid, ticks and labels, units, curves and legend.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Lunnet/CurveCtrl.h"
#include "compat/gbk.h"

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kGrid = RGB(210, 210, 210);

// Tick steps for the x axis: whole numbers, with the minute and hour steps a time axis wants.
double XStep(double range) {
  static const double steps[] = {1,   2,   5,   10,  15,  20,   30,   60,   120,   180,   240,  360,
                                 720, 1440, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000};
  // Aims at no more than about ten steps: a range of 100 gives 10, and 1440 wants 144 and gets
  // 180.
  double wanted = range / 10;
  for (double s : steps) {
    if (s >= wanted) return s;
  }
  // Past the table's end the step is the next power of ten: a range of 20000000 wants 2000000 and
  // gets 10000000.
  return std::pow(10.0, std::ceil(std::log10(wanted)));
}

double YStep(double range) {
  // The same rule as in FitY, but applied to the widened range, so the step can come out larger:
  // 44..56 gives 2.4 and so 5, with ticks at 45, 50 and 55.
  double raw = range / 5;
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw * (1 - 1e-9)) return m * power;
  }
  return 10 * power;
}

std::string Number(double value, double step) {
  // Just enough decimals to tell neighbouring ticks apart, at most 6: a step of 20 needs none, 0.5
  // needs one and 0.02 needs two. The small subtraction keeps rounding in the logarithm from
  // adding a digit.
  int decimals = step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
  // Rounding can leave a tick at zero slightly negative, which would print as "-0".
  if (std::fabs(value) < step * 1e-6) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

HFONT MakeFont(int height, int weight) {
  // The negative height asks for a character height in pixels rather than the height of the whole
  // cell.
  return CreateFont(-height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void Text(HDC dc, const std::string& text, RECT box, UINT format) {
  if (text.empty()) return;
  // DT_NOPREFIX keeps an ampersand in a title or name as a plain character instead of underlining
  // the next one.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void CCurveCtrl::OnPaint() {
  PAINTSTRUCT paint{};
  // BeginPaint also marks the area as painted; without it the window would keep receiving paint
  // messages.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (dc == nullptr) return;
  Draw(dc);
  ::EndPaint(m_hWnd, &paint);
}

BOOL CCurveCtrl::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client

void CCurveCtrl::Draw(HDC dc) {
  // This must come before the first use of yLow_, yHigh_ or ToPixel, so that the grid, labels and
  // curves share one range.
  if (adjustType_ == 0) FitY();
  CRect client;
  GetClientRect(&client);
  CRect plot = GetPlotRect();
  int saved = SaveDC(dc);

  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kInk);

  HFONT titleFont = MakeFont(14, FW_BOLD);
  HFONT labelFont = MakeFont(12, FW_NORMAL);
  HFONT oldFont = static_cast<HFONT>(SelectObject(dc, titleFont));
  Text(dc, title_, RECT{client.left, client.top + 4, client.right, client.top + 22}, DT_CENTER | DT_VCENTER);
  SelectObject(dc, labelFont);
  Text(dc, yUnit_, RECT{client.left + 4, plot.top - 20, plot.left + 80, plot.top - 4}, DT_LEFT | DT_VCENTER);
  Text(dc, xUnit_, RECT{plot.right + 4, plot.bottom - 8, client.right, plot.bottom + 8}, DT_LEFT | DT_VCENTER);

  HPEN gridPen = CreatePen(PS_SOLID, 1, kGrid);
  HPEN inkPen = CreatePen(PS_SOLID, 1, kInk);
  HPEN oldPen = static_cast<HPEN>(SelectObject(dc, gridPen));

  // Horizontal grid and y labels.
  double yStep = YStep(yHigh_ - yLow_);
  for (int i = 0;; ++i) {
    // The first tick is the first multiple of the step inside the range: 44 with step 5 starts at
    // 45. Multiplying by i avoids the error that repeated adding would build up.
    double y = std::ceil(yLow_ / yStep - 1e-9) * yStep + i * yStep;
    // The slack keeps a top tick that rounding puts just above yHigh_, and the cap on i makes sure
    // the loop ends.
    if (y > yHigh_ + yStep * 1e-6 || i > 1000) break;
    // Only the row is used here, so the x passed in does not matter.
    int py = ToPixel(0, static_cast<float>(y)).y;
    SelectObject(dc, gridPen);
    Line(dc, plot.left, py, plot.right, py);
    SelectObject(dc, inkPen);
    Line(dc, plot.left - 4, py, plot.left, py);
    Text(dc, Number(y, yStep), RECT{client.left, py - 8, plot.left - 6, py + 8}, DT_RIGHT | DT_VCENTER);
  }

  // Vertical grid and x labels; the callback's text is copied before it is called again.
  xLabels_.clear();
  double xStep = XStep(static_cast<double>(xTo_) - xFrom_);
  for (int i = 0;; ++i) {
    double x = std::ceil(xFrom_ / xStep - 1e-9) * xStep + i * xStep;
    if (x > xTo_ + 1e-9 || i > 1000) break;
    std::string label;
    if (xScale_ != nullptr) {
      const char* text = xScale_(xScaleContext_, static_cast<float>(x));
      // A null text leaves the label empty, but the tick, its grid line and its entry in xLabels_
      // remain.
      if (text != nullptr) label.assign(text, gbk::FieldLength(text, 256));
    } else {
      label = Number(x, 1);
    }
    xLabels_.emplace_back(static_cast<float>(x), label);
    int px = ToPixel(static_cast<float>(x), 0).x;
    SelectObject(dc, gridPen);
    Line(dc, px, plot.top, px, plot.bottom);
    SelectObject(dc, inkPen);
    Line(dc, px, plot.bottom, px, plot.bottom + 4);
    Text(dc, label, RECT{px - 40, plot.bottom + 5, px + 40, plot.bottom + 21}, DT_CENTER | DT_VCENTER);
  }

  // Axes over the grid.
  SelectObject(dc, inkPen);
  Line(dc, plot.left, plot.top, plot.left, plot.bottom);
  Line(dc, plot.left, plot.bottom - 1, plot.right, plot.bottom - 1);

  // Curves, clipped to the plot area.
  int clip = SaveDC(dc);
  // The clip sits inside its own saved state, so that restoring it below frees the legend, which
  // lies under the plot.
  IntersectClipRect(dc, plot.left, plot.top, plot.right, plot.bottom);
  for (size_t i = 0; i < curves_.size(); ++i) {
    const Curve& c = curves_[i];
    if (!c.data.bVisible || c.points.empty()) continue;
    // 0 means the control's own colour, so a record with RGB(0, 0, 0) does not get black.
    COLORREF colour = c.data.crColor != 0 ? c.data.crColor : DefaultColor(static_cast<int>(i));
    int style = c.data.nLineStyle == 1 ? PS_DASH : c.data.nLineStyle == 2 ? PS_DOT : PS_SOLID;
    HPEN pen = CreatePen(style, std::max(1, static_cast<int>(c.data.nLineWidth)), colour);
    HGDIOBJ before = SelectObject(dc, pen);
    std::vector<POINT> run;
    run.reserve(c.points.size());
    // Points outside the scope are converted too, so a line to a neighbour beyond the edge runs up
    // to the border of the plot.
    for (const auto& p : c.points) run.push_back(ToPixel(p.first, p.second));
    // A single point makes no line, so it is set as one pixel.
    if (run.size() == 1) SetPixel(dc, run[0].x, run[0].y, colour);
    if (run.size() > 1) Polyline(dc, run.data(), static_cast<int>(run.size()));
    if (c.data.nMarker > 0) {
      HBRUSH mark = CreateSolidBrush(colour);
      // The box is 2 * half + 1 pixels wide, centred on the point: sizes 4 and 5 both give 5, and
      // anything from 16 up gives 17.
      int half = std::min(c.data.nMarker, 16) / 2;
      for (const auto& p : c.points) {
        POINT at = ToPixel(p.first, p.second);
        RECT box{at.x - half, at.y - half, at.x + half + 1, at.y + half + 1};
        FillRect(dc, &box, mark);
      }
      DeleteObject(mark);
    }
    // A pen must leave the device context before it is deleted, so the earlier one goes back
    // first.
    SelectObject(dc, before);
    DeleteObject(pen);
  }
  RestoreDC(dc, clip);

  // Legend: a stroke in the curve's colour and its name, left to right under the x labels.
  int x = plot.left;
  int y = plot.bottom + 30;
  for (size_t i = 0; i < curves_.size(); ++i) {
    const Curve& c = curves_[i];
    std::string name(c.data.szName, gbk::FieldLength(c.data.szName, sizeof c.data.szName));
    // Skipped curves take no room in the legend, but i still counts them, so the others keep the
    // colour their line was drawn with.
    if (!c.data.bVisible || name.empty()) continue;
    COLORREF colour = c.data.crColor != 0 ? c.data.crColor : DefaultColor(static_cast<int>(i));
    HPEN pen = CreatePen(PS_SOLID, 2, colour);
    HGDIOBJ before = SelectObject(dc, pen);
    Line(dc, x, y, x + 20, y);
    SelectObject(dc, before);
    DeleteObject(pen);
    SIZE size{};
    // Measured with the label font still selected, so the width matches the text drawn next.
    GetTextExtentPoint32(dc, name.c_str(), static_cast<int>(name.size()), &size);
    Text(dc, name, RECT{x + 24, y - 8, x + 24 + size.cx + 2, y + 8}, DT_LEFT | DT_VCENTER);
    // 24 pixels for the stroke and its gap, then the name, then 16 before the next entry: a
    // 30-pixel name moves x by 70.
    x += 24 + size.cx + 16;
  }

  // The original pen and font go back before the ones made here are deleted, since a selected
  // object must not be deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  DeleteObject(gridPen);
  DeleteObject(inkPen);
  DeleteObject(titleFont);
  DeleteObject(labelFont);
  RestoreDC(dc, saved);
}
