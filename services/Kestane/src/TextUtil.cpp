/*
 * Cuts text into lines and words and checks names and real numbers. The splitters and Trim return
 * views into the caller's text, which must outlive them. ParseReal leaves its output untouched on
 * failure.
 */
#include "TextUtil.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace kestane {

// A final newline adds no extra line, but empty lines inside are kept: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsFieldName(std::string_view name) {
  if (name.empty() || name.size() > 23) return false;
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up are negative and would wrongly fall under the 0x20
    // test.
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == ',' || c == '"' || c == '\\' || c == '/' || c == '=' || c == '[' ||
        c == ']') {
      return false;
    }
  }
  return true;
}

bool ParseReal(std::string_view text, double& value) {
  std::string s(Trim(text));
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at the first character it cannot use, so "3.7x" fails the end test, as does text
  // with an embedded NUL.
  if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace kestane
