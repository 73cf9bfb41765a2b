// Keys the view, the display windows and the pop-up window read for themselves, and the layouts
// of logic.ini and alarmpopup.ini.
#include <cstdio>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "ReadConf.h"
#include "Wardeck/Settings.h"
#include "WardeckLog.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace wardeck {

namespace {

// Reads settings straight from ini files at each call and keeps nothing between calls. Texts
// mostly pass through ReadIniText, which hands back the given default when the key is missing. The
// numbered lists share one pattern: read the count, cut it with BoundedCount, then read the
// entries from number 1 upwards. A missing entry is kept as an empty item, so entry i stays at
// position i-1.
std::string ReadIniText(const char* section, const char* key, const char* def, size_t size, const std::string& file) {
  std::string buffer(size, '\0');
  DWORD n = GetPrivateProfileString(section, key, def, buffer.data(), static_cast<DWORD>(size), file.c_str());
  // The call returns the length without the terminating zero, so this cuts the buffer to the text
  // itself. A size of 260 leaves room for at most 259 bytes.
  buffer.resize(n);
  return buffer;
}

// Counts come from a file a person edits: a damaged one must not keep start-up reading for hours.
constexpr long kMaxDisplaysPerScreen = 64;
constexpr long kMaxPreloadPlugins = 256;
constexpr long kMaxLogics = 1000;

// Cuts a count to its limit and logs that it did so. With a limit of 256, a count of 300 becomes
// 256 and 256 passes without a log line; zero and negative counts pass unchanged and make the
// callers' loops run no times.
long BoundedCount(long count, long most, const char* section, const char* key, const std::string& iniPath) {
  if (count <= most) return count;
  kprintf(kWardeckLogModule, 0, 2, "%s [%s] %s=%ld 超过上限, 只读前%ld个", iniPath.c_str(), section, key, count, most);
  return most;
}

std::vector<std::string> ReadDisplayList(const std::string& iniPath, const std::string& section) {
  std::vector<std::string> list;
  // Read whole, so that a count past 2^31 is cut like any other and does not wrap to nothing.
  long count = CReadConf::ReadLong(section.c_str(), "画面个数", iniPath.c_str(), "0");
  count = BoundedCount(count, kMaxDisplaysPerScreen, section.c_str(), "画面个数", iniPath);
  for (long i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "画面%ld", i);
    list.push_back(ReadIniText(section.c_str(), key, "", 260, iniPath));
  }
  return list;
}

}  // namespace

ViewIniSettings ReadViewIniSettings(const std::string& iniPath) {
  ViewIniSettings s;
  // The default is written as ini text and takes the same way through ParseColorText as a value
  // from the file.
  s.backColor = ParseColorText(ReadIniText("全局定义", "画面背景色", "192,192,192", 64, iniPath).c_str());
  s.highlightSelectedText = static_cast<int>(GetPrivateProfileInt("全局定义", "选中文字变色", 1, iniPath.c_str()));
  s.selectedTextColor = ParseColorText(ReadIniText("全局定义", "文字选中色", "107,32,49", 64, iniPath).c_str());
  s.groupCode = ReadIniText("画面变量定义", "%Group%", "OCC", 260, iniPath);
  return s;
}

// Tries the role's own section first and the default role's section for the same screen second.
// The fallback depends on the number of entries, not on their content: a role with count 0 or no
// count falls back, while a role with count 1 and a blank name returns that one empty entry.
std::vector<std::string> ReadInitialDisplays(const std::string& iniPath, const std::string& role, int screen) {
  char section[128];
  std::snprintf(section, sizeof section, "%s_屏%d_初始画面", role.c_str(), screen);
  std::vector<std::string> list = ReadDisplayList(iniPath, section);
  if (!list.empty()) return list;
  std::snprintf(section, sizeof section, "默认角色_屏%d_初始画面", screen);
  return ReadDisplayList(iniPath, section);
}

std::vector<std::string> ReadPreloadPlugins(const std::string& iniPath) {
  std::vector<std::string> list;
  long count = CReadConf::ReadLong("提前加载插件", "插件个数", iniPath.c_str(), "0");
  count = BoundedCount(count, kMaxPreloadPlugins, "提前加载插件", "插件个数", iniPath);
  for (long i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "插件%ld", i);
    char name[260];
    CReadConf::ReadString("提前加载插件", key, name, iniPath.c_str(), "");
    list.push_back(name);
  }
  return list;
}

std::string ReadControlTitlePicture(const std::string& iniPath) {
  return ReadIniText("控制界面", "标题图形", "", 260, iniPath);
}

std::string ReadPopupCaptionPicture(const std::string& iniPath, const char* key) {
  return ReadIniText("弹出窗口", key, "", 260, iniPath);
}

std::vector<LogicConfig> ReadLogicConfig(const std::string& rootPath) {
  std::vector<LogicConfig> logics;
  std::string file = rootPath + "\\cfg\\logic.ini";
  if (!compat::FileExists(file)) {
    kprintf(kWardeckLogModule, 0, 2, "配置文件 %s 不存在, 不加载逻辑", file.c_str());
    return logics;
  }
  long count = CReadConf::ReadLong("全局定义", "逻辑个数", file.c_str(), "0");
  count = BoundedCount(count, kMaxLogics, "全局定义", "逻辑个数", file);
  for (long i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "逻辑%ld", i);
    // The value of 逻辑i is the name of another section, which holds the file and the entry point.
    std::string section = ReadIniText("全局定义", key, "", 260, file);
    LogicConfig logic;
    if (!section.empty()) {
      logic.file = ReadIniText(section.c_str(), "文件", "", 260, file);
      logic.entry = ReadIniText(section.c_str(), "接口", "", 260, file);
    }
    // Added even when no section is named, with both texts empty, so that the numbering holds.
    logics.push_back(logic);
  }
  return logics;
}

// Screen 0 reads the plain key and screens 1 to 5 read the key with a suffix: key "Cmd" on screen
// 3 becomes "CmdP3". Arguments out of range give the same empty result as a missing key.
std::string ReadAlarmPopupCommand(const std::string& iniPath, const char* group, const char* key, int screen) {
  // The null checks must come before name is built, since a std::string cannot be made from a null
  // pointer.
  if (group == nullptr || key == nullptr || screen < 0 || screen > 5) return std::string();
  std::string name = key;
  if (screen > 0) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "P%d", screen);
    name += suffix;
  }
  std::string value = ReadIniText(group, name.c_str(), "", 260, iniPath);
  // A value that starts with ';' counts as commented out; a ';' further on stays part of the
  // command.
  if (!value.empty() && value[0] == ';') value.clear();
  return value;
}

}  // namespace wardeck
