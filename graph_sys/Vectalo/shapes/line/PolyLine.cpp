// The open polyline: the line base with shape code 2.
#include <new>

#include "graph/PolyLine.h"

// This shape code keeps the base's searches open, without closing segment or interior.
CPolyLine::CPolyLine() { m_nObjectShape = SHAPE_POLYLINE; }

CPolyLine::CPolyLine(const CFRect& r) : CBaseLine(r) { m_nObjectShape = SHAPE_POLYLINE; }

CPolyLine::~CPolyLine() = default;

int CPolyLine::RWPicFile(FILE* file, unsigned char write) { return CBaseLine::RWPicFile(file, write); }

CBaseObj* CPolyLine::Clone() {
  auto* clone = new (std::nothrow) CPolyLine(GetObjectRect());
  if (!clone) return nullptr;
  // LineCloneInto has already called Delete() on a clone it could not fill.
  return LineCloneInto(clone) ? clone : nullptr;
}
