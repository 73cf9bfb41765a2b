// The device symbol and the sign: the symbol object with a device record and connections.
#include "graph/PointDevice.h"

#include <cstring>

#include "compat/gbk.h"

CPointDevice::CPointDevice() : m_bUserColor(0), m_UserColor(0) { m_nObjectShape = SHAPE_POINTDEVICE; }

CPointDevice::CPointDevice(const CFRect& rect) : CPointObj(rect), m_bUserColor(0), m_UserColor(0) {
  m_nObjectShape = SHAPE_POINTDEVICE;
}

CPointDevice::~CPointDevice() = default;

// The symbol part comes first and the device record with its connections second. GetObjectData and
// SetObjectData keep the same order, so the three must change together.
int CPointDevice::RWPicFile(FILE* file, unsigned char write) {
  if (!CPointObj::RWPicFile(file, write)) return 0;
  return CPowerBase::RWPicFile(file, write);
}

int CPointDevice::GetObjLength() { return CPointObj::GetObjLength() + CPowerBase::GetObjLength(); }

// The caller provides a buffer of GetObjLength() bytes. The device half starts right behind the
// symbol half, at the offset that CPointObj::GetObjLength gives.
int CPointDevice::GetObjectData(char** data) {
  CPointObj::GetObjectData(data);
  char* at = *data + CPointObj::GetObjLength();
  return CPowerBase::GetObjectData(&at);
}

// The symbol half reports how many bytes it took, and the device half starts there. If the symbol
// half fails, the device record and connections stay as they were and used covers the symbol half
// alone.
int CPointDevice::SetObjectData(char* data, int& used) {
  int symbolUsed = 0;
  if (!CPointObj::SetObjectData(data, symbolUsed)) {
    used = symbolUsed;
    return 0;
  }
  int powerUsed = 0;
  const int r = CPowerBase::SetObjectData(data + symbolUsed, powerUsed);
  used = symbolUsed + powerUsed;
  return r;
}

// Device types 0 and 13 give 0; other types give 1.
int CPointDevice::IsTopu() {
  const short type = GetDeviceType();
  return type != 0 && type != 13 ? 1 : 0;
}

// Returns 1 when no connection is attached at that point index, so a device without connections
// gives 1 for any index, even one it has no point for.
int CPointDevice::IsLinkNodeALone(int index) {
  for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
    if (m_LinkArray[i].nPointIndex == index) return 0;
  }
  return 1;
}

void CPointDevice::SetDataBaseAttr(int deviceType, const char* deviceCode, int voltageLevel) {
  SetDeviceType(deviceType);
  SetDevUGrade(voltageLevel);
  gbk::CopyToField(m_DevInfo.szDevCode, DEV_CODE_SIZE, deviceCode);
}

// PowerClone leaves the target without connections; only the record and the user colour carry
// over.
void CPointDevice::DeviceClone(CPointDevice* target) {
  PowerClone(target);
  target->m_UserColor = m_UserColor;
  target->m_bUserColor = m_bUserColor;
}

CBaseObj* CPointDevice::Clone() {
  auto* clone = new CPointDevice(GetObjectRect());
  PointClone(clone);
  DeviceClone(clone);
  return clone;
}

int CPointDevice::SetObjectProp(CBaseObj* source) {
  if (!CPointObj::SetObjectProp(source)) return 0;
  auto* device = dynamic_cast<CPointDevice*>(source);
  if (!device) return 1;
  // nLinkNum counts this object's own m_LinkArray, which is not taken from the source, so the
  // count is kept across the copy of the record.
  const WORD ownCount = m_DevInfo.nLinkNum;
  m_DevInfo = device->m_DevInfo;
  m_DevInfo.nLinkNum = ownCount;
  return 1;
}

CSignObj::CSignObj() : m_nSignType(0) {
  m_nObjectShape = SHAPE_SIGN;
  SetSymbolInfo(0, 0, 0);
}

CSignObj::CSignObj(const CFRect& rect) : CPointDevice(rect), m_nSignType(0) {
  m_nObjectShape = SHAPE_SIGN;
  SetSymbolInfo(0, 0, 0);
}

CSignObj::~CSignObj() = default;

// The class id is kept and the symbol id becomes the type, so the drawn symbol follows the sign
// type; the status goes back to 0.
void CSignObj::SetSignType(int type) {
  m_nSignType = type;
  short classId, symbolId, status;
  GetSymbolInfo(classId, symbolId, status);
  SetSymbolInfo(classId, static_cast<short>(type), 0);
}

CBaseObj* CSignObj::Clone() {
  auto* clone = new CSignObj(GetObjectRect());
  PointClone(clone);
  DeviceClone(clone);
  clone->m_nSignType = m_nSignType;
  return clone;
}

// Calls the CPointObj version and not that of CPointDevice, so the sign keeps its own device
// record, code included.
int CSignObj::SetObjectProp(CBaseObj* source) {
  if (!CPointObj::SetObjectProp(source)) return 0;
  if (auto* sign = dynamic_cast<CSignObj*>(source)) m_nSignType = sign->m_nSignType;
  return 1;
}
