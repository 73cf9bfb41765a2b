// The ellipse (shape SHAPE_ELLIPSE): the ellipse inscribed in a rectangle object's position, drawn,
// hit and outlined by 360 points (one per degree, rotated with the object), with a radial gradient
// from colour 1 at the centre to colour 2 at the rim. Handles, cursors, searches, the file level
// and the data block are the rectangle's.
#pragma once

#include "graph/RectObj.h"

class AFX_EXT_CLASS CEllipse : public CRectObj {
 public:
  static constexpr int kOutlinePoints = 360;

  CEllipse();
  explicit CEllipse(const CFRect& rect);
  CEllipse(const CEllipse& other) = default;
  CEllipse& operator=(const CEllipse& other) = default;
  ~CEllipse() override;

  int RWPicFile(FILE* file, unsigned char write) override { return CRectObj::RWPicFile(file, write); }
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  int IntersectRect(CFRect rect) override { return CBaseObj::IntersectRect(rect); }
  int PtInObject(CFPoint point) override;
  int GetOutlinePtNums() override { return kOutlinePoints; }
  void GetOutlinePts(CFPoint* out) override;
};
