// The pie (shape SHAPE_PIE): the elliptic arc closed through the centre of its rectangle into a
// sector, drawn with pen and brush (no gradient). Its record is exactly the arc's.
#pragma once

#include "graph/EllipseArc.h"

class AFX_EXT_CLASS CPie : public CEllipseArc {
 public:
  CPie();
  explicit CPie(const CFRect& rect);
  CPie(const CPie& other) = default;
  CPie& operator=(const CPie& other) = default;
  ~CPie() override;

  int RWPicFile(FILE* file, unsigned char write) override { return CEllipseArc::RWPicFile(file, write); }
  void Draw(CDC* dc, CTransDriver* driver) override;
  CFRect GetPosition(int bare) override;
  CBaseObj* Clone() override;
  int PtInObject(CFPoint point) override;
  int GetOutlinePtNums() override;
  void GetOutlinePts(CFPoint* out) override;

 protected:
  // The arc points and then the centre of the position rectangle, all rotated.
  std::vector<CFPoint> SectorPoints();
};
