// The station box (shape SHAPE_STATION): a rectangle standing for a station of the power network
// on an overview display. A device (device record of CPowerBase) that takes no part in the network
// topology; its dynamic label is written centred inside the box in a font that shrinks to fit.
// It keeps the name of the station's own display (in memory only) and, once OpenStation has read
// that display, shows it scaled into the box with a margin of a tenth of the display on every side.
//
// Stored: the rectangle part, then the CPowerBase part. Data block: the rectangle's block, then
// the CPowerBase block.
#pragma once

#include <cstdio>
#include <memory>

#include "graph/PowerBase.h"
#include "graph/RectObj.h"

class CVGGraph;

constexpr int STATION_NAME_SIZE = 128;

class AFX_EXT_CLASS CDevStation : public CRectObj, public CPowerBase {
 public:
  CDevStation();
  explicit CDevStation(const CFRect& rect);
  ~CDevStation() override;
  // A copy takes the box and its device part; it starts without a station display or display name.
  CDevStation(const CDevStation& other);
  CDevStation& operator=(const CDevStation& other);

  int RWPicFile(FILE* file, unsigned char write) override;
  // Same rectangle, box data and device record; no connections, no station display name.
  CBaseObj* Clone() override;
  // The rectangle's copy, then the source's device record.
  int SetObjectProp(CBaseObj* source) override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // The box, filled with its brush while it shows a station display, then that display clipped to
  // the box. The stored brush is left as it was.
  void Draw(CDC* dc, CTransDriver* td) override;
  // The base operation, then the station display fitted into the box again.
  int MoveObject(CFSize d) override;
  CFSize ChangeSize(CFSize size) override;
  int ZoomObject(double sx, double sy) override;
  // The label centred in the box, its font shrunk to fit; clip non-zero keeps it to the window.
  void DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) override;
  int IsTopu() override { return 0; }
  int IsDevice() override { return 1; }
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override { return GetDevInfo(info); }

  // Cut to 127 bytes, never inside a double-byte character; null is ignored.
  void SetJxtName(const char* name);
  char* GetJxtName() { return m_szJxtName; }
  // Reads the display named by the display name from the "graph" folder under the run path and
  // fits it into the box. 1 when it shows; 0 when the name is empty or not a bare file name, or the
  // file is missing or cannot be read whole; a box that fails keeps the display it showed before.
  int OpenStation(int flag = 0);
  // The station display: never null; holds a display (hasOpened) only after OpenStation succeeded.
  CVGGraph* GetStationGraph() { return m_pStationGraph.get(); }
  int ShowsStation();

  // The label's font size in pixels for a box of width x height pixels and a text of length bytes
  // in a font of size pixels: size itself when the wrapped text fits, else the largest size at
  // which it does. Below 4 the label is not drawn.
  static double FitLabelSize(double width, double height, int length, double size);

 protected:
  char m_szJxtName[STATION_NAME_SIZE];
  std::unique_ptr<CVGGraph> m_pStationGraph;

 private:
  // The display's bounds grown by a tenth on every side, mapped onto the box's position.
  void FitStation();
};
