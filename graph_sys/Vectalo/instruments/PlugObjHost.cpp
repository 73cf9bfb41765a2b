// Hosting a display plug-in: finding its library through the plug-in ini, making its core, and
// every call into it guarded, so that a missing or broken plug-in leaves the object with its frame
// and a reason instead of taking the program down.
#include <sys/stat.h>

#include <exception>
#include <vector>

#include "afxgdi.h"
#include "afxwin.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "graph/PlugObj.h"
#include "graph/VGPlugInCore.h"

namespace {

constexpr int kLibraryPathSize = 128;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A relative name may not climb out of the folders it is looked up in.
bool ClimbsOut(const std::string& name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) {
      // The second byte of a double-byte character may equal a separator.
      end += gbk::IsLeadByte(static_cast<unsigned char>(name[end])) && end + 1 < name.size() ? 2 : 1;
    }
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Path, size and change time of the file a library name stands for.
std::string FileIdentity(const std::string& name) {
  const std::string file = compat::FindLibrary(name);
  struct stat info {};
  if (file.empty() || stat(file.c_str(), &info) != 0) return std::string();
  return file + "|" + std::to_string(info.st_size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + "|" + std::to_string(info.st_ino);
}

}  // namespace

std::string CPlugObj::PlugIniPath() { return compat::KvPath("cfg\\graphset\\DraftonPlug.ini"); }

std::string CPlugObj::FindPlugLibrary(const std::string& name) {
  if (name.empty()) return std::string();
  if (IsSeparator(name.front())) return compat::FindLibrary(name).empty() ? std::string() : name;
  // Bare and relative names: never the current folder nor the loader's own search, where a
  // planted file would be taken.
  if (ClimbsOut(name)) return std::string();
  std::string program;
  if (!gbk::FromUtf8(compat::ProgramFolder(), program)) return std::string();
  for (const std::string& folder : {program + "/", program + "/../lib/"}) {
    const std::string candidate = folder + name;
    if (!compat::FindLibrary(candidate).empty()) return candidate;
  }
  return std::string();
}

void CPlugObj::Fail(const std::string& reason) {
  if (reason != m_LoadFault) TRACE("CPlugObj \"%s\": %s\n", m_Info.szPlugName, reason.c_str());
  m_LoadFault = reason;
}

void CPlugObj::ReleasePlug() {
  // The core's code lives in the library: it goes first.
  CVGPlugInCore* core = m_pCore;
  m_pCore = nullptr;
  delete core;
  HMODULE module = m_hModule;
  m_hModule = nullptr;
  if (module != nullptr) FreeLibrary(module);
}

bool CPlugObj::GuardCall(const char* what, const std::function<void()>& call) {
  std::string fault;
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    fault = std::string(what) + " threw: " + e.what();
  } catch (...) {
    fault = std::string(what) + " threw";
  }
  ReleasePlug();
  Fail(fault);
  return false;
}

CVGPlugInCore* CPlugObj::CreatePlug(void* arg) {
  const std::string ini = PlugIniPath();
  char path[kLibraryPathSize] = {};
  GetPrivateProfileString(m_Info.szPlugName, "插件文件", "", path, sizeof path, ini.c_str());
  ReleasePlug();

  if (path[0] == '\0') {
    Fail(compat::FileExists(ini) ? std::string("no \"插件文件\" in section [") + m_Info.szPlugName + "] of " + ini
                                 : "no plug-in ini " + ini);
    return nullptr;
  }
  const std::string file = FindPlugLibrary(path);
  if (file.empty()) {
    Fail(std::string("library \"") + path + "\" not found (bare and relative names: the program's folder and ../lib)");
    return nullptr;
  }
  // A file that did not load and has not changed since is not handed to the loader at every draw.
  const std::string identity = FileIdentity(file);
  if (!m_UnloadableFile.empty() && identity == m_UnloadableFile) return nullptr;
  m_UnloadableFile.clear();
  m_hModule = LoadLibrary(file.c_str());
  if (m_hModule == nullptr) {
    std::string message;
    if (!gbk::FromUtf8(compat::LastLoaderMessage(), message)) message = compat::LastLoaderMessage();
    Fail("library " + file + " does not load: " + (message.empty() ? std::string("unknown reason") : message));
    m_UnloadableFile = identity;
    return nullptr;
  }
  auto create = reinterpret_cast<PFN_CREATEPLUGIN>(GetProcAddress(m_hModule, VG_PLUGIN_ENTRY));
  if (create == nullptr) {
    ReleasePlug();
    Fail("library " + file + " has no \"" VG_PLUGIN_ENTRY "\"");
    return nullptr;
  }
  CVGPlugInCore* core = nullptr;
  if (!GuardCall(VG_PLUGIN_ENTRY, [&] { core = create(arg); })) return nullptr;
  if (core == nullptr) {
    ReleasePlug();
    Fail("library " + file + ": \"" VG_PLUGIN_ENTRY "\" gave no core");
    return nullptr;
  }
  m_pCore = core;
  if (m_nRunType != 1) {
    m_LoadFault.clear();
    return nullptr;
  }

  // The plug-in's window finds its resources in its own library.
  const HINSTANCE oldResources = AfxGetResourceHandle();
  AfxSetResourceHandle(m_hModule);
  const CFRect world = GetObjectRect();
  const CRect position(static_cast<int>(world.left), static_cast<int>(world.top), static_cast<int>(world.right),
                       static_cast<int>(world.bottom));
  int created = 0;
  const bool ran = GuardCall("CreatePlugWnd", [&] {
    created = m_pCore->CreatePlugWnd(m_pParentWnd, position, PLUG_WINDOW_ID, static_cast<int>(m_ExData.size()),
                                     m_ExData.empty() ? nullptr : m_ExData.data());
  });
  AfxSetResourceHandle(oldResources);
  if (!ran) return nullptr;
  if (created == 0) {
    ReleasePlug();
    Fail("the plug-in refused to create its window");
    return nullptr;
  }
  m_LoadFault.clear();
  return m_pCore;
}

void CPlugObj::MoveCore(const CRect& position) {
  GuardCall("MovePlugWnd", [&] { m_pCore->MovePlugWnd(position); });
}

void CPlugObj::DrawCore(CDC* dc, const CRect& position) {
  // Whatever the plug-in leaves selected or set in the DC is put back.
  const int saved = dc->SaveDC();
  GuardCall("DrawPlug", [&] { m_pCore->DrawPlug(dc, position); });
  if (saved != 0) dc->RestoreDC(saved);
}

void CPlugObj::ShowEditPage(int* len) {
  if (m_pCore == nullptr) CreatePlug(nullptr);
  if (m_pCore == nullptr) return;
  int length = static_cast<int>(m_ExData.size());
  char* current = m_ExData.empty() ? nullptr : m_ExData.data();
  int changed = 0;
  char* block = nullptr;
  if (GuardCall("EditPage", [&] { changed = m_pCore->EditPage(current, &length); }) && changed != 0 &&
      GuardCall("GetExData", [&] { block = m_pCore->GetExData(); })) {
    // A negative or oversized length, or a block missing for a length, keeps what is held.
    if (length < 0 || !SetExData(block, static_cast<unsigned>(length))) {
      TRACE("CPlugObj \"%s\": new configuration refused (length %d%s)\n", m_Info.szPlugName, length,
            block == nullptr ? ", no block" : "");
    }
  }
  if (len != nullptr) *len = static_cast<int>(m_ExData.size());
}
