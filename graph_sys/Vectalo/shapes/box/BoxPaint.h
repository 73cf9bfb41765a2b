// What the box shapes' Draw operations share: the colour rules, the pen width, the fill brush
// (with the back-image picture it is made of), the device context's state around a drawing, and
// filling a polygon with or without its outline.
#pragma once

#include <vector>

#include "afxgdi.h"
#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"

class CTransDriver;

namespace vectalo {

struct ShapeColours {
  COLORREF pen;
  COLORREF fill;
};

// In this order: a selected object while running takes the selection colours; a set refresh flag
// gives the refresh colour, else a run-time override its colour, to both; a printer passes both
// through the printing colour rule.
ShapeColours PickShapeColours(CBaseObj& object, CDC* dc, COLORREF pen, COLORREF fill);

// The stored width, or for solid lines while widths follow the zoom the width at the current
// scale (rounded half up). Not limited.
int ZoomedPenWidth(CBaseObj& object, CTransDriver* driver);
// 1..1024; negative widths count as below 1.
int LimitPenWidth(int width);

// The fill brush of a brush style: a pattern of its back image (left out when printing without
// images), or a hollow, solid or hatched brush in the fill colour. A back image that cannot be
// read falls back to the plain brush. Owns the brush and the picture until it is destroyed.
class ShapeBrush {
 public:
  ShapeBrush() = default;
  ShapeBrush(const ShapeBrush&) = delete;
  ShapeBrush& operator=(const ShapeBrush&) = delete;
  ~ShapeBrush();
  bool Make(CDC* dc, const CBrushStyle& style, COLORREF fill);
  CBrush* Get() { return &m_brush; }

 private:
  CBrush m_brush;
  HGLOBAL m_picture = nullptr;
};

// Selects pen and brush (either may be null) and a transparent background for dashed lines, and
// puts everything back when it goes out of scope.
class ShapeDcState {
 public:
  ShapeDcState(CDC* dc, HPEN pen, CBrush* brush, bool dashed);
  ShapeDcState(const ShapeDcState&) = delete;
  ShapeDcState& operator=(const ShapeDcState&) = delete;
  ~ShapeDcState();

 private:
  CDC* m_dc;
  HGDIOBJ m_oldPen = nullptr;
  HGDIOBJ m_oldBrush = nullptr;
  int m_oldBkMode = 0;
  bool m_dashed;
};

// World points to client pixels, each coordinate rounded half up.
std::vector<POINT> MapToDevice(CTransDriver* driver, const CFPoint* points, int count);

// With an outline: the polygon with the selected pen and brush. Without: the polygon's inside
// (winding rule) filled with brush only.
void FillShape(CDC* dc, const std::vector<POINT>& points, bool outline, CBrush* brush);

}  // namespace vectalo
