// The line base in display files and data blocks: the line record in column form, then the
// vertices as pairs of little-endian doubles.
#include <cstring>
#include <new>
#include <vector>

#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

const STRUCT_FILECOLINFO CBaseLine::m_CurFileColInfo[CBaseLine::kColumnCount] = {
    {"点个数", 4, 0, 4},
};

STRUCT_FILECOLBASEINFO CBaseLine::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CBaseLine::m_FileColInfo = nullptr;

int CBaseLine::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CBaseLine::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

constexpr int kVertexBytes = 16;

const int g_registered = RegisterClassVersion("CBaseLine", &CBaseLine::RWPicColInfo, &CBaseLine::FreeColInfo);

bool WriteVertices(FILE* file, const CFPoint* points, int n) {
  for (int i = 0; i < n; ++i) {
    FPOINT stored = points[i];
    SwapFPoint(&stored);
    if (std::fwrite(&stored, kVertexBytes, 1, file) != 1) return false;
  }
  return true;
}

}  // namespace

int CBaseLine::RWPicFile(FILE* file, unsigned char write) {
  CBaseObj::RWPicFile(file, write);
  if (write) {
    if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_LineInfo)) {
      return 0;
    }
    if (!WriteVertices(file, m_pPoints, PointCount())) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CBaseLine vertices"), 0;
    }
    return 1;
  }

  ReleaseVertices();
  STRUCT_LINEINFO record = m_LineInfo;
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &record)) {
    return 0;
  }
  const int count = record.nPointCount;
  vectalo::RecordReader reader(file);
  // The count is checked against the maximum and what the file still holds before anything is
  // allocated; a damaged count leaves the line without vertices and stops the read.
  if (!reader.CheckCount(count, 0, LINE_MAX_VERTICES, kVertexBytes, "CBaseLine vertices")) return 0;
  std::memcpy(m_LineInfo.reserved, record.reserved, sizeof m_LineInfo.reserved);
  if (count == 0) return 1;
  CFPoint* points = new (std::nothrow) CFPoint[count + kGrowBy]();
  if (!points) return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, "CBaseLine vertices"), 0;
  for (int i = 0; i < count; ++i) {
    FPOINT stored;
    if (!reader.Read(&stored, kVertexBytes, "CBaseLine vertices")) {
      delete[] points;
      return 0;
    }
    SwapFPoint(&stored);
    points[i] = stored;
  }
  m_pPoints = points;
  m_nCapacity = count + kGrowBy;
  m_LineInfo.nPointCount = count;
  return 1;
}

int CBaseLine::GetObjLength() { return CBaseObj::GetObjLength() + kRecordSize + kVertexBytes * PointCount(); }

int CBaseLine::GetObjectData(char** buffer) {
  ASSERT(buffer != nullptr && *buffer != nullptr);
  CBaseObj::GetObjectData(buffer);
  char* at = *buffer + CBaseObj::GetObjLength();
  std::memcpy(at, &m_LineInfo, kRecordSize);
  if (PointCount() > 0) std::memcpy(at + kRecordSize, m_pPoints, static_cast<std::size_t>(kVertexBytes) * PointCount());
  return 1;
}

int CBaseLine::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int baseUsed = 0;
  CBaseObj::SetObjectData(data, baseUsed);
  const char* at = data + baseUsed;
  STRUCT_LINEINFO record;
  std::memcpy(&record, at, kRecordSize);
  used = baseUsed + kRecordSize;
  ReleaseVertices();
  std::memcpy(m_LineInfo.reserved, record.reserved, sizeof m_LineInfo.reserved);
  if (record.nPointCount <= 0 || record.nPointCount > LINE_MAX_VERTICES) return record.nPointCount == 0 ? 1 : 0;
  const int count = record.nPointCount;
  std::vector<CFPoint> points(static_cast<std::size_t>(count));
  std::memcpy(points.data(), at + kRecordSize, static_cast<std::size_t>(kVertexBytes) * count);
  if (!TakeVertices(points.data(), count, count + kGrowBy)) return 0;
  used += kVertexBytes * count;
  return 1;
}
