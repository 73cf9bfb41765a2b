// The station box (shape SHAPE_STATION): a rectangle standing for a station of the power network
// on an overview display. A device (device record of CPowerBase) that takes no part in the network
// topology; its dynamic label is written centred inside the box in a font that shrinks to fit.
// It keeps the name of the station's own display (in memory only).
//
// Stored: the rectangle part, then the CPowerBase part. Data block: the rectangle's block, then
// the CPowerBase block.
#pragma once

#include <cstdio>

#include "graph/PowerBase.h"
#include "graph/RectObj.h"

constexpr int STATION_NAME_SIZE = 128;

class AFX_EXT_CLASS CDevStation : public CRectObj, public CPowerBase {
 public:
  CDevStation();
  explicit CDevStation(const CFRect& rect);
  ~CDevStation() override;

  int RWPicFile(FILE* file, unsigned char write) override;
  // Same rectangle, box data and device record; no connections, no station display name.
  CBaseObj* Clone() override;
  // The rectangle's copy, then the source's device record.
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // The label centred in the box, its font shrunk to fit; clip non-zero keeps it to the window.
  void DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) override;
  int IsTopu() override { return 0; }
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }

  // Cut to 127 bytes, never inside a double-byte character; null is ignored.
  void SetJxtName(const char* name);
  char* GetJxtName() { return m_szJxtName; }

  // The label's font size in pixels for a box of width x height pixels and a text of length bytes
  // in a font of size pixels: size itself when the wrapped text fits, else the largest size at
  // which it does. Below 4 the label is not drawn.
  static double FitLabelSize(double width, double height, int length, double size);

 protected:
  char m_szJxtName[STATION_NAME_SIZE];
};
