// GBK <-> UTF-8 at Sorbin's edge. ASCII text is the same in both, so it is copied as it is and
// only texts with other characters go through compat's converter (most codes and numbers are ASCII).
#pragma once

#include <string>
#include <string_view>

#include "compat/gbk.h"

namespace sorbin {

inline bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

inline bool GbkToUtf8(std::string_view gbkText, std::string& out) {
  if (IsAscii(gbkText)) {
    out.assign(gbkText);
    return true;
  }
  return gbk::ToUtf8(gbkText, out);
}

inline bool Utf8ToGbk(std::string_view utf8Text, std::string& out) {
  if (IsAscii(utf8Text)) {
    out.assign(utf8Text);
    return true;
  }
  return gbk::FromUtf8(utf8Text, out);
}

}  // namespace sorbin
