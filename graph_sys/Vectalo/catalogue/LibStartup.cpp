// The library's start-up and shut-down. The library is loaded once per process, but a program and
// each plug-in it loads start and stop it on their own: the catalogue is shared among them, so a
// plug-in stopping must not close it under the program.
#include <mutex>

#include "graph/DraftonLib.h"
#include "graph/FeatureManage.h"
#include "graph/Global.h"
#include "graph/LibGlobals.h"
#include "graph/ObjCursors.h"
#include "graph/SymbolLib.h"

namespace {

// The selection styles of CGlobal are defined in settings/Global.cpp, which the library's build
// links ahead of this file so that its statics are built first. A style still zero here means
// they are not, and the objects below would outlive them at unload.
bool SettingsBuiltFirst() {
  return CGlobal::slctLineStyle.m_color == 0x00FFFF && CGlobal::slctBrushStyle.m_color == 0x00FFFF;
}

const bool g_settingsBuiltFirst = SettingsBuiltFirst();

}  // namespace

// The library's global objects, built in this order after the selection styles and destroyed in
// the reverse one: the symbol library's pictures and the catalogue's mapping go first at unload.
CSymbolLib g_SymLib;
CFeatureManage g_FeatureMan;

int DraftonLibGlobalsInOrder() { return g_settingsBuiltFirst ? 1 : 0; }

namespace {

std::mutex g_startMutex;
int g_startCount = 0;      // InitDraftonLib calls not yet ended by FreeDraftonLib
int g_catalogueReady = 0;  // result of the last catalogue load

}  // namespace

int InitDraftonLib() {
  int ready;
  {
    std::lock_guard<std::mutex> lock(g_startMutex);
    ++g_startCount;
    // Reloading a loaded catalogue would drop the kinds a host has added to it.
    if (!g_catalogueReady) g_catalogueReady = g_FeatureMan.Load();
    ready = g_catalogueReady;
  }
  LoadObjectCursors();
  CGlobal::SetGammaIndex(3.8);
  return ready;
}

int FreeDraftonLib() {
  std::lock_guard<std::mutex> lock(g_startMutex);
  if (g_startCount > 0) --g_startCount;
  if (g_startCount > 0) return 1;
  g_catalogueReady = 0;
  return g_FeatureMan.Close();
}
