// The editor's printing of the current display by the print layout ("打印布局设置"): the display's
// whole extent (as "全图" shows it) at a scale of so many drawing units per millimetre of paper or
// fitted to the paper within the margins, placed at a position from the margins' corner or
// centred. The layout holds for the editing session; nothing of it is stored. The page is drawn in
// the printer's pixels: shapes, pens and texts follow the drawing units, while what the display
// measures in pixels (layers' visible scales, label heights) counts printer pixels.
#pragma once

#include "compat/geometry.h"
#include "graph/FGeometry.h"

class CDC;
class CViewWnd;

namespace drafton {

struct PrintLayout {
  double scale = 0;  // drawing units per millimetre; not a positive number: fitted to the paper
  double x = 0, y = 0;  // millimetres from the top-left corner within the margins
  int centre = 1;
  double left = 10, right = 10, top = 10, bottom = 10;  // millimetres; below 0 counts as 0
};

// Where things go on a page, in millimetres from the paper's top-left corner.
struct PagePlacement {
  CFRect area{0, 0, 0, 0};     // within the margins; empty when the margins leave no room
  CFRect picture{0, 0, 0, 0};  // where the display's extent is drawn
  double scale = 0;  // drawing units per millimetre used
};

// The placement of a display whose extent is `extent` (drawing units) on paper of paperWidth x
// paperHeight millimetres.
PagePlacement PlaceOnPage(const PrintLayout& layout, double paperWidth, double paperHeight, const CFRect& extent);

// The printable area of the printer DC's page in device pixels; empty when the margins leave none.
CRect PrintableArea(CDC* dc, const PrintLayout& layout);

// Draws canvas's display on the printer DC's page as the layout places it; ink stays within the
// margins. Selection handles and the outlines of hidden objects, which only the editor shows, are
// not printed. False when there is nothing to print (no display, no room, no extent).
bool PrintDisplay(CDC* dc, CViewWnd* canvas, const PrintLayout& layout);

}  // namespace drafton
