// The special line in display files (line base, then the 28-byte record in column form) and data
// blocks (line base, then the record as in memory).
//
// Columns 1 to 10 are those of the original layout, kept byte for byte so that its readers read
// our files as before: their offsets lie one byte below the fields from column 8 on, and column 10
// repeats the name "流动颜色" for the spacing, so a file of that layout restores bytes 0 to 18 and
// the spacing's high byte keeps its default. Column 11 carries the whole spacing under a name of
// its own: readers of the original layout skip it, ours restore spacings above 255.
#include <cstring>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/SpecialLine.h"

const STRUCT_FILECOLINFO CSpecialLine::m_CurFileColInfo[CSpecialLine::kColumnCount] = {
    {"前箭头类型", 1, 0, 1}, {"后箭头类型", 1, 1, 1}, {"前箭头角度", 2, 2, 2}, {"后箭头角度", 2, 4, 2},
    {"前箭头长度", 2, 6, 2}, {"后箭头长度", 2, 8, 2}, {"流动标志", 1, 10, 1}, {"流动颜色", 4, 11, 4},
    {"流动步长", 2, 15, 2},  {"流动颜色", 2, 17, 2},  {"流动间距", 2, 18, 2},
};

STRUCT_FILECOLBASEINFO CSpecialLine::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CSpecialLine::m_FileColInfo = nullptr;

int CSpecialLine::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CSpecialLine::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_specialLineRegistered =
    RegisterClassVersion("CSpecialLine", &CSpecialLine::RWPicColInfo, &CSpecialLine::FreeColInfo);
}  // namespace

void CSpecialLine::ResetLevelsAfterFailedRead() {
  CBaseLine::ResetLevelsAfterFailedRead();
  InitSpecialLineInfo();
}

int CSpecialLine::RWPicFile(FILE* file, unsigned char write) {
  if (!write) InitSpecialLineInfo();
  // A line base that failed leaves the stream out of step: the record after it would be garbage.
  if (!CBaseLine::RWPicFile(file, write) ||
      !RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_SpecialInfo)) {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  }
  return 1;
}

int CSpecialLine::GetObjLength() { return CBaseLine::GetObjLength() + kRecordSize; }

int CSpecialLine::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CBaseLine::GetObjectData(data);
  std::memcpy(*data + CBaseLine::GetObjLength(), &m_SpecialInfo, kRecordSize);
  return 1;
}

int CSpecialLine::SetObjectData(char* data, int& used) {
  int lineUsed = 0;
  const int r = CBaseLine::SetObjectData(data, lineUsed);
  used = lineUsed;
  if (!r) return 0;
  std::memcpy(&m_SpecialInfo, data + lineUsed, kRecordSize);
  used += kRecordSize;
  return 1;
}
