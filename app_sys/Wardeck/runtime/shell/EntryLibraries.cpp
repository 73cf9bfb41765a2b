#include "shell/EntryLibraries.h"

#include "Cadwin.h"
#include "../../WardeckLog.h"
#include "compat/gbk.h"

namespace wardeck {

namespace {

bool IsFullPath(const std::string& name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() > 2 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// The name as a system path inside one of the allowed folders, where a file stands for it.
std::string AllowedPath(const std::string& name) {
  if (name.empty()) return std::string();
  if (IsFullPath(name)) return compat::FindLibrary(name).empty() ? std::string() : name;
  std::string folder;
  if (!gbk::FromUtf8(compat::ProgramFolder(), folder)) return std::string();
  for (const std::string& dir : {folder, folder + "/../lib"}) {
    // With a separator in it, the name is looked up at that place only.
    std::string path = dir + "/" + name;
    if (!compat::FindLibrary(path).empty()) return path;
  }
  return std::string();
}

}  // namespace

std::string FindEntryLibrary(const std::string& name) {
  std::string path = AllowedPath(name);
  return path.empty() ? path : compat::FindLibrary(path);
}

HMODULE LoadEntryLibrary(const std::string& name, const char* withoutIt) {
  const std::string consequence = withoutIt != nullptr ? std::string("，") + withoutIt : std::string();
  std::string path = AllowedPath(name);
  if (path.empty()) {
    kprintf(kWardeckLogModule, 0, 2, "库 %s 不在程序目录或其 ../lib 中%s", name.c_str(), consequence.c_str());
    return nullptr;
  }
  HMODULE module = LoadLibrary(path.c_str());
  if (module == nullptr) {
    kprintf(kWardeckLogModule, 0, 2, "库 %s 加载失败: %s%s", name.c_str(), compat::LastLoaderMessage().c_str(),
            consequence.c_str());
  }
  return module;
}

}  // namespace wardeck
