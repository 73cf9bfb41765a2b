// The clock: its record and column table, storage in files and data blocks.
#include "graph/ClockObj.h"

#include <cstring>
#include <new>

#include "compat/diag.h"
#include "graph/ClassVersion.h"

// Seven one-byte columns at offsets 0 to 6. The pad byte has no row, so it is not described to
// files as a column.
const STRUCT_FILECOLINFO CClockObj::m_CurFileColInfo[CClockObj::kColumnCount] = {
    {"显示日期", 1, 0, 1}, {"显示星期", 1, 1, 1},     {"显示时间", 1, 2, 1}, {"显示年", 1, 3, 1},
    {"时间类型", 1, 4, 1}, {"显示成立体字", 1, 5, 1}, {"水平显示", 1, 6, 1},
};
// The layout read from a file, shared by all clocks and handed to RWColRecord next to the current
// one.
STRUCT_FILECOLBASEINFO CClockObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CClockObj::m_FileColInfo = nullptr;

int CClockObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CClockObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_clockObjRegistered = RegisterClassVersion("CClockObj", &CClockObj::RWPicColInfo, &CClockObj::FreeColInfo);
}  // namespace

CClockObj::CClockObj() {
  m_nObjectShape = SHAPE_CLOCK;
  InitClockInfo();
}

CClockObj::CClockObj(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_CLOCK;
  InitClockInfo();
}

CClockObj::~CClockObj() = default;

// Used by the constructors and before every file read: date, year, weekday and time shown on
// separate lines, with the shadow.
void CClockObj::InitClockInfo() {
  m_Info.bDispDate = 1;
  m_Info.bDispWeek = 1;
  m_Info.bDispTime = 1;
  m_Info.bDispYear = 1;
  m_Info.nTimeType = 0;
  m_Info.b3DText = 1;
  m_Info.bHorizontal = 0;
  // Set explicitly so that copying the record does not carry an indeterminate byte.
  m_Info.pad = 0;
}

int CClockObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  // Defaults go in before the record, so a column the file lacks keeps its default instead of the
  // clock's earlier value.
  if (!write) InitClockInfo();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  return 1;
}

// The base block plus the record; GetObjectData fills exactly this layout, so the caller's buffer
// needs this many bytes.
int CClockObj::GetObjLength() { return CRectObj::GetObjLength() + kRecordSize; }

int CClockObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  // The record starts right after the base block, where SetObjectData finds it again through
  // rectUsed.
  std::memcpy(*data + CRectObj::GetObjLength(), &m_Info, kRecordSize);
  return 1;
}

// The base part reports how many bytes it took, which gives the record's offset. On failure used
// is left untouched and m_Info keeps its values.
int CClockObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  std::memcpy(&m_Info, data + rectUsed, kRecordSize);
  used = rectUsed + kRecordSize;
  return 1;
}

// Returns null if the allocation fails; the record is a plain copy because it holds only flags.
CBaseObj* CClockObj::Clone() {
  auto* clone = new (std::nothrow) CClockObj(GetObjectRect());
  if (clone == nullptr) return nullptr;
  RectClone(clone);
  clone->m_Info = m_Info;
  return clone;
}

// The rectangle's properties are copied before the type check, so a source of another class
// returns 0 but has already passed those on.
int CClockObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* clock = dynamic_cast<CClockObj*>(source);
  if (clock == nullptr) return 0;
  m_Info = clock->m_Info;
  return 1;
}
