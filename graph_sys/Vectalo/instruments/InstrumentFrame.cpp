// The drawing frame shared by the button and the dial meter.
#include "instruments/InstrumentFrame.h"

#include <vector>

#include "afxgdi.h"
#include "compat/wnd/messages.h"
#include "graph/ExtPen.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace vectalo {

bool DrawInstrumentFrame(CBaseObj& object, CDC* dc, CTransDriver* driver, const CBrushStyle& brushStyle,
                         UINT state, const std::function<void(DRAWITEMSTRUCT& item)>& drawItem) {
  CLineStyle& line = object.GetLineStyle();
  const ShapeColours colours = PickShapeColours(object, dc, line.m_color, brushStyle.m_color);
  ShapeBrush brush;
  // Leaves before anything is selected into the DC, so there is nothing to restore on this path.
  if (!brush.Make(dc, brushStyle, colours.fill)) return false;
  CExtPen pen;
  pen.CreatePen(line.m_style, LimitPenWidth(ZoomedPenWidth(object, driver)), colours.pen);
  ShapeDcState dcState(dc, pen, brush.Get(), line.m_style != 0);

  const CFRect r = object.GetObjectRect();
  CFPoint corners[4] = {CFPoint(r.left, r.top), CFPoint(r.right, r.top), CFPoint(r.right, r.bottom),
                        CFPoint(r.left, r.bottom)};
  object.CalcRotatePointArray(corners, nullptr, 4);
  const std::vector<POINT> d = MapToDevice(driver, corners, 4);
  // The brush origin follows the rotated bottom-left corner, so a patterned fill moves with the
  // object instead of staying fixed to the window. The old origin is put back at the end.
  const CPoint oldOrigin = dc->SetBrushOrg(d[3]);

  DRAWITEMSTRUCT item{};
  item.itemState = state;
  item.hDC = dc->m_hDC;
  // Only two opposite corners are used, and rotation or a flipped axis can swap them, so the
  // rectangle is normalised before drawItem measures it.
  CRect itemRect(d[0].x, d[2].y, d[2].x, d[0].y);
  itemRect.NormalizeRect();
  item.rcItem = itemRect;
  drawItem(item);

  COLORREF runColour = 0;
  // This runs after drawItem, because filling earlier would put the outline under the object's own
  // picture.
  if (object.GetFreshFlag() || object.GetRealSetColor(runColour) || (dc->IsPrinting() && !CGlobal::m_PrintGLFlag)) {
    FillShape(dc, d, line.m_width >= 1, brush.Get());
  }
  dc->SetBrushOrg(oldOrigin);
  return true;
}

}  // namespace vectalo
