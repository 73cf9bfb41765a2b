// Bounded readers of bulletin-board records and big-screen messages.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compat/paths.h"
#include "compat/profile.h"
#include "shell/PeriodicDuties.h"

namespace wardeck {
namespace duties {

namespace {

// The key is cut to this many bytes before it is trimmed, so leading blanks use up part of the
// allowance.
constexpr std::size_t kMaxKeyText = 39;
constexpr std::size_t kMaxPath = 259;

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// FieldText bounds the read to the field's own bytes, and the copy gives strtol a terminated text.
// A text such as "12ab" yields 12; an empty or non-numeric one yields 0.
long DecimalField(const char* field, std::size_t size) {
  std::string text = FieldText(field, size);
  return std::strtol(text.c_str(), nullptr, 10);
}

// Compares whole parts between separators of either kind, so "a\..\b" is caught while "a..b"
// passes.
bool HasParentPart(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Empty when the path cannot be resolved, for instance because nothing exists there;
// IsInsideGraphFolder takes that as a refusal. Links are followed, so the result names the real
// target.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(compat::ResolvePath(path).c_str(), resolved) == nullptr) return std::string();
  return resolved;
}

}  // namespace

int BitIndex(std::uint32_t mask) {
  for (int n = 0; n < 32; ++n) {
    // The one is unsigned and 32 bits wide so that the shift by 31 is well defined. A mask of 8
    // gives 3; zero or several set bits match no n.
    if (mask == (std::uint32_t{1} << n)) return n;
  }
  return -1;
}

BulletinRecord ReadBulletinRecord(const SBBD& record) {
  BulletinRecord out;
  out.handle = record.bValid == 1;
  out.kind = FieldText(record.szKind, sizeof record.szKind);
  out.tagAction = record.bTagAction;
  out.aoj = record.dwAoj;
  out.popup = (record.wFlags & 8) != 0;
  out.group = FieldText(record.szGroup, sizeof record.szGroup);
  out.key = Trim(FieldText(record.szKey, kMaxKeyText));
  out.deviceCode = FieldText(record.szDevCode, sizeof record.szDevCode);
  out.tagMask = DecimalField(record.szTagType, sizeof record.szTagType);
  out.tagValue = DecimalField(record.szTagValue, sizeof record.szTagValue);
  return out;
}

// Any ':' is refused, which keeps out drive forms such as "C:\a.x"; "sub\a.x" passes.
bool IsRelativeDisplayName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.find(':') != std::string::npos) return false;
  return !HasParentPart(name);
}

std::vector<std::string> PopupCommands(const BulletinRecord& record, int screens, const char* iniPath) {
  constexpr int kMaxPopupScreens = 6;
  if (screens > kMaxPopupScreens) screens = kMaxPopupScreens;
  // A negative count must not reach the cast, where it would become a huge size.
  std::vector<std::string> commands(static_cast<size_t>(screens > 0 ? screens : 0));
  const bool direct = record.key.find('.') != std::string::npos;
  // The list returned here already has one empty command per screen, so callers can index it by
  // screen whichever way the function ends.
  if (record.key.empty() || (direct && !IsRelativeDisplayName(record.key))) return commands;
  for (int j = 0; j < screens; ++j) {
    if (direct) {
      commands[static_cast<size_t>(j)] = record.key;
      continue;
    }
    std::string key = record.key;
    // Key "AB" is looked up as "AB" on screen 0, "ABP1" on screen 1 and "ABP2" on screen 2.
    if (j > 0) key += "P" + std::to_string(j);
    char value[260] = {};
    GetPrivateProfileString(record.group.c_str(), key.c_str(), "", value, sizeof value, iniPath);
    // A value starting with ';' counts as switched off and leaves the command empty, as a missing
    // entry does through the empty default.
    if (value[0] != ';') commands[static_cast<size_t>(j)] = value;
  }
  return commands;
}

