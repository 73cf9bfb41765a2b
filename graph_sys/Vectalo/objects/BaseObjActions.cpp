// Run-time actions of the root display object: the saved first look, the five ACT_ actions driven by
// live values, and the integer position actions of scripts and buttons.
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/BaseObjPeers.h"
#include "graph/BrushStyle.h"
#include "graph/GeoFunctions.h"
#include "graph/PaintInfo.h"

// Only the first call saves. Later calls find the flag set, so a look already altered by an action
// cannot replace the saved one.
void CBaseObj::SaveObjectInfo() {
  if (m_nSaveFlag) return;
  m_nSaveAngle = m_BaseInfo.nRotateAngle;
  m_rcSavePos = m_BaseInfo.rcPosition;
  m_SavePenColor = m_LineStyle.m_color;
  m_nSaveFlag = 1;
}

// The flag stays set, so the same saved look can be restored any number of times. The angle is
// written before ChangeObjectPos is called.
void CBaseObj::RestoreObjectInfo() {
  if (!m_nSaveFlag) return;
  m_BaseInfo.nRotateAngle = m_nSaveAngle;
  m_LineStyle.m_color = m_SavePenColor;
  ChangeObjectPos(m_rcSavePos);
}

void CBaseObj::ACT_ChangeColor(int which, COLORREF colour) {
  if (which == 0) {
    m_LineStyle.m_color = colour;
  } else if (which == 1) {
    // The present brush is fetched first so that only its colour changes and its other settings
    // survive.
    CBrushStyle brush;
    GetBrushStyle(brush);
    brush.m_color = colour;
    SetBrushStyle(brush);
  }
}

void CBaseObj::ACT_ChangePos(int which, double d) {
  if (which == 0) {
    MoveObject(CFSize(d, 0));
  } else if (which == 1) {
    // The sign is turned, so a positive d lowers y.
    MoveObject(CFSize(0, -d));
  }
}

// k is the share of the present size to keep. Modes 0 to 3 hold the left, right, bottom or top
// edge; 4 and 5 hold the centre. With left 10, right 110 and k 0.25, mode 0 gives 10 to 35, mode 1
// gives 85 to 110 and mode 4 gives 47.5 to 72.5.
void CBaseObj::ACT_ChangeSize(int mode, double k) {
  ASSERT(k >= 0 && k <= 1);
  // Written as a negation so that NaN, which fails both comparisons, is refused too.
  if (!(k >= 0 && k <= 1)) return;
  CFRect r = GetObjectRect();
  r.NormalizeRect();
  const double w = r.Width();
  const double h = r.Height();
  const CFPoint c = r.CenterPoint();
  switch (mode) {
    case 0: r.right = r.left + w * k; break;
    case 1: r.left = r.right - w * k; break;
    case 2: r.top = r.bottom - h * k; break;
    case 3: r.bottom = r.top + h * k; break;
    case 4:
      r.left = c.x - w * k / 2;
      r.right = c.x + w * k / 2;
      break;
    case 5:
      r.top = c.y - h * k / 2;
      r.bottom = c.y + h * k / 2;
      break;
    default: return;
  }
  ChangeObjectPos(r);
}

// Mode 0 holds the start, 1 the middle and 2 the end. For a line from (0,0) to (100,0) with k 0.5,
// mode 0 puts the last point at x 50, mode 1 puts the ends at 25 and 75, and mode 2 puts the first
// point at 50. Points between the ends are not set here.
void CBaseObj::ACT_ChangeLength(int mode, double k) {
  if (m_nObjectShape != SHAPE_POLYLINE && m_nObjectShape != 1) return;
  ASSERT(k >= 0 && k <= 1);
  if (!(k >= 0 && k <= 1) || mode < 0 || mode > 2) return;
  // The line classes are reached through registered functions; until both are registered the
  // action does nothing.
  const LinePointCountCall pointCount = vectalo::RegisteredLinePointCount();
  const SetLinePointCall setPoint = vectalo::RegisteredSetLinePoint();
  if (!pointCount || !setPoint) return;
  const int n = pointCount(this);
  ASSERT(n >= 2);
  if (n < 2) return;
  const CFPoint s = GetStartPoint();
  const CFPoint e = GetEndPoint();
  // Without saved end points there is no length to measure from.
  if (IsNoPoint(s) || IsNoPoint(e)) return;
  if (mode == 0) {
    CFPoint last(s.x + (e.x - s.x) * k, s.y + (e.y - s.y) * k);
    setPoint(this, n - 1, last);
  } else if (mode == 1) {
    const CFPoint m((s.x + e.x) / 2, (s.y + e.y) / 2);
    CFPoint first(m.x + (s.x - m.x) * k, m.y + (s.y - m.y) * k);
    CFPoint last(m.x + (e.x - m.x) * k, m.y + (e.y - m.y) * k);
    setPoint(this, 0, first);
    setPoint(this, n - 1, last);
  } else {
    CFPoint first(e.x + (s.x - e.x) * k, e.y + (s.y - e.y) * k);
    setPoint(this, 0, first);
  }
}

