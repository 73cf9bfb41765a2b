// The pie chart (shape SHAPE_PIEGRP): its ellipse divided into wedges in proportion to the live
// values of several points, each in its own colour, optionally as a three-dimensional disc and with
// a legend of percentages beside it. Wedges run from 60 degrees on, in the direction the ellipse's
// point array takes on the screen.
//
// Stored: the ellipse's part (the rectangle's), the 4-byte record, then the 28-byte definition of
// each slice; the data block holds the same. Values are live only: every new or read slice holds 5.0.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/Ellipse.h"

struct STRUCT_PIEGRPINFO {
  unsigned char nPieType;    // "饼图类型": 0 flat, 1 disc, other: the rim without its height reserved
  unsigned char nValType;    // "数据类型": 0 measured values, 1 energy values
  unsigned char bDispRatio;  // "写出百分比"
  unsigned char nPieNum;     // "数据个数": the definitions that follow
};
static_assert(sizeof(STRUCT_PIEGRPINFO) == 4, "the pie record is 4 bytes");

constexpr int PIE_DEFINITION_SIZE = 28;

// One slice; the first 28 bytes are its definition, the only part files and blocks store.
struct STRUCT_ONEPIE_INFO {
  char szPointCode[24];  // NUL-terminated point code
  COLORREF crColor;      // the slice and its legend text
  unsigned char pad[4];
  double dValue;         // current value
};
static_assert(sizeof(STRUCT_ONEPIE_INFO) == 40, "one slice is 40 bytes");
static_assert(offsetof(STRUCT_ONEPIE_INFO, crColor) == 24 && offsetof(STRUCT_ONEPIE_INFO, dValue) == 32,
              "offsets of one slice");

class AFX_EXT_CLASS CPieGrp : public CEllipse {
 public:
  static constexpr int kRecordSize = 4;
  static constexpr int kColumnCount = 4;
  // The stored count has 8 bits.
  static constexpr int kMaxSlices = 255;
  static constexpr double kNewValue = 5.0;

  CPieGrp();
  explicit CPieGrp(const CFRect& rect);
  ~CPieGrp() override;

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
  // The rectangle's block, the record and 28 bytes per slice: what GetObjectData writes.
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  unsigned char GetPieType() const { return m_Info.nPieType; }
  void SetPieType(unsigned char type) { m_Info.nPieType = type; }
  unsigned char GetValType() const { return m_Info.nValType; }
  void SetValType(unsigned char type) { m_Info.nValType = type; }
  unsigned char GetDispRatio() const { return m_Info.bDispRatio; }
  void SetDispRatio(unsigned char on) { m_Info.bDispRatio = on; }

  int GetPieNum() const { return static_cast<int>(m_Slices.size()); }
  // Appends a slice with the definition of info (its point code ending within its field) and
  // value 5.0; 0 and nothing added when there are already kMaxSlices.
  int AddOnePieInfo(STRUCT_ONEPIE_INFO* info);
  STRUCT_ONEPIE_INFO* GetOnePieInfo(unsigned int index);
  void RemoveAllPieInfo() { m_Slices.clear(); }
  double GetRealValue(unsigned int index);
  void SetRealValue(unsigned int index, double value);

  // What the last Draw worked out, in client pixels: the disc, the legend's columns and rows
  // (0 without a legend), and each slice's start and end angle and legend text.
  struct SliceLayout {
    int start = 0, end = 0;
    std::string legend;
  };
  CRect GetDiscRect() const { return m_rcDisc; }
  int GetLegendColumns() const { return m_nColumns; }
  int GetLegendRows() const { return m_nRows; }
  const std::vector<SliceLayout>& GetSliceLayout() const { return m_Layout; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitPieInfo();
    m_Slices.clear();
  }

 private:
  void InitPieInfo();
  bool ReadPieLevel(FILE* file);

  STRUCT_PIEGRPINFO m_Info;
  std::vector<STRUCT_ONEPIE_INFO> m_Slices;
  CRect m_rcDisc;
  int m_nColumns = 0;
  int m_nRows = 0;
  std::vector<SliceLayout> m_Layout;
};
