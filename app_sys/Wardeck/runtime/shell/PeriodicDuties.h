// Pieces of the main frame's once-a-second duties that read outside input: bulletin-board
// records and big-screen messages. Everything here is bounded by the record or the block it
// reads and never reads past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Pallow/Bbd.h"
#include "view/BigScreenMessage.h"

namespace wardeck {
namespace duties {

// n when mask is 1 << n (n 0..31), else -1.
int BitIndex(std::uint32_t mask);

// The text of a fixed-size field and the big-screen message as the views send it.
using bigscreen::BigScreenDisplayName;
using bigscreen::BigScreenMessage;
using bigscreen::FieldText;
using bigscreen::kBigScreenMessageSize;

// What the duties use of one bulletin-board record, each text taken within its own bytes.
struct BulletinRecord {
  bool handle = false;  // byte 58 is 1
  std::string kind;
  int tagAction = 0;
  std::uint32_t aoj = 0;
  bool popup = false;  // flag bit 3
  std::string group;
  std::string key;  // cut at 39 bytes and trimmed
  std::string deviceCode;
  long tagMask = 0;
  long tagValue = 0;
};
BulletinRecord ReadBulletinRecord(const SBBD& record);

// A key text used as the display command itself: only names relative to the graph folder,
// without a ".." part.
bool IsRelativeDisplayName(const std::string& name);

// The display command of each of screens screens (at most six looked at) for a pop-up record:
// from iniPath, section group, key K on screen 0 and K"P<j>" on screen j; or the key itself when
// it holds '.'. Empty commands where nothing opens; all empty when nothing opens anywhere, also
// when a key with '.' is not a plain relative name.
std::vector<std::string> PopupCommands(const BulletinRecord& record, int screens, const char* iniPath);

// What the control state polls each second.
enum class ControlPoll { kNone, kSlot, kFirstVisibleOf12To14, kDeviceWindow };
struct ControlPollTarget {
  ControlPoll poll;
  int slot;
};
ControlPollTarget ControlPollFor(int state);

// One display of a big-screen message with the buttons it carries.
struct BigScreenButton {
  std::string name;
  long colour = 0;
};
struct BigScreenDisplay {
  std::string path;
  std::vector<BigScreenButton> buttons;
};
constexpr int kMaxBigScreenDisplays = 10;
constexpr std::size_t kMaxBigScreenPath = 256;
constexpr std::size_t kMaxBigScreenButtonText = 128;
constexpr std::size_t kMaxButtonName = 63;
// Reads length bytes of block (less when a NUL comes first). Entries end with ';'; a text
// after the last ';' is no entry. Button entries without '(' and ')', or with a name over 63
// bytes, are skipped; only the first ten displays keep their buttons.
std::vector<BigScreenDisplay> ParseBigScreenMessage(const char* block, int length);

// Maps edge e to (e - origin) * scale, cut toward zero.
struct IntRect {
  int left, top, right, bottom;
};
IntRect ScaleBigScreenRect(const IntRect& rect, int originX, int originY, double xScale, double yScale);

// A display path from another host opens only when it lies inside graphFolder: at most 259
// bytes, no ".." part, and its real path under the folder's real path. Paths use '\'.
bool IsInsideGraphFolder(const std::string& path, const std::string& graphFolder);

// Hosts may publish to the big screen only when the host table gives them this role (operator
// workstations).
constexpr char kOperatorHostRole[] = "MMI";
// The file that a received display name opens: graphFolder + '\' + name when name is a bare
// name and names an existing file directly in the graph folder (not a link out of it); empty
// otherwise.
std::string BigScreenDisplayPath(const std::string& name, const std::string& graphFolder);

}  // namespace duties
}  // namespace wardeck