// Mode 1 turns the object about its own centre. Modes 0 and 2 turn it about its start or end
// point: the centre is carried round the pivot, then the angle is set, which together amount to a
// turn about the pivot.
void CBaseObj::ACT_ChangeAngle(int mode, short a) {
  if (mode == 1) {
    SetRotateAngle(a);
    return;
  }
  if (mode != 0 && mode != 2) return;
  const CFRect r = GetObjectRect();
  CFPoint pivot = mode == 0 ? GetStartPoint() : GetEndPoint();
  // Shapes without end points turn about the left-top or right-bottom corner of their rectangle
  // instead.
  if (IsNoPoint(pivot)) pivot = mode == 0 ? CFPoint(r.left, r.top) : CFPoint(r.right, r.bottom);
  const CFPoint c = RotatePoint(r.CenterPoint(), a, pivot);
  const double w = r.Width();
  const double h = r.Height();
  ChangeObjectPos(CFRect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2));
  SetRotateAngle(a);
}

// Writes the rectangle directly, without the lock test that MoveObject makes.
void CBaseObj::MoveObjPos(int dx, int dy) {
  FRECT& r = m_BaseInfo.rcPosition;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// Brings the centre to (x, y) in whole steps. With left 10 and right 21 the centre counts as 31 /
// 2 = 15, so x 100 moves the object by 85, to 95 and 106.
void CBaseObj::MoveObjToPos(int x, int y) {
  FRECT& r = m_BaseInfo.rcPosition;
  const int cx = TruncateToInt(r.left + r.right) / 2;
  const int cy = TruncateToInt(r.top + r.bottom) / 2;
  MoveObjPos(TruncateToInt(static_cast<double>(x) - cx), TruncateToInt(static_cast<double>(y) - cy));
}

// Left and bottom stay put; a positive dy lowers top and so makes the object taller. The result is
// not normalized.
void CBaseObj::ChangeObjPos(int dx, int dy) {
  m_BaseInfo.rcPosition.right += dx;
  m_BaseInfo.rcPosition.top -= dy;
}

// Anchor 0 holds left or top, 1 holds right or bottom, and another value leaves that direction as
// it is. One negative size refuses both.
void CBaseObj::ChangeObjRatio(int w, int h, int hAnchor, int vAnchor) {
  if (w < 0 || h < 0) return;
  FRECT& r = m_BaseInfo.rcPosition;
  if (hAnchor == 0) {
    r.right = r.left + w;
  } else if (hAnchor == 1) {
    r.left = r.right - w;
  }
  if (vAnchor == 0) {
    r.bottom = r.top + h;
  } else if (vAnchor == 1) {
    r.top = r.bottom - h;
  }
}

// Repeated calls with the same state do nothing, so the shift is not added twice. Release puts
// back the whole saved rectangle, which also undoes a move made while pressed.
void CBaseObj::SetObjPressed(int pressed, int dy) {
  if (pressed && !m_bPressed) {
    m_rcKeep = m_BaseInfo.rcPosition;
    m_bPressed = 1;
    m_BaseInfo.rcPosition.top += dy;
    m_BaseInfo.rcPosition.bottom += dy;
  } else if (!pressed && m_bPressed) {
    m_bPressed = 0;
    m_BaseInfo.rcPosition = m_rcKeep;
  }
}
