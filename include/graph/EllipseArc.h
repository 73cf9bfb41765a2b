// The elliptic arc (shape SHAPE_ELLIPSEARC): the part of the ellipse inscribed in the position
// rectangle from a start to an end angle (whole degrees, growing from the right end of the ellipse
// toward its bottom side), drawn as a line. The angles turn with the rectangle, are mirrored by
// flips, and their ends are handles 5 and 6. Hit tests, outline and extent use the arc points, one
// per degree; the region searches use the rectangle.
#pragma once

#include <vector>

#include "graph/RectObj.h"

class AFX_EXT_CLASS CEllipseArc : public CRectObj {
 public:
  static constexpr int kAngleRecordSize = 8;
  static constexpr int kAngleColumnCount = 2;

  CEllipseArc();
  explicit CEllipseArc(const CFRect& rect);
  CEllipseArc(const CEllipseArc& other) = default;
  CEllipseArc& operator=(const CEllipseArc& other) = default;
  ~CEllipseArc() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  // The box of the arc points; of the whole rotated box for a selected object while editing.
  CFRect GetPosition(int bare) override;
  void HoriFlip() override;
  void VertFlip() override;
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int IntersectRect(CFRect rect) override;
  int PtInObject(CFPoint point) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  // Handles 5 and 6 first, then 0 to 4.
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 7; }
  CFPoint GetHandlePos(UINT index) override;
  int GetOutlinePtNums() override;
  void GetOutlinePts(CFPoint* out) override;
  // The rectangle level's block, then the start and end angles.
  int GetObjLength() override { return CRectObj::GetObjLength() + kAngleRecordSize; }
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  int GetStartDegree() { return m_nStartDegree; }
  int GetEndDegree() { return m_nEndDegree; }
  void SetStartDegree(int degree) { m_nStartDegree = degree; }
  void SetEndDegree(int degree) { m_nEndDegree = degree; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kAngleColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead();
  virtual void HoriFlipShadow();
  virtual void VertFlipShadow();

  // One point per degree from the start to the end angle (normalised), rotated with the object.
  std::vector<CFPoint> ArcPoints();
  // The bounding box of points (or of the rotated box for a selected object while editing),
  // widened by a line width above 1 unless bare.
  CFRect BoundsOf(const std::vector<CFPoint>& points, int bare);
  // The pen width limited to 1024 (0 and below stay: nothing is stroked).
  int ArcPenWidth(CTransDriver* driver);

  int m_nStartDegree;        // "起始夹角"
  int m_nEndDegree;          // "终止夹角"
  int m_nShadowStartDegree;  // not stored or drawn; copied and flipped with the angles
  int m_nShadowEndDegree;

 private:
  void InitEArcInfo();
};
