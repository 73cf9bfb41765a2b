// The context-menu definitions cfg\tbarmenu.Wardeck: every entry read, the definitions the
// runtime builds picked, and each entry's children and command number looked up.
#include "ToolbarMenuConfig.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  root.Clear();
  root.Write("cfg/tbarmenu.Wardeck", std::string(reinterpret_cast<const char*>(data), size));
  for (const char* name : {"普通右键菜单", "遥信右键菜单"}) {
    CToolbarMenuConfig config(name);
    config.SelectDefinition();
    CSize picture;
    config.GetMenuImageSize(&picture);
    config.GetToolbarImageSize(&picture);
    for (const CToolbarMenuItem& item : config.GetAllItems()) {
      config.GetCommandId(item.ID);
      CToolbarMenuItem* children = nullptr;
      config.GetSubMenuItems(item.ID, &children);
    }
  }
  return 0;
}
