// The logic and plug-in lists of the root's cfg folder.
#include "Drafton/CfgLists.h"

#include <cstdio>

#include "compat/paths.h"
#include "compat/profile.h"
#include "graph/PlugObj.h"

namespace drafton {
namespace {
// More entries than any site configures: a damaged count does not loop for ever.
constexpr int kMaxEntries = 1000;
constexpr int kMaxLogicName = 63;
}  // namespace

std::vector<std::string> LogicNames() {
  std::vector<std::string> names{"单点"};
  const std::string root = compat::KvRoot();
  if (root.empty()) return names;
  const std::string ini = root + "\\cfg\\logic.ini";
  const int count = static_cast<int>(::GetPrivateProfileInt("全局定义", "逻辑个数", 0, ini.c_str()));
  for (int i = 1; i <= count && i <= kMaxEntries; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "逻辑%d", i);
    char value[kMaxLogicName + 1] = {};
    ::GetPrivateProfileString("全局定义", key, "", value, sizeof value, ini.c_str());
    names.emplace_back(value);
  }
  return names;
}

std::vector<std::string> PlugInNames() {
  std::vector<std::string> names;
  const std::string ini = CPlugObj::PlugIniPath();
  const int count = static_cast<int>(::GetPrivateProfileInt("全局定义", "插件个数", 0, ini.c_str()));
  for (int i = 1; i <= count && i <= kMaxEntries; ++i) {
    char name[128] = {};
    ::GetPrivateProfileString("全局定义", ("插件" + std::to_string(i)).c_str(), "", name, sizeof name, ini.c_str());
    names.emplace_back(name);
  }
  return names;
}

}  // namespace drafton
