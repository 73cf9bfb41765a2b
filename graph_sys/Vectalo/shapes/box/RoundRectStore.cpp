// The rounded rectangle's corner size in display files and data blocks, after the rectangle level.
#include <cstring>

#include "graph/ClassVersion.h"
#include "graph/RoundRect.h"

// Stores the corner size as a single 16-byte column that follows the rectangle level, in files and
// in data blocks alike. The table here describes the current layout, while the static members
// below hold the layout that RWPicColInfo obtains for a file; RWPicFile hands both to RWColRecord.
// Reading and writing must keep the same order, rectangle first and corner second.
const STRUCT_FILECOLINFO CRoundRect::m_CurFileColInfo[CRoundRect::kCornerColumnCount] = {
    {"圆角度", 16, 0, 4},
};

STRUCT_FILECOLBASEINFO CRoundRect::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CRoundRect::m_FileColInfo = nullptr;

int CRoundRect::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kCornerRecordSize, kCornerColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CRoundRect::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The constant exists for its initialiser, which registers the two column functions during static
// initialisation.
const int g_roundRectRegistered = RegisterClassVersion("CRoundRect", &CRoundRect::RWPicColInfo, &CRoundRect::FreeColInfo);
}  // namespace

void CRoundRect::ResetLevelsAfterFailedRead() {
  CRectObj::ResetLevelsAfterFailedRead();
  m_ptRound = CFPoint(kDefaultCorner, kDefaultCorner);
}

int CRoundRect::RWPicFile(FILE* file, unsigned char write) {
  if (!CRectObj::RWPicFile(file, write)) {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  }
  // Nothing is reset first: a file without the column keeps the corner size as constructed.
  FPOINT corner = m_ptRound;
  if (!RWColRecord(file, write, kCornerRecordSize, kCornerColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &corner)) {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  }
  // Taken only after the record succeeded; a failed read ends with the default corner instead.
  m_ptRound = corner;
  return 1;
}

int CRoundRect::GetObjectData(char** data) {
  CRectObj::GetObjectData(data);
  const FPOINT corner = m_ptRound;
  // *data is not advanced, so the corner's place is found from the length of the rectangle level.
  std::memcpy(*data + CRectObj::GetObjLength(), &corner, kCornerRecordSize);
  return 1;
}

int CRoundRect::SetObjectData(char* data, int& used) {
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  FPOINT corner;
  std::memcpy(&corner, data + rectUsed, kCornerRecordSize);
  m_ptRound = corner;
  // The total for both levels: a group adds it to its own offset to find the next child's block.
  used = rectUsed + kCornerRecordSize;
  return 1;
}
