// Drawing the pie chart: wedges from 60 degrees on in proportion to the slices' values, the rim of
// the disc, and the legend of percentages. A slice whose value is NaN or infinite is missing: it
// takes no share and its legend shows "--". Shares are worked out on values scaled by the largest,
// so values near the double range cannot overflow their sum.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/PieGrp.h"
#include "graph/TransDriver.h"
#include "instruments/ChartDrawing.h"

namespace {

constexpr double kMinSum = 0.0001;
constexpr int kStartAngle = 60;
constexpr int kMaxPenWidth = 100;
constexpr int kCellWidth = 60;
constexpr int kRowHeight = 15;

// A negative value counts by its size, so -30 takes as much of the disc as 30. NaN and infinity
// count as 0 and cannot spoil the largest value or the sums.
double Magnitude(double value) { return std::isfinite(value) ? std::fabs(value) : 0.0; }

// Each run of arc points at or below the disc's middle, closed by the same points moved down by depth.
void DrawRim(CDC* dc, std::vector<POINT> arc, bool full, double middle, int depth) {
  // A full circle is turned to start at its leftmost point, which lies level with the middle.
  // Otherwise the array's ends could fall inside the lower half and split the rim into two
  // polygons with a seam.
  if (full && !arc.empty()) {
    const auto leftmost = std::min_element(arc.begin(), arc.end(), [](POINT a, POINT b) { return a.x < b.x; });
    std::rotate(arc.begin(), leftmost, arc.end());
  }
  std::vector<POINT> run;
  // The lower edge is added backwards so that the outline does not cross itself. A run of a single
  // point encloses no area and is dropped.
  auto flush = [&]() {
    if (run.size() >= 2) {
      std::vector<POINT> polygon(run);
      for (auto it = run.rbegin(); it != run.rend(); ++it) polygon.push_back(POINT{it->x, it->y + depth});
      dc->Polygon(polygon.data(), static_cast<int>(polygon.size()));
    }
    run.clear();
  };
  for (const POINT& p : arc) {
    if (p.y >= middle) {
      run.push_back(p);
    } else {
      flush();
    }
  }
  flush();
}

}  // namespace

