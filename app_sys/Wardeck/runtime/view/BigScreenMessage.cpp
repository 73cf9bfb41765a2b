/*
 * Cuts text out of fixed-size fields, reduces display paths to bare names and gathers entries into
 * one bounded message.
 */
#include "view/BigScreenMessage.h"

#include <cstring>

namespace wardeck {
namespace bigscreen {

std::string FieldText(const char* field, std::size_t size) {
  const void* end = std::memchr(field, '\0', size);
  return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

std::string BigScreenDisplayName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool BigScreenMessage::Append(const std::string& entry) {
  // The + 1 reserves the NUL, so the text stops at 2047 bytes; cut_ stays set.
  if (cut_ || text_.size() + entry.size() + 1 > kBigScreenMessageSize) {
    cut_ = true;
    return false;
  }
  text_ += entry;
  return true;
}

}  // namespace bigscreen
}  // namespace wardeck
