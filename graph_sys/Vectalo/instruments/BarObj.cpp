// The bar graph: its record and column table, scale and live values, storage in files and data blocks.
#include "graph/BarObj.h"

#include <cstring>
#include <new>
#include <string_view>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"

// Keeps a bar's settings in one fixed record, m_Info, and moves that record between the object,
// picture files and memory blocks, each time after the data of the CRectObj base. Files go through
// this column table, blocks through a plain copy. In each row the second number is the size and
// the third the offset, so each offset is the sum of the sizes before it (24 + 4 + 4 + 1 = 33 for
// the last). A change to the record's layout must be made here too.
const STRUCT_FILECOLINFO CBarObj::m_CurFileColInfo[CBarObj::kColumnCount] = {
    {"对象代码", 24, 0, 1}, {"最大值", 4, 24, 4}, {"最小值", 4, 28, 4}, {"棒类型", 1, 32, 1}, {"显示当前值", 1, 33, 1},
};
// Shared by all bars: RWPicColInfo hands these to RWColInfo, and RWPicFile passes them on with the
// current layout for each record.
STRUCT_FILECOLBASEINFO CBarObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CBarObj::m_FileColInfo = nullptr;

int CBarObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CBarObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The constant exists for its initializer, which registers the two functions during static
// initialization.
const int g_barObjRegistered = RegisterClassVersion("CBarObj", &CBarObj::RWPicColInfo, &CBarObj::FreeColInfo);
}  // namespace

CBarObj::CBarObj() {
  m_nObjectShape = SHAPE_BAR;
  InitBarInfo();
}

CBarObj::CBarObj(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_BAR;
  InitBarInfo();
}

CBarObj::~CBarObj() = default;

void CBarObj::InitBarInfo() {
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.fMaxValue = 100.0f;
  m_Info.fMinValue = 0.0f;
  m_Info.nBarType = 1;
  m_Info.bDispVal = 1;
}

// Takes over only the code and the bar type; the scale and the display flag stay as they are.
void CBarObj::SetBarInfo(STRUCT_BAR_INFO* info) {
  if (info == nullptr) return;
  // The editor's record need not be terminated: its code is taken within its field.
  const std::string_view code(info->szCode, gbk::FieldLength(info->szCode, sizeof info->szCode));
  gbk::CopyToField(m_Info.szCode, sizeof m_Info.szCode, code);
  m_Info.nBarType = info->nBarType;
}

void CBarObj::SetBarCode(const char* code) { gbk::CopyToField(m_Info.szCode, sizeof m_Info.szCode, code); }

void CBarObj::SetBarMaxValue(float value) {
  m_Info.fMaxValue = value;
  // A new scale end resets the limits to the whole scale and the value to its middle: 0 to 200
  // gives 100.
  m_fUpLimit = m_Info.fMaxValue;
  m_fDownLimit = m_Info.fMinValue;
  m_fValue = (m_Info.fMaxValue + m_Info.fMinValue) / 2;
}

void CBarObj::SetBarMinValue(float value) {
  m_Info.fMinValue = value;
  m_fUpLimit = m_Info.fMaxValue;
  m_fDownLimit = m_Info.fMinValue;
  m_fValue = (m_Info.fMaxValue + m_Info.fMinValue) / 2;
}

int CBarObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CRectObj::RWPicFile(file, write)) return fail();
  // Defaults go in before the record is read, so a field the read does not fill keeps a usable
  // value.
  if (!write) InitBarInfo();
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  // The stored code may fill its field to the last byte, so the terminator is forced.
  if (!write) m_Info.szCode[sizeof m_Info.szCode - 1] = '\0';
  return 1;
}

int CBarObj::GetObjLength() { return CRectObj::GetObjLength() + kRecordSize; }

int CBarObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  // The base class length is named explicitly because GetObjLength here already includes the
  // record.
  std::memcpy(*data + CRectObj::GetObjLength(), &m_Info, kRecordSize);
  return 1;
}

int CBarObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  std::memcpy(&m_Info, data + rectUsed, kRecordSize);
  m_Info.szCode[sizeof m_Info.szCode - 1] = '\0';
  // Set only on success, as the base's part plus the record.
  used = rectUsed + kRecordSize;
  return 1;
}

CBaseObj* CBarObj::Clone() {
  auto* clone = new (std::nothrow) CBarObj(GetObjectRect());
  if (clone == nullptr) return nullptr;
  RectClone(clone);
  clone->m_Info = m_Info;
  clone->m_fValue = m_fValue;
  return clone;
}

int CBarObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* bar = dynamic_cast<CBarObj*>(source);
  // By now the base properties have been applied, so a source that is not a bar still changes
  // those although 0 is returned.
  if (bar == nullptr) return 0;
  m_Info = bar->m_Info;
  m_fValue = bar->m_fValue;
  return 1;
}
