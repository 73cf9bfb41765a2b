// What the diagnosis window shows of one device, read from the model and real-time databases.
#pragma once

#include <string>
#include <vector>

namespace morrin {

struct PointReading {
  std::string code;         // GBK
  std::string description;  // GBK, from the model
  bool analog = false;
  bool present = false;     // the real-time database holds the point
  double value = 0;
  unsigned status = 0;
};

struct DeviceReading {
  std::string code;
  std::string description;  // from the real-time database
  unsigned status = 0;
  std::vector<PointReading> points;
};

// False when the real-time database cannot be read or does not hold the device. The points come
// from the model database when it is reachable (none otherwise), in point-code order, status
// points first.
bool ReadDevice(const std::string& code, DeviceReading& reading);

}  // namespace morrin
