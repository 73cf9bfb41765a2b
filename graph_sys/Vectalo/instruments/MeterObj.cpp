// The dial meter: its record and column table, setters and value, storage in files and data blocks.
#include "graph/MeterObj.h"

#include <cstring>
#include <new>

#include "InstrumentBlock.h"
#include "afxgdi.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"

namespace {
// Byte offsets of the two range values within a stored record, used by TakeRangeFromStoredRecord.
constexpr int kStoredMaxOffset = 32;
constexpr int kTrueMinOffset = 40;
}  // namespace

// "最小值" names the maximum's offset: every file written so far carries this entry, and readers of
// the old layout depend on it, so it is written unchanged; reading takes the minimum from where the
// writers store it (TakeRangeFromStoredRecord).
const STRUCT_FILECOLINFO CMeterObj::m_CurFileColInfo[CMeterObj::kColumnCount] = {
    {"开始角度", 4, 52, 4},  {"结束角度", 4, 48, 4},   {"主刻度值", 4, 68, 4}, {"子刻度值", 4, 64, 4},
    {"最大值", 8, 32, 8},    {"最小值", 8, 32, 8},     {"面板精度", 4, 56, 4}, {"值精度", 4, 60, 4},
    {"指针颜色", 4, 8, 4},   {"背景颜色", 4, 4, 4},    {"单位", 20, 72, 1},    {"刻度着色否", 4, 0, 4},
    {"颜色表格", 20, 12, 4}, {"数据类型", 2, 92, 2},   {"点代码", 24, 94, 1},
};
// The column layout that belongs to the file, as opposed to m_CurFileColInfo for the current
// program. RWPicColInfo passes both variables to be filled and RWPicFile reads records by them, so
// the column table has to be handled before any meter record.
STRUCT_FILECOLBASEINFO CMeterObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CMeterObj::m_FileColInfo = nullptr;

int CMeterObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CMeterObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The constant exists for its initialiser, which registers the class's column functions during
// static initialisation.
const int g_meterObjRegistered = RegisterClassVersion("CMeterObj", &CMeterObj::RWPicColInfo, &CMeterObj::FreeColInfo);
}  // namespace

CMeterObj::CMeterObj() {
  m_nObjectShape = SHAPE_METER;
  InitMeterInfo();
}

CMeterObj::CMeterObj(const FRECT& rect) : CRectObj(rect) {
  m_nObjectShape = SHAPE_METER;
  InitMeterInfo();
}

CMeterObj::~CMeterObj() = default;

// The memset leaves every field not named below at zero, among them the tick colouring switch and
// the point code. RWPicFile calls this again before a read, so the value also returns to 50 there.
void CMeterObj::InitMeterInfo() {
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.crBack = ::GetSysColor(COLOR_WINDOW);
  m_Info.crNeedle = RGB(255, 0, 0);
  m_Info.crBands[0] = RGB(255, 255, 0);
  m_Info.crBands[1] = RGB(0, 255, 0);
  m_Info.crBands[2] = RGB(255, 0, 0);
  m_Info.crBands[3] = RGB(255, 183, 34);
  m_Info.crBands[4] = RGB(255, 92, 93);
  m_Info.dMax = 100.0;
  m_Info.dMin = 0.0;
  m_Info.nEndAngle = 315;
  m_Info.nStartAngle = 225;
  m_Info.nScaleDecimals = 0;
  m_Info.nValueDecimals = 1;
  m_Info.nSubTicks = 5;
  m_Info.nTicks = 10;
  std::strcpy(m_Info.szUnits, "Volts");
  m_dValue = 50.0;
  m_dPenScale = 1.0;
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
}

// Records taken from files, data blocks or callers may fill a text field to its last byte.
// Overwriting that byte bounds later string reads, at the cost of the last character of a full
// field.
void CMeterObj::EndTexts() {
  m_Info.szUnits[sizeof m_Info.szUnits - 1] = '\0';
  m_Info.szPointCode[sizeof m_Info.szPointCode - 1] = '\0';
}

void CMeterObj::SetObjectInfo(STRUCT_METEROBJINFO info) {
  m_Info = info;
  EndTexts();
  ReconstructControl();
}

void CMeterObj::SetNeedleColor(unsigned long colour) {
  m_Info.crNeedle = static_cast<COLORREF>(colour);
  ReconstructControl();
}
void CMeterObj::SetRange(double min, double max) {
  m_Info.dMin = min;
  m_Info.dMax = max;
  ReconstructControl();
}
void CMeterObj::SetScaleDecimals(int decimals) {
  m_Info.nScaleDecimals = decimals;
  ReconstructControl();
}
void CMeterObj::SetValueDecimals(int decimals) {
  m_Info.nValueDecimals = decimals;
  ReconstructControl();
}
void CMeterObj::SetUnits(const char* text) {
  gbk::CopyToField(m_Info.szUnits, sizeof m_Info.szUnits, text ? text : "");
  ReconstructControl();
}
void CMeterObj::SetUnits(CString& text) { SetUnits(static_cast<const char*>(text)); }
void CMeterObj::SetColorTick(int on) {
  m_Info.bColorTick = on;
  ReconstructControl();
}
// The count is stored as given; the drawing applies its own limits. SetTicks(0) keeps 0 in the
// record and is drawn as one division.
void CMeterObj::SetTicks(int ticks) {
  m_Info.nTicks = ticks;
  ReconstructControl();
}
void CMeterObj::SetSubTicks(int subTicks) {
  m_Info.nSubTicks = subTicks;
  ReconstructControl();
}
void CMeterObj::SetAngleRange(int start, int end) {
  m_Info.nStartAngle = start;
  m_Info.nEndAngle = end;
  ReconstructControl();
}
void CMeterObj::SetBkColor(unsigned long colour) {
  m_Info.crBack = static_cast<COLORREF>(colour);
  ReconstructControl();
}

