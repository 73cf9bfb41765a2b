// What the train-overview property pages ask of the canvas through WM_USER+0x1F5 (sent, answered
// through the message result). Marks and arrows go straight onto the window and disappear with
// its next repaint.
//   code 0: lParam a STRUCT_LINKINFO*: the object it names (0 when none), marked with a red "X";
//   code 1: the same without the mark; code 2: lParam an edge id: the first track edge with it;
//   code 3: lParam a STRUCT_ATSEDGEINFO*: the first track edge with its edge id and key;
//   code 4: lParam a CTrackEdgeKey*: the first track edge with the record's edge id and key other
//           than the edge named, so that an edge's own values never hide another's;
//   code -1: lParam a CTrackArrow*: an arrowhead halfway between the points; answers 0.
#pragma once

#include "compat/wintypes.h"
#include "graph/FGeometry.h"

constexpr UINT WM_TRACK_EDGE_QUERY = 0x0400 + 0x1F5;

enum : int {
  kTrackMarkObject = 0,
  kTrackFindObject = 1,
  kTrackFindEdgeById = 2,
  kTrackFindEdgeByKey = 3,
  kTrackFindOtherEdgeByKey = 4,
  kTrackDrawArrow = -1,
};

class CBaseObj;
struct STRUCT_ATSEDGEINFO;

struct CTrackEdgeKey {
  const STRUCT_ATSEDGEINFO* record = nullptr;
  const CBaseObj* except = nullptr;
};

// kind 0 draws nothing; 1 points from first to second, 2 the other way.
struct CTrackArrow {
  BYTE kind = 0;
  FPOINT first{0, 0};
  FPOINT second{0, 0};
};
