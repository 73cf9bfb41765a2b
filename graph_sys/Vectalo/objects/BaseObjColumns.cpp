// The base record's column table and the class's entry in the class-version block.
//
// The table always describes the record as it lies in memory. Files of the 3.09 layout carry their
// own older offsets in their stored table, and matching by name and length moves those columns to
// their places here, so no version-dependent offsets are needed when reading or writing.
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"

const STRUCT_FILECOLINFO CBaseObj::m_CurFileColInfo[CBaseObj::kColumnCount] = {
    {"ID", 4, 0, 4},
    {"特征类型", 2, 4, 2},
    {"旋转角度", 2, 6, 2},
    {"位置矩形", 32, 8, 8},
    {"可见标志", 1, 40, 1},
    {"对象锁定", 1, 41, 1},
    {"显示模式", 1, 42, 1},
    {"脚本长度", 4, 44, 4},
    {"图元名称", 64, 48, 1},
    {"着色模式", 1, 112, 1},
    {"有效", 1, 113, 1},
    {"图元定时运行脚本", 4, 116, 4},
    {"图元脚本关联点长度", 4, 120, 4},
};

STRUCT_FILECOLBASEINFO CBaseObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CBaseObj::m_FileColInfo = nullptr;

int CBaseObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CBaseObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_baseObjRegistered = RegisterClassVersion("CBaseObj", &CBaseObj::RWPicColInfo, &CBaseObj::FreeColInfo);
}  // namespace
