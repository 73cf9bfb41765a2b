// The device symbol (shape SHAPE_POINTDEVICE): a symbol object that is also a power-network device,
// with the device record and connection array of CPowerBase, a quality frame that the runtime
// switches on in a colour of its choice, and its dynamic label beside it. The sign (shape
// SHAPE_SIGN) is a device symbol used as a tag placed next to a device; its sign type is its
// symbol id.
//
// Stored: the symbol object's part, then (only when that succeeded) the CPowerBase part. Data
// block: the symbol object's block, then the CPowerBase block. The quality frame and the sign type
// are run-time state only.
#pragma once

#include <cstdio>

#include "graph/PointObj.h"
#include "graph/PowerBase.h"

class AFX_EXT_CLASS CPointDevice : public CPointObj, public CPowerBase {
 public:
  CPointDevice();
  explicit CPointDevice(const CFRect& rect);
  ~CPointDevice() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  // The symbol object, then the quality frame when it is on (never on a printer).
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Same rectangle, symbol data, device record and quality frame; no connections.
  CBaseObj* Clone() override;
  // The symbol object's properties, then the source's device record except its connection count;
  // the connections are not touched. 0 when the symbol object's step refuses.
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // The label text to the right of the object (left when it would pass the window's right edge).
  void DrawDynaLabel(CDC* dc, CTransDriver* driver, int clip) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  // 0 for device types 0 (none) and 13 (pole), else 1.
  int IsTopu() override;
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }
  // 0 when a connection entry has that point index, else 1.
  int IsLinkNodeALone(int index) override;

  // Device type, code (cut to 23 bytes, never inside a double-byte character) and voltage level.
  /* 74 */ virtual void SetDataBaseAttr(int deviceType, const char* deviceCode, int voltageLevel);

  void SetDrawingAttr(int classId, int symbolId, int status) {
    SetSymbolInfo(static_cast<short>(classId), static_cast<short>(symbolId), static_cast<short>(status));
  }
  void SetUserColor(COLORREF colour) {
    m_UserColor = colour;
    m_bUserColor = 1;
  }
  void SetUserControl(int on) { m_bUserColor = on; }
  COLORREF GetUserColor() const { return m_UserColor; }
  int GetUserControl() const { return m_bUserColor; }

  // Device record into target, target's connections emptied, user colour and frame flag copied.
  void DeviceClone(CPointDevice* target);

 protected:
  int m_bUserColor;
  COLORREF m_UserColor;
};

class AFX_EXT_CLASS CSignObj : public CPointDevice {
 public:
  CSignObj();
  explicit CSignObj(const CFRect& rect);
  ~CSignObj() override;

  int RWPicFile(FILE* file, unsigned char write) override { return CPointDevice::RWPicFile(file, write); }
  CBaseObj* Clone() override;
  // The symbol object's properties (not the device record), then the sign type.
  int SetObjectProp(CBaseObj* source) override;

  // The sign type becomes the symbol id too; the status becomes 0.
  void SetSignType(int type);
  int GetSignType() const { return m_nSignType; }

 protected:
  int m_nSignType;
};
