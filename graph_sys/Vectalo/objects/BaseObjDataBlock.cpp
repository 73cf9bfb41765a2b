// The flat data block in which an object writes its base part to memory and reads it back (undo,
// copy buffers, a group's children): the record as in memory, then the line style for an object
// with its own style.
#include <cstddef>
#include <cstring>

#include "compat/diag.h"
#include "graph/BaseObj.h"

int CBaseObj::GetObjLength() { return kRecordSize + (IsSelfDispMode() ? CLineStyle::kFileSize : 0); }

int CBaseObj::GetObjectData(char** buffer) {
  ASSERT(buffer != nullptr && *buffer != nullptr);
  char* at = *buffer;
  std::memcpy(at, &m_BaseInfo, kRecordSize);
  if (IsSelfDispMode()) m_LineStyle.ToBytes(reinterpret_cast<unsigned char*>(at + kRecordSize));
  return 1;
}

int CBaseObj::BaseBlockLength(const char* data) {
  const unsigned char mode = static_cast<unsigned char>(data[offsetof(STRUCT_BASEOBJINFO, nDispMode)]);
  return kRecordSize + ((mode & 1) ? CLineStyle::kFileSize : 0);
}

int CBaseObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  STRUCT_BASEOBJINFO record;
  std::memcpy(&record, data, kRecordSize);
  SetBaseInfo(record);
  used = kRecordSize;
  if (IsSelfDispMode()) {
    m_LineStyle.FromBytes(reinterpret_cast<const unsigned char*>(data + kRecordSize));
    used += CLineStyle::kFileSize;
  }
  return 1;
}
