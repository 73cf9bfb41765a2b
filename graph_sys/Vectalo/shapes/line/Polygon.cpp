// The polygon's lifetime, brush and gradient settings, and its saved fill colour.
#include <new>

#include "graph/Polygon.h"

CPolygon::CPolygon() : m_SaveBKColor(0) {
  m_nObjectShape = SHAPE_POLYGON;
  InitRectInfo();
  // Read after InitRectInfo, so the saved colour matches the brush as that call leaves it.
  m_SaveBKColor = m_BrushStyle.m_color;
}

CPolygon::CPolygon(const CFRect& r) : CBaseLine(r), m_SaveBKColor(0) {
  m_nObjectShape = SHAPE_POLYGON;
  InitRectInfo();
  m_SaveBKColor = m_BrushStyle.m_color;
}

// The shape code is not set here, so it has to arrive with the base copy.
CPolygon::CPolygon(const CPolygon& other)
    : CBaseLine(other), m_ShadowInfo(other.m_ShadowInfo), m_BrushStyle(other.m_BrushStyle),
      m_SaveBKColor(other.m_SaveBKColor) {}

CPolygon& CPolygon::operator=(const CPolygon& other) {
  if (this == &other) return *this;
  CBaseLine::operator=(other);
  m_ShadowInfo = other.m_ShadowInfo;
  m_BrushStyle = other.m_BrushStyle;
  m_SaveBKColor = other.m_SaveBKColor;
  return *this;
}

CPolygon::~CPolygon() = default;

CBaseObj* CPolygon::Clone() {
  auto* clone = new (std::nothrow) CPolygon(GetObjectRect());
  if (!clone) return nullptr;
  if (!LineCloneInto(clone)) return nullptr;
  // LineCloneInto covers only the line part; brush and gradient settings are added here.
  clone->m_BrushStyle = m_BrushStyle;
  clone->m_ShadowInfo = m_ShadowInfo;
  return clone;
}

// Without a back image the result is one static buffer shared by all polygons, so callers must
// neither write to it nor free it.
char* CPolygon::GetBackImageName() {
  static char empty[1] = {'\0'};
  return m_BrushStyle.m_backImageFlag ? m_BrushStyle.m_backImageName : empty;
}

void CPolygon::SetShadowType(unsigned char type) {
  // A type above 2 is ignored and the old one stays; with type 0 DrawGradient draws nothing.
  if (type <= 2) m_ShadowInfo.nType = type;
}

void CPolygon::SetShadowDirection(unsigned char direction) {
  // Accepts 0 to 4; other values leave the direction unchanged.
  if (direction <= 4) m_ShadowInfo.nDirection = direction;
}

void CPolygon::SaveObjectInfo() {
  CBaseLine::SaveObjectInfo();
  // The base save does not know the brush, so the fill colour is kept beside it for
  // RestoreObjectInfo.
  m_SaveBKColor = m_BrushStyle.m_color;
}

// The fill colour returns only once one has been saved, so a restore before any save changes nothing.
void CPolygon::RestoreObjectInfo() {
  CBaseLine::RestoreObjectInfo();
  if (hasSavedObjectInfo()) m_BrushStyle.m_color = m_SaveBKColor;
}