void CPieGrp::Draw(CDC* dc, CTransDriver* driver) {
  if (dc == nullptr || driver == nullptr || !CanDrawNow()) return;
  m_Layout.clear();
  m_nColumns = m_nRows = 0;
  double largest = 0, sum = 0;
  for (const STRUCT_ONEPIE_INFO& slice : m_Slices) largest = std::max(largest, Magnitude(slice.dValue));
  for (const STRUCT_ONEPIE_INFO& slice : m_Slices) sum += Magnitude(slice.dValue);
  // The sum may reach infinity, which still passes this test, its only use. Passing also means
  // largest is above 0, so the divisions below are defined.
  if (m_Slices.empty() || sum < kMinSum) {
    CEllipse::Draw(dc, driver);
    return;
  }
  double scaledSum = 0;
  // Example: 1e308 and 1.5e308 add up to infinity, but scaled they are 0.67 and 1, a sum of 1.67,
  // which gives shares of 0.4 and 0.6.
  for (const STRUCT_ONEPIE_INFO& slice : m_Slices) scaledSum += Magnitude(slice.dValue) / largest;

  int penWidth = m_LineStyle.m_width;
  if (CGlobal::m_PenWidthChangeFlag) {
    const double scale = driver->GetCurScale();
    if (scale > 0) penWidth = vectalo::ClampToPixel(m_LineStyle.m_width * CGlobal::basescale / scale + 0.5, 0, kMaxPenWidth);
  }
  penWidth = std::clamp(penWidth, 0, kMaxPenWidth);
  CPen pen(PS_SOLID, penWidth, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  CFRect client = GetObjectRect();
  driver->MapToClient(&client);
  const CRect r(vectalo::TruncPixel(client.left), vectalo::TruncPixel(client.top), vectalo::TruncPixel(client.right),
                vectalo::TruncPixel(client.bottom));
  const int height = r.Height();
  const int width = r.Width();
  CRect disc = r;
  // Type 1 leaves the lower fifth of the rectangle for the rim: a height of 100 gives a disc 80
  // high and a depth of 20.
  if (m_Info.nPieType == 1) disc.bottom = r.top + static_cast<int>(0.8 * height + 0.5);

  const int count = GetPieNum();
  int columns = 0, rows = 0;
  if (m_Info.bDispRatio) {
    // With a height of 100, 6 rows fit, so 8 slices need 2 columns. The legend then needs a width
    // above 2 * 60 + 20 = 140 and takes 120 of it from the disc; in a narrower rectangle it is
    // left out and the disc keeps its width.
    const int fit = (height - 5) / kRowHeight;
    if (fit > 0) {
      columns = (count + fit - 1) / fit;
      rows = std::min(count, fit);
      if (columns * kCellWidth + 20 < width) {
        disc.right -= columns * kCellWidth;
      } else {
        columns = rows = 0;
      }
    }
  }
  m_rcDisc = disc;
  m_nColumns = columns;
  m_nRows = rows;
  const double middle = (disc.top + disc.bottom) / 2.0;
  const POINT centre{static_cast<int>(disc.CenterPoint().x), static_cast<int>(disc.CenterPoint().y)};
  const int depth = static_cast<int>(0.2 * height + 0.5);

  int start = kStartAngle;
  for (int i = 0; i < count; ++i) {
    const STRUCT_ONEPIE_INFO& slice = m_Slices[static_cast<size_t>(i)];
    const bool missing = !std::isfinite(slice.dValue);
    const double share = Magnitude(slice.dValue) / largest / scaledSum;
    const COLORREF colour = vectalo::ChartPrintColour(dc, slice.crColor);
    SliceLayout layout;
    layout.start = start;
    layout.legend = missing ? std::string("--") : vectalo::FormatValue("%6.2f%%", share * 100);
    // A column count above 0 implies at least one row, so the division is defined. Slices fill
    // each column downwards, and the block sits at the lower right: with r.bottom at 100 and 6
    // rows, row 0 starts at 100 - 90 - 5 = 5.
    if (columns > 0) {
      const int column = i / rows;
      const int row = i % rows;
      const int top = static_cast<int>(r.bottom - kRowHeight * (rows - row) - 5 + 0.5);
      const COLORREF oldText = dc->SetTextColor(colour);
      vectalo::DrawTextIn(dc, layout.legend, r.right - kCellWidth * (columns - column) + 5, top,
                          r.right - kCellWidth * (columns - column - 1), top + kRowHeight,
                          DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      dc->SetTextColor(oldText);
    }
    const int end = static_cast<int>(start + share * 360 + 0.5 + 1);
    layout.end = end;
    m_Layout.push_back(layout);
    if (end == start) continue;

    const int sweep = std::min(end - start + 1, 360);
    CFPoint arcWorld[364];
    const int n = GetEllipsePointArray(disc, start, sweep, 1, arcWorld, 364);
    std::vector<POINT> arc;
    for (int k = 0; k < n; ++k) {
      arc.push_back(POINT{vectalo::TruncPixel(arcWorld[k].x + 0.5), vectalo::TruncPixel(arcWorld[k].y + 0.5)});
    }
    std::vector<POINT> wedge(arc);
    // A full circle is its own outline; the centre would add a line from the rim inwards.
    if (sweep < 360) wedge.push_back(centre);
    CBrush fill(colour);
    CBrush* oldBrush = dc->SelectObject(&fill);
    if (!wedge.empty()) dc->Polygon(wedge.data(), static_cast<int>(wedge.size()));
    if (m_Info.nPieType != 0) {
      CBrush rim(vectalo::Darker(colour, 30));
      dc->SelectObject(&rim);
      DrawRim(dc, arc, sweep >= 360, middle, depth);
      // The rim brush is destroyed at the end of this block, so it must leave the DC first.
      dc->SelectObject(&fill);
    }
    dc->SelectObject(oldBrush);
    start = end;
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
  DrawHandle(dc, driver);
}
