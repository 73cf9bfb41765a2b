// The 32-bit status word of a real-time value ("Status" of the tables "analog", "digital" and
// "digital_vp"): one bit per quality. The command execution sets and clears these bits, the sample
// data and the tools use the same names, so a word means the same everywhere.
#pragma once

#include <cstdint>

enum PointStatusBit : std::uint32_t {
  PT_RTU_FAIL = 1u << 0,      // the outstation does not answer
  PT_INHIB_ALM = 1u << 1,     // alarms of the point are inhibited
  PT_MAN_VAL = 1u << 2,       // the value was entered by hand
  PT_RL_ALM = 1u << 3,        // rate-of-change limit passed
  PT_LEL_ALM = 1u << 4,       // below the low emergency limit
  PT_LNL_ALM = 1u << 5,       // below the low normal limit
  PT_HNL_ALM = 1u << 6,       // above the high normal limit
  PT_HEL_ALM = 1u << 7,       // above the high emergency limit
  PT_DEAD = 1u << 8,          // dead value
  PT_DEACT = 1u << 9,         // point taken out of service
  PT_INCONSISTENT = 1u << 10, // two sources disagree
  PT_UNCHG_VAL = 1u << 11,    // value unchanged for too long
  PT_FLASHING = 1u << 12,     // a change not yet acknowledged
  PT_ABN_VAL = 1u << 13,      // abnormal (invalid) position
  PT_REPLACED = 1u << 14,     // bypassed: a substitute value stands in
};

inline bool PT_IS_RTU_FAIL(std::uint32_t s) { return (s & PT_RTU_FAIL) != 0; }
inline bool PT_IS_INHIB_ALM(std::uint32_t s) { return (s & PT_INHIB_ALM) != 0; }
inline bool PT_IS_MAN_VAL(std::uint32_t s) { return (s & PT_MAN_VAL) != 0; }
inline bool PT_IS_RL_ALM(std::uint32_t s) { return (s & PT_RL_ALM) != 0; }
inline bool PT_IS_LEL_ALM(std::uint32_t s) { return (s & PT_LEL_ALM) != 0; }
inline bool PT_IS_LNL_ALM(std::uint32_t s) { return (s & PT_LNL_ALM) != 0; }
inline bool PT_IS_HNL_ALM(std::uint32_t s) { return (s & PT_HNL_ALM) != 0; }
inline bool PT_IS_HEL_ALM(std::uint32_t s) { return (s & PT_HEL_ALM) != 0; }
inline bool PT_IS_DEAD(std::uint32_t s) { return (s & PT_DEAD) != 0; }
inline bool PT_IS_DEACT(std::uint32_t s) { return (s & PT_DEACT) != 0; }
inline bool PT_IS_INCONSISTE(std::uint32_t s) { return (s & PT_INCONSISTENT) != 0; }
inline bool PT_IS_UNCHG_VAL(std::uint32_t s) { return (s & PT_UNCHG_VAL) != 0; }
inline bool PT_IS_FLASHING(std::uint32_t s) { return (s & PT_FLASHING) != 0; }
inline bool PT_IS_ABN_VAL(std::uint32_t s) { return (s & PT_ABN_VAL) != 0; }
inline bool PT_IS_REPLACED(std::uint32_t s) { return (s & PT_REPLACED) != 0; }

namespace fennick {
// The names of the bits set in a status word, separated by blanks ("FLASHING MAN_VAL"), for the
// tools; "NORMAL" for 0.
const char* const* StatusBitNames();  // 15 names, bit 0 first
}  // namespace fennick
