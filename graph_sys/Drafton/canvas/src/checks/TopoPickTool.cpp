// The topology pick: the selection tool's press, then the dialog shows the one device it selected.
#include "TopoPickTool.h"

#include "Drafton/ViewWnd.h"

void CTopoPickTool::Press(UINT flags, CPoint point) {
  CSelectTool::Press(flags, point);
  if (Mode() != kNone && InsideClient(m_Canvas.Window(), point)) m_Canvas.PickForTopoCheck(flags, point.x, point.y);
}
