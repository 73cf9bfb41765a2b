// The bar graph (shape SHAPE_BAR): one measured value as a vertical bar rising from the bottom of its
// rectangle on a fixed scale, coloured with the rectangle's gradient colour 1 up to the upper limit
// and colour 2 above it; a value under the lower limit is marked by a dotted outline up to that
// limit. Looks: 0 flat, 1 shaded like a cylinder, 2 a three-dimensional box.
//
// Stored: the rectangle's part, then the 40-byte record; the data block holds the same. The value
// and the limits are live only: every new or read bar starts at 60, 80 and 50.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_BAR_INFO {
  char szCode[24];         // "对象代码": point code, at most 23 characters
  float fMaxValue;         // "最大值": value at the top of the rectangle
  float fMinValue;         // "最小值": value at the bottom
  unsigned char nBarType;  // "棒类型": 0 flat, 1 shaded, 2 three-dimensional
  unsigned char bDispVal;  // "显示当前值"
  unsigned char pad[6];
};
static_assert(sizeof(STRUCT_BAR_INFO) == 40, "the bar record is 40 bytes");
static_assert(offsetof(STRUCT_BAR_INFO, fMaxValue) == 24 && offsetof(STRUCT_BAR_INFO, fMinValue) == 28 &&
                  offsetof(STRUCT_BAR_INFO, nBarType) == 32 && offsetof(STRUCT_BAR_INFO, bDispVal) == 33,
              "stored offsets of the bar record");

class AFX_EXT_CLASS CBarObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 40;
  static constexpr int kColumnCount = 5;

  CBarObj();
  explicit CBarObj(const CFRect& rect);
  ~CBarObj() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  // The four corners only: the object cannot be rotated, so it has no rotation handle.
  UINT GetHandleCount() override { return 4; }
  CFPoint GetHandlePos(UINT index) override { return CRectObj::GetHandlePos(index < 4 ? index : 5); }
  int HitTestHandles(CFPoint point, CTransDriver* driver) override {
    static const UINT kCorners[] = {0, 1, 2, 3};
    return HitTestHandlesInOrder(point, driver, kCorners, 4);
  }
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  void InitBarInfo();
  STRUCT_BAR_INFO* GetBarInfo() { return &m_Info; }
  // Takes the point code (ending within its field) and the bar type; nothing else.
  void SetBarInfo(STRUCT_BAR_INFO* info);
  char* GetBarCode() { return m_Info.szCode; }
  // At most 23 bytes, never half a double-byte character.
  void SetBarCode(const char* code);
  unsigned char GetBarType() const { return m_Info.nBarType; }
  void SetBarType(unsigned char type) { m_Info.nBarType = type; }
  unsigned char GetDispValFlag() const { return m_Info.bDispVal; }
  void SetDispValFlag(unsigned char on) { m_Info.bDispVal = on; }
  float GetBarMaxValue() const { return m_Info.fMaxValue; }
  float GetBarMinValue() const { return m_Info.fMinValue; }
  // Set the scale's end; the limits go to the scale's ends and the value to its middle.
  void SetBarMaxValue(float value);
  void SetBarMinValue(float value);
  void SetBarValue(float value) { m_fValue = value; }
  void SetBarUpLimit(float value) { m_fUpLimit = value; }
  void SetBarDownLimit(float value) { m_fDownLimit = value; }
  float GetBarValue() const { return m_fValue; }
  float GetBarUpLimit() const { return m_fUpLimit; }
  float GetBarDownLimit() const { return m_fDownLimit; }

  // What the last Draw worked out, in client pixels: the bar's box (top already lowered by the
  // depth of a three-dimensional bar), the depth, the value's line (-1 for a missing value) and
  // the value text's font height (0: no text).
  CRect GetBarRect() const { return m_rcBar; }
  int GetDepth() const { return m_nDepth; }
  int GetValueLine() const { return m_nValueLine; }
  int GetTextHeight() const { return m_nTextHeight; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitBarInfo();
  }

 private:
  void DrawBar(CDC* dc);

  STRUCT_BAR_INFO m_Info;
  float m_fValue = 60.0f;
  float m_fUpLimit = 80.0f;
  float m_fDownLimit = 50.0f;
  CRect m_rcBar;
  int m_nDepth = 0;
  int m_nValueLine = -1;
  int m_nTextHeight = 0;
};
