// The dial meter (shape SHAPE_METER): a round instrument with a bevelled scale, optional coloured
// bands, ticks, scale labels, a needle, a hub and the value under its unit, bound to one measured
// point whose values the runtime hands to SetValue.
//
// Angles are degrees counter-clockwise from three o'clock; the scale runs clockwise from the start
// angle (the minimum) to the end angle (the maximum) over start + 360 - end degrees.
//
// Stored: the root object's part, the 120-byte record, then the brush for an object with its own
// style. The data block holds the same three parts.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

class CString;
struct DRAWITEMSTRUCT;

struct STRUCT_METEROBJINFO {
  int bColorTick;          // "刻度着色否": paint the five bands
  COLORREF crBack;         // "背景颜色"
  COLORREF crNeedle;       // "指针颜色"
  COLORREF crBands[5];     // "颜色表格"
  double dMax;             // "最大值"
  double dMin;             // "最小值"
  int nEndAngle;           // "结束角度"
  int nStartAngle;         // "开始角度"
  int nScaleDecimals;      // "面板精度"
  int nValueDecimals;      // "值精度"
  int nSubTicks;           // "子刻度值": minor steps per major division
  int nTicks;              // "主刻度值": major divisions
  char szUnits[20];        // "单位"
  short nDataType;         // "数据类型": 0 analog, else accumulator
  char szPointCode[24];    // "点代码"
  char pad[2];
};
static_assert(sizeof(STRUCT_METEROBJINFO) == 120, "the meter record is 120 bytes");
static_assert(offsetof(STRUCT_METEROBJINFO, crBack) == 4 && offsetof(STRUCT_METEROBJINFO, crNeedle) == 8 &&
                  offsetof(STRUCT_METEROBJINFO, crBands) == 12 && offsetof(STRUCT_METEROBJINFO, dMax) == 32 &&
                  offsetof(STRUCT_METEROBJINFO, dMin) == 40 && offsetof(STRUCT_METEROBJINFO, nEndAngle) == 48 &&
                  offsetof(STRUCT_METEROBJINFO, nStartAngle) == 52 &&
                  offsetof(STRUCT_METEROBJINFO, nScaleDecimals) == 56 &&
                  offsetof(STRUCT_METEROBJINFO, nValueDecimals) == 60 && offsetof(STRUCT_METEROBJINFO, nSubTicks) == 64 &&
                  offsetof(STRUCT_METEROBJINFO, nTicks) == 68 && offsetof(STRUCT_METEROBJINFO, szUnits) == 72 &&
                  offsetof(STRUCT_METEROBJINFO, nDataType) == 92 && offsetof(STRUCT_METEROBJINFO, szPointCode) == 94,
              "stored offsets of the meter record");

class AFX_EXT_CLASS CMeterObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 120;
  static constexpr int kColumnCount = 15;
  static constexpr int kMaxTicks = 200;

  CMeterObj();
  explicit CMeterObj(const FRECT& rect);
  ~CMeterObj() override;

  // The root part, the record, the brush in own-style mode; reading starts from the defaults.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 4; }
  CFPoint GetHandlePos(UINT index) override;
  // The root block, the 120-byte record, then the brush block in own-style mode.
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  STRUCT_METEROBJINFO GetObjectInfo() const { return m_Info; }
  void SetObjectInfo(STRUCT_METEROBJINFO info);
  void SetNeedleColor(unsigned long colour);
  void SetRange(double min, double max);
  void SetScaleDecimals(int decimals);
  void SetValueDecimals(int decimals);
  // At most 19 bytes, never half a double-byte character.
  void SetUnits(const char* text);
  void SetUnits(CString& text);
  void SetColorTick(int on);
  void SetTicks(int ticks);
  void SetSubTicks(int subTicks);
  void SetAngleRange(int start, int end);
  void SetBkColor(unsigned long colour);
  // The meter draws afresh each time: nothing is cached to drop.
  void ReconstructControl() {}
  int SetValue(double value);
  void UpdateNeedle(double value) { m_dValue = value; }
  double GetValue() const { return m_dValue; }
  int GetDataType() const { return m_Info.nDataType; }
  int GetPointCode(char* code) const;

  // Drawing parts, in client pixels; what they compute is kept for the next part.
  void DrawItem(DRAWITEMSTRUCT* item);
  void DrawMeterBackground(CDC* dc, CRect& rect);
  void DrawNeedle(CDC* dc);
  void DrawNode(CDC* dc);
  void DrawValue(CDC* dc);
  // The needle angle for a value: the start angle for values below the minimum, NaN and a zero
  // range; the end angle (less a turn) for values above the maximum.
  double NeedleAngle(double value) const;
  // What the last drawing computed.
  int Radius() const { return m_nRadius; }
  CPoint Centre() const { return m_ptCentre; }
  int TickCount() const { return m_nTickCount; }
  CPoint NeedleTip() const { return m_ptTip; }
  // Rings of the shaded rim and of the hub the last drawing handed to the DC.
  int RingsDrawn() const { return m_nRingsDrawn; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitMeterInfo();
  }

 private:
  void InitMeterInfo();
  void EndTexts();
  // Takes the minimum (and the maximum) from where the stored record holds them.
  void TakeRangeFromStoredRecord(FILE* file, long recordAt);

  STRUCT_METEROBJINFO m_Info;
  double m_dValue = 50.0;
  double m_dPenScale = 1.0;
  HWND m_hTarget = nullptr;
  COLORREF m_crShadow = 0;
  COLORREF m_crHighlight = 0;
  CRect m_rcDial;
  int m_nRadius = 0;
  CPoint m_ptCentre;
  int m_nNeedleUnit = 0;
  CRect m_rcValue;
  POINT m_Ticks[kMaxTicks] = {};
  int m_nTickCount = 0;
  CPoint m_ptTip;
  int m_nRingsDrawn = 0;
};
