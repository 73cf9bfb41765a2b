// Two-colour flowing dashes along a polyline. The line is first cut into flow points (vertices and
// dash boundaries, each knowing the colour of the piece that starts there and whether a dash runs
// on through it), then each dash is drawn in one stroke, as one polyline when it passes vertices.
#include <algorithm>
#include <cmath>
#include <vector>

#include "afxgdi.h"
#include "graph/FlowLine.h"

namespace {

struct FlowPoint {
  int x;
  int y;
  int firstColour;  // 1: the piece from here on takes the first colour
  int runsOn;       // 1: a vertex inside a dash, which goes on through it
};

int Round(double v) { return static_cast<int>(v + 0.5); }

double TotalLength(const CPoint* points, int count) {
  double total = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const double dx = points[i + 1].x - points[i].x;
    const double dy = points[i + 1].y - points[i].y;
    total += std::sqrt(dx * dx + dy * dy);
  }
  return total;
}

std::vector<FlowPoint> CutIntoDashes(const CPoint* points, int count, int phase, int dash) {
  std::vector<FlowPoint> flow;
  // Every dash boundary and vertex gives a point; the estimate only sizes the first allocation.
  const double estimate = TotalLength(points, count) / dash + 2.0 * count;
  flow.reserve(static_cast<size_t>(std::min(estimate, 65536.0)));
  int remainder = 0;  // distance still to go to the next dash boundary
  for (int s = 0; s + 1 < count; ++s) {
    const int dx = points[s + 1].x - points[s].x;
    const int dy = points[s + 1].y - points[s].y;
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    auto pointAt = [&](double distance, int firstColour) {
      flow.push_back(FlowPoint{Round(points[s].x + distance * cosine), Round(points[s].y + distance * sine),
                               firstColour, 0});
    };

    if (s == 0) {
      // The pattern repeats after two dashes, so the phase is taken modulo 2 * dash.
      const long long period = 2LL * dash;
      long long p = phase % period;
      if (p < 0) p += period;
      flow.push_back(FlowPoint{points[0].x, points[0].y, (p / dash) % 2 == 0 ? 1 : 0, 0});
      remainder = static_cast<int>(p % dash);
    } else if (remainder != 0) {
      flow.push_back(FlowPoint{points[s].x, points[s].y, flow.back().firstColour, 1});
    } else {
      flow.push_back(FlowPoint{points[s].x, points[s].y, 1 - flow.back().firstColour, 0});
    }

    if (remainder >= length) {
      remainder = static_cast<int>(remainder - length + 0.5);
      continue;
    }
    if (remainder != 0 || s == 0) pointAt(remainder, 1 - flow.back().firstColour);
    const int whole = static_cast<int>(length - remainder) / dash;
    const int tail = static_cast<int>(length - remainder - static_cast<double>(whole) * dash);
    for (int j = 1; j <= whole; ++j) pointAt(remainder + static_cast<double>(j) * dash, 1 - flow.back().firstColour);
    remainder = dash - tail;
  }
  flow.push_back(FlowPoint{points[count - 1].x, points[count - 1].y, 0, 0});
  return flow;
}

void DrawDash(CDC* dc, const std::vector<POINT>& dash) {
  if (dash.size() == 2) {
    dc->MoveTo(dash[0]);
    dc->LineTo(dash[1]);
  } else {
    dc->Polyline(dash.data(), static_cast<int>(dash.size()));
  }
}

}  // namespace

void DrawFlowLine(CDC* dc, CPoint* points, int count, int phase, int dashLength, COLORREF firstColour,
                  COLORREF secondColour, int penWidth) {
  if (dc == nullptr || points == nullptr || count < 2 || dashLength < 1) return;
  const std::vector<FlowPoint> flow = CutIntoDashes(points, count, phase, dashLength);
  const int k = static_cast<int>(flow.size());

  CPen first(PS_SOLID, penWidth, firstColour);
  CPen second(PS_SOLID, penWidth, secondColour);
  CPen* previous = dc->SelectObject(&first);
  auto penFor = [&](const FlowPoint& p) { return p.firstColour == 1 ? &first : &second; };
  auto asPoint = [](const FlowPoint& p) { return POINT{p.x, p.y}; };

  // Grows with the dash: a dash may run through any number of vertices.
  std::vector<POINT> pending{asPoint(flow[0]), asPoint(flow[1])};
  for (int i = 1; i <= k - 2; ++i) {
    if (flow[i].runsOn) {
      pending.push_back(asPoint(flow[i + 1]));
      continue;
    }
    dc->SelectObject(penFor(flow[i - 1]));
    DrawDash(dc, pending);
    pending.assign({asPoint(flow[i]), asPoint(flow[i + 1])});
  }
  dc->SelectObject(penFor(flow[k - 2]));
  DrawDash(dc, pending);
  dc->SelectObject(previous);
}
