// The control list of a device: its associated text read as "code:value" items separated by ";",
// "[" and "]", where a bracketed group names points that are driven together (each member's
// peers are set to 0 before the member is set). The text is outside input from the display
// file: only ASCII is taken, and an item without ":" spoils the whole list.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace wardeck_device {

struct ControlListItem {
  std::string code;
  int value = 0;
};

struct ControlList {
  std::vector<ControlListItem> items;
  // Point code -> the other members of its group, each followed by ";".
  std::map<std::string, std::string> peers;
};

// Parses text (carriage returns and line feeds are dropped first). An empty text gives an empty
// list and true; a malformed one an empty list, false and why (for the log).
bool ParseControlList(const std::string& text, ControlList& out, std::string* why);

// The peers text split at ";" (empty pieces dropped), in order.
std::vector<std::string> SplitPeers(const std::string& peers);

}  // namespace wardeck_device
