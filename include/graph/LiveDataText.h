// The codes and names that feature layers ask of live-data objects: the device code of a device's
// power part, the point codes of measured values and status symbols, the road name of a road
// section and the line name of a feeder line.
//
// The layers ask through these functions by the object's shape code, so that they need not know
// the live-data classes. Each class enters its reader when the library loads (SetLiveTextReader);
// until a reader is entered for a kind, no object answers for it: lookups by code find nothing,
// road searches list nothing and the name labels change nothing.
#pragma once

#include "compat/cstring.h"
#include "compat/wintypes.h"

class CBaseObj;

namespace vectalo {

enum class LiveText {
  kDeviceCode,   // point devices, bus bars, power lines, feeder lines, signs (258..261, 267)
  kMeasureCode,  // measured values (263)
  kStatusCode,   // status symbols (266)
  kRoadName,     // road sections (513)
  kLineName,     // feeder lines (261)
};

// Fills text and returns true when obj answers for that kind.
using LiveTextReader = bool (*)(CBaseObj* obj, CString& text);

// Enters the reader of a kind and gives back the one it replaces.
AFX_EXT_API LiveTextReader SetLiveTextReader(LiveText kind, LiveTextReader reader);
// False when no reader is entered for the kind or the object does not answer.
AFX_EXT_API bool ReadLiveText(LiveText kind, CBaseObj* obj, CString& text);
// The code the lookup by code compares for an object of that shape: the device code, the measured
// value's code or the status code; false for every other shape.
AFX_EXT_API bool ReadObjectCode(CBaseObj* obj, CString& code);

}  // namespace vectalo
