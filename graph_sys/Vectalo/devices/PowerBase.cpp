// The device record and the connection array: the stored form, the data block and the setters.
#include "graph/PowerBase.h"

#include <cstring>

#include "compat/gbk.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

// Describes the fields of m_DevInfo as stored columns. Width and offset follow on from each other:
// 8 + 24 = 32, 32 + 24 = 56. Bytes 6 and 7 belong to no column. The table has to match the
// record's layout in memory.
const STRUCT_FILECOLINFO CPowerBase::m_CurFileColInfo[CPowerBase::kColumnCount] = {
    {"设备类型", 2, 0, 2},   {"电压等级", 2, 2, 2},   {"连接图素个数", 2, 4, 2},
    {"设备代码", 24, 8, 1}, {"遥信代码", 24, 32, 1}, {"关联图形", 256, 56, 1},
};

// The column layout found in the file being read, shared by all objects of the class. RWPicColInfo
// has to run before the objects are read, since RWPicFile passes this layout to RWColRecord.
STRUCT_FILECOLBASEINFO CPowerBase::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CPowerBase::m_FileColInfo = nullptr;

int CPowerBase::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CPowerBase::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// Initialising this constant registers the two functions before any display is read or written by
// name of class.
const int g_powerBaseRegistered = RegisterClassVersion("CPowerBase", &CPowerBase::RWPicColInfo, &CPowerBase::FreeColInfo);
}  // namespace

CPowerBase::CPowerBase() {
  std::memset(&m_DevInfo, 0, sizeof m_DevInfo);
  InitPowerBase();
}

CPowerBase::~CPowerBase() { m_LinkArray.RemoveAll(); }

// Clears the texts and connections but leaves the device type and voltage level alone; the
// constructor zeroes those itself.
void CPowerBase::InitPowerBase() {
  m_DevInfo.nLinkNum = 0;
  std::memset(m_DevInfo.szDevCode, 0, sizeof m_DevInfo.szDevCode);
  std::memset(m_DevInfo.szYxCode, 0, sizeof m_DevInfo.szYxCode);
  std::memset(m_DevInfo.szAttchCode, 0, sizeof m_DevInfo.szAttchCode);
  m_LinkArray.RemoveAll();
}

int CPowerBase::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // The stored count is refreshed from the array, and too long an array is refused before the
    // record is written, so no record goes out without its entries.
    m_DevInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
    if (m_LinkArray.GetSize() > LINKINFO_MAX_COUNT) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CPowerBase connections"), 0;
    }
  } else {
    // Reading starts from empty texts and connections, so none of the object's earlier ones
    // remain.
    InitPowerBase();
  }
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_DevInfo)) {
    return 0;
  }
  if (write) return vectalo::WriteLinkEntries(file, m_LinkArray);
  // Texts from the file end inside their fields.
  m_DevInfo.szDevCode[DEV_CODE_SIZE - 1] = '\0';
  m_DevInfo.szYxCode[DEV_CODE_SIZE - 1] = '\0';
  m_DevInfo.szAttchCode[DEV_ATTACH_SIZE - 1] = '\0';
  if (!vectalo::ReadLinkEntries(file, m_DevInfo.nLinkNum, m_LinkArray)) {
    // ReadLinkEntries has left the array empty, so the count is brought back in line with it.
    m_DevInfo.nLinkNum = 0;
    return 0;
  }
  return 1;
}

// The size depends on the present connections: three of them add 24 bytes to the record. It must
// be asked again after connections change.
int CPowerBase::GetObjLength() {
  return kRecordSize + LINKINFO_SIZE * static_cast<int>(vectalo::StoredLinkCount(m_LinkArray));
}

int CPowerBase::GetObjectData(char** data) {
  // SetObjectData learns from this field how many entries follow the record, so it is set before
  // the copy.
  m_DevInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
  std::memcpy(*data, &m_DevInfo, kRecordSize);
  vectalo::PutLinkEntries(*data + kRecordSize, m_LinkArray);
  return 1;
}

// The record is copied first because its nLinkNum says how many entries to take and how far used
// reaches.
int CPowerBase::SetObjectData(char* data, int& used) {
  std::memcpy(&m_DevInfo, data, kRecordSize);
  vectalo::TakeLinkEntries(data + kRecordSize, m_DevInfo.nLinkNum, m_LinkArray);
  used = kRecordSize + LINKINFO_SIZE * m_DevInfo.nLinkNum;
  return 1;
}

int CPowerBase::GetDevInfo(STRUCT_DEVBASEINFO& info) {
  info = m_DevInfo;
  return 1;
}

// Replaces nLinkNum along with the rest but leaves m_LinkArray alone; the next write or
// GetObjectData sets the count from the array again.
void CPowerBase::SetDevInfo(STRUCT_DEVBASEINFO& info) { m_DevInfo = info; }

CString CPowerBase::GetDevCode() { return CString(gbk::FieldText(m_DevInfo.szDevCode, DEV_CODE_SIZE).c_str()); }

void CPowerBase::SetDevCode(CString code) {
  gbk::CopyToField(m_DevInfo.szDevCode, DEV_CODE_SIZE, static_cast<const char*>(code));
}

CString CPowerBase::GetYXCode() { return CString(gbk::FieldText(m_DevInfo.szYxCode, DEV_CODE_SIZE).c_str()); }

void CPowerBase::SetYXCode(CString code) {
  gbk::CopyToField(m_DevInfo.szYxCode, DEV_CODE_SIZE, static_cast<const char*>(code));
}

void CPowerBase::SetAttchCode(const char* name) { gbk::CopyToField(m_DevInfo.szAttchCode, DEV_ATTACH_SIZE, name); }

// The copy starts unconnected. Its record still carries the source's nLinkNum until it is next
// stored, when the count is taken from the empty array.
void CPowerBase::PowerClone(CPowerBase* target) {
  target->m_DevInfo = m_DevInfo;
  target->m_LinkArray.RemoveAll();
}
