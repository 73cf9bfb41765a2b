// The creation tool: choosing it, its clicks for every kind of object, point entry with the right
// button, Esc, and the one undo step each creation records.
#include "CreateTool.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "Drafton/EditorDefaults.h"
#include "../select/SelectTool.h"
#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/GraphGUI.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"

namespace {

bool IsTwoPointLine(int tool) { return tool == SHAPE_LINE || tool == SHAPE_ATSEDGE || tool == SHAPE_BUSLINE; }

bool IsBox(int tool) {
  switch (tool) {
    case SHAPE_RECT:
    case SHAPE_ROUNDRECT:
    case SHAPE_ELLIPSE:
    case SHAPE_ELLIPSEARC:
    case SHAPE_PIE:
    case SHAPE_IMAGE:
    case SHAPE_CLOCK:
    case SHAPE_GRID:
    case SHAPE_PLUGIN:
    case SHAPE_ATS:
    case SHAPE_BUTTON:
    case SHAPE_METER:
    case SHAPE_ATSNODE:
    case SHAPE_COUNTER:
    case SHAPE_CURVE:
    case SHAPE_BAR:
    case SHAPE_PIEGRP:
    case SHAPE_YAOKONG: return true;
    default: return false;
  }
}

bool IsPolyline(int tool) {
  return tool == SHAPE_POLYLINE || tool == SHAPE_POLYGON || tool == SHAPE_LINKLINE || tool == SHAPE_POWERLINE;
}

bool Shift(UINT flags) { return (flags & MK_SHIFT) != 0; }

// Moves p so that the segment from from runs horizontal, vertical or at 45 degrees: below 30
// degrees horizontal, above 60 vertical, diagonal between.
void Orthogonal(const CFPoint& from, CFPoint* p) {
  const double dx = p->x - from.x, dy = p->y - from.y;
  const double angle = std::atan2(std::fabs(dy), std::fabs(dx)) * 180.0 / 3.14159265358979323846;
  if (angle < 30.0) {
    p->y = from.y;
  } else if (angle > 60.0) {
    p->x = from.x;
  } else {
    const double side = (std::fabs(dx) + std::fabs(dy)) / 2.0;
    p->x = from.x + (dx < 0 ? -side : side);
    p->y = from.y + (dy < 0 ? -side : side);
  }
}

// The second corner of a square box from q: the smaller side, toward p.
void Square(const CFPoint& q, CFPoint* p) {
  const double ax = std::fabs(p->x - q.x), ay = std::fabs(p->y - q.y);
  const double s = ay < ax ? ay : ax;
  p->x = p->x > q.x ? q.x + s : q.x - s;
  p->y = p->y > q.y ? q.y + s : q.y - s;
}

}  // namespace

// Choosing ------------------------------------------------------------------------------------------

CCreateTool::CCreateTool(CCreateCanvas& canvas, int code, const CCreateTool* previous)
    : m_Canvas(canvas), m_ChosenCode(code), m_DrawTool(code) {
  if (previous) {
    m_CreateState = previous->m_CreateState;
    m_DeviceLine = previous->m_DeviceLine;
  }
  if (code == SHAPE_POINTDEVICE && m_CreateState == 0) m_CreateState = 1;
  if (code == SHAPE_POWERLINE) m_DeviceLine = FALSE;
  if (code == SHAPE_DEVLINE) {
    m_DrawTool = SHAPE_POWERLINE;
    m_DeviceLine = TRUE;
  }
}

CCreateTool::~CCreateTool() { FreeEntryPoints(); }

// The input -----------------------------------------------------------------------------------------

void CCreateTool::Press(UINT flags, CPoint point) {
  // A press outside the window (it holds the mouse while points are entered) gives up the entry.
  if (!m_Canvas.InsideClient(point)) {
    GiveUpEntry();
    return;
  }
  m_Canvas.SnapToGrid(&point);
  if (m_DrawTool == SHAPE_TERM) {
    TerminalClick(flags, point.x, point.y);
  } else {
    Click(flags, point.x, point.y);
  }
}

void CCreateTool::Move(UINT flags, CPoint point) {
  ::SetCursor(::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(167)));
  Track(flags, point.x, point.y);
}

