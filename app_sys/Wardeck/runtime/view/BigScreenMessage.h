// The big-screen message as an operator workstation sends it and the big-screen server reads it:
// display entries named by bare file name, whole entries only, within a fixed size.
#pragma once

#include <cstddef>
#include <string>

namespace wardeck {
namespace bigscreen {

// The text of a fixed-size field: up to its first NUL, never beyond its size bytes.
std::string FieldText(const char* field, std::size_t size);

// A display entry of a big-screen message names its display by its bare file name: the last
// part of the sender's display path.
std::string BigScreenDisplayName(const std::string& path);

// The big-screen message: whole entries only, at most 2048 bytes with the NUL.
constexpr std::size_t kBigScreenMessageSize = 2048;
class BigScreenMessage {
 public:
  // False, and nothing appended, when the entry would not fit; every later entry is dropped too.
  bool Append(const std::string& entry);
  const std::string& Text() const { return text_; }
  bool Cut() const { return cut_; }

 private:
  std::string text_;
  bool cut_ = false;
};

}  // namespace bigscreen
}  // namespace wardeck
