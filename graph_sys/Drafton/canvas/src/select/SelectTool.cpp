// The selection tool: the click, the box and the polygon, and the figure shown while one is drawn.
// The figure is XOR: the tool keeps where it drew it, so an erase draws exactly what is there and a
// paint, which wipes the XOR pixels, can put it back.
#include "SelectTool.h"

#include "../XorPen.h"
#include "EasyList.h"
#include "TemplateArea.h"
#include "graph/BaseObj.h"
#include "graph/GraphGUI.h"

void CSelectTool::Choose(int mode) {
  Cancel();
  m_SelectMode = mode;
}

void CSelectTool::TogglePolygon() {
  Cancel();
  m_SelectMode = m_SelectMode == kPolygon ? kNone : kPolygon;
}

void CSelectTool::ReturnToPick() {
  Cancel();
  if (m_SelectMode != kNone) m_SelectMode = kPick;
}

void CSelectTool::Escape() {
  if (m_SelectMode == kNone) {
    m_SelectMode = m_SavedSelectMode;
    m_SavedSelectMode = kNone;
    return;
  }
  if (m_SelectMode == kBox || m_SelectMode == kPolygon) {
    DropFigure();
    m_SelectMode = kPick;
  }
}

// Presses ---------------------------------------------------------------------------------------------

void CSelectTool::Press(UINT flags, CPoint point) {
  if (m_SelectMode == kNone) {
    m_Canvas.UpdateOverview();
    return;
  }
  // A press outside the window (it holds the mouse while a figure is drawn) ends the figure.
  if (!m_Canvas.InsideClient(point)) {
    Cancel();
    return;
  }
  switch (m_SelectMode) {
    case kPick: {
      CFPoint p;
      m_Canvas.Transform().ClientToMap(&point, &p);
      if (PickUp(flags, p)) return;
      // A press on empty canvas starts a box at the same point.
      if (m_Canvas.SelectByClick(flags, point)) BeginBox(point);
      return;
    }
    case kPolygon: AddPolygonVertex(point); return;
    default: return;  // the box's second press: the release completes it
  }
}

void CSelectTool::BeginBox(CPoint point) {
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&point, &p);
  m_SelectPoints.assign(1, p);
  m_SelectMode = kBox;
  if (m_Canvas.TemplateArea().IsMarking()) m_Canvas.TemplateArea().TakeFirstCorner(p, point);
  m_Canvas.ConfineMouse();
}

void CSelectTool::AddPolygonVertex(CPoint point) {
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&point, &p);
  HideFigure();
  if (m_SelectPoints.empty()) m_Canvas.ConfineMouse();
  m_SelectPoints.push_back(p);
  ShowFigureAt(p);
}

void CSelectTool::Move(UINT /*flags*/, CPoint point) {
  if ((m_SelectMode != kBox && m_SelectMode != kPolygon) || m_SelectPoints.empty()) return;
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&point, &p);
  ShowFigureAt(p);
}

void CSelectTool::Release(UINT flags, CPoint point) {
  if (m_SelectMode == kBox) CompleteBox(flags, point);
  m_Canvas.RefreshPropertyView();
}

void CSelectTool::CompleteBox(UINT flags, CPoint point) {
  HideFigure();
  if (!m_SelectPoints.empty()) {
    CFPoint p;
    m_Canvas.Transform().ClientToMap(&point, &p);
    if (m_Canvas.TemplateArea().IsMarking()) m_Canvas.TemplateArea().TakeSecondCorner(p, point);
    CFRect box(m_SelectPoints[0].x, m_SelectPoints[0].y, p.x, p.y);
    box.NormalizeRect();
    m_Canvas.SelectByBox(flags, box);
  }
  m_SelectPoints.clear();
  m_SelectMode = kPick;
  m_Canvas.FreeMouse();
}

bool CSelectTool::RightPress(UINT flags, CPoint point) {
  switch (m_SelectMode) {
    case kNone: Escape(); break;
    case kPick: m_Canvas.ShowContextMenu(point); break;
    case kBox:
      DropFigure();
      m_SelectMode = kPick;
      break;
    default: CompletePolygon(flags); break;
  }
  return true;
}

void CSelectTool::CompletePolygon(UINT flags) {
  HideFigure();
  std::vector<CFPoint> points;
  points.swap(m_SelectPoints);
  // Fewer than three vertices select nothing and are dropped.
  m_Canvas.SelectByPolygon(flags, points.data(), static_cast<int>(points.size()));
  m_SelectMode = kPick;
  m_Canvas.FreeMouse();
}

// Leaving and the cursor --------------------------------------------------------------------------------

void CSelectTool::Cancel() {
  if (m_SelectMode != kBox && m_SelectMode != kPolygon) return;
  DropFigure();
  // The polygon command stays chosen; a box was the pick mode's.
  if (m_SelectMode == kBox) m_SelectMode = kPick;
}

void CSelectTool::DropFigure() {
  HideFigure();
  m_SelectPoints.clear();
  m_Canvas.FreeMouse();
}

bool CSelectTool::Cursor() {
  if (m_SelectMode == kNone) {
    ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
    return true;
  }
  CEasyList& selection = m_Canvas.Selection();
  if (m_SelectMode != kPick || selection.GetListLen() == 0) return false;
  // Over a selected object its own cursor: the handle or the body under the pointer.
  CPoint at = m_Canvas.PointerInClient();
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&at, &p);
  for (int i = 0; i < selection.GetListLen(); ++i) {
    if (static_cast<CBaseObj*>(selection.GetNth(i))->SetCursor(p, &m_Canvas.Transform())) return true;
  }
  return false;
}

const char* CSelectTool::DeleteRefusal() const {
  // No mode is where vertex editing used to leave the selection.
  return m_SelectMode == kNone ? "编辑顶点时不能删除对象!" : nullptr;
}

// The figure ----------------------------------------------------------------------------------------------

void CSelectTool::DrawFigure(CDC* dc, CFPoint end) {
  CGraphGUI& gui = m_Canvas.Transform();
  if (m_SelectPoints.empty() || !gui.GetAttachedMap()) return;
  auto client = [&gui](CFPoint p) {
    CPoint at;
    gui.MapToClient(&p, &at);
    return at;
  };
  XorPen xorPen(dc, m_Canvas.RubberColor());
  const CPoint last = client(end);
  if (m_SelectMode == kBox) {
    XorOutline(dc, client(m_SelectPoints[0]), last);
    return;
  }
  // The vertices and the moving side as one polyline, so no pixel is drawn twice.
  const CPoint first = client(m_SelectPoints[0]);
  dc->MoveTo(first.x, first.y);
  for (size_t i = 1; i < m_SelectPoints.size(); ++i) {
    const CPoint at = client(m_SelectPoints[i]);
    dc->LineTo(at.x, at.y);
  }
  dc->LineTo(last.x, last.y);
}

void CSelectTool::ShowFigureAt(CFPoint end) {
  HideFigure();
  if (!m_Canvas.HasWindow()) return;
  m_FigureEnd = end;
  m_Canvas.DrawOnWindow([this, end](CDC& dc) { DrawFigure(&dc, end); });
  m_FigureShown = true;
}

// Erased where it was drawn, not at the pointer's present place.
void CSelectTool::HideFigure() {
  if (!m_FigureShown) return;
  m_FigureShown = false;
  m_Canvas.DrawOnWindow([this](CDC& dc) { DrawFigure(&dc, m_FigureEnd); });
}

void CSelectTool::RedrawFeedback(CDC* dc) {
  if (m_FigureShown) DrawFigure(dc, m_FigureEnd);
}
