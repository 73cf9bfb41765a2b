// Printing the current display by the print layout.
#include "Drafton/PrintDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Drafton/ViewWnd.h"
#include "afxgdi.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"
#include "graph/VGGraph.h"

namespace {

// Prints the open display onto one page. DisplayExtent takes the bounds to draw and PlaceOnPage
// turns them and the layout into a scale and a rectangle in millimetres. PrintDisplay converts
// these to printer pixels, sets up a mapping and draws, clipped to what PrintableArea returns.
// EditingMarksOff wraps the drawing calls, because it changes shared paint state and selected
// objects that must be put back.
constexpr double kMmPerInch = 25.4;

// Margins pass through here, so a negative or non-finite one counts as zero; Offset lets negative
// values through, as a picture may be shifted left or up.
double Length(double mm) { return std::isfinite(mm) && mm > 0 ? mm : 0; }
double Offset(double mm) { return std::isfinite(mm) ? mm : 0; }

// The display as "全图" shows it: the objects' extent, or the paper size of an empty display.
CFRect DisplayExtent(CVGGraph* graph) {
  // One flat direction is enough to fall back to the paper size: a display holding a single
  // horizontal line has no height to derive a scale from. The fabs is needed because the bounds
  // are normalized only afterwards.
  CFRect extent = graph->GetMapBound();
  if (std::fabs(extent.Width()) < 1e-12 || std::fabs(extent.Height()) < 1e-12) {
    const CSize paper = graph->GetMapSize();
    extent = CFRect(0, 0, paper.cx, paper.cy);
  }
  extent.NormalizeRect();
  return extent;
}

// Marks only the editor shows leave the page: handles of selected objects, outlines of hidden ones.
class EditingMarksOff {
 public:
  // Saves each status before overwriting it; the destructor writes them back when the scope ends,
  // also when drawing throws. The selected objects must therefore outlive this guard.
  explicit EditingMarksOff(CViewWnd* canvas) : paintFlag_(CGlobal::m_IsPaintFlag) {
    CGlobal::m_IsPaintFlag = 0;
    CEasyList* selection = canvas->GetSelection();
    for (int i = 0; selection != nullptr && i < selection->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
      if (obj == nullptr) continue;
      statuses_.emplace_back(obj, obj->GetObjectStatus());
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    }
  }
  ~EditingMarksOff() {
    for (const auto& [obj, status] : statuses_) obj->SetObjectStatus(status);
    CGlobal::m_IsPaintFlag = paintFlag_;
  }
  // A copy would restore the same objects a second time, possibly after they had changed again.
  EditingMarksOff(const EditingMarksOff&) = delete;
  EditingMarksOff& operator=(const EditingMarksOff&) = delete;

 private:
  int paintFlag_;
  std::vector<std::pair<CBaseObj*, OBJECT_STATUS>> statuses_;
};

}  // namespace

