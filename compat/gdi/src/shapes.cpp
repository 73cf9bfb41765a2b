// Lines, polygons, rectangles, ellipses, arcs and pixels.
#include "figures.h"
#include "paint.h"
#include "stroke.h"
#include "surface_watch.h"

#include "compat/gdi/draw_functions.h"

#include <algorithm>
#include <cmath>

using namespace compat::gdi;

namespace {

PointList DevicePoints(const DcObj& dc, const POINT* pts, size_t count) {
  PointList out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) out.push_back(LogicalToDevice(dc, pts[i].x, pts[i].y));
  return out;
}

// A figure handed on without copying its points (curves far out have many).
std::vector<PathFigure> One(PathFigure f) {
  // push_back can move the figure; a braced list would copy it, as the elements of an initializer
  // list are const.
  std::vector<PathFigure> figures;
  figures.push_back(std::move(f));
  return figures;
}

// The device box of a shape with right and bottom made exclusive, normalised; false when empty.
struct Box {
  double left, top, right, bottom;  // inclusive pixel centres of the outline
};

// A mapping may mirror an axis, so the corners are sorted first. The right and bottom edges are
// left out: 0 to 10 becomes pixel centres 0 to 9. False means less than one pixel in either
// direction, and callers then draw nothing.
bool DeviceBox(const DcObj& dc, int l, int t, int r, int b, Box& box) {
  POINT a = LogicalToDevicePoint(dc, l, t), c = LogicalToDevicePoint(dc, r, b);
  int x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x), y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
  if (x1 - x0 < 1 || y1 - y0 < 1) return false;
  box = Box{static_cast<double>(x0), static_cast<double>(y0), x1 - 1.0, y1 - 1.0};
  // An inside-frame pen keeps the whole line within the box.
  PenSpec pen = ResolvePen(dc);
  // The outline moves in by half the pen on each side: width 5 insets by 2, turning 0 to 9 into 2
  // to 7. A pen too wide for the box would make the sides cross over, so they collapse onto the
  // middle instead.
  if (!pen.null && pen.insideFrame && pen.wide) {
    double inset = (pen.width - 1) / 2;
    box.left += inset;
    box.top += inset;
    box.right -= inset;
    box.bottom -= inset;
    if (box.right < box.left) box.right = box.left = (box.left + box.right) / 2;
    if (box.bottom < box.top) box.bottom = box.top = (box.top + box.bottom) / 2;
  }
  return true;
}

// Only a bad DC handle gives FALSE; draw returns nothing, so a shape given up on inside it, such
// as one with an empty box, still reports TRUE.
template <class F>
BOOL WithDc(HDC h, F draw) {
  DcObj* dc = FindDc(h);
  if (!dc) return FALSE;
  draw(*dc);
  return TRUE;
}

