// The layer base: the layer record, its flags and scale range, and its stored form.
#include "graph/VGLayer.h"

#include <cstring>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"

// The seven columns every reader of the format knows name bytes 48-95 as the file format has
// always had them; the frozen flag and the maximum scale come after them under names of their own,
// so files written here keep both and older readers pass them by.
const STRUCT_FILECOLINFO CVGLayer::m_CurFileColInfo[CVGLayer::kColumnCount] = {
    {"层名", 40, 0, 1},
    {"层序号", 4, 40, 4},
    {"是否关闭", 1, 44, 1},
    {"是否可选", 1, 45, 1},
    {"图素的范围", 32, 48, 8},
    {"低显示比例", 8, 80, 8},
    {"高显示比例", 8, 88, 8},
    {"冻结标志", 1, 46, 1},
    {"最大可见比例", 8, 96, 8},
};

STRUCT_FILECOLBASEINFO CVGLayer::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CVGLayer::m_FileColInfo = nullptr;

int CVGLayer::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CVGLayer::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

const int g_layerRegistered = RegisterClassVersion("CRNLayer", &CVGLayer::RWPicColInfo, &CVGLayer::FreeColInfo);

vectalo::DocumentBackgroundReader g_backgroundReader = nullptr;

}  // namespace

LOGFONTA DefaultLabelFont() {
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = 16;
  font.lfWeight = 400;
  font.lfCharSet = 134;          // GB2312
  font.lfQuality = 2;            // proof
  font.lfPitchAndFamily = 0x32;  // variable pitch, modern family
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, "宋体");
  return font;
}

CVGLayer::CVGLayer() { InitLayerInfo(); }

CVGLayer::CVGLayer(LAYER_TYPE type) : m_nLayerType(type) { InitLayerInfo(); }

CVGLayer::~CVGLayer() = default;

void CVGLayer::InitLayerInfo() {
  // The reserved bytes and the padding are written with the block; zero keeps files deterministic.
  std::memset(&m_LayerInfo, 0, sizeof m_LayerInfo);
  m_LayerInfo.nLayerID = -1;
  m_LayerInfo.dMinScale = 0.01;
  m_LayerInfo.dMaxScale = 500;
}

void CVGLayer::Set(unsigned int id, CString name, int closed, double minScale, double maxScale) {
  m_LayerInfo.nLayerID = static_cast<int>(id);
  SetLayerName(name);
  m_LayerInfo.bClosed = static_cast<BYTE>(closed);
  m_LayerInfo.dMinScale = minScale;
  m_LayerInfo.dMaxScale = maxScale;
}

void CVGLayer::SetLayerName(const char* name) {
  ASSERT(name != nullptr);
  if (name) gbk::CopyToField(m_LayerInfo.szLayerName, LAYER_NAME_SIZE, name);
}

void CVGLayer::SetFrozen(int frozen) {
  m_LayerInfo.bFrozen = static_cast<BYTE>(frozen);
  if (m_LayerInfo.bFrozen) m_LayerInfo.bSelectable = 0;
}

CFRect CVGLayer::GetLayerBoundary() {
  if (CFRect(m_LayerInfo.rcExtent).IsRectNull()) ReCalcBoundary();
  return CFRect(m_LayerInfo.rcExtent);
}

int CVGLayer::RWPicFile(FILE* file, unsigned char write) {
  const int r = RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_LayerInfo);
  if (r && !write && !std::memchr(m_LayerInfo.szLayerName, '\0', LAYER_NAME_SIZE)) {
    const CString name(m_LayerInfo.szLayerName, LAYER_NAME_SIZE);
    gbk::CopyToField(m_LayerInfo.szLayerName, LAYER_NAME_SIZE, static_cast<const char*>(name));
  }
  return r;
}

namespace vectalo {

void SetDocumentBackgroundReader(DocumentBackgroundReader reader) { g_backgroundReader = reader; }

COLORREF DocumentBackground(CVGGraph* graph) {
  return graph && g_backgroundReader ? g_backgroundReader(graph) : RGB(255, 255, 255);
}

}  // namespace vectalo
