// The rectangle with rounded corners (shape SHAPE_ROUNDRECT): a rectangle with a corner size, the
// width and height of the ellipse whose quarters form the corners, which it stores, draws, offers
// as a sixth handle (the centre of the corner ellipse at corner 1) and scales on resizing. It is
// drawn with pen and brush only; its gradient record is kept and stored but not drawn.
#pragma once

#include "graph/RectObj.h"

class AFX_EXT_CLASS CRoundRect : public CRectObj {
 public:
  // Width and height of the corner ellipse of a new rounded rectangle.
  static constexpr double kDefaultCorner = 10.0;

  static constexpr int kCornerRecordSize = 16;
  static constexpr int kCornerColumnCount = 1;

  CRoundRect();
  explicit CRoundRect(const CFRect& rect);
  CRoundRect(const CRoundRect& other) = default;
  CRoundRect& operator=(const CRoundRect& other) = default;
  ~CRoundRect() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int IntersectRect(CFRect rect) override { return CBaseObj::IntersectRect(rect); }
  int PtInObject(CFPoint point) override { return CRectObj::PtInObject(point); }
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  // Handle 5 first, then 0 to 4.
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 6; }
  CFPoint GetHandlePos(UINT index) override;
  // Keeps left and top, takes positive sizes, scales the corner size with the box and limits it.
  // (0, 0) for a locked object.
  CFSize ChangeSize(CFSize size) override;
  // The rectangle level's block, then the corner size (two doubles).
  int GetObjLength() override { return CRectObj::GetObjLength() + kCornerRecordSize; }
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  CFPoint GetRoundCorner() { return m_ptRound; }
  // The corner size becomes twice the given radii (their magnitudes), limited to the box.
  void SetRoundCorner(CFPoint radii);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kCornerColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // The rectangle levels' reset and the corner size of a new rounded rectangle.
  void ResetLevelsAfterFailedRead();
  // Lines through the points and back to the first, with the current pen.
  void DrawRoundRectOutline(CDC* dc, CTransDriver* driver, CPoint* points, int count);

 private:
  void LimitCornerToBox();

  CFPoint m_ptRound;  // "圆角度": x the width, y the height of the corner ellipse, world units
};
static_assert(sizeof(FPOINT) == CRoundRect::kCornerRecordSize, "the corner size is stored as two doubles");