// States without a case, such as 3 and 4, poll nothing. Slot -1 means that the poll kind has no
// slot.
ControlPollTarget ControlPollFor(int state) {
  switch (state) {
    case 0: return {ControlPoll::kSlot, 5};
    case 1: return {ControlPoll::kSlot, 3};
    case 2: return {ControlPoll::kSlot, 8};
    case 5: return {ControlPoll::kFirstVisibleOf12To14, 12};
    case 6: return {ControlPoll::kSlot, 17};
    case 7: return {ControlPoll::kSlot, 18};
    case 8: return {ControlPoll::kDeviceWindow, -1};
    case 9: return {ControlPoll::kSlot, 19};
    default: return {ControlPoll::kNone, -1};
  }
}

// Each button goes to the display entry most recently read, so the order of entries matters:
// "SVM=a;BTN0=b(5);" gives display "a" with button "b" of colour 5.
std::vector<BigScreenDisplay> ParseBigScreenMessage(const char* block, int length) {
  std::vector<BigScreenDisplay> displays;
  if (block == nullptr || length <= 0) return displays;
  const std::string text = FieldText(block, static_cast<std::size_t>(length));
  std::string buttonKey;
  int count = 0;
  size_t start = 0;
  for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start)) {
    const std::string entry = text.substr(start, end - start);
    if (entry.empty()) continue;
    if (entry.find("SVM=") != std::string::npos) {
      BigScreenDisplay display;
      display.path = entry.substr(4, kMaxBigScreenPath);
      displays.push_back(display);
      // Built from the count before it is raised: the first display takes "BTN0=" entries, the
      // second "BTN1=".
      buttonKey = "BTN" + std::to_string(count) + "=";
      ++count;
    }
    // An empty key means no display has been read yet; skipping here guarantees that
    // displays.back() below has an element.
    if (buttonKey.empty() || entry.find(buttonKey) == std::string::npos) continue;
    // The count already includes the current display, so the tenth (count 10) still takes buttons
    // and the eleventh does not.
    if (count > kMaxBigScreenDisplays) continue;
    const std::string button = entry.substr(std::min(buttonKey.size(), entry.size()), kMaxBigScreenButtonText);
    size_t open = button.find('(');
    size_t close = button.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    // The position of '(' is also the length of the name: 63 is accepted, 64 and an empty name are
    // not.
    if (open == 0 || open > kMaxButtonName) continue;
    BigScreenButton parsed;
    parsed.name = button.substr(0, open);
    parsed.colour = std::strtol(button.substr(open + 1, close - open - 1).c_str(), nullptr, 10);
    displays.back().buttons.push_back(parsed);
  }
  return displays;
}

// The origin is subtracted before scaling. With origin 10 and scale 0.5, an edge at 110 becomes 50
// and one at 7 becomes -1, not -2.
IntRect ScaleBigScreenRect(const IntRect& rect, int originX, int originY, double xScale, double yScale) {
  return {static_cast<int>((rect.left - originX) * xScale), static_cast<int>((rect.top - originY) * yScale),
          static_cast<int>((rect.right - originX) * xScale), static_cast<int>((rect.bottom - originY) * yScale)};
}

bool IsInsideGraphFolder(const std::string& path, const std::string& graphFolder) {
  if (path.empty() || path.size() > kMaxPath || HasParentPart(path)) return false;
  const std::string folder = RealPath(graphFolder);
  const std::string file = RealPath(path);
  if (folder.empty() || file.empty()) return false;
  // The '/' right after the folder's length keeps a sibling out: for folder "/g/a", "/g/ab/x"
  // fails and "/g/a/x" passes. The size test also refuses the folder itself.
  return file.size() > folder.size() + 1 && file.compare(0, folder.size(), folder) == 0 && file[folder.size()] == '/';
}

// The name is checked before it is joined, and the joined path is then resolved, so a link inside
// the folder that leads elsewhere is still refused.
std::string BigScreenDisplayPath(const std::string& name, const std::string& graphFolder) {
  if (!compat::IsBareName(name)) return std::string();
  const std::string path = compat::JoinBareName(graphFolder, name);
  return IsInsideGraphFolder(path, graphFolder) ? path : std::string();
}

}  // namespace duties
}  // namespace wardeck
