// The trend curve: its settings record and column table, the curves and their samples, storage in
// files and data blocks.
#include "graph/CurverObj.h"

#include <cstring>
#include <new>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

// Holds the trend curve's settings and its list of curves, and stores them in two forms. A picture
// file gets the settings record and the leading definition bytes of each curve, so curves read
// from it start without samples; a data block carries the complete curve structures. The count in
// m_Info.nCurveNum is brought into line with m_Curves just before either form is written, and both
// readers check it before making curves.
const STRUCT_FILECOLINFO CCurverObj::m_CurFileColInfo[CCurverObj::kColumnCount] = {
    {"是否有网格", 1, 0, 1}, {"曲线类型", 1, 1, 1}, {"当前值", 1, 2, 1}, {"统计值", 1, 3, 1},
    {"曲线自适应", 1, 4, 1}, {"最大值", 4, 8, 4},   {"最小值", 4, 12, 4}, {"曲线个数", 4, 16, 4},
};
// Layout filled in by RWPicColInfo and shared by the objects of this class; ReadCurverLevel passes
// it along with the current table.
STRUCT_FILECOLBASEINFO CCurverObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CCurverObj::m_FileColInfo = nullptr;

int CCurverObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CCurverObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_curverObjRegistered = RegisterClassVersion("CCurverObj", &CCurverObj::RWPicColInfo, &CCurverObj::FreeColInfo);

// A curve with the definition of the first 32 bytes of source, its point code ended within its
// field, and the given save interval; no samples, current value 0.
void MakeCurve(STRUCT_ONECUR_INFO& curve, const void* definition, int saveSpace) {
  // Whatever the copied definition does not cover starts at zero.
  std::memset(&curve, 0, sizeof curve);
  std::memcpy(&curve, definition, CURVE_DEFINITION_SIZE);
  curve.szPointCode[sizeof curve.szPointCode - 1] = '\0';
  curve.nSaveSpace = saveSpace;
}
}  // namespace

CCurverObj::CCurverObj() {
  m_nObjectShape = SHAPE_CURVE;
  InitCurverInfo();
}

CCurverObj::CCurverObj(const CFRect& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_CURVE;
  InitCurverInfo();
}

CCurverObj::~CCurverObj() = default;

void CCurverObj::InitCurverInfo() {
  // Clearing the whole record also settles its count and any padding, since GetObjectData copies
  // it byte for byte.
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.bHaveGrid = 1;
  m_Info.nCurType = 0;
  m_Info.bDispVal = 1;
  m_Info.bDispTJ = 1;
  m_Info.bAutoAdjust = 0;
  m_Info.fMaxValue = 100.0f;
  m_Info.fMinValue = 0.0f;
}

void CCurverObj::AddOneCurverInfo(STRUCT_ONECUR_INFO* info) {
  // A file holds at most kMaxCurves; more could be written but never read back.
  if (info == nullptr || GetCurveNum() >= kMaxCurves) return;
  STRUCT_ONECUR_INFO curve;
  // The definition alone is taken over; samples in the caller's structure are ignored and the
  // interval starts at 5 minutes.
  MakeCurve(curve, info, 5);
  m_Curves.push_back(curve);
}

STRUCT_ONECUR_INFO* CCurverObj::GetOneCurveInfo(unsigned int index) {
  // The pointer leads into m_Curves and stays owned by it. Adding a curve or loading the object
  // can make it invalid.
  return index < m_Curves.size() ? &m_Curves[index] : nullptr;
}

double CCurverObj::GetRealValue(unsigned int index) {
  return index < m_Curves.size() ? m_Curves[index].dRealValue : 0.0;
}

void CCurverObj::SetRealValue(unsigned int index, double value) {
  if (index < m_Curves.size()) m_Curves[index].dRealValue = value;
}

void CCurverObj::InputOneCurveData(unsigned int index, int count, STRUCT_CURDATVAL* items) {
  if (index >= m_Curves.size() || items == nullptr) return;
  STRUCT_ONECUR_INFO& curve = m_Curves[index];
  const int space = curve.nSaveSpace;
  // A curve without a positive interval is never drawn; a negative one would also let the
  // remainder below overflow on the lowest minute.
  if (space <= 0) return;
  for (int i = 0; i < count; ++i) {
    const int minute = items[i].nMinute;
    // Samples off the interval are dropped: at 5 minutes, minute 65 goes to slot 13 and minute 67
    // is skipped.
    if (minute % space != 0) continue;
    const int slot = minute / space;
    if (slot < 0 || slot >= CURVE_SLOTS) continue;
    curve.dValues[slot] = items[i].dValue;
    // The point count grows to the highest slot filled and does not shrink; slots passed over keep
    // what they held.
    if (curve.nPointNum < slot + 1) curve.nPointNum = slot + 1;
  }
}

void CCurverObj::SetOneCurvePointNum(unsigned int index, int count) {
  // Stored as given. LastDrawnSlot later treats a count below 1 or above CURVE_SLOTS as nothing to
  // draw.
  if (index < m_Curves.size()) m_Curves[index].nPointNum = count;
}

void CCurverObj::SetOneCurverSaveSpace(unsigned int index, int minutes) {
  // Samples stay in their slots, so a new interval changes the minute that each one stands for.
  if (index < m_Curves.size()) m_Curves[index].nSaveSpace = minutes;
}

