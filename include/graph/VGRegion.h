// An update region: world rectangles that must be redrawn. The list stays free of rectangles lying
// strictly inside another one; equal or edge-touching rectangles are all kept.
#pragma once
#include "EasyList.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CBaseObj;

class AFX_EXT_CLASS CVGRegion {
 public:
  CVGRegion() = default;
  CVGRegion(const CVGRegion&) = delete;
  CVGRegion& operator=(const CVGRegion&) = delete;
  virtual ~CVGRegion() { Clear(); }

  void Init() { Clear(); }
  void Clear();
  int GetRectCount() { return m_RectList.GetListLen(); }
  // The rectangle at position i (owned by the region), or null.
  FRECT* GetRect(int i) { return static_cast<FRECT*>(m_RectList.GetNth(i)); }
  void Add(CFRect& rect);
  // The object's rotated bounding rectangle.
  void Add(CBaseObj* obj);
  // 1 when inner lies strictly inside outer on all four sides.
  int RectInRect(FRECT* inner, FRECT* outer);

 private:
  CEasyList m_RectList;  // FRECT*, owned
};
