// Records a display window keeps beside its document: the value cache that pairs each
// subscription unit with its display object, the tag signs it shows and the meta links between
// objects. They live only in memory; none is stored in a file.
#pragma once

#include <cstdint>

#include "Kestane/RdbTypes.h"
#include "Wardeck/RdbWriter.h"

class CBaseObj;
class CSignObj;
class CFeatureLayer;

// One value-cache record, same index as its subscription unit.
struct STRUCT_LIVEVALUE {
  CBaseObj* object;      // not owned
  SREALDB_VAR value;     // last value received
  uint8_t changed;       // 1 until the value has been applied
  uint8_t kind;          // record kind, selects the applier
  int16_t subIndex;      // curve, slice, item or list position; -1 when not applicable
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
