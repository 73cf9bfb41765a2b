// LoadLibrary and friends over dlopen.
#include "compat/sys/library.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <vector>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lasterror.h"

namespace {

// Modules handed out and not yet freed as often as loaded, so that a stale or foreign handle is
// refused instead of reaching dlclose.
std::mutex modulesMutex;
std::map<void*, int> modules;

thread_local std::string lastLoaderMessage;

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && gbk::CompareNoCase(text.substr(text.size() - tail.size()), tail) == 0;
}

// Where the file name of a path starts: just after its last separator, or at 0. Not named after
// file_find.cpp's LastSeparator (the separator's own index): were the two files in one unity batch, a
// call with a std::string would silently take that one.
size_t FileNameStart(std::string_view path) {
  long backslash = gbk::ReverseFindChar(path, '\\');
  long slash = gbk::ReverseFindChar(path, '/');
  long last = backslash > slash ? backslash : slash;
  return last < 0 ? 0 : static_cast<size_t>(last) + 1;
}

// The file names a library name stands for, in the order they are tried.
std::vector<std::string> NameVariants(const std::string& name) {
  size_t fileStart = FileNameStart(name);
  std::string_view file = std::string_view(name).substr(fileStart);
  std::string stem;
  if (EndsWithNoCase(file, ".dll"))
    stem = name.substr(0, name.size() - 4);
  else if (file.find('.') == std::string_view::npos)
    stem = name;
  else
    return {name};
  std::vector<std::string> variants;
  if (stem != name) variants.push_back(name);
  // A name written with ".dll" in lower case is that variant already.
  if (stem + ".dll" != name) variants.push_back(stem + ".dll");
  variants.push_back(stem + ".so");
  variants.push_back(stem.substr(0, fileStart) + "lib" + stem.substr(fileStart) + ".so");
  return variants;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HasSeparator(std::string_view name) {
  return name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos;
}

bool IsLoadedModule(void* handle) {
  std::lock_guard<std::mutex> lock(modulesMutex);
  return modules.count(handle) != 0;
}

struct BuiltInModule {
  std::string name;  // as first registered
  std::map<std::string, FARPROC> procs;
};

std::mutex builtInMutex;
// Filled while libraries load, so made on first use; never freed (handles may outlive statics).
std::map<std::string, BuiltInModule*>& BuiltIns() {
  static auto* table = new std::map<std::string, BuiltInModule*>;
  return *table;
}

// "C:\WINDOWS\system32\USER32.DLL" and "user32" name the same module.
std::string BuiltInKey(std::string_view name) {
  std::string_view file = name.substr(FileNameStart(name));
  if (EndsWithNoCase(file, ".dll")) file.remove_suffix(4);
  return gbk::ToLower(file);
}

BuiltInModule* FindBuiltIn(const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(builtInMutex);
  auto found = BuiltIns().find(BuiltInKey(name));
  return found == BuiltIns().end() ? nullptr : found->second;
}

BuiltInModule* BuiltInOf(void* handle) {
  std::lock_guard<std::mutex> lock(builtInMutex);
  for (const auto& entry : BuiltIns()) {
    if (entry.second == handle) return entry.second;
  }
  return nullptr;
}

}  // namespace

namespace compat {

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  std::string program(path, static_cast<size_t>(length));
  size_t slash = program.rfind('/');
  return slash == 0 ? "/" : program.substr(0, slash);
}

void RegisterBuiltInProc(const char* moduleName, const char* procName, FARPROC proc) {
  if (moduleName == nullptr || procName == nullptr || proc == nullptr) return;
  std::lock_guard<std::mutex> lock(builtInMutex);
  BuiltInModule*& module = BuiltIns()[BuiltInKey(moduleName)];
  if (module == nullptr) {
    module = new BuiltInModule;
    module->name = moduleName;
  }
  module->procs[procName] = proc;
}

