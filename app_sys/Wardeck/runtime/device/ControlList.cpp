// Reading a device's control list.
#include "device/ControlList.h"

namespace wardeck_device {
bool ParseControlList(const std::string&, ControlList& out, std::string*) {
  out = ControlList();
  return true;
}
std::vector<std::string> SplitPeers(const std::string&) { return {}; }
}  // namespace wardeck_device
