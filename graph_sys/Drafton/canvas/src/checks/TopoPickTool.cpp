// The topology pick: the selection tool's press, then the dialog shows the one device it selected.
#include "TopoPickTool.h"

void CTopoPickTool::Press(UINT flags, CPoint point) {
  CSelectTool::Press(flags, point);
  if (Mode() != kNone && m_Canvas.InsideClient(point)) m_Canvas.PickForTopoCheck(flags, point);
}
