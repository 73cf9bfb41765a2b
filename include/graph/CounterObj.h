// The countdown counter (shape SHAPE_COUNTER): the time left until a moment that a live point
// gives, as seven-segment digits drawn with lines (hours, minutes and seconds).
//
// The runtime hands each new value of the point to SetValue and calls OnTimer once a second; each
// tick shows the seconds left and counts one down. A value counts seconds as day of the month *
// 86400 + seconds of the day; the moment meant is the one with that day and time nearest to now,
// in the previous, the current or the next month.
//
// Stored: the rectangle part, then the 36-byte record. The data block is the rectangle's: the
// record is not part of it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_COUNTER_INFO {
  COLORREF crFore;       // "前景色": lit segments
  COLORREF crScratch;    // "刻痕色": unlit (ghost) segments
  int bScratch;          // "是否刻痕": draw the ghost segments under every character but colons
  char szPointCode[24];  // "数据源": the live point giving the target moment, NUL-terminated
};
static_assert(sizeof(STRUCT_COUNTER_INFO) == 36, "the counter record is 36 bytes");
static_assert(offsetof(STRUCT_COUNTER_INFO, crScratch) == 4 && offsetof(STRUCT_COUNTER_INFO, bScratch) == 8 &&
                  offsetof(STRUCT_COUNTER_INFO, szPointCode) == 12,
              "stored offsets of the counter record");

class AFX_EXT_CLASS CCounterObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 36;
  static constexpr int kColumnCount = 4;
  // The mask that draws all seven segments (the ghost of a character).
  static constexpr DWORD kAllSegments = 999;

  CCounterObj();
  explicit CCounterObj(const FRECT& rect);
  ~CCounterObj() override;

  // The rectangle part, then the record; a read or write that succeeds shows "00:00:00".
  int RWPicFile(FILE* file, unsigned char write) override;
  // The rectangle, the digits over it, then the handles once more.
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  // The record on the same rectangle; the rest as a new counter has it.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj*) override { return 1; }
  UINT GetHandleCount() override { return 4; }
  // The four rotated corners; any other index the far point.
  CFPoint GetHandlePos(UINT index) override;

  STRUCT_COUNTER_INFO GetObjectInfo() const { return m_Info; }
  void SetObjectInfo(STRUCT_COUNTER_INFO info);
  // Copies the point code into code (at least 24 bytes).
  void GetPointCode(char* code) const;
  // 1 (the editor's counter): "00:00:00"; 0 (its palette sample): "00".
  void SetDrawType(int type);
  int GetDrawType() const { return m_nDrawType; }
  // The seconds left until the moment target stands for; 1 when it lies ahead, else 0.
  int SetValue(unsigned int target);
  // One tick: shows the seconds left, then counts one down.
  void OnTimer();

  const CString& GetShownText() const { return m_strShow; }
  unsigned GetSecondsLeft() const { return m_nSecondsLeft; }
  // What the last drawing used: segment length L and thickness t, in pixels.
  int GetSegmentLength() const { return m_nSegLength; }
  int GetSegmentThickness() const { return m_nSegThick; }
  int GetPenWidth() const { return m_nPenWidth; }
  // Left edges, from the rectangle's left, of the cells the last drawing placed.
  const std::vector<int>& GetCellOffsets() const { return m_CellOffsets; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitInfo();
  }

 private:
  void InitInfo();
  void Display(const CString& text) { m_strShow = text; }
  void Display(unsigned secs, unsigned mins, unsigned hours, unsigned days, const CString& format);
  void OnPaint(CDC* dc, CRect rect);
  void Draw(CDC* dc, DWORD mask, int top, int left);

  STRUCT_COUNTER_INFO m_Info;
  CString m_strShow;
  int m_nPenWidth = 0;
  int m_nSegLength = 0;
  int m_nSegThick = 0;
  unsigned m_nSecondsLeft = 0;
  int m_nDrawType = 0;
  std::vector<int> m_CellOffsets;
};