// kind is 1 for an open arc, 2 for a chord and 3 for a pie. The arc's points are found the same
// way; what differs is what comes before them and whether the figure is closed and filled.
// moveCurrent first adds a line from the current position.
BOOL ArcShape(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye, int kind, bool moveCurrent) {
  return WithDc(h, [&](DcObj& dc) {
    Box box;
    if (!DeviceBox(dc, l, t, r, b, box)) return;
    PointList pts = ArcPoints(dc, box.left, box.top, box.right, box.bottom, LogicalToDevice(dc, xs, ys),
                            LogicalToDevice(dc, xe, ye));
    if (pts.empty()) return;
    PathFigure f;
    if (kind == 3) {  // pie: from the centre out and back
      f.points.push_back(PointF{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    }
    if (moveCurrent) f.points.push_back(LogicalToDevice(dc, dc.st.current.x, dc.st.current.y));
    f.points.insert(f.points.end(), pts.begin(), pts.end());
    // Closing joins the last arc point to the first point: straight across for a chord, back to
    // the centre for a pie.
    f.closed = kind != 1;
    if (moveCurrent) {
      // The current position is kept in logical units, so the arc's last device point is rounded
      // and mapped back. This comes after the old position was used as the start.
      POINT last = DeviceToLogicalPoint(dc, static_cast<int>(std::lround(pts.back().x)),
                                        static_cast<int>(std::lround(pts.back().y)));
      dc.st.current = last;
    }
    OutputFigures(dc, One(std::move(f)), kind != 1, ALTERNATE, true);
  });
}

}  // namespace

BOOL LineTo(HDC h, int x, int y) {
  return WithDc(h, [&](DcObj& dc) {
    // The start must be read before the current position is overwritten.
    PathFigure f{{LogicalToDevice(dc, dc.st.current.x, dc.st.current.y), LogicalToDevice(dc, x, y)}, false};
    dc.st.current = POINT{x, y};
    // With an open path, only the new end is appended to its last unclosed figure, so successive
    // lines form one joined outline instead of separate pieces.
    if (dc.pathOpen && !dc.path.empty() && !dc.path.back().closed) {
      dc.path.back().points.push_back(f.points[1]);
      return;
    }
    OutputFigures(dc, One(std::move(f)), false, ALTERNATE, false);
  });
}

BOOL Polyline(HDC h, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  return WithDc(h, [&](DcObj& dc) { OutputFigures(dc, One(PathFigure{DevicePoints(dc, pts, count), false}), false, ALTERNATE, false); });
}

BOOL PolylineTo(HDC h, const POINT* pts, DWORD count) {
  if (!pts || count < 1) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    // pts does not include the start: the old current position is put first, so a single given
    // point is enough for a line.
    PathFigure f{{LogicalToDevice(dc, dc.st.current.x, dc.st.current.y)}, false};
    PointList rest = DevicePoints(dc, pts, count);
    f.points.insert(f.points.end(), rest.begin(), rest.end());
    dc.st.current = pts[count - 1];
    OutputFigures(dc, One(std::move(f)), false, ALTERNATE, false);
  });
}

BOOL PolyPolyline(HDC h, const POINT* pts, const DWORD* counts, DWORD polylines) {
  if (!pts || !counts) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    std::vector<PathFigure> figures;
    size_t at = 0;
    for (DWORD i = 0; i < polylines; ++i) {
      // Polylines of fewer than two points are left out, but at still steps over their points:
      // with counts 1 and 3, the second is read from pts + 1.
      if (counts[i] >= 2) figures.push_back(PathFigure{DevicePoints(dc, pts + at, counts[i]), false});
      at += counts[i];
    }
    OutputFigures(dc, figures, false, ALTERNATE, false);
  });
}

BOOL Polygon(HDC h, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    OutputFigures(dc, One(PathFigure{DevicePoints(dc, pts, count), true}), true, dc.st.polyFillMode, false);
  });
}

BOOL PolyPolygon(HDC h, const POINT* pts, const INT* counts, int polygons) {
  if (!pts || !counts || polygons < 1) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    std::vector<PathFigure> figures;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
      if (counts[i] < 0) return;
      if (counts[i] >= 2) figures.push_back(PathFigure{DevicePoints(dc, pts + at, counts[i]), true});
      at += counts[i];
    }
    OutputFigures(dc, figures, true, dc.st.polyFillMode, false);
  });
}

BOOL PolyBezier(HDC h, const POINT* pts, DWORD count) {
  // Neighbouring curves share an end point, so a valid count is one start plus three per curve: 4,
  // 7, 10.
  if (!pts || count < 4 || (count - 1) % 3 != 0) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    PointList control = DevicePoints(dc, pts, count);
    OutputFigures(dc, One(PathFigure{FlattenBeziers(control.data(), control.size()), false}), false, ALTERNATE, true);
  });
}

