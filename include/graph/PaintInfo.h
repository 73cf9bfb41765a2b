// The library's paint settings: the size and colours of selection handles and the default colours
// of new objects. One exported global; the editor reads the handle size.
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

struct PAINTINFO {
  short nHandleWidth;         // pixels
  short nHandleHeight;        // pixels
  COLORREF crHandle;          // handles of selected objects
  COLORREF crMarkedHandle;    // the marked handle, round handles, ends of a feeder line
  COLORREF crLightGrey;
  COLORREF crDefaultLine;     // line colour of new objects
  COLORREF crSpare1;
  COLORREF crSpare2;
  COLORREF crDefaultText;     // text colour of new text objects
};

extern AFX_EXT_DATA PAINTINFO _objpaintinfo;

// The point that objects give for a point they do not have: the integer point (0xEFFFFFFF - handle
// width, 0xEFFFFFFF - handle height) taken as signed 32-bit values, far outside every display.
AFX_EXT_API CFPoint GetNoPoint();
AFX_EXT_API bool IsNoPoint(const CFPoint& point);
