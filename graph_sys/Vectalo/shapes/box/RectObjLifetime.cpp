// Making, copying and cloning rectangles; the gradient's setters; the saved fill colour.
#include <new>

#include "graph/RectObj.h"

// Builds, copies and clones rectangles, guards the gradient's setters and keeps one saved fill
// colour. Each constructor takes its first saved colour from m_BrushStyle, so that member has to
// be declared before m_SaveBKColor. SaveObjectInfo and RestoreObjectInfo work as a pair, with
// m_bBKColorSaved telling whether a save has happened.
CRectObj::CRectObj() : CBaseObj(), m_SaveBKColor(m_BrushStyle.m_color) {
  m_nObjectShape = SHAPE_RECT;
  InitRectInfo();
}

CRectObj::CRectObj(const FRECT& rect) : CBaseObj(CFRect(rect)), m_SaveBKColor(m_BrushStyle.m_color) {
  m_nObjectShape = SHAPE_RECT;
  InitRectInfo();
}

CRectObj::CRectObj(const CRectObj& other)
    : CBaseObj(other),
      m_ShadowInfo(other.m_ShadowInfo),
      m_BrushStyle(other.m_BrushStyle),
      m_SaveBKColor(other.m_SaveBKColor),
      m_bBKColorSaved(other.m_bBKColorSaved) {}

CRectObj& CRectObj::operator=(const CRectObj& other) {
  if (this == &other) return *this;
  CBaseObj::operator=(other);
  m_ShadowInfo = other.m_ShadowInfo;
  m_BrushStyle = other.m_BrushStyle;
  m_SaveBKColor = other.m_SaveBKColor;
  m_bBKColorSaved = other.m_bBKColorSaved;
  return *this;
}

CRectObj::~CRectObj() = default;

void CRectObj::InitRectInfo() { m_ShadowInfo = DefaultShadowInfo(); }

// Fills an object that already exists, so derived classes reuse it in their own Clone. Unlike the
// copy constructor it does not pass on the saved fill colour.
void CRectObj::RectClone(CRectObj* target) {
  BaseClone(target);
  target->m_ShadowInfo = m_ShadowInfo;
  target->m_BrushStyle = m_BrushStyle;
  target->m_LineStyle = m_LineStyle;
}

CBaseObj* CRectObj::Clone() {
  auto* copy = new (std::nothrow) CRectObj(m_BaseInfo.rcPosition);
  if (copy) RectClone(copy);
  return copy;
}

int CRectObj::SetObjectProp(CBaseObj* source) {
  if (!CBaseObj::SetObjectProp(source)) return 0;
  // A source that is not a rectangle still counts as success; only the base level is taken from
  // it.
  if (auto* box = dynamic_cast<CRectObj*>(source)) {
    m_ShadowInfo = box->m_ShadowInfo;
    m_BrushStyle = box->m_BrushStyle;
  }
  return 1;
}

void CRectObj::SetShadowType(unsigned char type) {
  // A value above 2 is ignored and the old type stays.
  if (type <= 2) m_ShadowInfo.nType = type;
}

void CRectObj::SetShadowDirection(unsigned char direction) {
  if (direction <= 4) m_ShadowInfo.nDirection = direction;
}

void CRectObj::SaveObjectInfo() {
  CBaseObj::SaveObjectInfo();
  // There is one slot, so a second save replaces the first.
  m_SaveBKColor = m_BrushStyle.m_color;
  m_bBKColorSaved = true;
}

void CRectObj::RestoreObjectInfo() {
  CBaseObj::RestoreObjectInfo();
  // Before any save there is no colour to go back to.
  if (m_bBKColorSaved) m_BrushStyle.m_color = m_SaveBKColor;
}
