// The feature-layer record that heads a layer's file section, and its column table.
#include <cmath>
#include <cstring>
#include <string_view>

#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/FeatureLayer.h"

// The first six columns are the ones every reader of the format knows. The layer's labels and
// default styles follow under names of their own, so files written here keep them and older
// readers pass them by.
const STRUCT_FILECOLINFO CFeatureLayer::m_CurFileColInfo[CFeatureLayer::kColumnCount] = {
    {"特征类型号", 2, 0, 2},
    {"MaxID", 4, 4, 4},
    {"索引类型", 4, 8, 4},
    {"对象个数", 4, 12, 4},
    {"热连接个数", 2, 16, 2},
    {"脚本连接个数", 2, 18, 2},
    {"标注参考比例", 8, 24, 8},
    {"标注标志", 4, 32, 4},
    {"标注颜色", 4, 36, 4},
    {"标注字体", 60, 40, 1},
    {"标注字段", LABEL_FIELD_SIZE, 100, 1},
    {"图层线型", CLineStyle::kFileSize, 132, 1},
    {"图层填充", CBrushStyle::kFullSize, 142, 1},
};

// The stored column layout, as opposed to the current one in m_CurFileColInfo. Being static, it is
// shared by all feature layers; it is empty until RWPicColInfo fills it.
STRUCT_FILECOLBASEINFO CFeatureLayer::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CFeatureLayer::m_FileColInfo = nullptr;

int CFeatureLayer::RWPicColInfo(FILE* file, unsigned char write) {
  // Describes the layout this code writes, passed along with the place for the stored one.
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CFeatureLayer::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The variable exists for its initializer, which registers the two column functions during static
// initialization.
const int g_featureLayerRegistered =
    RegisterClassVersion("CFeatureLayer", &CFeatureLayer::RWPicColInfo, &CFeatureLayer::FreeColInfo);
}  // namespace

// Hands over both layouts, so RWPicColInfo must have dealt with the column table before a record
// is read.
int CFeatureLayer::RWFeatureLayerInfo(FILE* file, unsigned char write) {
  return RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_FeatureLayerRecord);
}

// Copies the live label and style settings into the record; it has to run before the record is
// written, or the file gets old values.
void CFeatureLayer::StoreDisplayInfo() {
  STRUCT_LAYERDISPLAYINFO& display = m_FeatureLayerRecord.display;
  // Clears padding and any bytes not set below, so the record holds no leftovers.
  std::memset(&display, 0, sizeof display);
  display.dLabelRefScale = m_LabelInfo.dRefScale;
  display.nLabelFlag = m_bLabelFlag;
  display.crLabelColor = m_LabelInfo.crLabelColor;
  display.lfLabelFont = m_LabelInfo.lfLabelFont;
  std::memcpy(display.szLabelField, m_LabelInfo.szLabelField, sizeof display.szLabelField);
  m_LineStyle.ToBytes(display.lineStyle);
  // GetData takes the address of a pointer, so it needs a variable of its own.
  char* brush = reinterpret_cast<char*>(display.brushStyle);
  m_BrushStyle.GetData(&brush);
}

// The counterpart of StoreDisplayInfo, for use once a record has been read.
void CFeatureLayer::TakeDisplayInfo() {
  const STRUCT_LAYERDISPLAYINFO& display = m_FeatureLayerRecord.display;
  const double refScale = display.dLabelRefScale;
  // Zero, negative, infinite or NaN scales become 1.0, while 2.5 stays as it is. DrawDynaLabel
  // divides by this value.
  m_LabelInfo.dRefScale = std::isfinite(refScale) && refScale > 0 ? refScale : 1.0;
  m_bLabelFlag = display.nLabelFlag;
  m_LabelInfo.crLabelColor = display.crLabelColor;
  LOGFONTA font = display.lfLabelFont;
  const char* face = display.lfLabelFont.lfFaceName;
  // The name in the record may fill its field without a terminator, so its length is measured
  // within the field before it is copied.
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName,
                   std::string_view(face, gbk::FieldLength(face, sizeof font.lfFaceName)));
  m_LabelInfo.lfLabelFont = font;
  const char* field = display.szLabelField;
  gbk::CopyToField(m_LabelInfo.szLabelField, LABEL_FIELD_SIZE,
                   std::string_view(field, gbk::FieldLength(field, LABEL_FIELD_SIZE)));
  m_LineStyle.FromBytes(display.lineStyle);
  char brush[CBrushStyle::kFullSize];
  // SetData takes a writable buffer, and the record is only read here.
  std::memcpy(brush, display.brushStyle, sizeof brush);
  int used = 0;
  m_BrushStyle.SetData(brush, used);
}
