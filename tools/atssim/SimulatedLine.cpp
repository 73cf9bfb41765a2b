/*
 * Moves simulated trains round a ring of edges and packs their items into byte frames. The
 * constructor first forces the settings into usable ranges, because the wrapping in Advance
 * divides by the edge count and subtracts the edge length. Advance reports the stored positions
 * and then moves them, while Frame keeps no state and encodes the sequence and items its caller
 * passes.
 */
#include "SimulatedLine.h"

#include <algorithm>

namespace atssim {

SimulatedLine::SimulatedLine(const LineSettings& settings) : settings_(settings) {
  if (settings_.edges.empty()) settings_.edges.push_back(1);
  settings_.trains = std::clamp(settings_.trains, 1, 21);
  settings_.edgeLengthCm = std::max<DWORD>(settings_.edgeLengthCm, 1);
  // Trains start spread over the line.
  for (int i = 0; i < settings_.trains; ++i) {
    size_t edge = static_cast<size_t>(i) % settings_.edges.size();
    // With 50000 cm edges, the train at index 7 starts at 55433 % 50000 = 5433.
    auto offset = static_cast<DWORD>((static_cast<unsigned long long>(i) * 7919u) % settings_.edgeLengthCm);
    positions_.push_back({edge, offset});
  }
}

std::vector<S_TRAIN> SimulatedLine::Advance() {
  std::vector<S_TRAIN> items;
  for (size_t i = 0; i < positions_.size(); ++i) {
    Position& p = positions_[i];
    S_TRAIN t{};
    t.index = static_cast<BYTE>(i + 1);
    t.direction = static_cast<BYTE>(i % 2 == 0 ? 1 : 2);
    t.parentEdge = static_cast<WORD>(settings_.edges[p.edge]);
    t.offset = p.offsetCm;
    t.headCode = static_cast<BYTE>(10 + i);
    t.state = 0;
    t.tdn = static_cast<WORD>(1000 + i);
    items.push_back(t);

    p.offsetCm += settings_.stepCm;
    // A step can cross several edges: 120000 cm from offset 0 on 50000 cm edges leaves 20000, two
    // edges on.
    while (p.offsetCm >= settings_.edgeLengthCm) {
      p.offsetCm -= settings_.edgeLengthCm;
      p.edge = (p.edge + 1) % settings_.edges.size();
    }
  }
  return items;
}

std::vector<BYTE> SimulatedLine::Frame(unsigned sequence, const std::vector<S_TRAIN>& trains) {
  size_t n = trains.size() * wimbrel::kTrainItemSize;
  // L counts the bytes after itself: two zeros, n and the items. n must fit in one byte.
  size_t lengthL = n + 3;
  std::vector<BYTE> frame{0xEB,
                          0x90,
                          static_cast<BYTE>((sequence >> 8) & 0xFF),
                          static_cast<BYTE>(sequence & 0xFF),
                          static_cast<BYTE>(lengthL >> 8),
                          static_cast<BYTE>(lengthL & 0xFF),
                          0x00,
                          0x00,
                          static_cast<BYTE>(n)};
  size_t at = frame.size();
  frame.resize(at + n);
  for (size_t i = 0; i < trains.size(); ++i) {
    wimbrel::EncodeTrain(trains[i], frame.data() + at + i * wimbrel::kTrainItemSize);
  }
  return frame;
}

}  // namespace atssim
