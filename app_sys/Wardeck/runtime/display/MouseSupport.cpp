/*
 * Turns plain values into menu decisions and lookup results, and keeps no state between calls. A
 * clicked record's fields select a menu name. An ini section becomes a tree of items plus a flat
 * list of command texts, linked by each command's index. ReadConfigMenu sets up one MenuBuild,
 * which ReadLevel hands down its recursion so that numbering, depth and the group filter span all
 * sub-menus. The text helpers step over double-byte GBK characters whole, because a trail byte can
 * have the value of an ASCII letter.
 */
#include "display/MouseSupport.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "../../WardeckLog.h"
#include "Cadwin.h"
#include "afxwin.h"
#include "compat/gbk.h"
#include "compat/profile.h"
#include "compat/wnd/screen.h"
#include "graph/ObjectTypes.h"

using wardeck::kWardeckLogModule;

namespace wardeck_display {

namespace {
bool Empty(const char* text) { return !text || !*text; }
}  // namespace

// The tests run in order and the first match wins; null means that none of them applied. The names
// are string literals, so the caller has nothing to free.
const char* ContextMenuName(const ContextMenuKey& k, bool hasUser) {
  if (k.devType == 0 && (k.shape == SHAPE_YAOCE || k.shape == SHAPE_TERM) && k.typeId == 0) {
    return hasUser ? "遥测右键菜单" : "遥测右键菜单_NOUSER";
  }
  if (k.devType == 0 && k.shape == SHAPE_YAOCE && k.typeId != 0) return "电度右键菜单";
  // strcmp cannot take a null pointer, so a missing table name is compared as an empty one.
  const char* table = k.statusTable ? k.statusTable : "";
  if (k.shape == SHAPE_STATUS && std::strcmp(table, "protdev") == 0) {
    return hasUser ? "保护设备右键菜单" : "保护设备右键菜单_NOUSER";
  }
  const bool digital = k.shape == SHAPE_POINTDEVICE || (k.shape == SHAPE_STATUS && std::strcmp(table, "digital") == 0) ||
                       (k.shape == SHAPE_IMAGE && !Empty(k.gifCode));
  if (!digital) return nullptr;
  if (!hasUser) return "遥信右键菜单_NOUSER";
  // With a device code, no point code and dllType 0, conType 1 gives "设备右键菜单_控制"; once a point
  // code is set, the same record gives "遥信右键菜单".
  const bool bareDevice = Empty(k.pointCode) && k.dllType == 0;
  if (Empty(k.deviceCode)) {
    if (bareDevice) return "普通右键菜单";
    return k.conType == 1 ? "遥信右键菜单_无设备" : "遥信右键菜单_无控制无设备";
  }
  if (bareDevice) return k.conType == 0 ? "设备右键菜单" : "设备右键菜单_控制";
  return k.conType == 0 ? "遥信右键菜单_无控制" : "遥信右键菜单";
}

const char* GeneralMenuName(bool instructor) { return instructor ? "普通右键菜单_教员" : "普通右键菜单"; }

// Configured menus ------------------------------------------------------------------------------------

namespace {

// A missing key reads as an empty string, and a value longer than 259 bytes is cut to fit the
// buffer.
std::string Read(const char* ini, const char* section, const char* key) {
  char text[260] = {};
  GetPrivateProfileString(section, key, "", text, sizeof text, ini);
  return text;
}

std::string AsciiUpper(const std::string& gbk) {
  std::string out = gbk;
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    // The trail byte is skipped unchanged: one between 0x61 and 0x7A would otherwise be taken for
    // a lower-case letter and turn the character into another.
    if (gbk::IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// Finds needle in hay on character boundaries, so a trail byte never starts a match.
bool ContainsGbk(const std::string& hay, const std::string& needle) {
  // An empty needle matches nothing. Without this, a user with an empty group code would find each
  // menu item disabled.
  if (needle.empty()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size();) {
    if (hay.compare(i, needle.size(), needle) == 0) return true;
    i += gbk::IsLeadByte(static_cast<unsigned char>(hay[i])) && i + 1 < hay.size() ? 2 : 1;
  }
  return false;
}

// Shared by all levels of one ReadConfigMenu call. ini and commands are borrowed from the caller,
// next numbers the commands across levels, and full keeps the limit message from being logged
// twice.
struct MenuBuild {
  const char* ini;
  std::string group;
  std::vector<std::string>* commands;
  std::vector<std::string> open;  // sections being built, outermost first
  int next = 0;
  bool full = false;
};

// Builds depth first, so a sub-menu's commands are numbered before the entries that follow it: a
// command, a sub-menu of two commands and another command get 0, 1 and 2, then 3.
void ReadLevel(MenuBuild& b, const char* section, std::vector<ConfigMenuItem>& items) {
  b.open.push_back(section);
  const int count = static_cast<int>(GetPrivateProfileInt(section, "菜单个数", 0, b.ini));
  for (int i = 1; i <= count; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "菜单%d", i);
    const std::string text = Read(b.ini, section, key);
    std::snprintf(key, sizeof key, "命令%d", i);
    const std::string command = Read(b.ini, section, key);
    std::snprintf(key, sizeof key, "禁用%d", i);
    if (ContainsGbk(AsciiUpper(Read(b.ini, section, key)), b.group)) continue;
    // A command text that is itself the name of a section with entries opens a sub-menu; the text
    // is not kept as a command then.
    if (!command.empty() && GetPrivateProfileInt(command.c_str(), "菜单个数", 0, b.ini) != 0) {
      // Only sections still being built are refused, which stops endless recursion yet lets two
      // branches share the same sub-menu.
      if (std::find(b.open.begin(), b.open.end(), command) != b.open.end()) {
        kprintf(kWardeckLogModule, 0, 2, "菜单配置 %s: 子菜单 %s 引用自身或外层菜单, 跳过", section, command.c_str());
        continue;
      }
      // The outermost section counts as a level, so with a limit of 8 a sub-menu named on the
      // eighth level is skipped.
      if (static_cast<int>(b.open.size()) >= kConfigMenuMaxDepth) {
        kprintf(kWardeckLogModule, 0, 2, "菜单配置 %s: 子菜单 %s 嵌套超过 %d 层, 跳过", section, command.c_str(),
                kConfigMenuMaxDepth);
        continue;
      }
      ConfigMenuItem sub;
      sub.kind = ConfigMenuItem::SubMenu;
      sub.text = text;
      ReadLevel(b, command.c_str(), sub.items);
      items.push_back(std::move(sub));
      continue;
    }
    if (text == "分隔符") {
      ConfigMenuItem separator;
      separator.kind = ConfigMenuItem::Separator;
      items.push_back(separator);
      continue;
    }
    // The limit keeps the index inside commands. Separators and sub-menus use no index, so they
    // are still added after it is reached.
    if (b.next >= kConfigMenuMaxItems) {
      if (!b.full) kprintf(kWardeckLogModule, 0, 2, "菜单配置 %s: 命令项超过 %d 个, 其余不显示", section, kConfigMenuMaxItems);
      b.full = true;
      continue;
    }
    ConfigMenuItem item;
    item.text = text;
    item.index = b.next;
    (*b.commands)[static_cast<size_t>(b.next)] = command;
    ++b.next;
    items.push_back(std::move(item));
  }
  b.open.pop_back();
}

// The fallback must itself hold three numbers. A setting with fewer, such as "1,2", is dropped as
// a whole and all three parts come from the fallback. Only the low 8 bits of each part are used,
// so 300 becomes 44.
COLORREF ReadColour(const char* ini, const char* key, const char* fallback) {
  char text[64] = {};
  GetPrivateProfileString("菜单属性", key, fallback, text, sizeof text, ini);
  int r = 0, g = 0, b = 0;
  if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) != 3) std::sscanf(fallback, "%d,%d,%d", &r, &g, &b);
  return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

}  // namespace

// items is emptied even when the result is false, which is also the result when the group filter
// hides every entry. commands is only overwritten at the indexes given out, so read it only
// through the index of an item.
bool ReadConfigMenu(const char* iniPath, const char* section, const char* groupCode, std::vector<ConfigMenuItem>& items,
                    std::vector<std::string>& commands) {
  items.clear();
  if (Empty(section) || GetPrivateProfileInt(section, "菜单个数", 0, iniPath) == 0) return false;
  // ReadLevel writes by index without growing the vector, so it must have its full size
  // beforehand.
  if (commands.size() < static_cast<size_t>(kConfigMenuMaxItems)) commands.resize(kConfigMenuMaxItems);
  MenuBuild build{iniPath, AsciiUpper(groupCode ? groupCode : ""), &commands, {}, 0, false};
  ReadLevel(build, section, items);
  return !items.empty();
}

ConfigMenuColours ReadConfigMenuColours(const char* ini) {
  ConfigMenuColours c;
  c.system = GetPrivateProfileInt("菜单属性", "默认色", 1, ini) != 0;
  c.back = ReadColour(ini, "背景色", "255,255,255");
  c.text = ReadColour(ini, "文字色", "0,0,0");
  c.highlight = ReadColour(ini, "高亮色", "49,106,197");
  c.highlightText = ReadColour(ini, "高亮文字色", "255,255,255");
  return c;
}

bool ParseMenuFont(const char* text, LOGFONTA& font) {
  if (Empty(text)) return false;
  LOGFONTA f{};
  int v[13] = {};
  char face[LF_FACESIZE] = {};
  // The face name takes the rest of the line, spaces and commas included, and its 31 characters
  // leave room for the terminator. Thirteen numbers without a name count as 13 fields and are
  // refused.
  const int fields = std::sscanf(text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%31[^\n]", &v[0], &v[1], &v[2], &v[3],
                                 &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], face);
  if (fields < 14) return false;
  f.lfHeight = v[0];
  f.lfWidth = v[1];
  f.lfEscapement = v[2];
  f.lfOrientation = v[3];
  f.lfWeight = v[4];
  f.lfItalic = static_cast<BYTE>(v[5]);
  f.lfUnderline = static_cast<BYTE>(v[6]);
  f.lfStrikeOut = static_cast<BYTE>(v[7]);
  f.lfCharSet = static_cast<BYTE>(v[8]);
  f.lfOutPrecision = static_cast<BYTE>(v[9]);
  f.lfClipPrecision = static_cast<BYTE>(v[10]);
  f.lfQuality = static_cast<BYTE>(v[11]);
  f.lfPitchAndFamily = static_cast<BYTE>(v[12]);
  gbk::CopyToField(f.lfFaceName, sizeof f.lfFaceName, face);
  font = f;
  return true;
}

