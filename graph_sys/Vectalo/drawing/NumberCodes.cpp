// Base-4 number codes and the lead ids of device lines (object id below, terminal above).
#include <cstdio>
#include <cstdint>

#include "graph/GraphUtil.h"

void Qa2Deci(int value, int& result) {
  result = 0;
  if (value < 0) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", value);
  std::uint32_t total = 0;
  for (const char* d = digits; *d; ++d) {
    if (*d < '0' || *d > '3') return;
    total = total * 4 + static_cast<std::uint32_t>(*d - '0');
  }
  result = static_cast<int>(total);
}

void Deci2Qa(int value, int& result) {
  // Unsigned arithmetic: values beyond nine base-4 digits wrap instead of overflowing.
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint32_t total = 0;
  std::uint32_t place = 1;
  for (int position = 0; position < 16; ++position) {
    total += ((bits >> (2 * position)) & 3u) * place;
    place *= 10;
  }
  result = static_cast<int>(total);
}

unsigned MakeLeadID(unsigned id, short terminal) {
  return (static_cast<unsigned>(terminal & 0xFF) << 24) | (id & 0xFFFFFFu);
}

void DecodeLeadID(unsigned leadId, unsigned& id, short& terminal) {
  id = leadId & 0xFFFFFFu;
  terminal = static_cast<short>(leadId >> 24);
}
