// The arc's two angles in display files and data blocks, after the rectangle level.
#include <cstring>

#include "graph/ClassVersion.h"
#include "graph/EllipseArc.h"

const STRUCT_FILECOLINFO CEllipseArc::m_CurFileColInfo[CEllipseArc::kAngleColumnCount] = {
    {"起始夹角", 4, 0, 4},
    {"终止夹角", 4, 4, 4},
};

// The column layout found in a file, shared by all arcs. RWPicColInfo hands it to RWColInfo, and
// RWPicFile then passes it with each record, so the column information has to be handled before
// the records.
STRUCT_FILECOLBASEINFO CEllipseArc::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CEllipseArc::m_FileColInfo = nullptr;

int CEllipseArc::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kAngleRecordSize, kAngleColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CEllipseArc::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The variable serves only to run the registration during static initialisation.
const int g_ellipseArcRegistered = RegisterClassVersion("CEllipseArc", &CEllipseArc::RWPicColInfo, &CEllipseArc::FreeColInfo);
}  // namespace

void CEllipseArc::ResetLevelsAfterFailedRead() {
  CRectObj::ResetLevelsAfterFailedRead();
  InitEArcInfo();
}

int CEllipseArc::RWPicFile(FILE* file, unsigned char write) {
  // A failed read puts the object back to its defaults; a failed write leaves it untouched.
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  // Setting 45 and 135 first means that the array below starts from the defaults, so an angle the
  // record does not supply keeps its default. The shadow angles are reset here too, as only the
  // two real angles are stored.
  if (!write) InitEArcInfo();
  int angles[2] = {m_nStartDegree, m_nEndDegree};
  if (!RWColRecord(file, write, kAngleRecordSize, kAngleColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, angles)) {
    return fail();
  }
  m_nStartDegree = angles[0];
  m_nEndDegree = angles[1];
  return 1;
}

int CEllipseArc::GetObjectData(char** data) {
  CRectObj::GetObjectData(data);
  const int angles[2] = {m_nStartDegree, m_nEndDegree};
  // The angles follow directly after the rectangle's bytes; memcpy is used because that position
  // need not be aligned for an int. SetObjectData expects the same order.
  std::memcpy(*data + CRectObj::GetObjLength(), angles, kAngleRecordSize);
  return 1;
}

int CEllipseArc::SetObjectData(char* data, int& used) {
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  int angles[2];
  std::memcpy(angles, data + rectUsed, kAngleRecordSize);
  m_nStartDegree = angles[0];
  m_nEndDegree = angles[1];
  // Set only on success, to the rectangle's bytes plus the angles, so that a caller or derived
  // class knows where the next data begins.
  used = rectUsed + kAngleRecordSize;
  return 1;
}