std::string AsciiLower(const char* text) {
  std::string out = text ? text : "";
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (gbk::IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// The order matters: ".exe" and ".svm" also contain a dot, so the plain dot comes last. Matches
// count anywhere in the text, so arguments after a program name do not change its kind.
MenuCommandKind ClassifyMenuCommand(const char* text) {
  const std::string lower = AsciiLower(text);
  if (ContainsGbk(lower, ".exe")) return MenuCommandKind::Program;
  if (ContainsGbk(lower, ".svm")) return MenuCommandKind::Display;
  if (ContainsGbk(lower, ".")) return MenuCommandKind::Document;
  return MenuCommandKind::Named;
}

// Model lookups ---------------------------------------------------------------------------------------

std::vector<bool> LookupCodeGroups(const std::vector<std::vector<std::string>>& groups, size_t prefixLength,
                                   const ModelBatchRunner& run, std::set<std::string>& found) {
  std::vector<bool> failed(groups.size(), false);
  std::vector<std::string> batch;
  size_t first = 0;
  size_t length = prefixLength;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const std::string& code : groups[g]) {
      batch.push_back(code);
      length += code.size() + 4;  // "'code', "
    }
    // The length is tested only after a whole group is added, so a batch may exceed 2047. With a
    // prefix of 47 and one six-character code per group, 200 groups reach exactly 2047 and the
    // batch runs after the 201st.
    if (g + 1 == groups.size() || length > 2047) {
      // A batch without codes counts as successful and runs no select.
      const bool ok = batch.empty() || run(batch, found);
      if (!ok) {
        // The runner reports one result per batch, so a failure marks each group from first to g.
        for (size_t i = first; i <= g; ++i) failed[i] = true;
      }
      batch.clear();
      first = g + 1;
      length = prefixLength;
    }
  }
  return failed;
}

