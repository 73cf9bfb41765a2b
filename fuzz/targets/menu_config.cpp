// Context menu files: the input is a 32-bit little-endian length, that many bytes of the menu
// definitions cfg\tbarmenu.Wardeck, and the configured menus cfg\menucfg.ini after them. Every
// definition entry is read, a definition picked with its entries' children and command numbers,
// and the configured menu of a section read with its colours and a menu font text.
#include "ToolbarMenuConfig.h"
#include "display/MouseSupport.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  root.Clear();
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  root.Write("cfg/tbarmenu.Wardeck", parts[0]);
  root.Write("cfg/menucfg.ini", parts[1]);
  CToolbarMenuConfig config("普通右键菜单");
  config.SelectDefinition();
  CSize picture;
  config.GetMenuImageSize(&picture);
  config.GetToolbarImageSize(&picture);
  // Each command number is an ini read of the whole file: a few stand for all.
  int looked = 0;
  for (const CToolbarMenuItem& item : config.GetMenuItems()) {
    if (looked++ < 4) config.GetCommandId(item.ID);
    CToolbarMenuItem* children = nullptr;
    config.GetSubMenuItems(item.ID, &children);
  }
  const std::string ini = root.Path() + "/cfg/menucfg.ini";
  std::vector<wardeck_display::ConfigMenuItem> items;
  std::vector<std::string> commands;
  wardeck_display::ReadConfigMenu(ini.c_str(), "工具", "OCC", items, commands);
  wardeck_display::ReadConfigMenuColours(ini.c_str());
  LOGFONTA font{};
  wardeck_display::ParseMenuFont(parts[1].substr(0, 256).c_str(), font);
  return 0;
}
