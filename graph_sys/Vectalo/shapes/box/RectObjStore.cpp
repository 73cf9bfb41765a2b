// The rectangle level in display files (the gradient record, then the brush for an object with its
// own style) and in data blocks.
#include <cstring>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/RectObj.h"

const STRUCT_FILECOLINFO CRectObj::m_CurFileColInfo[CRectObj::kShadowColumnCount] = {
    {"渐变方式", 1, 0, 1}, {"渐变方向", 1, 1, 1}, {"渐变颜色1", 4, 4, 4}, {"渐变颜色2", 4, 8, 4}, {"渐变颜色3", 4, 12, 4},
};

STRUCT_FILECOLBASEINFO CRectObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CRectObj::m_FileColInfo = nullptr;

int CRectObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kShadowRecordSize, kShadowColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CRectObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_rectObjRegistered = RegisterClassVersion("CRectObj", &CRectObj::RWPicColInfo, &CRectObj::FreeColInfo);
}  // namespace

int CRectObj::RWPicFile(FILE* file, unsigned char write) {
  // A level that failed leaves the stream out of step: nothing after it is read or written.
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CBaseObj::RWPicFile(file, write)) return fail();
  // Columns a file does not have keep their defaults.
  if (!write) InitRectInfo();
  if (!RWColRecord(file, write, kShadowRecordSize, kShadowColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_ShadowInfo)) {
    return fail();
  }
  if (IsSelfDispMode() && !m_BrushStyle.RWPicFile(file, write)) return fail();
  return 1;
}

int CRectObj::GetObjLength() {
  return CBaseObj::GetObjLength() + kShadowRecordSize + (IsSelfDispMode() ? m_BrushStyle.GetBufLen() : 0);
}

int CRectObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CBaseObj::GetObjectData(data);
  char* at = *data + CBaseObj::GetObjLength();
  std::memcpy(at, &m_ShadowInfo, kShadowRecordSize);
  if (IsSelfDispMode()) {
    char* brush = at + kShadowRecordSize;
    m_BrushStyle.GetData(&brush);
  }
  return 1;
}

int CRectObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int baseUsed = 0;
  if (!CBaseObj::SetObjectData(data, baseUsed)) return 0;
  std::memcpy(&m_ShadowInfo, data + baseUsed, kShadowRecordSize);
  used = baseUsed + kShadowRecordSize;
  if (IsSelfDispMode()) {
    int brushUsed = 0;
    m_BrushStyle.SetData(data + used, brushUsed);
    used += brushUsed;
  }
  return 1;
}
