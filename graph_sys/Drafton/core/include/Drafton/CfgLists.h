// Lists the editor offers from the files of the root's cfg folder: the logics of logic.ini that
// drive symbol objects, and the plug-ins of graphset\DraftonPlug.ini. The property grid and the
// object pages offer the same lists, so both read them here.
#pragma once

#include <string>
#include <vector>

namespace drafton {

// "单点" (logic 0), then the values of "逻辑1" .. "逻辑N" of section "全局定义" (N = "逻辑个数"),
// each at its logic number and at most 63 bytes; only "单点" without the file or without KVROOT.
std::vector<std::string> LogicNames();

// The values of "插件1" .. "插件N" of section "全局定义" of DraftonPlug.ini (N = "插件个数", at
// most 1000), in file order; a missing key gives an empty entry.
std::vector<std::string> PlugInNames();

}  // namespace drafton