// Definitions, intervals and current values are kept.
void CCurverObj::ClearAllCurverData() {
  for (STRUCT_ONECUR_INFO& curve : m_Curves) {
    curve.nPointNum = 0;
    std::memset(curve.dValues, 0, sizeof curve.dValues);
  }
}

bool CCurverObj::ReadCurverLevel(FILE* file) {
  // Defaults go in before the record is read, so a field the read does not fill keeps a sensible
  // value.
  InitCurverInfo();
  m_Curves.clear();
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return false;
  }
  // The count comes from the file: it is held to the definitions the file still holds before any
  // curve (11568 bytes each) is made.
  const int count = m_Info.nCurveNum;
  vectalo::RecordReader reader(file);
  if (!reader.CheckCount(count, 0, kMaxCurves, CURVE_DEFINITION_SIZE, "CCurverObj curves")) return false;
  std::vector<unsigned char> definitions(static_cast<size_t>(count) * CURVE_DEFINITION_SIZE);
  if (count > 0 && !reader.Read(definitions.data(), definitions.size(), "CCurverObj curves")) return false;
  m_Curves.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The save interval is set here and not taken from the file.
    MakeCurve(m_Curves[static_cast<size_t>(i)], definitions.data() + static_cast<size_t>(i) * CURVE_DEFINITION_SIZE,
              kReadSaveSpace);
  }
  return true;
}

int CCurverObj::RWPicFile(FILE* file, unsigned char write) {
  if (!write) {
    if (!CRectObj::RWPicFile(file, 0)) {
      // Both failure paths reset the object, so a half-read curve is not left behind.
      ResetLevelsAfterFailedRead();
      return 0;
    }
    if (!ReadCurverLevel(file)) {
      ResetLevelsAfterFailedRead();
      return 0;
    }
    return 1;
  }
  if (!CRectObj::RWPicFile(file, 1)) return 0;
  // The count has to be current before the record goes out, as the reader uses it to find how many
  // definitions follow.
  m_Info.nCurveNum = GetCurveNum();
  if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return 0;
  }
  for (const STRUCT_ONECUR_INFO& curve : m_Curves) {
    if (std::fwrite(&curve, CURVE_DEFINITION_SIZE, 1, file) != 1) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CCurverObj curves"), 0;
    }
  }
  return 1;
}

int CCurverObj::GetObjLength() {
  // Must match what GetObjectData writes, full sample arrays included, because the caller's buffer
  // is sized by it.
  return CRectObj::GetObjLength() + kRecordSize + static_cast<int>(sizeof(STRUCT_ONECUR_INFO)) * GetCurveNum();
}

int CCurverObj::GetObjectData(char** data) {
  // The caller provides the buffer, at least GetObjLength() bytes; *data itself is not moved.
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  m_Info.nCurveNum = GetCurveNum();
  std::memcpy(at, &m_Info, kRecordSize);
  at += kRecordSize;
  for (const STRUCT_ONECUR_INFO& curve : m_Curves) {
    std::memcpy(at, &curve, sizeof curve);
    at += sizeof curve;
  }
  return 1;
}

int CCurverObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  // The rectangle's block is measured on a scratch object, so a refused count changes nothing here.
  CRectObj probe;
  int rectUsed = 0;
  if (!probe.SetObjectData(data, rectUsed)) return 0;
  STRUCT_CURVERINFO info;
  // No length is passed in, so the block must really contain the record and as many curves as its
  // count says.
  std::memcpy(&info, data + rectUsed, kRecordSize);
  if (info.nCurveNum < 0 || info.nCurveNum > kMaxCurves) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CCurverObj curves in a block"), 0;
  }
  // The curves are built aside and swapped in at the end; running out of memory leaves the present
  // ones untouched.
  std::vector<STRUCT_ONECUR_INFO> curves;
  try {
    curves.resize(static_cast<size_t>(info.nCurveNum));
  } catch (const std::bad_alloc&) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, "CCurverObj curves in a block"), 0;
  }
  const char* at = data + rectUsed + kRecordSize;
  for (STRUCT_ONECUR_INFO& curve : curves) {
    std::memcpy(&curve, at, sizeof curve);
    curve.szPointCode[sizeof curve.szPointCode - 1] = '\0';
    at += sizeof curve;
  }
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  m_Info = info;
  m_Curves.swap(curves);
  // Reports the bytes consumed: rectangle part, record and curves.
  used = static_cast<int>(at - data);
  return 1;
}

CBaseObj* CCurverObj::Clone() {
  auto* clone = new (std::nothrow) CCurverObj(GetObjectRect());
  if (clone == nullptr) return nullptr;
  // Takes over the rectangle level; the curves copied below bring their samples along.
  RectClone(clone);
  clone->m_Info = m_Info;
  clone->m_Curves = m_Curves;
  return clone;
}

int CCurverObj::SetObjectProp(CBaseObj* source) {
  // The rectangle's properties are applied before the type is tested, so a source that is no trend
  // curve may still have changed them when 0 is returned.
  if (!CRectObj::SetObjectProp(source)) return 0;
  auto* curve = dynamic_cast<CCurverObj*>(source);
  if (curve == nullptr) return 0;
  m_Info = curve->m_Info;
  m_Curves = curve->m_Curves;
  return 1;
}
