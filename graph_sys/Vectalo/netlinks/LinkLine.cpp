// The link line: its record and connections in files and data blocks, and its toward code.
#include "graph/LinkLine.h"

#include <cstdlib>
#include <cstring>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

const STRUCT_FILECOLINFO CLinkLine::m_CurFileColInfo[CLinkLine::kColumnCount] = {
    {"连接图素个数", 2, 0, 2},
};

// Shared by all link lines; RWPicFile passes this stored layout to RWColRecord, so RWPicColInfo
// has to run before lines are read.
STRUCT_FILECOLBASEINFO CLinkLine::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CLinkLine::m_FileColInfo = nullptr;

int CLinkLine::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CLinkLine::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_linkLineRegistered = RegisterClassVersion("CLinkLine", &CLinkLine::RWPicColInfo, &CLinkLine::FreeColInfo);
}  // namespace

CLinkLine::CLinkLine() : m_pTowardCode(nullptr), m_nTowardType(-1) {
  m_nObjectShape = SHAPE_LINKLINE;
  std::memset(&m_LinkInfo, 0, sizeof m_LinkInfo);
}

CLinkLine::CLinkLine(const CFRect& rect) : CSpecialLine(rect), m_pTowardCode(nullptr), m_nTowardType(-1) {
  m_nObjectShape = SHAPE_LINKLINE;
  std::memset(&m_LinkInfo, 0, sizeof m_LinkInfo);
}

// The pointer starts as null so that SetTowardCode allocates a buffer of its own; sharing it would
// free it twice.
CLinkLine::CLinkLine(const CLinkLine& other)
    : CSpecialLine(other),
      m_LinkInfo(other.m_LinkInfo),
      m_LinkArray(other.m_LinkArray),
      m_pTowardCode(nullptr),
      m_nTowardType(other.m_nTowardType) {
  if (other.m_pTowardCode) SetTowardCode(other.m_pTowardCode);
}

CLinkLine& CLinkLine::operator=(const CLinkLine& other) {
  if (this == &other) return *this;
  CSpecialLine::operator=(other);
  m_LinkInfo = other.m_LinkInfo;
  m_LinkArray = other.m_LinkArray;
  m_nTowardType = other.m_nTowardType;
  // The old text has to go first: SetTowardCode keeps a text that differs only in case, so "ab"
  // would survive the assignment of "AB".
  FreeTowardCode();
  if (other.m_pTowardCode) SetTowardCode(other.m_pTowardCode);
  return *this;
}

CLinkLine::~CLinkLine() {
  FreeTowardCode();
  m_nTowardType = -1;
  m_LinkArray.RemoveAll();
}

void CLinkLine::FreeTowardCode() {
  std::free(m_pTowardCode);
  m_pTowardCode = nullptr;
}

void CLinkLine::InitLinkLine() {
  m_LinkInfo.nLinkNum = 0;
  m_LinkArray.RemoveAll();
  FreeTowardCode();
  m_nTowardType = -1;
}

// The buffer is allocated at the first use with a fixed size and reused afterwards. A null code
// changes nothing, and neither does a failed allocation.
void CLinkLine::SetTowardCode(const char* code) {
  if (!code) return;
  if (m_pTowardCode && gbk::CompareNoCase(m_pTowardCode, code) == 0) return;
  if (!m_pTowardCode) {
    m_pTowardCode = static_cast<char*>(std::calloc(LINK_TOWARD_CODE_SIZE, 1));
    if (!m_pTowardCode) return;
  }
  gbk::CopyToField(m_pTowardCode, LINK_TOWARD_CODE_SIZE, code);
}

int CLinkLine::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // Checked before anything is written, so a refused line leaves no partial record in the file.
    if (m_LinkArray.GetSize() > LINKINFO_MAX_COUNT) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CLinkLine connections"), 0;
    }
    m_LinkInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
  } else {
    InitLinkLine();
    // The arrow and flow record is not stored: a line read has its defaults.
    CLinkLine fresh;
    m_SpecialInfo = fresh.m_SpecialInfo;
  }
  // A part that failed leaves the stream out of step: what follows it would be garbage.
  if (!CBaseLine::RWPicFile(file, write)) return 0;
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_LinkInfo)) {
    return 0;
  }
  // The connections follow the record that holds their number, so the record has to be read first.
  if (write) return vectalo::WriteLinkEntries(file, m_LinkArray);
  if (!vectalo::ReadLinkEntries(file, m_LinkInfo.nLinkNum, m_LinkArray)) {
    // Keeps the number from promising connections that were not read.
    m_LinkInfo.nLinkNum = 0;
    return 0;
  }
  return 1;
}

// The clone takes the line's shape and style but no connections, toward code or toward type.
CBaseObj* CLinkLine::Clone() {
  auto* clone = new CLinkLine(GetObjectRect());
  SpecialClone(clone);
  clone->InitLinkLine();
  return clone;
}

// Base part, record, connections and two bytes of toward type. The number comes from the array
// because nLinkNum is only refreshed when data is written out. This sum, GetObjectData and
// SetObjectData must change together.
int CLinkLine::GetObjLength() {
  return CBaseLine::GetObjLength() + kRecordSize + LINKINFO_SIZE * vectalo::StoredLinkCount(m_LinkArray) + 2;
}

// The caller provides a buffer of at least GetObjLength() bytes. The base part is written at its
// start, and the line's own data goes right behind it.
int CLinkLine::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CBaseLine::GetObjectData(data);
  m_LinkInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
  char* at = *data + CBaseLine::GetObjLength();
  std::memcpy(at, &m_LinkInfo, kRecordSize);
  at += kRecordSize;
  vectalo::PutLinkEntries(at, m_LinkArray);
  at += LINKINFO_SIZE * m_LinkInfo.nLinkNum;
  std::memcpy(at, &m_nTowardType, 2);
  return 1;
}

// Reads the parts in the order in which GetObjectData writes them. used tells the caller how far
// the block reaches; if the base part fails, it holds only what that part reported.
int CLinkLine::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int lineUsed = 0;
  const int r = CBaseLine::SetObjectData(data, lineUsed);
  used = lineUsed;
  if (!r) return 0;
  const char* at = data + lineUsed;
  // Copied bytewise because this position in the block need not be aligned. The number of
  // connections has to be known before they can be taken and stepped over.
  std::memcpy(&m_LinkInfo, at, kRecordSize);
  at += kRecordSize;
  vectalo::TakeLinkEntries(at, m_LinkInfo.nLinkNum, m_LinkArray);
  at += LINKINFO_SIZE * m_LinkInfo.nLinkNum;
  std::memcpy(&m_nTowardType, at, 2);
  // The block carries no toward code: the line's becomes an empty text.
  if (!m_pTowardCode) m_pTowardCode = static_cast<char*>(std::calloc(LINK_TOWARD_CODE_SIZE, 1));
  if (m_pTowardCode) std::memset(m_pTowardCode, 0, LINK_TOWARD_CODE_SIZE);
  used = lineUsed + kRecordSize + LINKINFO_SIZE * m_LinkInfo.nLinkNum + 2;
  return 1;
}