// Only the live value goes through UpdateNeedle; the stored record is not touched here. The result
// is 1 for any value.
int CMeterObj::SetValue(double value) {
  UpdateNeedle(value);
  return 1;
}

// Copies the whole field, not just its text, so the caller's buffer must hold sizeof szPointCode
// bytes.
int CMeterObj::GetPointCode(char* code) const {
  if (code == nullptr) return 0;
  std::memcpy(code, m_Info.szPointCode, sizeof m_Info.szPointCode);
  return 1;
}

// Reads maximum and minimum again, straight from the record that RWColRecord has just passed,
// using the file's own column offsets. Only columns 8 bytes long count, since both values are
// doubles. Without a stored column table or a known record position, the range stays as it is.
void CMeterObj::TakeRangeFromStoredRecord(FILE* file, long recordAt) {
  if (m_FileColInfo == nullptr || recordAt < 0) return;
  const int storedSize = m_FileColBaseInfo.nRecordSize;
  const long end = std::ftell(file);
  auto readDouble = [&](int offset, double& out) {
    // A value must lie wholly within the stored record: offset 40 needs at least 48 bytes.
    // Otherwise, or when the read fails, out keeps its earlier value.
    if (offset < 0 || offset + 8 > storedSize) return;
    double value = 0;
    if (std::fseek(file, recordAt + offset, SEEK_SET) == 0 && std::fread(&value, 8, 1, file) == 1) {
      SwapDouble(&value);
      out = value;
    }
  };
  for (int i = 0; i < m_FileColBaseInfo.nColCount; ++i) {
    const STRUCT_FILECOLINFO& c = m_FileColInfo[i];
    if (c.nColLength != 8) continue;
    if (std::strcmp(c.szColName, "最大值") == 0) readDouble(c.nColOffset, m_Info.dMax);
  }
  for (int i = 0; i < m_FileColBaseInfo.nColCount; ++i) {
    const STRUCT_FILECOLINFO& c = m_FileColInfo[i];
    if (c.nColLength != 8 || std::strcmp(c.szColName, "最小值") != 0) continue;
    // The entry every writer has stored names the maximum's place; the minimum lies at 40.
    const bool original = c.nColOffset == kStoredMaxOffset && storedSize >= 48;
    // An entry saying 32 in a record of 48 bytes or more is read at 40; an entry with any other
    // offset is taken at its word.
    readDouble(original ? kTrueMinOffset : c.nColOffset, m_Info.dMin);
  }
  // Returns to the end of the record, because the brush that RWPicFile reads next starts there.
  if (end >= 0) std::fseek(file, end, SEEK_SET);
}

// Stores the root part, the record and, in own-style mode, the brush, in that order both ways. A
// failed read also resets the levels already loaded, whereas a failed write leaves the object
// alone.
int CMeterObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  if (!CBaseObj::RWPicFile(file, write)) return fail();
  if (!write) InitMeterInfo();
  // The position must be noted before RWColRecord moves past the record.
  const long recordAt = write ? -1 : std::ftell(file);
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info)) {
    return fail();
  }
  if (!write) {
    TakeRangeFromStoredRecord(file, recordAt);
    EndTexts();
  }
  if (IsSelfDispMode() && !m_BrushStyle.RWPicFile(file, write)) return fail();
  return 1;
}

int CMeterObj::GetObjLength() { return vectalo::InstrumentBlockLength(*this, kRecordSize, m_BrushStyle); }

int CMeterObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  vectalo::WriteInstrumentBlock(*this, data, &m_Info, kRecordSize, m_BrushStyle);
  return 1;
}

int CMeterObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  if (!vectalo::ReadInstrumentBlock(*this, data, used, &m_Info, kRecordSize, m_BrushStyle)) return 0;
  // The record arrives as raw bytes, so its texts need their terminators just as after a file
  // read.
  EndTexts();
  return 1;
}

// Returns null when memory runs out; otherwise the caller receives a new object.
CBaseObj* CMeterObj::Clone() {
  auto* clone = new (std::nothrow) CMeterObj(GetObjectRect());
  if (!clone) return nullptr;
  BaseClone(clone);
  clone->m_Info = m_Info;
  clone->m_BrushStyle = m_BrushStyle;
  clone->m_LineStyle = m_LineStyle;
  return clone;
}

// The base properties are handled before the class check, so a source of another class returns 0
// only after that step. The meter's record and brush are then left unchanged.
int CMeterObj::SetObjectProp(CBaseObj* source) {
  if (!CBaseObj::SetObjectProp(source)) return 0;
  auto* meter = dynamic_cast<CMeterObj*>(source);
  if (meter == nullptr) return 0;
  m_Info = meter->m_Info;
  m_BrushStyle = meter->m_BrushStyle;
  return 1;
}

// Indexes 0 to 3 are used directly, and every higher one shares box position 5. The point is then
// turned with the object.
CFPoint CMeterObj::GetHandlePos(UINT index) {
  CFPoint p = BoxHandlePos(index < 4 ? index : 5);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CMeterObj::HitTestHandles(CFPoint point, CTransDriver* driver) {
  static const UINT kOrder[] = {0, 1, 2, 3};
  return HitTestHandlesInOrder(point, driver, kOrder, 4);
}

namespace {
constexpr int kCursorMove = 4;  // the move cursor of _objCursors
// Any result other than handles 0 to 3, negative ones included, shows the move cursor.
int MeterCursorEntry(int handle) { return handle >= 0 && handle <= 3 ? handle : kCursorMove; }
}  // namespace

int CMeterObj::SetCursor(CFPoint point, CTransDriver* driver) { return SetCursorWith(point, driver, MeterCursorEntry); }
