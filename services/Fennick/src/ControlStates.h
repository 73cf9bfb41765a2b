// The plant states the control rule reads (ControlStates.cpp); LocalRemoteState and DeviceOfPoint
// are public (Fennick/ControlRule.h).
#pragma once

#include <cstdint>
#include <string>

#include "Fennick/ControlRule.h"

namespace fennick {

// A set point or raise/lower acts on an analog point; the other controls on a digital one.
inline bool IsAnalogKind(ControlKind kind) { return kind == ControlKind::SetPoint || kind == ControlKind::RaiseLower; }

// Whether a local/remote state description says 就地.
bool IsLocalState(const std::string& state);

// The status word of the point a control acts on: the analog point of a set point or raise/lower,
// the digital point (or virtual point) of a discrete control. False with the reason.
bool ReadPointStatus(const std::string& pointCode, ControlKind kind, std::uint32_t& status, std::string& reason);

// The control flag of an output: 2 a supervisor, 1 a confirmation, 0 neither.
struct OutputFlag {
  bool found = false;  // the model has an output row for the point
  bool supervisor = false;
  bool confirmation = false;
  std::string description;  // the point's description
};
// A discrete control reads the row of the value it sends; false when the model cannot be read.
bool ReadControlFlag(const std::string& pointCode, ControlKind kind, int value, OutputFlag& flag);

}  // namespace fennick
