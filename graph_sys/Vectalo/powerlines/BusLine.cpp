// The bus bar: storage, data blocks and copies.
#include <cstring>

#include "graph/DevPowerLine.h"

// Saves, loads, exports and copies a bus bar as two parts in a fixed order, the line part first
// and the power part directly behind it. The file record, the data block and its length all follow
// that order, so a change to one must be made in the others.
CDevBusLine::CDevBusLine() { m_nObjectShape = SHAPE_BUSLINE; }

CDevBusLine::CDevBusLine(const CFRect& rect) : CBaseLine(rect) {
  m_nObjectShape = SHAPE_BUSLINE;
  m_LineStyle.m_width = 3;
  SetDeviceType(2);
}

CDevBusLine::~CDevBusLine() = default;

int CDevBusLine::RWPicFile(FILE* file, unsigned char write) {
  if (!CBaseLine::RWPicFile(file, write)) return 0;
  if (CPowerBase::RWPicFile(file, write)) return 1;
  // A damaged device part leaves nothing of the record: the line's levels go back too.
  if (!write) {
    CBaseLine::ResetLevelsAfterFailedRead();
    std::memset(&m_DevInfo, 0, sizeof m_DevInfo);
    m_LinkArray.RemoveAll();
  }
  return 0;
}

int CDevBusLine::GetObjLength() { return CBaseLine::GetObjLength() + CPowerBase::GetObjLength(); }

int CDevBusLine::GetObjectData(char** data) {
  CBaseLine::GetObjectData(data);
  // The power part starts where the line part's length ends, which ties this offset to
  // GetObjLength.
  char* at = *data + CBaseLine::GetObjLength();
  return CPowerBase::GetObjectData(&at);
}

int CDevBusLine::SetObjectData(char* data, int& used) {
  int lineUsed = 0;
  if (!CBaseLine::SetObjectData(data, lineUsed)) {
    used = lineUsed;
    return 0;
  }
  int powerUsed = 0;
  const int r = CPowerBase::SetObjectData(data + lineUsed, powerUsed);
  // Bytes of both parts are reported even when the power part fails.
  used = lineUsed + powerUsed;
  return r;
}

CBaseObj* CDevBusLine::Clone() {
  auto* clone = new CDevBusLine(GetObjectRect());
  if (!LineCloneInto(clone)) return nullptr;
  PowerClone(clone);
  return clone;
}

int CDevBusLine::SetObjectProp(CBaseObj* source) {
  const int r = CBaseLine::SetObjectProp(source);
  if (!r) return r;
  if (auto* device = dynamic_cast<CPowerBase*>(source)) {
    STRUCT_DEVBASEINFO info;
    device->GetDevInfo(info);
    // The source's link entries are not copied here, so the count stays this object's own.
    info.nLinkNum = m_DevInfo.nLinkNum;
    SetDevInfo(info);
  }
  return 1;
}
