// The clock (shape SHAPE_CLOCK): the workstation's local date, weekday and time written into its
// rectangle on one line or one line per part, in a font fitted to the rectangle, optionally with a
// one-pixel shadow. It keeps no time of its own: every Draw reads the local clock afresh.
//
// Stored: the rectangle's part, then the 8-byte record; the data block holds the same.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_CLOCKINFO {
  unsigned char bDispDate;     // "显示日期": month and day
  unsigned char bDispWeek;     // "显示星期"
  unsigned char bDispTime;     // "显示时间"
  unsigned char bDispYear;     // "显示年"
  unsigned char nTimeType;     // "时间类型": 0 with colons, else with unit characters
  unsigned char b3DText;       // "显示成立体字": a shadow one pixel right and down
  unsigned char bHorizontal;   // "水平显示": one line
  unsigned char pad;
};
static_assert(sizeof(STRUCT_CLOCKINFO) == 8, "the clock record is 8 bytes");

class AFX_EXT_CLASS CClockObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 7;

  CClockObj();
  explicit CClockObj(const CFRect& rect);
  ~CClockObj() override;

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

  void InitClockInfo();
  unsigned char GetDispDateFlag() const { return m_Info.bDispDate; }
  void SetDispDateFlag(unsigned char on) { m_Info.bDispDate = on; }
  unsigned char GetDispWeekFlag() const { return m_Info.bDispWeek; }
  void SetDispWeekFlag(unsigned char on) { m_Info.bDispWeek = on; }
  unsigned char GetDispTimeFlag() const { return m_Info.bDispTime; }
  void SetDispTimeFlag(unsigned char on) { m_Info.bDispTime = on; }
  unsigned char GetDispYearFlag() const { return m_Info.bDispYear; }
  void SetDispYearFlag(unsigned char on) { m_Info.bDispYear = on; }
  unsigned char GetDispTimeType() const { return m_Info.nTimeType; }
  void SetDispTimeType(unsigned char type) { m_Info.nTimeType = type; }
  unsigned char Get3DTextFlag() const { return m_Info.b3DText; }
  void Set3DTextFlag(unsigned char on) { m_Info.b3DText = on; }
  unsigned char GetIsHorizental() const { return m_Info.bHorizontal; }
  void SetIsHorizental(unsigned char on) { m_Info.bHorizontal = on; }

  // What the last Draw wrote: the lines in order (one for the one-line form, none when nothing
  // was shown), the length L in GBK bytes and the font height in pixels.
  const std::vector<std::string>& GetDrawnLines() const { return m_Lines; }
  int GetTextLength() const { return m_nLength; }
  int GetFontHeight() const { return m_nFontHeight; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitClockInfo();
  }

 private:
  STRUCT_CLOCKINFO m_Info;
  std::vector<std::string> m_Lines;
  int m_nLength = 0;
  int m_nFontHeight = 0;
};