// Reading stops at length or at a null character, whichever comes first. " A1; ;B2;" is stripped
// to "A1;;B2;" and gives A1 and B2. A lone ";" gives no codes, yet blank is false. GBK trail bytes
// start at 0x40, so neither white space nor ";" can be half a character.
std::vector<std::string> SplitParamCodes(const char* text, int length, bool* blank) {
  std::string stripped;
  for (int i = 0; text && i < length && text[i]; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
    stripped.push_back(static_cast<char>(c));
  }
  if (blank) *blank = stripped.empty();
  std::vector<std::string> codes;
  size_t start = 0;
  while (start <= stripped.size()) {
    size_t end = stripped.find(';', start);
    if (end == std::string::npos) end = stripped.size();
    if (end > start) codes.push_back(stripped.substr(start, end - start));
    start = end + 1;
  }
  return codes;
}

// Compares the whole code, ignoring case; null is not an alarm code.
bool IsAlarmOnlyCode(const char* code) {
  if (code == nullptr) return false;
  static const char* const kAlarmOnly[] = {"DI_ALM_REACTION", "DI_ALM_FIRE", "DI_ALM_BLOCK", "DI_ALM_OUTAGE"};
  for (const char* alarm : kAlarmOnly) {
    if (_stricmp(code, alarm) == 0) return true;
  }
  return false;
}

}  // namespace wardeck_display
