// Drawing helpers the line classes share: the pen a line draws with, the width rule, and the
// device points of mapped vertices.
#pragma once

#include <vector>

#include "compat/geometry.h"
#include "compat/wintypes.h"
#include "graph/ExtPen.h"
#include "graph/FGeometry.h"

class CDC;
class CLineStyle;
class CTransDriver;

namespace vectalo {

// A CExtPen selected into dc for the holder's lifetime; the previous pen returns and the pen is
// deleted when the holder goes.
class ScopedLinePen {
 public:
  ScopedLinePen(CDC* dc, int style, int width, COLORREF colour);
  ~ScopedLinePen();
  ScopedLinePen(const ScopedLinePen&) = delete;
  ScopedLinePen& operator=(const ScopedLinePen&) = delete;

 private:
  CDC* dc_;
  CExtPen pen_;
  HGDIOBJ previous_;
};

// Transparent background for the holder's lifetime when the pen style is not solid.
class ScopedDashBackground {
 public:
  ScopedDashBackground(CDC* dc, int style);
  ~ScopedDashBackground();
  ScopedDashBackground(const ScopedDashBackground&) = delete;
  ScopedDashBackground& operator=(const ScopedDashBackground&) = delete;

 private:
  CDC* dc_;
  int previous_;
};

// The stored width, or for a solid style while widths follow the zoom (CGlobal::m_PenWidthChangeFlag)
// (int)(width x basescale / current scale + 0.5); taken as unsigned and held at 1 .. 1024.
int LinePenWidth(const CLineStyle& style, CTransDriver* td);

// Client points (already mapped, as doubles) to device points: each coordinate + 0.5, truncated.
std::vector<CPoint> ToDevicePoints(const CFPoint* points, int n);

}  // namespace vectalo
