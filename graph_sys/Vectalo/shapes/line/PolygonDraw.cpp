// Drawing of the polygon: fill (plain, hatched or back image) cut to the polygon, the gradient over
// it, the closed outline and the handles.
#include <memory>

#include "afxgdi.h"
#include "graph/Dib.h"
#include "graph/DibBlock.h"
#include "graph/Global.h"
#include "graph/Polygon.h"
#include "graph/PrintColor.h"
#include "graph/TransDriver.h"
#include "shapes/line/LineDrawing.h"

namespace {

constexpr int kSolidBrushStyle = -1;

// The brush of the fill, and the picture behind a back-image brush; both released with the holder.
struct FillBrush {
  CBrush brush;
  HGLOBAL picture = nullptr;
  ~FillBrush() { DibBlockFree(picture); }
};

// false when a brush was due but could not be made: then nothing more is drawn.
bool MakeFillBrush(CDC* dc, const CBrushStyle& style, COLORREF fill, FillBrush& out) {
  if (style.m_backImageFlag && (!dc->IsPrinting() || CGlobal::m_PrintImageFlag)) {
    out.picture = ReadDIBFile(CString(style.GetBackImageName()));
    if (!out.picture) return true;  // no picture: the area stays unfilled
    return out.brush.CreateDIBPatternBrush(DibBlockLock(out.picture), DibBlockSize(out.picture), DIB_RGB_COLORS) != 0;
  }
  LOGBRUSH logical{};
  logical.lbColor = fill;
  if (style.m_hollowFlag) {
    logical.lbStyle = BS_HOLLOW;
  } else if (style.m_style == kSolidBrushStyle) {
    logical.lbStyle = BS_SOLID;
  } else {
    logical.lbStyle = BS_HATCHED;
    logical.lbHatch = static_cast<ULONG_PTR>(style.m_style);
  }
  return out.brush.CreateBrushIndirect(&logical) != 0;
}

}  // namespace

void CPolygon::Draw(CDC* dc, CTransDriver* td) {
  if (!dc || !td || !CanDrawNow()) return;
  const bool printing = dc->IsPrinting() != 0;
  const int count = PointCount();
  std::unique_ptr<CFPoint[]> v(NewRotatedCopy());
  if (!v) return;
  if (count > 0) td->MapToClient(v.get(), nullptr, count);

  COLORREF pen = m_LineStyle.m_color;
  COLORREF fill = m_BrushStyle.m_color;
  if (m_nStatus == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag) {
    pen = CGlobal::slctLineStyle.m_color;
    fill = CGlobal::slctBrushStyle.m_color;
  }
  COLORREF overrideColour = 0;
  if (GetFreshFlag()) {
    pen = fill = CGlobal::m_FreshColor;
  } else if (GetRealSetColor(overrideColour)) {
    pen = fill = overrideColour;
  }
  if (printing) {
    pen = GetPrintColor(dc, pen, CGlobal::m_GrpBackColor);
    fill = GetPrintColor(dc, fill, CGlobal::m_GrpBackColor);
  }

  FillBrush brush;
  if (!MakeFillBrush(dc, m_BrushStyle, fill, brush)) return;
  const std::vector<CPoint> device = vectalo::ToDevicePoints(v.get(), count);

  CRgn region;
  if (count >= 3 && region.CreatePolygonRgn(device.data(), count, WINDING)) {
    if (brush.brush.GetSafeHandle()) dc->FillRgn(&region, &brush.brush);
    DrawGradient(dc, td, region);
    region.DeleteObject();
  }

  if (m_LineStyle.m_width > 0 && !device.empty()) {
    vectalo::ScopedDashBackground background(dc, m_LineStyle.m_style);
    vectalo::ScopedLinePen outline(dc, m_LineStyle.m_style, vectalo::LinePenWidth(m_LineStyle, td), pen);
    dc->MoveTo(device[0]);
    for (std::size_t i = 1; i < device.size(); ++i) dc->LineTo(device[i]);
    dc->LineTo(device[0]);
  }
  DrawHandle(dc, td);
}
