// The special line's lifetime, defaults and copies.
#include <cstring>
#include <new>

#include "graph/Global.h"
#include "graph/SpecialLine.h"

CSpecialLine::CSpecialLine() { InitSpecialLineInfo(); }

CSpecialLine::CSpecialLine(const FRECT& rect) : CBaseLine(rect) { InitSpecialLineInfo(); }

CSpecialLine::~CSpecialLine() = default;

// Zeroing first leaves both arrow types and the flow flag off; only the values that differ from
// zero follow.
void CSpecialLine::InitSpecialLineInfo() {
  std::memset(&m_SpecialInfo, 0, sizeof m_SpecialInfo);
  m_SpecialInfo.nFrontDegree = 30;
  m_SpecialInfo.nRearDegree = 30;
  m_SpecialInfo.nFrontLength = 10;
  m_SpecialInfo.nRearLength = 10;
  m_SpecialInfo.nFlowSpace = static_cast<short>(CGlobal::FlowSpace);
  m_SpecialInfo.nFlowStep = static_cast<short>(CGlobal::FlowStep);
  m_SpecialInfo.crFlowColor = CGlobal::FlowColor;
  m_nFlowDirect = 1;
  // FlowObject moves the phase before it draws: with direction 1, step 4 and spacing 10 the first
  // drawing uses phase 3.
  m_nFlowPhase = -1;
}

// Copies the settings into an existing line. The phase is left out, so the target's flow goes on
// from where it was.
void CSpecialLine::SpecialClone(CSpecialLine* target) {
  if (!target || target == this) return;
  BasLineClone(target);
  target->m_SpecialInfo = m_SpecialInfo;
  target->m_nFlowDirect = m_nFlowDirect;
}

CBaseObj* CSpecialLine::Clone() {
  auto* clone = new (std::nothrow) CSpecialLine(GetObjectRect());
  if (!clone) return nullptr;
  if (!LineCloneInto(clone)) return nullptr;
  clone->m_SpecialInfo = m_SpecialInfo;
  clone->m_nFlowDirect = m_nFlowDirect;
  return clone;
}

// A null source or one that is not a special line is refused before anything changes.
int CSpecialLine::SetObjectProp(CBaseObj* source) {
  auto* line = dynamic_cast<CSpecialLine*>(source);
  if (!line || !CBaseLine::SetObjectProp(source)) return 0;
  m_SpecialInfo = line->m_SpecialInfo;
  m_nFlowDirect = line->m_nFlowDirect;
  return 1;
}
