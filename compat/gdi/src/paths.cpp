// Paths: recording figures and using them.
#include "figures.h"
#include "paint.h"
#include "stroke.h"

#include "compat/gdi/object_functions.h"
#include "compat/gdi/path_functions.h"
#include "compat/gdi/region_functions.h"

using namespace compat::gdi;

namespace {

// Runs use on a finished path and then empties it, whatever use returns. A path therefore serves
// one call: StrokePath after FillPath returns FALSE until a new path is recorded.
template <class F>
BOOL WithPath(HDC h, F use) {
  DcObj* dc = FindDc(h);
  if (!dc || dc->pathOpen || !dc->pathReady) return FALSE;
  BOOL ok = use(*dc);
  dc->path.clear();
  dc->pathReady = false;
  return ok;
}

std::vector<PointList> ClosedPolygons(const DcObj& dc) {
  std::vector<PointList> out;
  for (const PathFigure& f : dc.path) {
    // Fewer than three points enclose no area.
    if (f.points.size() < 3) continue;
    // Works on a copy: dc.path must stay in device coordinates, because StrokeAndFillPath converts
    // it again for the stroke.
    PointList p = f.points;
    for (PointF& q : p) q = DeviceToSurface(dc, q);
    out.push_back(std::move(p));  // filling closes every figure
  }
  return out;
}

void Fill(DcObj& dc) {
  Painter painter(dc);
  Ink ink;
  // Without a ready painter or a brush ink nothing is drawn, yet FillPath still reports TRUE.
  if (painter.Ready() && BrushInk(dc, dc.st.brush, ink))
    painter.Fill(FillPolygons(ClosedPolygons(dc), dc.st.polyFillMode, painter.Bounds()), ink, dc.st.rop2);
}

void Stroke(DcObj& dc) {
  std::vector<PathFigure> figures = dc.path;
  for (PathFigure& f : figures)
    for (PointF& p : f.points) p = DeviceToSurface(dc, p);
  Painter painter(dc);
  StrokeFigures(dc, painter, ResolvePen(dc), figures, true);
}

}  // namespace

// Starts afresh even when a path is already open or finished; the earlier figures are lost.
BOOL BeginPath(HDC h) {
  DcObj* dc = FindDc(h);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathOpen = true;
  dc->pathReady = false;
  return TRUE;
}

// Only an open path can be finished, so a second EndPath in a row fails. An empty path still
// becomes ready.
BOOL EndPath(HDC h) {
  DcObj* dc = FindDc(h);
  if (!dc || !dc->pathOpen) return FALSE;
  dc->pathOpen = false;
  dc->pathReady = true;
  return TRUE;
}

BOOL AbortPath(HDC h) {
  DcObj* dc = FindDc(h);
  if (!dc) return FALSE;
  dc->path.clear();
  dc->pathOpen = false;
  dc->pathReady = false;
  return TRUE;
}

BOOL CloseFigure(HDC h) {
  DcObj* dc = FindDc(h);
  if (!dc || !dc->pathOpen || dc->path.empty()) return FALSE;
  // Marks just the latest figure. The flag matters to stroking; ClosedPolygons ignores it.
  dc->path.back().closed = true;
  return TRUE;
}

BOOL FlattenPath(HDC h) {
  DcObj* dc = FindDc(h);
  return dc && dc->pathReady;  // figures are kept flat already
}

BOOL StrokePath(HDC h) {
  return WithPath(h, [](DcObj& dc) {
    Stroke(dc);
    return TRUE;
  });
}

BOOL FillPath(HDC h) {
  return WithPath(h, [](DcObj& dc) {
    Fill(dc);
    return TRUE;
  });
}

BOOL StrokeAndFillPath(HDC h) {
  return WithPath(h, [](DcObj& dc) {
    // The fill goes first so that the outline is painted over its edge.
    Fill(dc);
    Stroke(dc);
    return TRUE;
  });
}

HRGN PathToRegion(HDC h) {
  // Stays null when WithPath refuses the path.
  HRGN result = nullptr;
  WithPath(h, [&](DcObj& dc) {
    std::vector<PointList> polys;
    // Points are taken without DeviceToSurface, unlike in Fill, so the region is in device
    // coordinates.
    for (const PathFigure& f : dc.path)
      if (f.points.size() >= 3) polys.push_back(f.points);
    auto* o = new RegionObj();
    SetPolygonRegion(*o, std::move(polys), dc.st.polyFillMode);
    result = static_cast<HRGN>(RegisterObject(o));
    return TRUE;
  });
  return result;
}

// The path is used up even if setting the clip then fails. The region is only a temporary and is
// deleted on both outcomes.
BOOL SelectClipPath(HDC h, int mode) {
  DcObj* dc = FindDc(h);
  if (!dc) return FALSE;
  HRGN region = PathToRegion(h);
  if (!region) return FALSE;
  int result = ExtSelectClipRgn(h, region, mode);
  DeleteObject(region);
  return result != ERROR;
}
