// The line-scanned sections of the runtime ini: [嵌入程序] and [单键调图] are read as plain lines,
// since their keys are free texts (program names, key names) rather than fixed keys.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "StrOpt.h"
#include "Wardeck/Settings.h"
#include "compat/gbk.h"
#include "compat/paths.h"

namespace wardeck {

std::vector<std::pair<std::string, std::string>> ScanLineSection(const std::string& file, const char* sectionName) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::FILE* in = compat::OpenFile(file, "rb");
  if (in == nullptr) return entries;
  // At most 499 bytes a line: the rest of a longer line is read as the next line.
  char line[500];
  bool inside = false;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    stropt(line, STROPT_TRIM);
    size_t length = std::strlen(line);
    if (length == 0 || line[0] == ';') continue;
    if (!inside) {
      inside = line[0] == '[' && line[length - 1] == ']' && gbk::Find(line, sectionName) >= 0;
      continue;
    }
    if (line[0] == '[') break;
    char* equals = std::strchr(line, '=');
    if (equals == nullptr) continue;
    *equals = '\0';
    stropt(line, STROPT_TRIM);
    stropt(equals + 1, STROPT_TRIM);
    entries.emplace_back(line, equals + 1);
  }
  std::fclose(in);
  return entries;
}

}  // namespace wardeck
