// Creating objects on the canvas: choosing a tool, the clicks of every tool, point entry with its
// rubber band, the right button, Esc, and the one undo step each creation records.
#include <cmath>
#include <cstdlib>

#include "Drafton/CanvasHost.h"
#include "Drafton/EditorDefaults.h"
#include "../CanvasTool.h"
#include "CreateRoom.h"
#include "../select/SelectTool.h"
#include "graph/BaseObj.h"
#include "graph/StatusObj.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"

namespace {

bool IsTwoPointLine(int tool) { return tool == 1 || tool == SHAPE_ATSEDGE || tool == SHAPE_BUSLINE; }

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

void CViewWnd::ConfineMouse() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  ::ClipCursor(&client);
  SetCapture();
}

void CViewWnd::FreeMouse() {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
}

// Every creation point snaps to the nearest connection point, handle or line within reach; the
// target found stays in m_HitObject for the tools that connect to it.
BOOL CViewWnd::CreateSnap(CFPoint* p) {
  m_HitObject = nullptr;
  if (!p) return FALSE;
  return SearchSnapTarget(p, GetShapeFeatureType(m_DrawTool, 0), nullptr) ? TRUE : FALSE;
}

void CViewWnd::SetDrawTool(int code) {
  if (m_DrawTool == SHAPE_CONTAINER) return;
  SetTool(nullptr);
  // The figure of the mode that ends goes first, drawn as it was shown, and the snap mark with it.
  HideRubberBand();
  ShowSnapMark(FALSE, nullptr);
  m_DrawTool = code;
  if (code == SHAPE_POINTDEVICE && m_CreateState == 0) m_CreateState = 1;
  if (code == SHAPE_POWERLINE) m_DeviceLine = FALSE;
  if (code == SHAPE_DEVLINE) {
    m_DrawTool = SHAPE_POWERLINE;
    m_DeviceLine = TRUE;
  }
  ClearRubberBand();
}

void CViewWnd::FinishCreation(BOOL record, BOOL dropTool) {
  if (record) {
    PushAddRmCommand();
    RedrawAll();
  }
  if (dropTool || !g_EditorDefaults.m_bContinuousCreate) {
    m_DrawTool = 0;
    m_CreateState = 0;
  }
}

void CViewWnd::FinishPointPlacement() {
  if (m_DrawTool == SHAPE_POINT || m_DrawTool == SHAPE_POINTDEVICE) FinishCreation(TRUE, FALSE);
}

void CViewWnd::CreatePointObject(UINT flags, int x, int y) {
  if (!m_hWnd || !m_GraphGUI.GetAttachedMap()) return;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(CPoint(x, y))) return;
  CPoint at(x, y);
  CFPoint p;
  m_GraphGUI.ClientToMap(&at, &p);
  CreateSnap(&p);
  ConfineMouse();

  bool handled = true;
  const int tool = m_DrawTool;
  if (IsTwoPointLine(tool) || IsBox(tool)) {
    if (m_CreateStep == 0) {
      delete[] m_RubberPts;
      m_RubberMax = 2;
      m_RubberPts = new CFPoint[2];
    } else {
      const CFPoint q = m_RubberPts[m_CreateStep - 1];
      if (IsTwoPointLine(tool) && (Shift(flags) || m_OrthoMode)) Orthogonal(q, &p);
      if (IsBox(tool) && Shift(flags)) Square(q, &p);
    }
    HideRubberBand();
    m_RubberPts[m_CreateStep] = p;
    m_RubberPrev = m_RubberCur = p;
    ++m_CreateStep;
    if (m_CreateStep >= m_RubberMax) {
      NewShapeObject(nullptr, TRUE);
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
    m_RubberPts[0] = CFPoint(p.x - m_SnapHalf, p.y - m_SnapHalf);
    m_RubberPts[1] = CFPoint(p.x + m_SnapHalf, p.y + m_SnapHalf);
    NewShapeObject(nullptr, TRUE);
    FinishCreation(TRUE, FALSE);
    FreeEntryPoints();
  } else if (tool == SHAPE_TEXT) {
    StartTextEntry(x, y, p);
    FinishCreation(FALSE, FALSE);
  } else if (tool == SHAPE_YAOCE || tool == SHAPE_REALSTRING) {
    CTextObj* text = tool == SHAPE_YAOCE ? static_cast<CTextObj*>(new CYaoCeObj(CFRect(p.x, p.y, p.x, p.y)))
                                 : static_cast<CTextObj*>(new CRealStringObj(CFRect(p.x, p.y, p.x, p.y)));
    text->SetText(tool == SHAPE_YAOCE ? "##.##" : "**.**");
    text->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(tool, 0)));
    NewShapeObject(text, TRUE);
    FinishCreation(TRUE, FALSE);
  } else if (tool == SHAPE_POINT || tool == SHAPE_CONTAINER || tool == SHAPE_POINTDEVICE || tool == SHAPE_STATUS ||
             tool == SHAPE_SIGN) {
    PlaceSymbolTool(tool, p);
    // A device click that starts a connection goes on as the first point of a link line.
    if (m_DrawTool == SHAPE_LINKLINE) handled = false;
  }
  if (handled) FreeMouse();
  UpdateOverview();
}

