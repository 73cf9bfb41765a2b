// S_TRAIN: one train item, 12 bytes, little-endian, as the train-position link carries it and as
// the front end's train buffer keeps it.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

struct S_TRAIN {
  BYTE index;       // train slot number (the reset uses 1..99)
  BYTE direction;   // running direction; 0: the slot holds no train
  WORD parentEdge;  // track edge on which the train stands
  DWORD offset;     // position along the edge, centimetres
  BYTE headCode;    // destination (terminal station) number
  BYTE state;       // state byte ("blocked")
  WORD tdn;         // train description number
};

static_assert(sizeof(S_TRAIN) == 12, "S_TRAIN is 12 bytes");
static_assert(offsetof(S_TRAIN, parentEdge) == 2 && offsetof(S_TRAIN, offset) == 4 &&
                  offsetof(S_TRAIN, headCode) == 8 && offsetof(S_TRAIN, state) == 9 &&
                  offsetof(S_TRAIN, tdn) == 10,
              "S_TRAIN field offsets");

namespace wimbrel {

constexpr size_t kTrainItemSize = 12;
// The train slots (index 1..kTrainSlots) the train link fills; resetting the trains puts an empty
// item for each.
constexpr int kTrainSlots = 99;

// Byte-exact little-endian forms, independent of the host's byte order.
inline S_TRAIN DecodeTrain(const BYTE* bytes) {
  S_TRAIN t;
  t.index = bytes[0];
  t.direction = bytes[1];
  t.parentEdge = static_cast<WORD>(bytes[2] | (bytes[3] << 8));
  t.offset = static_cast<DWORD>(bytes[4]) | (static_cast<DWORD>(bytes[5]) << 8) |
             (static_cast<DWORD>(bytes[6]) << 16) | (static_cast<DWORD>(bytes[7]) << 24);
  t.headCode = bytes[8];
  t.state = bytes[9];
  t.tdn = static_cast<WORD>(bytes[10] | (bytes[11] << 8));
  return t;
}

inline void EncodeTrain(const S_TRAIN& t, BYTE* bytes) {
  bytes[0] = t.index;
  bytes[1] = t.direction;
  bytes[2] = static_cast<BYTE>(t.parentEdge & 0xFF);
  bytes[3] = static_cast<BYTE>(t.parentEdge >> 8);
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<BYTE>((t.offset >> (8 * i)) & 0xFF);
  bytes[8] = t.headCode;
  bytes[9] = t.state;
  bytes[10] = static_cast<BYTE>(t.tdn & 0xFF);
  bytes[11] = static_cast<BYTE>(t.tdn >> 8);
}

}  // namespace wimbrel
