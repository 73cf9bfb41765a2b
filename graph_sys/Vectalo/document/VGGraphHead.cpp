// The head record "CRNGraph": column table and the record's read and write.
#include <cstring>

#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/VGGraph.h"

// The last column is appended to the 17 every reader knows: it carries the nominal scale, which
// no other column covers. Older readers skip it; files without it read the default 1.0.
const STRUCT_FILECOLINFO CVGGraph::m_CurFileColInfo[CVGGraph::kColumnCount] = {
    {"文档版本号", 24, 0, 1},
    {"纸张长度", 4, 24, 4},
    {"纸张宽度", 4, 28, 4},
    {"图形的边界", 32, 32, 8},
    {"是否可缩放", 1, 64, 1},
    {"是否可移动", 1, 65, 1},
    {"线宽可变", 1, 66, 1},
    {"背景位图显示方式", 1, 67, 1},
    {"是否显示背景颜色", 1, 68, 1},
    {"是否显示背景位图", 1, 69, 1},
    {"层个数", 2, 70, 2},
    {"视图个数", 2, 72, 2},
    {"当前层序号", 2, 74, 2},
    {"背景颜色", 4, 76, 4},
    {"背景位图名", 24, 80, 1},
    {"坐标单位", 4, 104, 4},
    {"基础比例", 4, 108, 4},
    {"名义比例值", 8, 112, 8},
};

STRUCT_FILECOLBASEINFO CVGGraph::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CVGGraph::m_FileColInfo = nullptr;

int CVGGraph::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CVGGraph::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_graphRegistered = RegisterClassVersion("CRNGraph", &CVGGraph::RWPicColInfo, &CVGGraph::FreeColInfo);

// Makes a text field end inside itself, keeping whole characters.
void TerminateField(char* field, int size) {
  if (std::memchr(field, '\0', static_cast<std::size_t>(size))) return;
  const std::string text(field, static_cast<std::size_t>(size));
  gbk::CopyToField(field, static_cast<std::size_t>(size), text);
}
}  // namespace

int CVGGraph::RWPicFileHead(FILE* file, unsigned char write) {
  if (write) {
    std::memset(m_MapPara.szVersion, 0, MAP_VERSION_SIZE);
    gbk::CopyToField(m_MapPara.szVersion, MAP_VERSION_SIZE, kCurrentMapVersion);
    m_MapPara.nLayerCount = static_cast<short>(m_LayerList.GetListLen());
    m_MapPara.nViewCount = static_cast<short>(m_ViewMarkList.GetListLen());
    return RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                       m_FileColBaseInfo.nColCount, m_FileColInfo, &m_MapPara);
  }
  InitMapPara(m_MapPara);
  const int r = RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_MapPara);
  TerminateField(m_MapPara.szVersion, MAP_VERSION_SIZE);
  TerminateField(m_MapPara.szBkBmpName, MAP_BMPNAME_SIZE);
  return r;
}
