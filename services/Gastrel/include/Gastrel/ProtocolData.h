// ProtocolDataRecord: what a protocol plug-in hands to the front end's train sink, by value.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

constexpr BYTE kProtocolDataTrain = 1;  // kind: the data are S_TRAIN items
constexpr size_t kProtocolDataMax = 255;

struct ProtocolDataRecord {
  BYTE kind;      // kProtocolDataTrain
  BYTE reserved;  // not set by plug-ins
  BYTE count;     // valid bytes in data (12 per train item)
  BYTE data[kProtocolDataMax];
};

static_assert(sizeof(ProtocolDataRecord) == 258 && offsetof(ProtocolDataRecord, data) == 3,
              "ProtocolDataRecord is 258 bytes");
