// Records a display window keeps beside its document: the value cache that pairs each
// subscription unit with its display object, the tag signs it shows and the meta links between
// objects. They live only in memory; none is stored in a file.
#pragma once

#include <cstdint>

#include "Kestane/RdbTypes.h"
#include "Wardeck/RdbWriter.h"
#include "afxwin.h"

class CBaseObj;
class CSignObj;

// WM_USER+500: the subscription has new values for the window (a display window or a curve or
// device data window) that subscribed them.
constexpr UINT WM_GWND_REALDATA_NEWS = WM_USER + 500;
class CFeatureLayer;

// The kind of a value-cache record: which applier its values reach (CGWnd::Apply..., named
// alike). The numbers are the record's kind byte; no record has kind 13 or 18.
enum class LiveKind : uint8_t {
  AnalogValue = 1,      // a measured-value text's value
  AnalogQuality = 2,    // a measured-value text's status word: its background
  Status = 3,           // the state of a symbol or remote-control object, a real-time text's value
  DigitalQuality = 4,   // a status word: the frame and flashing of a status or device symbol
  DeviceColor = 5,      // the colouring scheme's device status
  TagChange = 6,        // a device's tag field: the tag signs are read again
  BarValue = 7,
  CurveValue = 8,       // one curve of a trend curve object
  PieValue = 9,         // one slice of a pie chart
  TermValue = 10,       // one measured-value item of a terminal table
  TermQuality = 11,     // its status word
  ObjectScript = 12,    // a point of an object's script list: the script runs
  MeterValue = 14,
  ButtonEvent = 15,
  Expression = 16,      // a point of a device symbol's logic expression
  CounterValue = 17,
  Train = 19,           // a train's descriptor: its marker moves
};

// One value-cache record, same index as its subscription unit.
struct STRUCT_LIVEVALUE {
  CBaseObj* object;      // not owned
  SREALDB_VAR value;     // last value received
  uint8_t changed;       // 1 until the value has been applied
  uint8_t kind;          // LiveKind, selects the applier
  int16_t subIndex;      // curve, slice, item or list position; -1 when not applicable

  LiveKind Kind() const { return static_cast<LiveKind>(kind); }
};

// A tag sign shown in a display window: the main frame's tag record with the sign object that
// stands for it, the position of the sign in its layer's list and that layer.
struct STRUCT_TAGSIGN {
  STRUCT_TAGINFO tag;
  CSignObj* sign;        // owned by the window while it is in the list
  int listPosition;
  CFeatureLayer* layer;  // not owned
};

// An object watching another object's run-time colour.
struct STRUCT_METALINK {
  CBaseObj* owner;       // not owned
  CBaseObj* watched;     // not owned
  char variable[24];
  int lastRealSet;
  int changed;
};

// One recorded value of an accident recall.
struct STRUCT_PDRVALUE {
  char pointCode[24];
  float value;
  int32_t measType;      // 1..199 analog, 300..699 digital
  int32_t status;        // status word
};
static_assert(sizeof(STRUCT_PDRVALUE) == 36, "recorded values are 36 bytes");
