// The countdown counter: its record and column table, storage, copies and handles.
#include "graph/CounterObj.h"

#include <cstring>
#include <new>

#include "graph/ClassVersion.h"

// Keeps a countdown counter's settings and moves them between memory, files and copies. The column
// table describes the record as it is now, while a second, static layout holds what RWPicColInfo
// got from a file; RWPicFile hands both to RWColRecord, so the column info has to be handled
// before the records. The displayed text and draw type are not columns and start afresh after a
// load or a copy.
const STRUCT_FILECOLINFO CCounterObj::m_CurFileColInfo[CCounterObj::kColumnCount] = {
    {"前景色", 4, 0, 4},
    {"刻痕色", 4, 4, 4},
    {"是否刻痕", 4, 8, 4},
    {"数据源", 24, 12, 1},
};
STRUCT_FILECOLBASEINFO CCounterObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CCounterObj::m_FileColInfo = nullptr;

int CCounterObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CCounterObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// Exists for its side effect: initialising it registers the class's column functions.
const int g_counterObjRegistered =
    RegisterClassVersion("CCounterObj", &CCounterObj::RWPicColInfo, &CCounterObj::FreeColInfo);
}  // namespace

CCounterObj::CCounterObj() { InitInfo(); }

CCounterObj::CCounterObj(const FRECT& rect) : CRectObj(rect) { InitInfo(); }

CCounterObj::~CCounterObj() = default;

void CCounterObj::InitInfo() {
  m_nObjectShape = SHAPE_COUNTER;
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.crFore = RGB(0, 255, 0);
  m_Info.crScratch = RGB(0, 40, 0);
  m_Info.bScratch = 0;
  m_strShow = "00:00";
  m_nSecondsLeft = 0;
  m_nDrawType = 0;
}

int CCounterObj::RWPicFile(FILE* file, unsigned char write) {
  // A failed read resets the object, while a failed write leaves its settings alone.
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  // The code's bytes may fill the whole field, so the last one is forced to end the string.
  m_Info.szPointCode[sizeof m_Info.szPointCode - 1] = '\0';
  m_strShow = "00:00:00";
  m_nDrawType = 1;
  return 1;
}

// Returns null when memory runs out. The seconds left are not copied, so the clone starts at 0.
CBaseObj* CCounterObj::Clone() {
  auto* clone = new (std::nothrow) CCounterObj(GetObjectRect());
  if (!clone) return nullptr;
  clone->m_Info = m_Info;
  clone->m_strShow = "00:00:00";
  clone->m_nDrawType = 1;
  return clone;
}

void CCounterObj::SetObjectInfo(STRUCT_COUNTER_INFO info) {
  m_Info = info;
  m_Info.szPointCode[sizeof m_Info.szPointCode - 1] = '\0';
}

// Copies the full field however short the code is; the caller's buffer must be that large.
void CCounterObj::GetPointCode(char* code) const {
  if (code != nullptr) std::memcpy(code, m_Info.szPointCode, sizeof m_Info.szPointCode);
}

void CCounterObj::SetDrawType(int type) {
  m_nDrawType = type;
  m_strShow = type != 0 ? "00:00:00" : "00";
}

CFPoint CCounterObj::GetHandlePos(UINT index) {
  // Handles 0 to 3 lie on the box and turn with the object; higher indexes go to the base class.
  if (index >= 4) return CBaseObj::GetHandlePos(index);
  CFPoint p = BoxHandlePos(index);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}
