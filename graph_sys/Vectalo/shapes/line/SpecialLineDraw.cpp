// Drawing of the special line: the polyline, the flow over it, the handles, then the arrows; and
// its position widened by the arrows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "afxgdi.h"
#include "graph/FlowLine.h"
#include "graph/Global.h"
#include "graph/SpecialLine.h"
#include "graph/TransDriver.h"
#include "shapes/line/LineDrawing.h"

namespace {

// A world length along one axis in whole client pixels.
int PixelLength(CTransDriver* td, double world) {
  td->MapToClient(&world);
  return RoundHalfUpToInt(world);
}

// The phase moved by one step and brought into 0 .. 2 x spacing (a phase of exactly 2 x spacing
// stays). Done by remainders, so a long step never loops.
int AdvancedPhase(int phase, int step, bool forward, int spacing) {
  const long long period = 2LL * spacing;
  long long p = static_cast<long long>(phase) + (forward ? step : -step);
  if (p > period) p = (p - 1) % period + 1;
  if (p < 0) {
    p %= period;
    if (p < 0) p += period;
  }
  return static_cast<int>(p);
}

}  // namespace

CFRect CSpecialLine::GetPosition(int flag) {
  CFRect r = CBaseObj::GetPosition(1);
  if (flag == 0) {
    int longest = -1;
    if (m_SpecialInfo.nFrontArrowType) longest = std::max<int>(longest, m_SpecialInfo.nFrontLength);
    if (m_SpecialInfo.nRearArrowType) longest = std::max<int>(longest, m_SpecialInfo.nRearLength);
    if (longest >= 0) {
      const double grow = longest / 2.0 * CGlobal::basescale;
      r.InflateRect(grow, grow);
    }
  }
  r.NormalizeRect();
  return r;
}

COLORREF CSpecialLine::ArrowColour() {
  return m_nStatus == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag ? CGlobal::slctLineStyle.m_color
                                                                         : m_LineStyle.m_color;
}

void CSpecialLine::Draw(CDC* dc, CTransDriver* td) {
  if (!dc || !td) return;
  CBaseLine::Draw(dc, td);
  if (!CanDrawNow()) return;
  if (m_SpecialInfo.bFlow) FlowObject(dc, td);
  DrawHandle(dc, td);

  const int n = PointCount();
  // An arrow takes its direction from two points; a line with fewer has none.
  if ((!m_SpecialInfo.nFrontArrowType && !m_SpecialInfo.nRearArrowType) || n < 2) return;
  const COLORREF colour = ArrowColour();
  std::vector<CPoint> p(static_cast<std::size_t>(n));
  if (!td->MapToClient(m_pPoints, p.data(), n)) return;
  CRect client;
  td->GetDCRect(&client);

  auto drawEnd = [&](ARROW_TYPE type, CPoint tip, CPoint next, unsigned short degree, unsigned short length) {
    const double a = std::atan2(static_cast<double>(next.y - tip.y), static_cast<double>(next.x - tip.x));
    const CPoint base(tip.x + PixelLength(td, std::cos(a) * length), tip.y + PixelLength(td, std::sin(a) * length));
    if (client.PtInRect(tip) || client.PtInRect(base)) DrawArrow(dc, colour, type, tip, base, degree, length);
  };
  if (m_SpecialInfo.nFrontArrowType) {
    drawEnd(GetFrontArrowType(), p[0], p[1], m_SpecialInfo.nFrontDegree, m_SpecialInfo.nFrontLength);
  }
  if (m_SpecialInfo.nRearArrowType) {
    drawEnd(GetRearArrowType(), p[n - 1], p[n - 2], m_SpecialInfo.nRearDegree, m_SpecialInfo.nRearLength);
  }
}

void CSpecialLine::FlowObject(CDC* dc, CTransDriver* td) {
  if (!dc || !td) return;
  const int n = PointCount();
  std::vector<CPoint> p(static_cast<std::size_t>(std::max(n, 1)));
  if (n > 0) td->MapToClient(m_pPoints, p.data(), n);

  // A spacing below one world unit would never let the phase settle: it counts as 1.
  const int spacing = std::max<int>(m_SpecialInfo.nFlowSpace, 1);
  m_nFlowPhase = AdvancedPhase(m_nFlowPhase, m_SpecialInfo.nFlowStep, m_nFlowDirect != 0, spacing);

  COLORREF colour = m_nStatus == OBJECT_STATUS_SELECTED && !CGlobal::m_IsPaintFlag ? CGlobal::slctLineStyle.m_color
                                                                                    : m_LineStyle.m_color;
  COLORREF overrideColour = 0;
  if (GetFreshFlag()) {
    colour = CGlobal::m_FreshColor;
  } else if (GetRealSetColor(overrideColour)) {
    colour = overrideColour;
  }
  const int width = vectalo::LinePenWidth(m_LineStyle, td);
  DrawFlowLine(dc, p.data(), n, PixelLength(td, m_nFlowPhase), PixelLength(td, spacing), colour,
               m_SpecialInfo.crFlowColor, width);
}