namespace drafton {

// Works in millimetres, with scale as display units per millimetre, so a larger scale prints
// smaller. On 210 x 297 paper with 10 mm margins the area is 190 x 277; an extent of 380 x 277
// gives a fitting scale of max(2, 1) = 2 and a picture of 190 x 138.5.
PagePlacement PlaceOnPage(const PrintLayout& layout, double paperWidth, double paperHeight, const CFRect& extent) {
  PagePlacement placement;
  const CFRect area(Length(layout.left), Length(layout.top), paperWidth - Length(layout.right),
                    paperHeight - Length(layout.bottom));
  // Written as a negated test so that NaN sizes are refused too. The early returns leave scale
  // unset, which PrintDisplay checks for.
  if (!(area.Width() > 0 && area.Height() > 0)) return placement;
  placement.area = area;
  CFRect drawn = extent;
  drawn.NormalizeRect();
  const double width = drawn.Width(), height = drawn.Height();
  if (!(width > 0 && height > 0)) return placement;
  double scale = layout.scale;
  // Zero, negative or non-finite means fit to the area; the larger ratio wins so that both
  // directions fit. A given scale is kept even if the picture outgrows the area, and
  // PrintDisplay's clip then cuts it.
  if (!(std::isfinite(scale) && scale > 0)) scale = std::max(width / area.Width(), height / area.Height());
  placement.scale = scale;
  const double w = width / scale, h = height / scale;
  const CFPoint corner = layout.centre ? CFPoint(area.CenterPoint().x - w / 2, area.CenterPoint().y - h / 2)
                                       : CFPoint(area.left + Offset(layout.x), area.top + Offset(layout.y));
  placement.picture = CFRect(corner.x, corner.y, corner.x + w, corner.y + h);
  return placement;
}

// Device pixels, each axis with its own resolution: a 10 mm margin at 600 dpi is 236 pixels.
// Unusable resolutions or margins that meet give an empty rectangle.
CRect PrintableArea(CDC* dc, const PrintLayout& layout) {
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  if (dpiX <= 0 || dpiY <= 0) return CRect(0, 0, 0, 0);
  const CRect area(static_cast<int>(std::lround(Length(layout.left) * dpiX / kMmPerInch)),
                   static_cast<int>(std::lround(Length(layout.top) * dpiY / kMmPerInch)),
                   dc->GetDeviceCaps(HORZRES) - static_cast<int>(std::lround(Length(layout.right) * dpiX / kMmPerInch)),
                   dc->GetDeviceCaps(VERTRES) - static_cast<int>(std::lround(Length(layout.bottom) * dpiY / kMmPerInch)));
  return area.Width() > 0 && area.Height() > 0 ? area : CRect(0, 0, 0, 0);
}

bool PrintDisplay(CDC* dc, CViewWnd* canvas, const PrintLayout& layout) {
  CVGGraph* graph = canvas != nullptr ? canvas->GetWndMap() : nullptr;
  if (dc == nullptr || graph == nullptr || !graph->hasOpened()) return false;
  const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
  const CRect areaPixels = PrintableArea(dc, layout);
  // This also covers a zero resolution, so the divisions by dpiX and dpiY below need no check of
  // their own.
  if (areaPixels.IsRectEmpty()) return false;
  const CRect page(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
  const CFRect extent = DisplayExtent(graph);
  const PagePlacement placement =
      PlaceOnPage(layout, page.Width() * kMmPerInch / dpiX, page.Height() * kMmPerInch / dpiY, extent);
  if (placement.scale <= 0) return false;

  // The page is drawn in the printer's pixels: the display's units per pixel follow from the
  // scale, and the extent's centre lands on the picture's centre.
  const double unitX = placement.scale * kMmPerInch / dpiX;
  const double unitY = placement.scale * kMmPerInch / dpiY;
  const CFPoint middle = extent.CenterPoint();
  const CFPoint at = placement.picture.CenterPoint();
  const double px = at.x * dpiX / kMmPerInch, py = at.y * dpiY / kMmPerInch;
  CTransDriver map;
  map.AttachWnd(canvas->GetSafeHwnd());
  RECT pageRect = page;
  map.SetPage(&pageRect);
  // The point passed is the display position at the page centre. A picture centred 100 pixels
  // right of it, at 0.5 units per pixel, moves that point 50 units left of the extent's centre.
  // The y sign is opposite because display y grows upwards and pixel y downwards.
  map.SetPara(CFPoint(middle.x - (px - page.Width() / 2.0) * unitX, middle.y + (py - page.Height() / 2.0) * unitY),
              unitX);
  // Printers may differ in resolution per axis: 600 x 300 dpi gives a ratio of 2 and keeps circles
  // round.
  map.SetXYRatio(unitY / unitX);

  // RestoreDC undoes the map mode, origins and clip below, so the caller gets its device context
  // back as it was.
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_TEXT);
  dc->SetViewportOrg(0, 0);
  dc->SetWindowOrg(0, 0);
  CRgn clip;
  clip.CreateRectRgnIndirect(&areaPixels);
  dc->SelectClipRgn(&clip);
  {
    EditingMarksOff plain(canvas);
    graph->DrawPic(dc, &map, clip);
    graph->DrawDynaLabel(dc, &map, areaPixels, 0);
  }
  dc->RestoreDC(saved);
  return true;
}

}  // namespace drafton