std::string FindLibrary(std::string_view name) {
  if (name.empty()) return std::string();
  std::vector<std::string> variants = NameVariants(std::string(name));
  std::vector<std::string> folders;
  if (HasSeparator(name)) {
    folders.emplace_back();
  } else {
    std::string programFolder;
    if (gbk::FromUtf8(ProgramFolder(), programFolder)) {
      folders.push_back(programFolder + "/");
      folders.push_back(programFolder + "/../lib/");
    }
    folders.emplace_back("./");
  }
  FolderListings listings;
  for (const std::string& folder : folders) {
    for (const std::string& variant : variants) {
      std::string resolved = ResolvePath(folder + variant, listings);
      if (IsRegularFile(resolved)) return resolved;
    }
  }
  return std::string();
}

std::string LastLoaderMessage() { return lastLoaderMessage; }

}  // namespace compat

HMODULE LoadLibrary(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  lastLoaderMessage.clear();
  if (BuiltInModule* builtIn = FindBuiltIn(fileName)) {
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(builtIn);
  }
  std::vector<std::string> candidates;
  std::string found = compat::FindLibrary(fileName);
  if (!found.empty()) {
    candidates.push_back(found);
  } else if (!HasSeparator(fileName)) {
    // Left to the dynamic loader's own search, by the Linux names.
    for (const std::string& variant : NameVariants(fileName)) {
      std::string utf8;
      if (gbk::ToUtf8(variant, utf8)) candidates.push_back(utf8);
    }
  }
  for (const std::string& candidate : candidates) {
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* message = dlerror();
      if (!found.empty()) {  // the file exists but does not load
        lastLoaderMessage = message != nullptr ? message : "not loadable";
        TRACE("LoadLibrary: %s\n", lastLoaderMessage.c_str());
      }
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(modulesMutex);
      ++modules[handle];
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<HMODULE>(handle);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr) {
    // The program itself, held for the whole run.
    static void* program = [] {
      void* handle = dlopen(nullptr, RTLD_LAZY);
      std::lock_guard<std::mutex> lock(modulesMutex);
      if (handle != nullptr) ++modules[handle];
      return handle;
    }();
    return static_cast<HMODULE>(program);
  }
  if (BuiltInModule* builtIn = FindBuiltIn(moduleName)) return reinterpret_cast<HMODULE>(builtIn);
  std::string found = compat::FindLibrary(moduleName);
  void* handle = found.empty() ? nullptr : dlopen(found.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) {
    dlclose(handle);  // NOLOAD counted one more use of a library that stays loaded
    if (IsLoadedModule(handle)) return static_cast<HMODULE>(handle);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (BuiltInModule* builtIn = BuiltInOf(module)) {
    std::lock_guard<std::mutex> lock(builtInMutex);
    auto found = reinterpret_cast<std::uintptr_t>(procName) < 0x10000 ? builtIn->procs.end()
                                                                        : builtIn->procs.find(procName);
    if (found == builtIn->procs.end()) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
    return found->second;
  }
  if (!IsLoadedModule(module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Names only: a value below 0x10000 is an ordinal, which shared objects do not have.
  if (reinterpret_cast<std::uintptr_t>(procName) < 0x10000) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(module, procName);
  if (symbol == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (BuiltInOf(module) != nullptr) return TRUE;  // built in: never unloaded
  {
    std::lock_guard<std::mutex> lock(modulesMutex);
    auto entry = modules.find(module);
    if (entry == modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--entry->second == 0) modules.erase(entry);
  }
  dlclose(module);
  return TRUE;
}

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size) {
  std::string utf8;
  if (module == nullptr) {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) utf8.assign(path, static_cast<size_t>(length));
  } else if (BuiltInModule* builtIn = BuiltInOf(module)) {
    gbk::ToUtf8(builtIn->name, utf8);
  } else if (IsLoadedModule(module)) {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr)
      utf8 = map->l_name;
  }
  if (utf8.empty()) {
    SetLastError(module == nullptr ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE);
    return 0;
  }
  std::string path;
  if (!gbk::FromUtf8(utf8, path)) path = utf8;
  if (fileName == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  DWORD copied = static_cast<DWORD>(gbk::CopyToField(fileName, size, path));
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  SetLastError(ERROR_SUCCESS);
  return copied;
}