void CCreateTool::Release(UINT, CPoint) { m_Canvas.RefreshPropertyView(); }

bool CCreateTool::RightPress(UINT flags, CPoint point) {
  EndPointEntry(flags, point.x, point.y);
  return true;
}

void CCreateTool::Cancel() {
  m_Canvas.ShowSnapMark(FALSE, nullptr);
  EndCreation();
  m_DrawTool = 0;
}

// A step of the history changes the display under the figure being entered: its band, points and
// capture would belong to a display that is no longer there. The tool stays chosen, so the next
// click starts a new figure.
void CCreateTool::Interrupt() {
  HideRubberBand();
  FreeEntryPoints();
  // The link line of the device-then-link sequence goes: the device tool is chosen again.
  if (m_CreateState == 2) {
    m_DrawTool = SHAPE_POINTDEVICE;
    m_CreateState = 1;
  }
  m_Canvas.FreeMouse();
}

void CCreateTool::GiveUpEntry() {
  HideRubberBand();
  FreeEntryPoints();
  m_Canvas.ShowSnapMark(FALSE, nullptr);
  m_Canvas.FreeMouse();
}

// The clicks ----------------------------------------------------------------------------------------

BOOL CCreateTool::CreateSnap(CFPoint* p) {
  m_SnapTarget = p ? m_Canvas.SearchSnapTarget(p, m_Canvas.ShapeFeatureType(m_DrawTool), nullptr) : nullptr;
  return m_SnapTarget ? TRUE : FALSE;
}

void CCreateTool::FinishCreation(BOOL record, BOOL dropTool) {
  if (record) {
    m_Canvas.PushAddRmCommand();
    m_Canvas.RedrawAll();
  }
  if (dropTool || !g_EditorDefaults.m_bContinuousCreate) {
    m_DrawTool = 0;
    m_CreateState = 0;
  }
}

void CCreateTool::FinishPointPlacement() {
  if (m_DrawTool == SHAPE_POINT || m_DrawTool == SHAPE_POINTDEVICE) FinishCreation(TRUE, FALSE);
}

void CCreateTool::Click(UINT flags, int x, int y) {
  CCreateCanvas& canvas = m_Canvas;
  if (!canvas.HasWindow() || !canvas.Transform().GetAttachedMap()) return;
  if (!canvas.InsideClient(CPoint(x, y))) return;
  CPoint at(x, y);
  CFPoint p;
  canvas.Transform().ClientToMap(&at, &p);
  CreateSnap(&p);
  canvas.ConfineMouse();

  bool handled = true;
  const int tool = m_DrawTool;
  if (IsTwoPointLine(tool) || IsBox(tool)) {
    if (m_CreateStep == 0) {
      delete[] m_RubberPts;
      m_RubberMax = 2;
      m_RubberPts = new CFPoint[2];
    } else {
      const CFPoint q = m_RubberPts[m_CreateStep - 1];
      if (IsTwoPointLine(tool) && (Shift(flags) || canvas.OrthoDrawing())) Orthogonal(q, &p);
      if (IsBox(tool) && Shift(flags)) Square(q, &p);
    }
    HideRubberBand();
    m_RubberPts[m_CreateStep] = p;
    m_RubberPrev = m_RubberCur = p;
    ++m_CreateStep;
    if (m_CreateStep >= m_RubberMax) {
      MakeShape();
      FinishCreation(TRUE, FALSE);
      FreeEntryPoints();
    } else {
      MoveRubberBand(p);
      handled = false;
    }
  } else if (IsPolyline(tool)) {
    AddEntryPoint(flags, &p);
    handled = false;
  } else if (tool == SHAPE_LINKNODE) {
    delete[] m_RubberPts;
    m_RubberMax = 2;
    m_RubberPts = new CFPoint[2];
    m_RubberPts[0] = CFPoint(p.x - canvas.SnapHalf(), p.y - canvas.SnapHalf());
    m_RubberPts[1] = CFPoint(p.x + canvas.SnapHalf(), p.y + canvas.SnapHalf());
    MakeShape();
    FinishCreation(TRUE, FALSE);
    FreeEntryPoints();
  } else if (tool == SHAPE_TEXT) {
    canvas.StartTextEntry(x, y, p);
    FinishCreation(FALSE, FALSE);
  } else if (tool == SHAPE_YAOCE || tool == SHAPE_REALSTRING) {
    CTextObj* text = tool == SHAPE_YAOCE ? static_cast<CTextObj*>(new CYaoCeObj(CFRect(p.x, p.y, p.x, p.y)))
                                 : static_cast<CTextObj*>(new CRealStringObj(CFRect(p.x, p.y, p.x, p.y)));
    text->SetText(tool == SHAPE_YAOCE ? "##.##" : "**.**");
    text->SetFeatureType(static_cast<FT_TYPE>(canvas.ShapeFeatureType(tool)));
    canvas.PlaceNewObject(text, TRUE);
    FinishCreation(TRUE, FALSE);
  } else if (tool == SHAPE_POINT || tool == SHAPE_CONTAINER || tool == SHAPE_POINTDEVICE || tool == SHAPE_STATUS ||
             tool == SHAPE_SIGN) {
    PlaceSymbolTool(tool, p);
    // A device click that starts a connection goes on as the first point of a link line.
    if (m_DrawTool == SHAPE_LINKLINE) handled = false;
  }
  if (handled) canvas.FreeMouse();
  canvas.UpdateOverview();
}

