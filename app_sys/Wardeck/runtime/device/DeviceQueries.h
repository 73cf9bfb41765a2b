// Model lookups and area checks shared by the device window and its pages. Every code is bound
// as a value, never written into a statement.
#pragma once

#include <string>

namespace wardeck_device {

// The device's description and its group's description. -1 when the select failed, 0 when the
// device is not in the model (texts untouched), 1 when found.
int QueryDeviceNames(const char* deviceCode, std::string& deviceDesc, std::string& groupDesc);

// Whether the logged-in user's area for right covers code of kind (0-4); a refusal shows the
// area tip and is logged, as every area refusal of the runtime is.
bool AreaAllows(const char* code, int kind, const char* right);

// A text cut to fit a field of size bytes (a GBK character is never split).
std::string FitField(const char* text, size_t size);

}  // namespace wardeck_device
