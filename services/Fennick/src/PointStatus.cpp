/*
 * Hands out a static table of fifteen names, valid for the whole run; it has no terminator, so
 * indexes end at 14.
 */
#include "Fennick/PointStatus.h"

namespace fennick {

const char* const* StatusBitNames() {
  static const char* const names[15] = {"RTU_FAIL", "INHIB_ALM",   "MAN_VAL",   "RL_ALM",   "LEL_ALM",
                                        "LNL_ALM",  "HNL_ALM",     "HEL_ALM",   "DEAD",     "DEACT",
                                        "INCONSISTE", "UNCHG_VAL", "FLASHING", "ABN_VAL", "REPLACED"};
  return names;
}

}  // namespace fennick