void CCreateTool::AddEntryPoint(UINT flags, CFPoint* p) {
  HideRubberBand();
  auto* node = new POLYPOINTNODE;
  if (m_CreateStep == 0 || !m_PolyHead) {
    FreeEntryPoints();
    m_PolyHead = m_PolyTail = node;
  } else {
    if (Shift(flags) || m_Canvas.OrthoDrawing()) Orthogonal(m_PolyTail->pt, p);
    m_PolyTail->next = node;
    m_PolyTail = node;
  }
  node->pt = *p;
  m_RubberPrev = m_RubberCur = *p;
  ++m_CreateStep;
  MoveRubberBand(*p);
  m_Canvas.UpdateOverview();
}

void CCreateTool::Track(UINT flags, int x, int y) {
  if (!m_Canvas.HasWindow() || !m_Canvas.Transform().GetAttachedMap()) return;
  CPoint at(x, y);
  CFPoint p;
  m_Canvas.Transform().ClientToMap(&at, &p);
  // The mark shows where the point will snap; without a target the old one only goes.
  const BOOL snapped = CreateSnap(&p);
  m_Canvas.ShowSnapMark(snapped, snapped ? &p : nullptr);
  const int tool = m_DrawTool;
  const bool line = (IsPolyline(tool) && m_CreateStep > 0) || (IsTwoPointLine(tool) && m_CreateStep == 1);
  const bool box = IsBox(tool) && m_CreateStep == 1;
  if (!line && !box) return;
  const CFPoint from = IsPolyline(tool) && m_PolyTail ? m_PolyTail->pt : m_RubberPrev;
  if (line && (Shift(flags) || m_Canvas.OrthoDrawing())) Orthogonal(from, &p);
  if (box && Shift(flags)) Square(from, &p);
  MoveRubberBand(p);
}