BOOL PolyBezierTo(HDC h, const POINT* pts, DWORD count) {
  if (!pts || count < 3 || count % 3 != 0) return FALSE;
  return WithDc(h, [&](DcObj& dc) {
    // The current position supplies the first control point: 6 given points make 7, which is two
    // curves. It is read before being moved to the last given point.
    PointList control{LogicalToDevice(dc, dc.st.current.x, dc.st.current.y)};
    PointList rest = DevicePoints(dc, pts, count);
    control.insert(control.end(), rest.begin(), rest.end());
    dc.st.current = pts[count - 1];
    OutputFigures(dc, One(PathFigure{FlattenBeziers(control.data(), control.size()), false}), false, ALTERNATE, true);
  });
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  return WithDc(h, [&](DcObj& dc) {
    Box box;
    if (!DeviceBox(dc, l, t, r, b, box)) return;
    PathFigure f{{{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}}, true};
    OutputFigures(dc, One(std::move(f)), true, ALTERNATE, false);
  });
}

BOOL RoundRect(HDC h, int l, int t, int r, int b, int width, int height) {
  return WithDc(h, [&](DcObj& dc) {
    Box box;
    if (!DeviceBox(dc, l, t, r, b, box)) return;
    // width and height span a whole corner ellipse in logical units, hence the scaling and
    // halving; the cap lets opposite corners meet but not overlap. On a box 0 to 9, a scaled width
    // of 40 gives 20, cut to 4.5.
    double rx = std::min(std::fabs(width * ScaleX(dc)) / 2, (box.right - box.left) / 2);
    double ry = std::min(std::fabs(height * ScaleY(dc)) / 2, (box.bottom - box.top) / 2);
    PathFigure f{RoundRectOutline(dc, box.left, box.top, box.right, box.bottom, rx, ry), true};
    OutputFigures(dc, One(std::move(f)), true, ALTERNATE, true);
  });
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  return WithDc(h, [&](DcObj& dc) {
    Box box;
    if (!DeviceBox(dc, l, t, r, b, box)) return;
    OutputFigures(dc, One(PathFigure{EllipseOutline(dc, box.left, box.top, box.right, box.bottom), true}), true,
                  ALTERNATE, true);
  });
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, 1, false);
}
BOOL ArcTo(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, 1, true);
}
BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, 2, false);
}
BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return ArcShape(h, l, t, r, b, xs, ys, xe, ye, 3, false);
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DcObj* dc = FindDc(h);
  if (!dc) return CLR_INVALID;
  if (FastPaths()) {
    // One pixel needs no clip region (grids of dots are drawn a pixel at a time).
    const POINT p = LogicalToSurfacePoint(*dc, x, y);
    if (!dc->Drawable(p.x, p.y)) return CLR_INVALID;
    compat::PixelSurface* surface = dc->Surface();
    std::uint32_t pixel = compat::ColorRefToPixel(color);
    // On a monochrome DC the colour is reduced first, and the reduced pixel is what gets stored
    // and returned, so the result may differ from color.
    if (dc->Mono()) pixel = ToMono(pixel);
    // The watch is begun before the write and ended after it, with the one-pixel area that
    // changed; it is ended only if it was begun.
    const bool watched = BeginWatchedDraw(*dc);
    surface->SetPixel(p.x, p.y, pixel);
    if (watched) EndWatchedDraw(surface, RECT{p.x, p.y, p.x + 1, p.y + 1});
    return compat::PixelToColorRef(pixel);
  }
  Painter painter(*dc);
  POINT p = LogicalToSurfacePoint(*dc, x, y);
  if (!painter.Ready() || !painter.Visible(p.x, p.y)) return CLR_INVALID;
  std::uint32_t pixel = compat::ColorRefToPixel(color);
  if (painter.Mono()) pixel = ToMono(pixel);
  painter.Surface()->SetPixel(p.x, p.y, pixel);
  return compat::PixelToColorRef(pixel);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF color) { return SetPixel(h, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC h, int x, int y) {
  DcObj* dc = FindDc(h);
  if (!dc) return CLR_INVALID;
  Painter painter(*dc);
  POINT p = LogicalToSurfacePoint(*dc, x, y);
  // CLR_INVALID stands for a pixel the painter cannot show as well as for a bad handle, and the
  // surface is not read in either case.
  if (!painter.Ready() || !painter.Visible(p.x, p.y)) return CLR_INVALID;
  return compat::PixelToColorRef(painter.Surface()->GetPixel(p.x, p.y));
}
