// Reading the publishing settings and placing a file relative to KVROOT.
#include "Gresko/PublishTargets.h"

#include <cstdio>

#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace gresko {
namespace {

// Splits a GBK path on single-byte '\\' and '/', dropping empty parts (doubled separators, a
// leading slash); a trail byte equal to either is never a separator.
std::vector<std::string> SplitParts(std::string_view path) {
  std::string unified;
  for (std::string_view ch : gbk::SplitCharacters(path)) {
    if (ch == "/") unified += '\\';
    else unified.append(ch);
  }
  std::vector<std::string> parts;
  for (std::string& part : gbk::SplitBackslash(unified)) {
    if (!part.empty()) parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

std::vector<std::string> PublishTargets() {
  std::vector<std::string> targets;
  std::string ini = compat::KvPath("cfg\\gresko.ini");
  if (compat::KvRoot().empty()) return targets;
  UINT count = GetPrivateProfileInt("Publish", "Count", 0, ini.c_str());
  if (count > 64) count = 64;
  for (UINT i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "Target%u", i);
    char value[1024] = {0};
    GetPrivateProfileString("Publish", key, "", value, sizeof value, ini.c_str());
    if (value[0] != '\0') targets.emplace_back(value);
  }
  return targets;
}

std::string RelativeToRoot(std::string_view localPath) {
  std::string root = compat::KvRoot();
  if (root.empty()) return {};
  std::vector<std::string> rootParts = SplitParts(root);
  std::vector<std::string> parts = SplitParts(localPath);
  if (parts.size() <= rootParts.size()) return {};
  // The root must be the path's own beginning: an absolute root needs an absolute path.
  bool rootAbsolute = root[0] == '/' || root[0] == '\\';
  bool pathAbsolute = !localPath.empty() && (localPath[0] == '/' || localPath[0] == '\\');
  if (rootAbsolute != pathAbsolute) return {};
  for (size_t i = 0; i < rootParts.size(); ++i) {
    if (gbk::CompareNoCase(rootParts[i], parts[i]) != 0) return {};
  }
  std::string relative;
  for (size_t i = rootParts.size(); i < parts.size(); ++i) {
    if (!compat::IsBareName(parts[i])) return {};
    if (!relative.empty()) relative += '\\';
    relative += parts[i];
  }
  return relative;
}

}  // namespace gresko
