// Reading a device's control list. The text comes from a display file: only ASCII is taken (a
// GBK trail byte may equal "[" or "]"), and anything malformed spoils the whole list, so that a
// half-read list never offers a button the engineer did not mean.
#include "device/ControlList.h"

#include "compat/whole_number.h"

namespace wardeck_device {
namespace {

constexpr size_t kMaxCodeLength = 23;

bool IsSeparator(char c) { return c == ';' || c == '[' || c == ']'; }

// "code:value" with a non-empty code of at most 23 characters and a whole decimal value.
bool ParseItem(const std::string& text, ControlListItem& item, std::string* why) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (why) *why = "item without ':': " + text;
    return false;
  }
  item.code = text.substr(0, colon);
  const std::string value = text.substr(colon + 1);
  if (item.code.empty() || item.code.size() > kMaxCodeLength) {
    if (why) *why = "item with an empty or too long code: " + text;
    return false;
  }
  // The whole value is the number: "1.5", "2x" or one past the range is no value, never 1 or 2.
  if (!compat::ParseWholeNumber(value, item.value)) {
    if (why) *why = "item with a bad value: " + text;
    return false;
  }
  return true;
}

void AddPeers(const std::vector<std::string>& members, ControlList& out) {
  for (const std::string& member : members) {
    std::string& peers = out.peers[member];
    for (const std::string& other : members) {
      if (other != member) peers += other + ";";
    }
    if (peers.empty()) out.peers.erase(member);
  }
}

}  // namespace

bool ParseControlList(const std::string& text, ControlList& out, std::string* why) {
  out = ControlList();
  std::string list;
  for (char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      if (why) *why = "control list holds non-ASCII bytes";
      return false;
    }
    if (c != '\r' && c != '\n') list.push_back(c);
  }
  bool inGroup = false;
  std::vector<std::string> members;
  std::string pending;
  for (size_t i = 0; i <= list.size(); ++i) {
    const char c = i < list.size() ? list[i] : '\0';
    if (i < list.size() && !IsSeparator(c)) {
      pending.push_back(c);
      continue;
    }
    // An item ended by "[" already belongs to the group it opens.
    if (c == '[') inGroup = true;
    if (!pending.empty()) {
      ControlListItem item;
      if (!ParseItem(pending, item, why)) {
        out = ControlList();
        return false;
      }
      if (inGroup) members.push_back(item.code);
      out.items.push_back(item);
      pending.clear();
    }
    if (c == ']' && inGroup) {
      AddPeers(members, out);
      members.clear();
      inGroup = false;
    }
  }
  return true;
}

std::vector<std::string> SplitPeers(const std::string& peers) {
  std::vector<std::string> codes;
  std::string piece;
  for (char c : peers) {
    if (c == ';') {
      if (!piece.empty()) codes.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) codes.push_back(piece);
  return codes;
}

}  // namespace wardeck_device
