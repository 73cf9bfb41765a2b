// Decisions of the display window's mouse, context menus and data-source check that need no
// window: the screen of a click, the menu a hot record opens, the configured menus of
// menucfg.ini, the kind of a configured command, and the batches of a model lookup.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "afxwin.h"
#include "host/DialogPlacement.h"

namespace wardeck_display {

// The screen of a click (DialogPlacement.h).
using wardeck::host::ScreenIndexAt;


// The alarm-only status points (reaction, fire, block, outage), which have no menu and no tip.
bool IsAlarmOnlyCode(const char* code);

// The fields of the hot record a right click decides on.
struct ContextMenuKey {
  int shape = 0;
  int devType = 0;
  int typeId = 0;
  const char* statusTable = "";
  const char* gifCode = "";
  const char* deviceCode = "";
  const char* pointCode = "";
  int dllType = 0;
  int conType = 0;
};
// The menu definition for a point object; null when the general menu applies.
const char* ContextMenuName(const ContextMenuKey& key, bool hasUser);
// The general menu: the instructor's for a user with "dts_admin".
const char* GeneralMenuName(bool instructor);

// Commands of configured menus: ids 40960 + index.
constexpr UINT kConfigMenuFirstId = 40960;
constexpr int kConfigMenuMaxItems = 1024;
constexpr int kConfigMenuMaxDepth = 8;

struct ConfigMenuItem {
  enum Kind { Command, Separator, SubMenu } kind = Command;
  std::string text;
  int index = -1;                       // command items: id - 40960
  std::vector<ConfigMenuItem> items;    // sub-menus
};
struct ConfigMenuColours {
  bool system = true;
  COLORREF back = RGB(255, 255, 255), text = RGB(0, 0, 0), highlight = RGB(49, 106, 197),
           highlightText = RGB(255, 255, 255);
};
// Reads the menu of one section of the ini file (group code already upper-cased). Command texts
// go to commands at their index. False when the section has no items.
bool ReadConfigMenu(const char* iniPath, const char* section, const char* groupCode, std::vector<ConfigMenuItem>& items,
                    std::vector<std::string>& commands);
ConfigMenuColours ReadConfigMenuColours(const char* iniPath);
// A LOGFONT in its text form; false (font untouched) with fewer than 14 fields.
bool ParseMenuFont(const char* text, LOGFONTA& font);

// ASCII letters lowered, double-byte GBK characters left whole.
std::string AsciiLower(const char* gbk);
enum class MenuCommandKind { Program, Display, Document, Named };
MenuCommandKind ClassifyMenuCommand(const char* text);

// Model lookups in batches. A batch is run once its statement text ("'code', " per code after
// prefixLength characters) passes 2047 characters, and after the last group; the codes of one
// group stay in one batch. run gets the codes of a batch and adds those found; false when the
// select failed. Returns, per group, whether its batch failed.
using ModelBatchRunner = std::function<bool(const std::vector<std::string>& codes, std::set<std::string>& found)>;
std::vector<bool> LookupCodeGroups(const std::vector<std::vector<std::string>>& groups, size_t prefixLength,
                                   const ModelBatchRunner& run, std::set<std::string>& found);
// The codes of a device's parameter text: ASCII white space removed, split at ";", empty parts
// dropped. blank is set when nothing but white space was there.
std::vector<std::string> SplitParamCodes(const char* text, int length, bool* blank);

}  // namespace wardeck_display
