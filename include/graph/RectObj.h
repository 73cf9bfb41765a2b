// The rectangle display object (shape SHAPE_RECT) and the base of every box-shaped object: a
// rotated position rectangle drawn with a plain, hatched, picture or gradient fill, hit-tested and
// searched on its four rotated corners, with five handles (the corners and a point near the middle
// of the right edge) and the dynamic label drawn inside the box.
//
// Corners, in this order: 0 (left, top), 1 (right, top), 2 (right, bottom), 3 (left, bottom), each
// rotated with CalcRotatePointArray. The gradient ("shadow") is stored as a 16-byte column record
// after the base part, followed by the brush for an object with its own style.
#pragma once

#include <cstdio>

#include "graph/BaseObj.h"
#include "graph/BrushStyle.h"
#include "graph/ShadowInfo.h"

class AFX_EXT_CLASS CRectObj : public CBaseObj {
 public:
  CRectObj();
  explicit CRectObj(const FRECT& rect);
  CRectObj(const CRectObj& other);
  CRectObj& operator=(const CRectObj& other);
  ~CRectObj() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  // 0 when the root level refuses (another shape); else also takes the gradient and the brush.
  int SetObjectProp(CBaseObj* source) override;
  int PtInObject(CFPoint point) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 5; }
  CFPoint GetHandlePos(UINT index) override;
  int GetOutlinePtNums() override { return 4; }
  void GetOutlinePts(CFPoint* out) override;
  int SearchByBox(CFRect box, int mode) override;
  int SearchByCircle(CFPoint centre, double radius, int mode) override;
  int SearchByPolygon(int count, CFPoint* points, int mode) override;
  // The base block, the 16 gradient bytes, then the brush block for an object with its own style.
  int GetObjLength() override;
  // Reads what GetObjectData wrote; used receives exactly GetObjLength() of the object read.
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  void RemoveObject() override {}
  void GetBrushStyle(CBrushStyle& out) override { out = m_BrushStyle; }
  void SetBrushStyle(CBrushStyle style) override { m_BrushStyle = style; }
  // The label text centred in the box, its font shrunk to fit; clip non-zero keeps it to the window.
  void DrawDynaLabel(CDC* dc, CTransDriver* driver, int clip) override;
  // The root level's saving, then the brush colour, at every call.
  void SaveObjectInfo() override;
  // The root level's restoring, then the brush colour as last saved (unchanged before any save).
  void RestoreObjectInfo() override;
  COLORREF GetSaveBKColor() override { return m_SaveBKColor; }

  // Gradient: a type above 2 or a direction above 4 is ignored.
  void SetShadowType(unsigned char type);
  unsigned char GetShadowType() { return m_ShadowInfo.nType; }
  void SetShadowDirection(unsigned char direction);
  unsigned char GetShadowDirection() { return m_ShadowInfo.nDirection; }
  void SetShadowColor1(unsigned long colour) { m_ShadowInfo.crColor1 = static_cast<COLORREF>(colour); }
  void SetShadowColor2(unsigned long colour) { m_ShadowInfo.crColor2 = static_cast<COLORREF>(colour); }
  void SetShadowColor3(unsigned long colour) { m_ShadowInfo.crColor3 = static_cast<COLORREF>(colour); }
  unsigned long GetShadowColor1() { return m_ShadowInfo.crColor1; }
  unsigned long GetShadowColor2() { return m_ShadowInfo.crColor2; }
  unsigned long GetShadowColor3() { return m_ShadowInfo.crColor3; }
  STRUCT_SHADOWINFO& GetShadowInfo() { return m_ShadowInfo; }
  // The brush itself, changed in place by the editor and the runtime.
  CBrushStyle& GetBrushStyle() { return m_BrushStyle; }

  // Root record and scripts, gradient, brush and line style into target (Clone of every box shape).
  void RectClone(CRectObj* target);

  static constexpr int kShadowRecordSize = SHADOWINFO_SIZE;
  static constexpr int kShadowColumnCount = SHADOWINFO_COLUMNS;
  static const STRUCT_FILECOLINFO m_CurFileColInfo[kShadowColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // A failed read leaves the root level at its reading defaults and the gradient and brush as a
  // new rectangle has them.
  void ResetLevelsAfterFailedRead() {
    CBaseObj::ResetLevelsAfterFailedRead();
    InitRectInfo();
    m_BrushStyle = CBrushStyle();
  }
  // The four rotated corners in corner order.
  void GetRotatedCorners(CFPoint corners[4]);
  // The position of handle 0..4 of the box before rotation; any other index the far point.
  CFPoint BoxHandlePos(UINT index);
  // 1 when the object is selected while editing and point is within CGlobal::dbExt of a handle.
  int PtNearHandle(CFPoint point);
  // The first of the handles in order whose client rectangle holds the point, else -1; -1 for
  // objects whose larger client side is not above the handle width.
  int HitTestHandlesInOrder(CFPoint point, CTransDriver* driver, const UINT* order, int count);
  // SetCursor with the _objCursors entry that entryForHandle gives (-1: none, still 1).
  int SetCursorWith(CFPoint point, CTransDriver* driver, int (*entryForHandle)(int handle));

  STRUCT_SHADOWINFO m_ShadowInfo;
  CBrushStyle m_BrushStyle;
  COLORREF m_SaveBKColor;
  bool m_bBKColorSaved = false;

 private:
  void InitRectInfo();
  void DrawGradient(CDC* dc, const POINT corners[4]);
};
