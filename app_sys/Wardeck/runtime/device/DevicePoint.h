// One point of a device as the device window's status page and the device real-time data dialog
// read it from the model: one record for both (two definitions of one name in the program would
// be two types the linker takes for one).
#pragma once

#include <cstdint>

// 96 bytes, in this order.
#pragma pack(push, 4)
struct STRUCT_DEVPOINT {
  char szPointCode[24];
  char szPointDesc[40];
  char szTableName[24];  // real-time table of the point's measurement type
  int32_t nType;         // 0 digital, 1 protection, 2 analog, 3 energy
  int32_t nMeasType;
};
#pragma pack(pop)
static_assert(sizeof(STRUCT_DEVPOINT) == 96, "a device point is 96 bytes");
