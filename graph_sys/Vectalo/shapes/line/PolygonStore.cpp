// The polygon in display files (line base, brush, gradient record) and data blocks (line base,
// brush).
#include <cstring>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/Polygon.h"

// Only the first two columns are one byte wide; the four-byte ones start at offset 4, so bytes 2
// and 3 of the record belong to no column.
const STRUCT_FILECOLINFO CPolygon::m_CurFileColInfo[SHADOWINFO_COLUMNS] = {
    {"渐变方式", 1, 0, 1}, {"渐变方向", 1, 1, 1}, {"渐变颜色1", 4, 4, 4}, {"渐变颜色2", 4, 8, 4}, {"渐变颜色3", 4, 12, 4},
};

// The layout that RWColInfo keeps is shared by all polygons: RWPicFile passes it to RWColRecord
// beside the current one, and FreeColInfo gives it up.
STRUCT_FILECOLBASEINFO CPolygon::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CPolygon::m_FileColInfo = nullptr;

int CPolygon::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {SHADOWINFO_SIZE, SHADOWINFO_COLUMNS};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CPolygon::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_polygonRegistered = RegisterClassVersion("CPolygon", &CPolygon::RWPicColInfo, &CPolygon::FreeColInfo);
}  // namespace

// Resets the line base first, then the gradient record and the brush, so no half-read value stays
// in the object.
void CPolygon::ResetLevelsAfterFailedRead() {
  CBaseLine::ResetLevelsAfterFailedRead();
  InitRectInfo();
  m_BrushStyle = CBrushStyle();
}

int CPolygon::RWPicFile(FILE* file, unsigned char write) {
  // A level that failed leaves the stream out of step: nothing after it is read or written.
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CBaseLine::RWPicFile(file, write)) return fail();
  // The brush takes room in the stream only in self display mode, so that mode must be the same
  // here on reading as it was on writing, or the gradient record would be read from the wrong
  // place.
  if (IsSelfDispMode() && !m_BrushStyle.RWPicFile(file, write)) return fail();
  // Defaults go in before the record is read, so a column the file lacks keeps its default.
  if (!write) InitRectInfo();
  if (!RWColRecord(file, write, SHADOWINFO_SIZE, SHADOWINFO_COLUMNS, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_ShadowInfo)) {
    return fail();
  }
  return 1;
}

// Must agree with the bytes GetObjectData writes: the gradient record is not part of the block.
int CPolygon::GetObjLength() { return CBaseLine::GetObjLength() + (IsSelfDispMode() ? m_BrushStyle.GetBufLen() : 0); }

int CPolygon::GetObjectData(char** buffer) {
  ASSERT(buffer != nullptr && *buffer != nullptr);
  CBaseLine::GetObjectData(buffer);
  if (IsSelfDispMode()) {
    // The class-qualified length is the line base's alone; the virtual one would count the brush
    // too. GetData gets a local pointer, so the caller's stays at the start of the block.
    char* at = *buffer + CBaseLine::GetObjLength();
    m_BrushStyle.GetData(&at);
  }
  return 1;
}

int CPolygon::SetObjectData(char* data, int& used) {
  int lineUsed = 0;
  const int r = CBaseLine::SetObjectData(data, lineUsed);
  // Set before the result is tested, so a caller learns the line base's count on failure too.
  used = lineUsed;
  if (!r) return 0;
  if (IsSelfDispMode()) {
    int brushUsed = 0;
    m_BrushStyle.SetData(data + lineUsed, brushUsed);
    used += brushUsed;
  }
  return 1;
}
