// The feature-layer record that heads a layer's file section, and its column table.
#include "graph/ClassVersion.h"
#include "graph/FeatureLayer.h"

const STRUCT_FILECOLINFO CFeatureLayer::m_CurFileColInfo[CFeatureLayer::kColumnCount] = {
    {"特征类型号", 2, 0, 2},
    {"MaxID", 4, 4, 4},
    {"索引类型", 4, 8, 4},
    {"对象个数", 4, 12, 4},
    {"热连接个数", 2, 16, 2},
    {"脚本连接个数", 2, 18, 2},
};

STRUCT_FILECOLBASEINFO CFeatureLayer::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CFeatureLayer::m_FileColInfo = nullptr;

int CFeatureLayer::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CFeatureLayer::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_featureLayerRegistered =
    RegisterClassVersion("CFeatureLayer", &CFeatureLayer::RWPicColInfo, &CFeatureLayer::FreeColInfo);
}  // namespace

int CFeatureLayer::RWFeatureLayerInfo(FILE* file, unsigned char write) {
  return RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_FeatureLayerInfo);
}
