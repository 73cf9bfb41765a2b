// The framework's texts and path helpers.
#include "frame_strings.h"

#include <vector>

#include "compat/res/resources.h"

namespace compat::frame {

// Looks up resource strings and cuts texts and paths into parts. An unknown number gives an empty
// text rather than an error, so FormatText and the frames can use the result without a test.
CString LoadText(UINT nID) {
  const std::string* text = compat::res::FindString(nID);
  return CString(text != nullptr ? text->c_str() : "");
}

// Only the first "%1" is replaced, and a null arg counts as empty.
CString FormatText(UINT nID, LPCSTR arg) {
  std::string text = static_cast<LPCSTR>(LoadText(nID));
  std::string value = arg ? arg : "";
  size_t at = text.find("%1");
  if (at != std::string::npos) text.replace(at, 2, value);
  return CString(text.c_str());
}

// Skips n line breaks, then takes the text up to the next one: part 1 of "a\nb\nc" starts at 2,
// ends at 3 and is "b".
CString SubString(LPCSTR text, int n) {
  std::string all = text ? text : "";
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t next = all.find('\n', start);
    if (next == std::string::npos) return CString();
    start = next + 1;
  }
  size_t end = all.find('\n', start);
  return CString(all.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
}

namespace {
// A byte from 0x81 to 0xFE starts a two-byte character whose second byte can equal '\\' (0x5C), so
// both are skipped together.
size_t LastSeparator(const std::string& path) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  return cut;
}
}  // namespace

std::string FileNameOf(const std::string& path) {
  size_t cut = LastSeparator(path);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  size_t cut = LastSeparator(path);
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace compat::frame
