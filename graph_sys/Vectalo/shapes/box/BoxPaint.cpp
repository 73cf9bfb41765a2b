/*
 * A shape's Draw runs these helpers in a fixed order: pick the colours, make the brush, work out
 * the pen width, select both into the device context, map the points to pixels, fill. No results
 * are kept between drawings; the rules read the current settings in CGlobal each time.
 * ShapeDcState must go out of scope before the pen and brush it selected, so callers declare it
 * after them and end the block before drawing handles.
 */
#include "shapes/box/BoxPaint.h"

#include "graph/Dib.h"
#include "graph/Global.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"

namespace vectalo {

namespace {
constexpr int kMaxPenWidth = 1024;
}

ShapeColours PickShapeColours(CBaseObj& object, CDC* dc, COLORREF pen, COLORREF fill) {
  ShapeColours c{pen, fill};
  // Later steps overwrite earlier ones, so the refresh or override colour replaces the selection
  // colours set here.
  if (object.GetObjectStatus() == OBJECT_STATUS_SELECTED && CGlobal::m_IsPaintFlag == 0) {
    c.pen = CGlobal::slctLineStyle.m_color;
    c.fill = CGlobal::slctBrushStyle.m_color;
  }
  COLORREF overrideColour = 0;
  if (object.GetFreshFlag()) {
    c.pen = c.fill = CGlobal::m_FreshColor;
  } else if (object.GetRealSetColor(overrideColour)) {
    c.pen = c.fill = overrideColour;
  }
  // Printing comes last so that it converts whichever colours won above.
  if (dc->IsPrinting()) {
    c.pen = GetPrintColor(dc, c.pen, CGlobal::m_GrpBackColor);
    c.fill = GetPrintColor(dc, c.fill, CGlobal::m_GrpBackColor);
  }
  return c;
}

int ZoomedPenWidth(CBaseObj& object, CTransDriver* driver) {
  const CLineStyle& line = object.GetLineStyle();
  // With a stored width of 3, a base scale of 1 and a current scale of 2, 1.5 + 0.5 gives 2
  // pixels. A scale that stays at 0 falls through to the stored width, which also avoids the
  // division by zero.
  if (CGlobal::m_PenWidthChangeFlag && line.m_style == 0 && driver != nullptr) {
    double scale = 0;
    driver->GetCurScale(&scale);
    if (scale > 0) return static_cast<int>(line.m_width * CGlobal::basescale / scale + 0.5);
  }
  return line.m_width;
}

int LimitPenWidth(int width) {
  if (width < 1) return 1;
  return width > kMaxPenWidth ? kMaxPenWidth : width;
}

ShapeBrush::~ShapeBrush() {
  m_brush.DeleteObject();
  DibBlockFree(m_picture);
}

// Call it once per object, since a second picture would replace the handle the destructor frees.
// An image that was read but gives no brush returns false without trying the plain brush, and the
// shapes then skip the whole drawing, handles included.
bool ShapeBrush::Make(CDC* dc, const CBrushStyle& style, COLORREF fill) {
  if (style.m_backImageFlag && (!dc->IsPrinting() || CGlobal::m_PrintImageFlag)) {
    m_picture = ReadDIBFile(CString(style.GetBackImageName()));
    if (m_picture != nullptr)
      return m_brush.CreateDIBPatternBrush(DibBlockLock(m_picture), DibBlockSize(m_picture), DIB_RGB_COLORS) != 0;
  }
  LOGBRUSH logical{BS_SOLID, fill, 0};
  // Hollow wins over a hatch; a style of -1 keeps the solid brush, and other values go to GDI
  // unchanged as the hatch number.
  if (style.m_hollowFlag) {
    logical.lbStyle = BS_HOLLOW;
  } else if (style.m_style != -1) {
    logical.lbStyle = BS_HATCHED;
    logical.lbHatch = static_cast<ULONG_PTR>(style.m_style);
  }
  return m_brush.CreateBrushIndirect(&logical) != 0;
}

ShapeDcState::ShapeDcState(CDC* dc, HPEN pen, CBrush* brush, bool dashed) : m_dc(dc), m_dashed(dashed) {
  if (pen) m_oldPen = ::SelectObject(dc->m_hDC, pen);
  if (brush) m_oldBrush = ::SelectObject(dc->m_hDC, brush->GetSafeHandle());
  if (dashed) m_oldBkMode = dc->SetBkMode(TRANSPARENT);
}

ShapeDcState::~ShapeDcState() {
  // A null old handle means nothing was selected in its place, so only what the constructor
  // changed is put back.
  if (m_dashed) m_dc->SetBkMode(m_oldBkMode);
  if (m_oldBrush) ::SelectObject(m_dc->m_hDC, m_oldBrush);
  if (m_oldPen) ::SelectObject(m_dc->m_hDC, m_oldPen);
}

std::vector<POINT> MapToDevice(CTransDriver* driver, const CFPoint* points, int count) {
  // MapToClient works in place, so it gets a copy and the caller's world points stay as they are.
  std::vector<CFPoint> mapped(points, points + count);
  if (count > 0) driver->MapToClient(mapped.data(), nullptr, count);
  std::vector<POINT> device(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) device[i] = POINT{RoundHalfUpToInt(mapped[i].x), RoundHalfUpToInt(mapped[i].y)};
  return device;
}

void FillShape(CDC* dc, const std::vector<POINT>& points, bool outline, CBrush* brush) {
  if (points.empty()) return;
  if (outline) {
    dc->Polygon(points.data(), static_cast<int>(points.size()));
    return;
  }
  // A hollow brush fills nothing: no region is made for it.
  LOGBRUSH logical{};
  if (brush && brush->GetLogBrush(&logical) == static_cast<int>(sizeof logical) && logical.lbStyle == BS_NULL) return;
  CRgn region;
  if (region.CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING)) dc->FillRgn(&region, brush);
}

}  // namespace vectalo
