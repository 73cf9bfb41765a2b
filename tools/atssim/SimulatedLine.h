// A few trains moving along a line of track edges, and the frames that report them.
#pragma once

#include <cstdint>
#include <vector>

#include "Wimbrel/TrainItem.h"

namespace atssim {

struct LineSettings {
  std::vector<int> edges{1, 2, 3, 4};  // the edges in running order
  DWORD edgeLengthCm = 50000;
  DWORD stepCm = 1500;  // how far a train runs between two frames
  int trains = 3;       // 1..21 (the most one frame carries)
};

class SimulatedLine {
 public:
  explicit SimulatedLine(const LineSettings& settings);

  // The trains' current items; then every train moves on by one step.
  std::vector<S_TRAIN> Advance();
  // A frame with the given sequence number and items: 0xEB 0x90, big-endian sequence and L, two
  // zero bytes, n, then the items.
  static std::vector<BYTE> Frame(unsigned sequence, const std::vector<S_TRAIN>& trains);

 private:
  struct Position {
    size_t edge;
    DWORD offsetCm;
  };
  LineSettings settings_;
  std::vector<Position> positions_;
};

}  // namespace atssim
