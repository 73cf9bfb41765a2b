// Operations of classes further down the object tree that the root object's own behaviour calls
// by shape code: the length action sets the end points of a polyline, and the handle drawing asks
// a feeder line whether a point is one of its ends. Each of those classes enters its operation
// here when the library loads; until then the root object's behaviour does without (no change,
// "not an end").
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class CBaseObj;

using LinePointCountCall = int (*)(CBaseObj* line);
using SetLinePointCall = void (*)(CBaseObj* line, int index, CFPoint& point);
// 1 near the first end, 2 near the last end, 0 otherwise.
using FeederEndTestCall = int (*)(CBaseObj* feeder, CFPoint point);

AFX_EXT_API void RegisterLinePointCalls(LinePointCountCall count, SetLinePointCall setPoint);
AFX_EXT_API void RegisterFeederEndTest(FeederEndTestCall test);

namespace vectalo {
// What is registered now (null when nothing is).
LinePointCountCall RegisteredLinePointCount();
SetLinePointCall RegisteredSetLinePoint();
FeederEndTestCall RegisteredFeederEndTest();
}  // namespace vectalo
