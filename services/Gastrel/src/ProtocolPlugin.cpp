/*
 * Finds a protocol library, loads it and creates protocol objects from it. The handle belongs to
 * the ProtocolPlugin, whose destruction closes it, so a plug-in must outlive every object its
 * Create returned.
 */
#include "ProtocolPlugin.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "compat/gbk.h"
#include "compat/paths.h"

namespace gastrel {

std::shared_ptr<ProtocolPlugin> ProtocolPlugin::Load(const std::string& path, std::string* error) {
  // RTLD_NOW makes an unresolved symbol fail here, not in a running channel; RTLD_LOCAL keeps one
  // plug-in's symbols from resolving another's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *error = reason ? std::string(reason) : "cannot load " + path;
    return nullptr;
  }
  auto create = reinterpret_cast<CreateProtocolFunction>(dlsym(handle, kCreateProtocolSymbol));
  if (create == nullptr) {
    *error = path + " has no " + kCreateProtocolSymbol;
    dlclose(handle);
    return nullptr;
  }
  return std::shared_ptr<ProtocolPlugin>(new ProtocolPlugin(handle, create, path));
}

ProtocolPlugin::~ProtocolPlugin() { dlclose(handle_); }

std::unique_ptr<CProtocolBase> ProtocolPlugin::Create() { return std::unique_ptr<CProtocolBase>(create_()); }

std::string FindPlugin(const std::string& configured, const std::string& programDir) {
  auto isFile = [](const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  // A bare name "abc" is tried as ../lib/libabc.so beside programDir, then as libabc.so inside it;
  // anything else is taken as a path. An empty result means that no regular file was found.
  if (compat::IsBareName(configured)) {
    std::string name;
    if (!gbk::ToUtf8(configured, name)) return std::string();
    for (const std::string& folder : {programDir + "/../lib", programDir}) {
      std::string candidate = folder + "/lib" + name + ".so";
      if (isFile(candidate)) return candidate;
    }
    return std::string();
  }
  bool absolute = configured[0] == '/' || configured[0] == '\\';
  std::string path = compat::ResolvePath(absolute ? configured : compat::KvPath(configured));
  return isFile(path) ? path : std::string();
}

}  // namespace gastrel
