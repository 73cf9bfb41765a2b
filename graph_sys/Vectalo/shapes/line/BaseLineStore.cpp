// The line base in display files and data blocks: the line record in column form, then the
// vertices as pairs of little-endian doubles.
#include <cstring>
#include <new>
#include <vector>

#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/ClassVersion.h"
#include "graph/ObjectBlock.h"
#include "graph/RecordReader.h"

// The column layout this code writes. RWColRecord gets it together with the layout kept in
// m_FileColInfo.
const STRUCT_FILECOLINFO CBaseLine::m_CurFileColInfo[CBaseLine::kColumnCount] = {
    {"点个数", 4, 0, 4},
};

// Static, so all lines share one stored layout; RWPicColInfo passes it on by address, and
// FreeColInfo hands it over for release.
STRUCT_FILECOLBASEINFO CBaseLine::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CBaseLine::m_FileColInfo = nullptr;

int CBaseLine::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CBaseLine::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

constexpr int kVertexBytes = 16;

// The value itself is not used; its initializer registers the two column functions under the class
// name during static initialization.
const int g_baseLineRegistered = RegisterClassVersion("CBaseLine", &CBaseLine::RWPicColInfo, &CBaseLine::FreeColInfo);

bool WriteVertices(FILE* file, const CFPoint* points, int n) {
  for (int i = 0; i < n; ++i) {
    // The swap works on a copy, so saving leaves the vertices in memory as they are.
    FPOINT stored = points[i];
    SwapFPoint(&stored);
    if (std::fwrite(&stored, kVertexBytes, 1, file) != 1) return false;
  }
  return true;
}

}  // namespace

// Leaves an empty line with no array, a zero count and cleared reserved bytes, so nothing half
// read remains.
void CBaseLine::ResetLevelsAfterFailedRead() {
  CBaseObj::ResetLevelsAfterFailedRead();
  ReleaseVertices();
  std::memset(m_LineInfo.reserved, 0, sizeof m_LineInfo.reserved);
}

// Base level, line record and vertices follow each other in this order in both directions;
// changing it on one side breaks the other.
int CBaseLine::RWPicFile(FILE* file, unsigned char write) {
  // A level that failed leaves the stream out of step: nothing after it is read or written.
  if (write) {
    if (!CBaseObj::RWPicFile(file, 1)) return 0;
    if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_LineInfo)) {
      return 0;
    }
    if (!WriteVertices(file, m_pPoints, PointCount())) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CBaseLine vertices"), 0;
    }
    return 1;
  }

  // The line level is not attempted when the base level failed, and either failure resets both
  // levels.
  if (!CBaseObj::RWPicFile(file, 0) || !ReadLineLevel(file)) {
    ResetLevelsAfterFailedRead();
    return 0;
  }
  return 1;
}

// Reads into locals and publishes the vertices last, so the count never promises vertices that
// m_pPoints does not hold.
bool CBaseLine::ReadLineLevel(FILE* file) {
  ReleaseVertices();
  // Starts from the current values, so a field that RWColRecord does not set keeps what the line
  // had.
  STRUCT_LINEINFO record = m_LineInfo;
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &record)) {
    return false;
  }
  const int count = record.nPointCount;
  vectalo::RecordReader reader(file);
  // The count is checked against the maximum and what the file still holds before anything is
  // allocated.
  if (!reader.CheckCount(count, 0, LINE_MAX_VERTICES, kVertexBytes, "CBaseLine vertices")) return false;
  std::memcpy(m_LineInfo.reserved, record.reserved, sizeof m_LineInfo.reserved);
  // A line without vertices is valid and keeps the null array left by ReleaseVertices.
  if (count == 0) return true;
  // kGrowBy spare slots let later AddPoint calls work without a new array; the parentheses set all
  // slots to their initial value.
  CFPoint* points = new (std::nothrow) CFPoint[count + kGrowBy]();
  if (!points) return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, "CBaseLine vertices");
  // In batches: one read for many vertices.
  constexpr int kBatch = 64;
  FPOINT stored[kBatch];
  static_assert(sizeof(FPOINT) == kVertexBytes, "a stored vertex is two doubles");
  // A count of 150 is read as batches of 64, 64 and 22.
  for (int first = 0; first < count; first += kBatch) {
    const int n = count - first < kBatch ? count - first : kBatch;
    if (!reader.Read(stored, static_cast<std::size_t>(n) * kVertexBytes, "CBaseLine vertices")) {
      // The line does not own the array yet, so it has to be freed here.
      delete[] points;
      return false;
    }
    for (int i = 0; i < n; ++i) {
      SwapFPoint(&stored[i]);
      points[first + i] = stored[i];
    }
  }
  // Array, capacity and count change together, once every vertex has been read.
  m_pPoints = points;
  m_nCapacity = count + kGrowBy;
  m_LineInfo.nPointCount = count;
  return true;
}

// Must match what GetObjectData writes: 10 vertices add 160 bytes to the base block and the
// record.
int CBaseLine::GetObjLength() { return CBaseObj::GetObjLength() + kRecordSize + kVertexBytes * PointCount(); }

// The caller provides at least GetObjLength() bytes. The offset is added after the base call, so
// that call has to leave *buffer at the start of the block.
int CBaseLine::GetObjectData(char** buffer) {
  ASSERT(buffer != nullptr && *buffer != nullptr);
  CBaseObj::GetObjectData(buffer);
  char* at = *buffer + CBaseObj::GetObjLength();
  std::memcpy(at, &m_LineInfo, kRecordSize);
  // Copied in memory order without SwapFPoint, unlike the file form.
  if (PointCount() > 0) std::memcpy(at + kRecordSize, m_pPoints, static_cast<std::size_t>(kVertexBytes) * PointCount());
  return 1;
}

int CBaseLine::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  // The count is checked and the vertices copied before anything changes, so a damaged block
  // leaves the line as it was.
  const int baseUsed = BaseBlockLength(data);
  const char* at = data + baseUsed;
  STRUCT_LINEINFO record;
  std::memcpy(&record, at, kRecordSize);
  // From here on used covers the base block and the record, even if a check below fails; the
  // vertices are added only on success.
  used = baseUsed + kRecordSize;
  const int count = record.nPointCount;
  if (count < 0 || count > LINE_MAX_VERTICES) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CBaseLine vertices in a block"), 0;
  }
  // A block from outside must hold the vertices its count promises.
  if (!vectalo::BlockHolds(at + kRecordSize, static_cast<std::size_t>(kVertexBytes) * count)) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CBaseLine vertices beyond the block"), 0;
  }
  std::vector<CFPoint> points;
  try {
    points.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, "CBaseLine vertices in a block"), 0;
  }
  if (count > 0) std::memcpy(points.data(), at + kRecordSize, static_cast<std::size_t>(kVertexBytes) * count);
  // TakeVertices keeps the old array if it cannot allocate, so this failure also leaves the line
  // unchanged.
  if (count > 0 && !TakeVertices(points.data(), count, count + kGrowBy)) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, "CBaseLine vertices in a block"), 0;
  }
  // TakeVertices is skipped for an empty block, so the old vertices have to be dropped here.
  if (count == 0) ReleaseVertices();
  // Receives the length the base reports; used already includes the base block through baseUsed.
  int base = 0;
  CBaseObj::SetObjectData(data, base);
  std::memcpy(m_LineInfo.reserved, record.reserved, sizeof m_LineInfo.reserved);
  used += kVertexBytes * count;
  return 1;
}
