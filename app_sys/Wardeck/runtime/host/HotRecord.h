// The hot-object record: what one mouse hit on a display window found. The hit walk (ProcessHit)
// makes a fresh one at every hit and returns it; a click hands its record, as a value, to the pick
// mode, the release action and the commands they run (COperatorCommands), and the window keeps
// only the last move's for its cursor and the record of the click whose menu is open (a right
// click's context menu, a hot link's configured menu), since that menu's commands arrive later.
// The pointers refer to objects of the window's own document, valid while that document stays
// loaded.
#pragma once

#include "compat/cstring.h"
#include "compat/geometry.h"
#include "graph/ObjectTypes.h"
#include "graph/PowerBase.h"

class CBaseObj;

// The mouse event a hit is made for (CGWnd::ProcessHit's kind).
enum class HitKind {
  LeftPress,
  LeftRelease,
  RightPress,
  Move,  // reads no database
  DoubleClick,
};

struct HotRecord {
  int scriptHit = 0;          // an enabled object with an event script was released on or moved over
  int shape = 0;              // OBJECT_SHAPE of the object the hit ended on
  int devType = 0;            // the device record's type (0: no power-network object or GIF image)
  int status = 0;             // OBJECT_STATUS of the hit device, bus bar, line or GIF; a remote control's value
  STRUCT_DEVBASEINFO device{};  // device code, status point code (szYxCode), associated display
  char analogCode[24] = {};   // the measured value (or terminal-table row) hit
  short typeId = 0;           // 0 measured value, else an energy counter
  int conType = 0;            // control type of a device symbol: 1 point control, 2 device control
  int dllType = 0;
  BYTE flashType = 0;
  CString statusTable;        // table, field and point of a status symbol
  CString statusField;
  CString statusCode;
  CString gifCode;            // digital point of a GIF image
  int linkType = 0;           // the hot link at the point (0 none)
  CString linkTarget;
  CString linkNote;
  CBaseObj* linkedObj = nullptr;  // the object the hot link is attached to
  CBaseObj* hotDevice = nullptr;  // the device symbol hit
  // Where the hit was on the screen: the point, and the rectangle of the object it ended on
  // (empty when it found none). A dialog a click opens is placed by them, beside what was clicked.
  bool onScreen = false;
  CPoint screenPoint{0, 0};
  CRect objectScreenRect{0, 0, 0, 0};
  // A move ended over a text that the view's highlight colour applies to.
  bool overText = false;

  const char* PointCode() const { return device.szYxCode; }
  const char* DeviceCode() const { return device.szDevCode; }
  // The terms of the pick modes and point menus.
  bool IsValueShape() const { return shape == SHAPE_YAOCE || shape == SHAPE_TERM; }
  bool IsMeasuredValue() const { return IsValueShape() && devType == 0 && typeId == 0; }
  bool IsMeasuredOrEnergyValue() const { return IsValueShape() && devType == 0; }
  bool IsSwitchingDevice() const { return devType == 4 || devType == 5; }
  bool IsStatusObject() const { return shape == SHAPE_STATUS; }
};
