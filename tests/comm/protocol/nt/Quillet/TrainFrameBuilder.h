// Builds train-position frames byte by byte for the tests: 0xEB 0x90, the big-endian sequence
// number and L, two unread bytes, n, then the items in their little-endian form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "Wimbrel/TrainItem.h"

namespace testframes {

using Bytes = std::vector<BYTE>;

inline S_TRAIN Train(BYTE index, BYTE direction, WORD edge, DWORD offset, BYTE headCode = 0, BYTE state = 0,
                     WORD tdn = 0) {
  S_TRAIN t{};
  t.index = index;
  t.direction = direction;
  t.parentEdge = edge;
  t.offset = offset;
  t.headCode = headCode;
  t.state = state;
  t.tdn = tdn;
  return t;
}

inline Bytes ItemBytes(const std::vector<S_TRAIN>& trains) {
  Bytes data(trains.size() * wimbrel::kTrainItemSize);
  for (size_t i = 0; i < trains.size(); ++i) wimbrel::EncodeTrain(trains[i], data.data() + i * wimbrel::kTrainItemSize);
  return data;
}

// A frame with the given header values and data bytes as they stand (they may disagree).
inline Bytes RawFrame(unsigned sequence, unsigned lengthL, unsigned n, const Bytes& data) {
  const BYTE header[] = {0xEB,
                         0x90,
                         static_cast<BYTE>(sequence >> 8),
                         static_cast<BYTE>(sequence & 0xFF),
                         static_cast<BYTE>(lengthL >> 8),
                         static_cast<BYTE>(lengthL & 0xFF),
                         0x00,
                         0x00,
                         static_cast<BYTE>(n)};
  // Sized once and filled: appending to a nine-byte vector trips a false -Warray-bounds in GCC 12.
  Bytes frame(sizeof header + data.size());
  std::copy(std::begin(header), std::end(header), frame.begin());
  std::copy(data.begin(), data.end(), frame.begin() + sizeof header);
  return frame;
}

// A well-formed frame: L = 3 + n, n = 12 per train.
inline Bytes Frame(unsigned sequence, const std::vector<S_TRAIN>& trains) {
  Bytes data = ItemBytes(trains);
  return RawFrame(sequence, static_cast<unsigned>(3 + data.size()), static_cast<unsigned>(data.size()), data);
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace testframes
