// Bringing a part of the display into view: one object to the middle of the view (the find
// dialog's double click), or a named view of the display by its name. Neither is an undo step:
// only the view moves, as with the pan steps.
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"
#include "graph/VGGraph.h"
#include "graph/ViewMark.h"

void CViewWnd::CentreOnObject(CBaseObj* obj, int select) {
  if (!obj || !m_GraphGUI.GetAttachedMap() || !m_hWnd) return;
  CFRect box = obj->GetPosition(0);
  box.NormalizeRect();
  CFRect view = m_GraphGUI.GetMapExtent();
  if (view.Width() > 0 && view.Height() > 0) {
    const CFPoint target = box.CenterPoint();
    const CFPoint centre = view.CenterPoint();
    if (target.x != centre.x || target.y != centre.y) {
      m_GraphGUI.SetOffset(target.x - centre.x, target.y - centre.y);
      m_GraphGUI.SaveVWPara();
      m_GraphGUI.ReDraw(0);
      Invalidate(FALSE);
    }
  }
  if (select) SelectSingleObject(obj);
  UpdateOverview();
}

void CViewWnd::ShowNamedView(const char* name) {
  CVGGraph* graph = m_GraphGUI.GetAttachedMap();
  if (!name || !*name || !graph) return;
  CViewMark* mark = graph->GetVWMark(name);
  if (!mark) return;
  CFRect rect = mark->GetViewRect();
  ShowViewExtent(&rect);
}
