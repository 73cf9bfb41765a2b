// The status symbol and the real-time value text: bindings, stored form and data blocks.
#include "graph/StatusObj.h"

#include <cstring>
#include <new>
#include <string>

#include "afxgdi.h"
#include "graph/QualityFrame.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/LiveDataText.h"
#include "graph/TransDriver.h"

namespace {

// Takes the array size as well as the pointer because the record fields are fixed arrays, which a
// text can fill to the last byte.
CString Field(const char* field, std::size_t size) { return CString(gbk::FieldText(field, size).c_str()); }

}  // namespace

// ---- CStatusObj ----------------------------------------------------------------------------------

const STRUCT_FILECOLINFO CStatusObj::m_CurFileColInfo[CStatusObj::kColumnCount] = {
    {"表ID", 40, 0, 1},
    {"域ID", 40, 40, 1},
    {"状态量代码", 24, 80, 1},
};
// RWPicColInfo hands the address of this layout to RWColInfo, and RWPicFile then reads it for each
// record. It is static, so one stored layout serves all status objects, and the column info has to
// be dealt with before the first record.
STRUCT_FILECOLBASEINFO CStatusObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CStatusObj::m_FileColInfo = nullptr;

// Describes the record as this code lays it out: 40 + 40 + 24, so the columns cover bytes 0 to 103
// without a gap. A change to the record struct has to be matched in the column table, or fields
// would be read from the wrong offsets.
int CStatusObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

// Takes the same two statics that RWPicColInfo fills in, so no record may be read through the
// stored layout after this call until it is loaded again.
int CStatusObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

CStatusObj::CStatusObj() : m_bUserColor(0), m_UserColor(0) {
  m_nObjectShape = SHAPE_STATUS;
  SetSymbolInfo(0, 0, 0);
  // The whole struct is zeroed, not just its first characters, because GetObjectData copies it out
  // byte for byte.
  std::memset(&m_StatusInfo, 0, sizeof m_StatusInfo);
}

CStatusObj::CStatusObj(const CFRect& rect) : CPointObj(rect), m_bUserColor(0), m_UserColor(0) {
  m_nObjectShape = SHAPE_STATUS;
  SetSymbolInfo(0, 0, 0);
  std::memset(&m_StatusInfo, 0, sizeof m_StatusInfo);
}

CStatusObj::~CStatusObj() = default;

// Leaves m_UserColor alone: Draw ignores the colour while m_bUserColor is 0.
void CStatusObj::InitStatusInfo() {
  std::memset(&m_StatusInfo, 0, sizeof m_StatusInfo);
  m_bUserColor = 0;
}

void CStatusObj::SetTableID(CString id) {
  gbk::CopyToField(m_StatusInfo.szTableID, sizeof m_StatusInfo.szTableID, static_cast<const char*>(id));
}
void CStatusObj::SetFieldID(CString id) {
  gbk::CopyToField(m_StatusInfo.szFieldID, sizeof m_StatusInfo.szFieldID, static_cast<const char*>(id));
}
void CStatusObj::SetStatusCode(CString code) {
  gbk::CopyToField(m_StatusInfo.szStatusCode, sizeof m_StatusInfo.szStatusCode, static_cast<const char*>(code));
}
CString CStatusObj::GetTableID() { return Field(m_StatusInfo.szTableID, sizeof m_StatusInfo.szTableID); }
CString CStatusObj::GetFieldID() { return Field(m_StatusInfo.szFieldID, sizeof m_StatusInfo.szFieldID); }
CString CStatusObj::GetStatusCode() { return Field(m_StatusInfo.szStatusCode, sizeof m_StatusInfo.szStatusCode); }

void CStatusObj::SetStatusBaseAttr(CString table, CString field, CString code) {
  SetTableID(table);
  SetFieldID(field);
  SetStatusCode(code);
}

// The base part comes first in the file and the status record follows it, so both directions have
// to keep this order. If the base part fails, the record is not touched and the old bindings stay.
int CStatusObj::RWPicFile(FILE* file, unsigned char write) {
  if (!CPointObj::RWPicFile(file, write)) return 0;
  // Reset before the record is read, so that a column the read does not fill ends up zero instead
  // of keeping the object's former binding.
  if (!write) InitStatusInfo();
  // Both layouts go in: the one compiled into this class and the one held in the statics, which
  // may differ in record size and columns.
  const int r = RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_StatusInfo);
  // The bytes come from the file and may fill a field completely. Writing zero into the last byte,
  // index 39, 39 and 23, keeps every field a proper C string, also when the read reported failure.
  if (!write) {
    m_StatusInfo.szTableID[sizeof m_StatusInfo.szTableID - 1] = '\0';
    m_StatusInfo.szFieldID[sizeof m_StatusInfo.szFieldID - 1] = '\0';
    m_StatusInfo.szStatusCode[sizeof m_StatusInfo.szStatusCode - 1] = '\0';
  }
  return r;
}

