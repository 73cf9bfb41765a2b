// The trend curve (shape SHAPE_CURVE): a day of one or more measured values drawn as lines over a
// 24-hour axis, with a dotted grid, hour and value labels, the current value at the end of each live
// curve and a statistics row per curve under the plot. The runtime feeds samples and current
// values; the object stores and draws them.
//
// Stored: the rectangle's part, the 20-byte settings record, then the 32-byte definition of each
// curve (samples are never stored: a curve read from a file has no samples and save interval 1441
// until the runtime sets its interval). The data block holds the rectangle's block, the record and
// each curve whole (11568 bytes, samples included).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_CURVERINFO {
  unsigned char bHaveGrid;     // "是否有网格"
  unsigned char nCurType;      // "曲线类型": 0 measured values, 1 energy values
  unsigned char bDispVal;      // "当前值"
  unsigned char bDispTJ;       // "统计值"
  unsigned char bAutoAdjust;   // "曲线自适应"
  unsigned char pad[3];
  float fMaxValue;             // "最大值"
  float fMinValue;             // "最小值"
  int nCurveNum;               // "曲线个数": the definitions that follow in the file
};
static_assert(sizeof(STRUCT_CURVERINFO) == 20, "the curve settings record is 20 bytes");
static_assert(offsetof(STRUCT_CURVERINFO, fMaxValue) == 8 && offsetof(STRUCT_CURVERINFO, fMinValue) == 12 &&
                  offsetof(STRUCT_CURVERINFO, nCurveNum) == 16,
              "stored offsets of the curve settings record");

constexpr int CURVE_SLOTS = 1440;
constexpr int CURVE_DEFINITION_SIZE = 32;

// One curve; the first 32 bytes are its definition, the only part a display file stores.
struct STRUCT_ONECUR_INFO {
  char szPointCode[24];    // NUL-terminated point code
  COLORREF crColor;        // the curve and its texts
  unsigned char nKind;     // 0 today's values (fed live), 1 planned values, 2 yesterday's values
  unsigned char pad[3];
  int nPointNum;           // valid sample slots, 0..1440
  int nSaveSpace;          // minutes between two slots
  double dValues[CURVE_SLOTS];  // slot i: the value at minute i * nSaveSpace of the day
  double dRealValue;       // current value
};
static_assert(sizeof(STRUCT_ONECUR_INFO) == 11568, "one curve is 11568 bytes");
static_assert(offsetof(STRUCT_ONECUR_INFO, crColor) == 24 && offsetof(STRUCT_ONECUR_INFO, nKind) == 28 &&
                  offsetof(STRUCT_ONECUR_INFO, nPointNum) == 32 && offsetof(STRUCT_ONECUR_INFO, nSaveSpace) == 36 &&
                  offsetof(STRUCT_ONECUR_INFO, dValues) == 40 && offsetof(STRUCT_ONECUR_INFO, dRealValue) == 11560,
              "offsets of one curve");

// One history sample: minute of the day (0..1439) and value.
struct STRUCT_CURDATVAL {
  int nMinute;
  double dValue;
};

class AFX_EXT_CLASS CCurverObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 20;
  static constexpr int kColumnCount = 8;
  // Curves a file or block may hold, and the editor may define: a count beyond it is a damaged file.
  static constexpr int kMaxCurves = 256;
  // The save interval of curves read from a file, until the runtime sets theirs.
  static constexpr int kReadSaveSpace = 1441;

  CCurverObj();
  explicit CCurverObj(const CFRect& rect);
  ~CCurverObj() override;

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

  unsigned char GetHaveGrid() const { return m_Info.bHaveGrid; }
  void SetHaveGrid(unsigned char on) { m_Info.bHaveGrid = on; }
  unsigned char GetCurType() const { return m_Info.nCurType; }
  void SetCurType(unsigned char type) { m_Info.nCurType = type; }
  unsigned char GetDispValFlag() const { return m_Info.bDispVal; }
  void SetDispValFlag(unsigned char on) { m_Info.bDispVal = on; }
  unsigned char GetDispTJFlag() const { return m_Info.bDispTJ; }
  void SetDispTJFlag(unsigned char on) { m_Info.bDispTJ = on; }
  unsigned char GetAutoAdjustFlag() const { return m_Info.bAutoAdjust; }
  void SetAutoAdjustFlag(unsigned char on) { m_Info.bAutoAdjust = on; }
  float GetCurMaxValue() const { return m_Info.fMaxValue; }
  void SetCurMaxValue(float value) { m_Info.fMaxValue = value; }
  float GetCurMinValue() const { return m_Info.fMinValue; }
  void SetCurMinValue(float value) { m_Info.fMinValue = value; }

  int GetCurveNum() const { return static_cast<int>(m_Curves.size()); }
  // Appends a curve with the definition of info (its point code ends within its field), no
  // samples, save interval 5 and current value 0. Nothing beyond kMaxCurves curves.
  void AddOneCurverInfo(STRUCT_ONECUR_INFO* info);
  // Null for an index at or above the number of curves.
  STRUCT_ONECUR_INFO* GetOneCurveInfo(unsigned int index);
  void RemoveAllCurverInfo() { m_Curves.clear(); }
  double GetRealValue(unsigned int index);
  void SetRealValue(unsigned int index, double value);
  // Stores the samples whose minute is a multiple of the curve's save interval and whose slot lies
  // in 0..1439; raises the sample count to the highest slot filled + 1. Nothing while the interval
  // is not positive.
  void InputOneCurveData(unsigned int index, int count, STRUCT_CURDATVAL* items);
  void SetOneCurvePointNum(unsigned int index, int count);
  void SetOneCurverSaveSpace(unsigned int index, int minutes);
  // Every curve: no samples and all slots 0; current values stay.
  void ClearAllCurverData();
  // The curves and the statistics rows into the plot of the last Draw.
  void FreshCurver(CDC* dc, CTransDriver* driver);

  // The value axis: fitted to the samples when asked and they span a range, else 最小值..最大值.
  void GetValueRange(double& bottom, double& top) const;
  // The plot of the last Draw, in client pixels.
  CFRect GetPlotRect() const { return m_PlotRect; }
  // Statistics rows the last Draw reserved under the plot.
  int GetStatisticsRows() const { return m_nStatRows; }
  // The texts of the statistics row FreshCurver writes for a curve (empty for a curve of another
  // kind or without a save interval), in order: maximum, its time, minimum, its time, average.
  std::vector<std::string> StatisticsTexts(unsigned int index) const;

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitCurverInfo();
    m_Curves.clear();
  }

 private:
  void InitCurverInfo();
  bool ReadCurverLevel(FILE* file);
  // The last slot drawn for a curve (-1: none): slots below the sample count and up to 1440 / interval.
  static int LastDrawnSlot(const STRUCT_ONECUR_INFO& curve);
  void DrawCurveGrid(CDC* dc, CTransDriver* driver, double bottom, double top);

  STRUCT_CURVERINFO m_Info;
  std::vector<STRUCT_ONECUR_INFO> m_Curves;
  CFRect m_PlotRect;
  CRect m_ClientRect;
  int m_nStatRows = 0;
};
