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
    const double dx = static_cast<double>(points[s + 1].x) - points[s].x;
    const double dy = static_cast<double>(points[s + 1].y) - points[s].y;
    const double angle = std::atan2(dy, dx);
    const double length = std::sqrt(dx * dx + dy * dy);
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

// Liang-Barsky: the part [t0, t1] of a + t (b - a) inside box; false when none.
bool ClipSegment(double ax, double ay, double bx, double by, const double box[4], double& t0, double& t1) {
  t0 = 0;
  t1 = 1;
  const double p[4] = {-(bx - ax), bx - ax, -(by - ay), by - ay};
  const double q[4] = {ax - box[0], box[2] - ax, ay - box[1], box[3] - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

void DrawFlowPiece(CDC* dc, CPoint* points, int count, int phase, int dashLength, COLORREF firstColour,
                   COLORREF secondColour, int penWidth) {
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

}  // namespace

void DrawFlowLine(CDC* dc, CPoint* points, int count, int phase, int dashLength, COLORREF firstColour,
                  COLORREF secondColour, int penWidth) {
  if (dc == nullptr || points == nullptr || count < 2 || dashLength < 1) return;
  // A line reaching far outside the clip is cut to the clip (with room for a dash and the pen)
  // first, each visible piece starting at its own place in the pattern: otherwise the dashes of the
  // whole length would be laid out, millions of them for a far-off point.
  RECT clip{};
  const bool hasClip = dc->GetClipBox(&clip) != ERROR;
  const double margin = 2.0 * dashLength + std::max(penWidth, 1) + 2;
  const double box[4] = {clip.left - margin, clip.top - margin, clip.right + margin, clip.bottom + margin};
  bool inside = true;
  for (int i = 0; i < count && hasClip; ++i)
    if (points[i].x < box[0] || points[i].x > box[2] || points[i].y < box[1] || points[i].y > box[3]) inside = false;
  if (!hasClip || inside) {
    DrawFlowPiece(dc, points, count, phase, dashLength, firstColour, secondColour, penWidth);
    return;
  }
  const long long period = 2LL * dashLength;
  std::vector<CPoint> piece;
  double along = 0;
  double pieceStart = 0;
  auto flush = [&] {
    if (piece.size() >= 2) {
      long long at = (phase + static_cast<long long>(std::llround(pieceStart))) % period;
      if (at < 0) at += period;
      DrawFlowPiece(dc, piece.data(), static_cast<int>(piece.size()), static_cast<int>(at), dashLength, firstColour,
                    secondColour, penWidth);
    }
    piece.clear();
  };
  for (int s = 0; s + 1 < count; ++s) {
    const double ax = points[s].x, ay = points[s].y, bx = points[s + 1].x, by = points[s + 1].y;
    const double length = std::hypot(bx - ax, by - ay);
    double t0 = 0, t1 = 0;
    if (ClipSegment(ax, ay, bx, by, box, t0, t1)) {
      const CPoint from(Round(ax + t0 * (bx - ax)), Round(ay + t0 * (by - ay)));
      const CPoint to(Round(ax + t1 * (bx - ax)), Round(ay + t1 * (by - ay)));
      if (piece.empty() || t0 > 0) {
        flush();
        pieceStart = along + t0 * length;
        piece.push_back(from);
      }
      piece.push_back(to);
      if (t1 < 1) flush();
    } else {
      flush();
    }
    along += length;
  }
  flush();
}