// The base draws the symbol first so that the quality frame lies on top of it. The frame is a
// screen aid only and is left out on paper.
void CStatusObj::Draw(CDC* dc, CTransDriver* driver) {
  CPointObj::Draw(dc, driver);
  if (!dc || !driver || !m_bUserColor || dc->IsPrinting()) return;
  vectalo::DrawQualityFrame(dc, driver, GetPosition(0), 1, m_UserColor, vectalo::FrameRightEdge::Nearest);
}

// Returns null when memory runs out; otherwise the caller owns the new object. The user colour is
// not carried over, so the copy starts with the constructor's m_bUserColor of 0 and shows no
// frame.
CBaseObj* CStatusObj::Clone() {
  auto* clone = new (std::nothrow) CStatusObj(GetObjectRect());
  if (!clone) return nullptr;
  PointClone(clone);
  clone->m_StatusInfo = m_StatusInfo;
  return clone;
}

// GetObjectData and SetObjectData rely on this layout: the base block, then kRecordSize bytes of
// status record.
int CStatusObj::GetObjLength() { return CPointObj::GetObjLength() + kRecordSize; }

int CStatusObj::GetObjectData(char** data) {
  CPointObj::GetObjectData(data);
  // The base class length is asked for by its qualified name. The plain virtual call would already
  // include the record and place the copy kRecordSize bytes too far on. The block at *data needs
  // room for GetObjLength() bytes.
  std::memcpy(*data + CPointObj::GetObjLength(), &m_StatusInfo, kRecordSize);
  return 1;
}

// Reads back what GetObjectData wrote. The argument used reports how many bytes were taken, so the
// caller knows where the next part starts; after a base failure it holds the base's count only and
// the status record is unchanged. The block has no length argument, so the caller must supply a
// full one.
int CStatusObj::SetObjectData(char* data, int& used) {
  int pointUsed = 0;
  if (!CPointObj::SetObjectData(data, pointUsed)) {
    used = pointUsed;
    return 0;
  }
  std::memcpy(&m_StatusInfo, data + pointUsed, kRecordSize);
  // The block is copied raw, so the terminators are forced here just as after a file read.
  m_StatusInfo.szTableID[sizeof m_StatusInfo.szTableID - 1] = '\0';
  m_StatusInfo.szFieldID[sizeof m_StatusInfo.szFieldID - 1] = '\0';
  m_StatusInfo.szStatusCode[sizeof m_StatusInfo.szStatusCode - 1] = '\0';
  used = pointUsed + kRecordSize;
  return 1;
}

// ---- CRealStringObj ------------------------------------------------------------------------------

const STRUCT_FILECOLINFO CRealStringObj::m_CurFileColInfo[CRealStringObj::kColumnCount] = {
    {"表ID", 40, 0, 1},
    {"域ID", 40, 40, 1},
    {"实时量代码", 24, 80, 1},
    {"小数点位数", 1, 104, 1},
};
// Separate from the CStatusObj statics of the same name, since the two classes have different
// columns.
STRUCT_FILECOLBASEINFO CRealStringObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CRealStringObj::m_FileColInfo = nullptr;

// The columns add up to 40 + 40 + 24 + 1 = 105 bytes, with the number of decimals as the single
// byte at offset 104.
int CRealStringObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CRealStringObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

CRealStringObj::CRealStringObj() {
  m_nObjectShape = SHAPE_REALSTRING;
  // InitRealStringInfo clears only the named fields, so this memset gives any padding in the
  // record a defined value as well.
  std::memset(&m_RealInfo, 0, sizeof m_RealInfo);
  InitRealStringInfo();
}

CRealStringObj::CRealStringObj(const CFRect& rect) : CTextObj(rect) {
  m_nObjectShape = SHAPE_REALSTRING;
  std::memset(&m_RealInfo, 0, sizeof m_RealInfo);
  InitRealStringInfo();
}

CRealStringObj::~CRealStringObj() = default;

// The text has two stars after the point to agree with nPointNum = 2. RWPicFile calls this after
// the base part has been read, so it also replaces the text and the line width that the base part
// brought in.
void CRealStringObj::InitRealStringInfo() {
  std::memset(m_RealInfo.szTableID, 0, sizeof m_RealInfo.szTableID);
  std::memset(m_RealInfo.szFieldID, 0, sizeof m_RealInfo.szFieldID);
  std::memset(m_RealInfo.szRealCode, 0, sizeof m_RealInfo.szRealCode);
  m_RealInfo.nPointNum = 2;
  SetText("**.**");
  m_LineStyle.m_width = 0;
}

void CRealStringObj::SetTableID(CString id) {
  gbk::CopyToField(m_RealInfo.szTableID, sizeof m_RealInfo.szTableID, static_cast<const char*>(id));
}
void CRealStringObj::SetFieldID(CString id) {
  gbk::CopyToField(m_RealInfo.szFieldID, sizeof m_RealInfo.szFieldID, static_cast<const char*>(id));
}
void CRealStringObj::SetRealStringCode(CString code) {
  gbk::CopyToField(m_RealInfo.szRealCode, sizeof m_RealInfo.szRealCode, static_cast<const char*>(code));
  // The sample text depends on whether a code is set, so it is rebuilt with each change.
  PutTextString();
}
CString CRealStringObj::GetTableID() { return Field(m_RealInfo.szTableID, sizeof m_RealInfo.szTableID); }
CString CRealStringObj::GetFieldID() { return Field(m_RealInfo.szFieldID, sizeof m_RealInfo.szFieldID); }
CString CRealStringObj::GetRealStringCode() { return Field(m_RealInfo.szRealCode, sizeof m_RealInfo.szRealCode); }