void CViewWnd::AddEntryPoint(UINT flags, CFPoint* p) {
  HideRubberBand();
  auto* node = new POLYPOINTNODE;
  if (m_CreateStep == 0 || !m_PolyHead) {
    FreeEntryPoints();
    m_PolyHead = m_PolyTail = node;
  } else {
    if (Shift(flags) || m_OrthoMode) Orthogonal(m_PolyTail->pt, p);
    m_PolyTail->next = node;
    m_PolyTail = node;
  }
  node->pt = *p;
  m_RubberPrev = m_RubberCur = *p;
  ++m_CreateStep;
  MoveRubberBand(*p);
  UpdateOverview();
}

void CViewWnd::TrackRubberBand(UINT flags, int x, int y) {
  if (!m_hWnd || !m_GraphGUI.GetAttachedMap()) return;
  CPoint at(x, y);
  CFPoint p;
  m_GraphGUI.ClientToMap(&at, &p);
  // The mark shows where the point will snap; without a target the old one only goes.
  const BOOL snapped = CreateSnap(&p);
  ShowSnapMark(snapped, snapped ? &p : nullptr);
  const int tool = m_DrawTool;
  const bool line = (IsPolyline(tool) && m_CreateStep > 0) || (IsTwoPointLine(tool) && m_CreateStep == 1);
  const bool box = IsBox(tool) && m_CreateStep == 1;
  if (!line && !box) return;
  const CFPoint from = IsPolyline(tool) && m_PolyTail ? m_PolyTail->pt : m_RubberPrev;
  if (line && (Shift(flags) || m_OrthoMode)) Orthogonal(from, &p);
  if (box && Shift(flags)) Square(from, &p);
  MoveRubberBand(p);
}

void CViewWnd::EndPointEntry(UINT flags, int x, int y) {
  (void)flags;
  (void)x;
  (void)y;
  if (m_CreateStep < 1) {
    FinishCreation(FALSE, TRUE);
    m_CreateState = 0;
    ShowSnapMark(FALSE, nullptr);
    FreeMouse();
    return;
  }
  ShowSnapMark(FALSE, nullptr);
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
      NewShapeObject(nullptr, TRUE);
      made = TRUE;
    }
    FreeEntryPoints();
    if (m_CreateState == 2) {
      m_DrawTool = SHAPE_POINTDEVICE;
      m_CreateState = 1;
    }
    FinishCreation(made, FALSE);
    FreeMouse();
  } else if (tool == SHAPE_POLYLINE || tool == SHAPE_POLYGON || tool == SHAPE_POWERLINE) {
    HideRubberBand();
    bool tooFew = false;
    if (m_CreateStep > 1) {
      takeChain();
      tooFew = m_RubberMax < 3;
      if (!tooFew) NewShapeObject(nullptr, TRUE);
    }
    FreeEntryPoints();
    FinishCreation(TRUE, FALSE);
    FreeMouse();
    // Said once the entry is over and the mouse is free: clicks on the box are the box's, never
    // more points of the refused figure.
    if (tooFew) AfxMessageBox("小于3点不能组成多变形", MB_OK);
  } else if (tool == 1) {
    HideRubberBand();
    FinishCreation(TRUE, FALSE);
    FreeEntryPoints();
    FreeMouse();
  } else if (IsTwoPointLine(tool) || IsBox(tool)) {
    EndOperation();
    m_DrawTool = 0;
    m_CreateState = 0;
  }
  UpdateOverview();
}

void CViewWnd::EndOperation() {
  ShowSnapMark(FALSE, nullptr);
  if (m_pTool) {
    SetTool(nullptr);
    return;
  }
  if (m_pSelectTool->Mode() == CSelectTool::kNone) {
    m_pSelectTool->Escape();
    return;
  }
  if (m_DrawTool) {
    EndCreation();
  } else {
    m_pSelectTool->Escape();
  }
}

void CViewWnd::EndCreation() {
  const int tool = m_DrawTool;
  if (IsTwoPointLine(tool) || IsBox(tool)) {
    HideRubberBand();
    FinishCreation(FALSE, FALSE);
    FreeEntryPoints();
    m_DrawTool = 0;
  } else if (IsPolyline(tool)) {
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
  FreeMouse();
}

void CViewWnd::OnTextEditEnd(CBaseObj* obj) {
  m_bTextPending = FALSE;
  if (!obj) return;
  NewShapeObject(obj, TRUE);
  FreeMouse();
  PushAddRmCommand();
  RedrawAll();
}
