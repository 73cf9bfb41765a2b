// Whether a connection record names an object as its partner, shared by the canvas's link files.
#pragma once

#include "graph/BaseObj.h"
#include "graph/PowerBase.h"

namespace drafton_links {

// An empty record keeps this point index; it names nothing.
constexpr WORD kEmptyPoint = 0xFFFF;

inline bool RecordNames(const STRUCT_LINKINFO& record, CBaseObj* partner) {
  return record.nPointIndex != kEmptyPoint && record.nObjectID == partner->GetObjectID() &&
         record.nFeatureType == static_cast<WORD>(partner->GetFeatureType());
}

}  // namespace drafton_links
