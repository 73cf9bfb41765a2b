// Small helpers the object tests share: a line's vertices, a group's children, a text's string and
// a COLORREF as the surface's 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/BaseLine.h"
#include "graph/ObjContainer.h"
#include "graph/TextObj.h"

// Replaces a line's vertices.
inline void SetVertices(CBaseLine& line, std::vector<CFPoint> pts) {
  line.SetLineData(pts.data(), static_cast<int>(pts.size()));
}

// A line's vertices in order.
inline std::vector<CFPoint> Vertices(CBaseLine& line) {
  std::vector<CFPoint> out;
  for (UINT i = 0; i < line.GetPointCount(); ++i) out.push_back(line.GetPointPos(static_cast<int>(i)));
  return out;
}

// A group that takes children as they are nested in a stored file.
class NestingGroup : public CObjContainer {
 public:
  NestingGroup() = default;
  explicit NestingGroup(const CFRect& rect) : CObjContainer(rect) {}
  void Nest(CBaseObj* child) { AdoptChild(child); }
};

// The i-th child of a group.
inline CBaseObj* Child(CObjContainer& group, int i) {
  return static_cast<CBaseObj*>(group.GetObjectList()->GetNth(i));
}

// A text object's string.
inline std::string TextOf(const CTextObj& obj) { return std::string(static_cast<const char*>(obj.GetText())); }

// A COLORREF as the surface's 0xRRGGBB.
inline std::uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