void CRealStringObj::SetRealStringBaseAttr(CString table, CString field, CString code) {
  SetTableID(table);
  SetFieldID(field);
  SetRealStringCode(code);
}

void CRealStringObj::SetPointNum(int n) {
  // Limited before the cast to one byte: 300 would otherwise wrap to 44 and -1 to 255.
  if (n > kMaxPointNum) n = kMaxPointNum;
  if (n < 0) n = 0;
  m_RealInfo.nPointNum = static_cast<unsigned char>(n);
  PutTextString();
}

// Builds the placeholder from the binding and the decimals: a code with 3 decimals gives "99.999",
// no code with 2 gives "**.**", and 0 decimals leaves the bare point, as in "99.". While
// m_IsPaintFlag is off it does nothing, so a live value on display is not overwritten.
void CRealStringObj::PutTextString() {
  if (!CGlobal::m_IsPaintFlag) return;
  const bool bound = m_RealInfo.szRealCode[0] != '\0';
  const int decimals = m_RealInfo.nPointNum > kMaxPointNum ? kMaxPointNum : m_RealInfo.nPointNum;
  std::string sample = bound ? "99." : "**.";
  sample.append(static_cast<std::size_t>(decimals), bound ? '9' : '*');
  SetText(sample.c_str());
}

int CRealStringObj::RWPicFile(FILE* file, unsigned char write) {
  if (!CTextObj::RWPicFile(file, write)) return 0;
  if (!write) InitRealStringInfo();
  const int r = RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_RealInfo);
  // PutTextString reads both the code and the decimals, so it comes last, after the terminator and
  // the upper limit are in place.
  if (!write) {
    m_RealInfo.szTableID[sizeof m_RealInfo.szTableID - 1] = '\0';
    m_RealInfo.szFieldID[sizeof m_RealInfo.szFieldID - 1] = '\0';
    m_RealInfo.szRealCode[sizeof m_RealInfo.szRealCode - 1] = '\0';
    if (m_RealInfo.nPointNum > kMaxPointNum) m_RealInfo.nPointNum = kMaxPointNum;
    PutTextString();
  }
  return r;
}

CBaseObj* CRealStringObj::Clone() {
  auto* clone = new (std::nothrow) CRealStringObj(GetObjectRect());
  if (!clone) return nullptr;
  // RectClone is the rectangle level's copy, so the text and its style are copied one by one here.
  // They have to come after the constructor, which has set "**.**".
  RectClone(clone);
  clone->m_strText = m_strText;
  clone->m_TextInfo = m_TextInfo;
  clone->m_RealInfo = m_RealInfo;
  return clone;
}

int CRealStringObj::GetObjLength() { return CTextObj::GetObjLength() + kRecordSize; }

int CRealStringObj::GetObjectData(char** data) {
  CTextObj::GetObjectData(data);
  std::memcpy(*data + CTextObj::GetObjLength(), &m_RealInfo, kRecordSize);
  return 1;
}

// Same block order as GetObjectData: text part, then record. PutTextString is not called, so the
// text stays as CTextObj::SetObjectData left it.
int CRealStringObj::SetObjectData(char* data, int& used) {
  int textUsed = 0;
  if (!CTextObj::SetObjectData(data, textUsed)) {
    used = textUsed;
    return 0;
  }
  std::memcpy(&m_RealInfo, data + textUsed, kRecordSize);
  m_RealInfo.szTableID[sizeof m_RealInfo.szTableID - 1] = '\0';
  m_RealInfo.szFieldID[sizeof m_RealInfo.szFieldID - 1] = '\0';
  m_RealInfo.szRealCode[sizeof m_RealInfo.szRealCode - 1] = '\0';
  if (m_RealInfo.nPointNum > kMaxPointNum) m_RealInfo.nPointNum = kMaxPointNum;
  used = textUsed + kRecordSize;
  return 1;
}

namespace {

// The cast gives null for a null pointer and for an object of another class. In both cases the
// answer is false and text is left untouched.
bool ReadStatusCode(CBaseObj* obj, CString& text) {
  auto* status = dynamic_cast<CStatusObj*>(obj);
  if (status == nullptr) return false;
  text = status->GetStatusCode();
  return true;
}

// The lambda runs while globals are initialised; the int exists only to give it a place to run.
// The order against globals of other source files is not fixed, so the functions called here must
// not depend on those being built.
const int g_statusObjRegistered = [] {
  RegisterClassVersion("CStatusObj", &CStatusObj::RWPicColInfo, &CStatusObj::FreeColInfo);
  RegisterClassVersion("CRealStringObj", &CRealStringObj::RWPicColInfo, &CRealStringObj::FreeColInfo);
  vectalo::SetLiveTextReader(vectalo::LiveText::kStatusCode, ReadStatusCode);
  return 1;
}();

}  // namespace
