// A protocol plug-in loaded with dlopen, and the protocol objects it creates. Objects must be
// deleted before the plug-in is released (hold the plug-in as long as its objects).
#pragma once

#include <memory>
#include <string>

#include "Gastrel/ProtocolBase.h"

namespace gastrel {

class ProtocolPlugin {
 public:
  // Loads the plug-in at path (UTF-8); null with *error set when it cannot be loaded or has no
  // CreateProtocol export.
  static std::shared_ptr<ProtocolPlugin> Load(const std::string& path, std::string* error);
  ~ProtocolPlugin();
  ProtocolPlugin(const ProtocolPlugin&) = delete;
  ProtocolPlugin& operator=(const ProtocolPlugin&) = delete;

  // A new protocol object, or null when the plug-in gives none.
  std::unique_ptr<CProtocolBase> Create();
  const std::string& Path() const { return path_; }

 private:
  ProtocolPlugin(void* handle, CreateProtocolFunction create, std::string path)
      : handle_(handle), create_(create), path_(std::move(path)) {}
  void* handle_;
  CreateProtocolFunction create_;
  std::string path_;
};

// The file of a configured plug-in (a GBK text): a bare name is found as lib<name>.so in the
// program's library folder (programDir/../lib, then programDir); a path is taken as it stands
// when absolute and under KVROOT otherwise. Empty when no such file exists.
std::string FindPlugin(const std::string& configured, const std::string& programDir);

}  // namespace gastrel
