// The pie chart: its record and column table, the slices and their values, storage in files and
// data blocks.
#include "graph/PieGrp.h"

#include <cstring>
#include <new>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

// Each entry gives name, length, offset and element size: four single bytes at offsets 0 to 3. The
// slice count therefore has one byte, which sets the limit checked in AddOnePieInfo.
const STRUCT_FILECOLINFO CPieGrp::m_CurFileColInfo[CPieGrp::kColumnCount] = {
    {"饼图类型", 1, 0, 1}, {"数据类型", 1, 1, 1}, {"写出百分比", 1, 2, 1}, {"数据个数", 1, 3, 1},
};
STRUCT_FILECOLBASEINFO CPieGrp::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CPieGrp::m_FileColInfo = nullptr;

int CPieGrp::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CPieGrp::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// Evaluated during static initialisation so that the column functions are registered under the
// class name.
const int g_pieGrpRegistered = RegisterClassVersion("CPieGrp", &CPieGrp::RWPicColInfo, &CPieGrp::FreeColInfo);

// Builds a slice from the first PIE_DEFINITION_SIZE bytes at definition, which need not be a full
// structure. The rest is zeroed, the point code is terminated and the live value starts at
// kNewValue, so a value held by the source is not carried over.
STRUCT_ONEPIE_INFO MakeSlice(const void* definition) {
  STRUCT_ONEPIE_INFO slice;
  std::memset(&slice, 0, sizeof slice);
  std::memcpy(&slice, definition, PIE_DEFINITION_SIZE);
  slice.szPointCode[sizeof slice.szPointCode - 1] = '\0';
  slice.dValue = CPieGrp::kNewValue;
  return slice;
}
}  // namespace

CPieGrp::CPieGrp() {
  m_nObjectShape = SHAPE_PIEGRP;
  InitPieInfo();
}

CPieGrp::CPieGrp(const CFRect& rect) : CEllipse(rect) {
  m_nObjectShape = SHAPE_PIEGRP;
  InitPieInfo();
}

CPieGrp::~CPieGrp() = default;

// Resets the record only. The slice list is separate, and ReadPieLevel clears it itself.
void CPieGrp::InitPieInfo() {
  m_Info.nPieType = 1;
  m_Info.nValType = 0;
  m_Info.bDispRatio = 0;
  m_Info.nPieNum = 0;
}

int CPieGrp::AddOnePieInfo(STRUCT_ONEPIE_INFO* info) {
  // A 256th slice would wrap the stored 8-bit count and leave the rest of the file unreadable.
  if (info == nullptr || GetPieNum() >= kMaxSlices) return 0;
  m_Slices.push_back(MakeSlice(info));
  return 1;
}

// The pointer goes into the vector, so adding slices or reloading the chart can invalidate it. An
// index past the end gives null.
STRUCT_ONEPIE_INFO* CPieGrp::GetOnePieInfo(unsigned int index) {
  return index < m_Slices.size() ? &m_Slices[index] : nullptr;
}

double CPieGrp::GetRealValue(unsigned int index) { return index < m_Slices.size() ? m_Slices[index].dValue : 0.0; }

// An index past the end is ignored, matching GetRealValue, which returns 0.0 for it.
void CPieGrp::SetRealValue(unsigned int index, double value) {
  if (index < m_Slices.size()) m_Slices[index].dValue = value;
}

// Loads the record, then as many definitions as its count says. Slices are added only after the
// whole run has been read, so a failure leaves the list empty, not half filled.
bool CPieGrp::ReadPieLevel(FILE* file) {
  InitPieInfo();
  m_Slices.clear();
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return false;
  }
  const int count = m_Info.nPieNum;
  vectalo::RecordReader reader(file);
  // The count comes from the file, so it is checked before it sizes the buffer.
  if (!reader.CheckCount(count, 0, kMaxSlices, PIE_DEFINITION_SIZE, "CPieGrp slices")) return false;
  std::vector<unsigned char> definitions(static_cast<size_t>(count) * PIE_DEFINITION_SIZE);
  if (count > 0 && !reader.Read(definitions.data(), definitions.size(), "CPieGrp slices")) return false;
  for (int i = 0; i < count; ++i) {
    m_Slices.push_back(MakeSlice(definitions.data() + static_cast<size_t>(i) * PIE_DEFINITION_SIZE));
  }
  return true;
}

int CPieGrp::RWPicFile(FILE* file, unsigned char write) {
  if (!write) {
    if (!CEllipse::RWPicFile(file, 0) || !ReadPieLevel(file)) {
      ResetLevelsAfterFailedRead();
      return 0;
    }
    return 1;
  }
  if (!CEllipse::RWPicFile(file, 1)) return 0;
  // The list is the authority on the count; the record's copy is refreshed just before it is
  // stored. The cast loses nothing, because at most 255 slices are accepted.
  m_Info.nPieNum = static_cast<unsigned char>(GetPieNum());
  if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return 0;
  }
  for (const STRUCT_ONEPIE_INFO& slice : m_Slices) {
    // Definitions follow the record without gaps, in list order, which is how ReadPieLevel splits
    // them again.
    if (std::fwrite(&slice, PIE_DEFINITION_SIZE, 1, file) != 1) {
      // The comma expression records the fault and then makes 0 the return value.
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CPieGrp slices"), 0;
    }
  }
  return 1;
}

// The block has the CRectObj part, the record and one definition per slice. GetObjectData and
// SetObjectData start from the same CRectObj level, and all three must change together.
int CPieGrp::GetObjLength() { return CRectObj::GetObjLength() + kRecordSize + PIE_DEFINITION_SIZE * GetPieNum(); }

int CPieGrp::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  // SetObjectData takes the number of slices from this byte, so it must match the list before the
  // record is copied.
  m_Info.nPieNum = static_cast<unsigned char>(GetPieNum());
  std::memcpy(at, &m_Info, kRecordSize);
  at += kRecordSize;
  for (const STRUCT_ONEPIE_INFO& slice : m_Slices) {
    std::memcpy(at, &slice, PIE_DEFINITION_SIZE);
    at += PIE_DEFINITION_SIZE;
  }
  return 1;
}

// No buffer length is passed in, so data must hold a complete block as GetObjectData lays it out.
// Existing slices are replaced, and their live values start again at kNewValue.
int CPieGrp::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  std::memcpy(&m_Info, data + rectUsed, kRecordSize);
  const char* at = data + rectUsed + kRecordSize;
  m_Slices.clear();
  for (int i = 0; i < m_Info.nPieNum; ++i) {
    m_Slices.push_back(MakeSlice(at));
    at += PIE_DEFINITION_SIZE;
  }
  // The distance walked covers all three parts, so a caller can go on to whatever follows the
  // block.
  used = static_cast<int>(at - data);
  return 1;
}

CBaseObj* CPieGrp::Clone() {
  auto* clone = new (std::nothrow) CPieGrp(GetObjectRect());
  if (clone == nullptr) return nullptr;
  RectClone(clone);
  clone->m_Info = m_Info;
  // Copying the vector takes the live values along, unlike a pass through a data block.
  clone->m_Slices = m_Slices;
  return clone;
}

int CPieGrp::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* pie = dynamic_cast<CPieGrp*>(source);
  // A source that is not a pie chart returns 0 here, with this chart's record and slices
  // unchanged.
  if (pie == nullptr) return 0;
  m_Info = pie->m_Info;
  m_Slices = pie->m_Slices;
  return 1;
}