void CCreateTool::EndPointEntry(UINT, int, int) {
  CCreateCanvas& canvas = m_Canvas;
  if (m_CreateStep < 1) {
    FinishCreation(FALSE, TRUE);
    m_CreateState = 0;
    canvas.ShowSnapMark(FALSE, nullptr);
    canvas.FreeMouse();
    return;
  }
  canvas.ShowSnapMark(FALSE, nullptr);
  const int tool = m_DrawTool;
  // The right button's point is never part of the figure: the band goes where it was drawn, before
  // the entered points are taken.
  auto takeChain = [this]() {
    m_RubberMax = m_CreateStep;
    delete[] m_RubberPts;
    m_RubberPts = new CFPoint[m_RubberMax];
    int i = 0;
    for (POLYPOINTNODE* node = m_PolyHead; node && i < m_RubberMax; node = node->next) m_RubberPts[i++] = node->pt;
    m_RubberMax = i;
  };
  if (tool == SHAPE_LINKLINE) {
    HideRubberBand();
    BOOL made = FALSE;
    if (m_CreateStep > 1) {
      takeChain();
      MakeShape();
      made = TRUE;
    }
    FreeEntryPoints();
    if (m_CreateState == 2) {
      m_DrawTool = SHAPE_POINTDEVICE;
      m_CreateState = 1;
    }
    FinishCreation(made, FALSE);
    canvas.FreeMouse();
  } else if (tool == SHAPE_POLYLINE || tool == SHAPE_POLYGON || tool == SHAPE_POWERLINE) {
    HideRubberBand();
    bool tooFew = false;
    if (m_CreateStep > 1) {
      takeChain();
      tooFew = m_RubberMax < 3;
      if (!tooFew) MakeShape();
    }
    FreeEntryPoints();
    FinishCreation(TRUE, FALSE);
    canvas.FreeMouse();
    // Said once the entry is over and the mouse is free: clicks on the box are the box's, never
    // more points of the refused figure.
    if (tooFew) AfxMessageBox("小于3点不能组成多变形", MB_OK);
  } else if (tool == SHAPE_LINE) {
    HideRubberBand();
    FinishCreation(TRUE, FALSE);
    FreeEntryPoints();
    canvas.FreeMouse();
  } else if (IsTwoPointLine(tool) || IsBox(tool)) {
    // Nothing is made: the tool goes, continuous creation or not.
    EndCreation();
    m_DrawTool = 0;
    m_CreateState = 0;
  }
  canvas.UpdateOverview();
}

void CCreateTool::EndCreation() {
  const int tool = m_DrawTool;
  if (IsTwoPointLine(tool) || IsBox(tool) || IsPolyline(tool)) {
    HideRubberBand();
    FinishCreation(FALSE, FALSE);
    FreeEntryPoints();
    m_DrawTool = 0;
  } else if (tool == SHAPE_LINKNODE) {
    FreeEntryPoints();
    FinishCreation(FALSE, FALSE);
  } else if (tool == SHAPE_CONTAINER) {
    // Placing copies of a group symbol ends with Esc, continuous creation or not.
    FinishCreation(FALSE, TRUE);
  } else if (tool == SHAPE_POINT || tool == SHAPE_POINTDEVICE || tool == SHAPE_YAOCE || tool == SHAPE_STATUS ||
             tool == SHAPE_SIGN || tool == SHAPE_REALSTRING) {
    FinishCreation(FALSE, FALSE);
  }
  m_CreateState = 0;
  m_Canvas.FreeMouse();
}

// The terminal tool ---------------------------------------------------------------------------------

void CCreateTool::TerminalClick(UINT flags, int x, int y) {
  CCreateCanvas& canvas = m_Canvas;
  if (!canvas.HasWindow() || !canvas.Transform().GetAttachedMap()) return;
  if (!canvas.InsideClient(CPoint(x, y))) return;
  if (canvas.Selection().GetListLen() > 0) {
    CEasyList all;
    for (int i = 0; i < canvas.Selection().GetListLen(); ++i) all.AddLast(canvas.Selection().GetNth(i));
    CRect r = canvas.RemoveListFromSelection(&all);
    if (!r.IsRectEmpty()) canvas.RedrawRect(&r, FALSE);
    all.DelAll(nullptr);
  }
  // An ordinary selection click; on empty canvas it selects nothing and, once the tool is used up,
  // the selection tool takes the press as the start of a box.
  const bool empty = canvas.SelectByClick(flags, CPoint(x, y)) != 0;
  if (!empty && canvas.Selection().GetListLen() == 1) {
    auto* obj = static_cast<CBaseObj*>(canvas.Selection().GetNth(0));
    const int shape = obj->GetObjectShape();
    if (shape == SHAPE_POINTDEVICE || shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE || shape == SHAPE_SIGN) {
      CPoint at(x, y);
      CFPoint point;
      canvas.Transform().ClientToMap(&at, &point);
      int termId = 0;
      if (shape == SHAPE_POWERLINE) {
        const int end = canvas.NearerLineEnd(&point, obj);
        termId = end < 0 ? 0 : end;
      }
      canvas.MeasureTerminalAt(point, termId);
    }
  }
  FinishCreation(FALSE, FALSE);
  if (empty && Finished()) canvas.SelectionTool().Press(flags, CPoint(x, y));
}
