// Display-library functions on display windows, views and the main frame's selections. The view
// work runs on the thread that owns the windows; a script's window that is no longer live acts
// on nothing.
#include <string>
#include <vector>

#include "display/GWnd.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"
#include "host/DisplayHost.h"

namespace wardeck::script {

namespace {

constexpr int kPathSize = 260;

// Gives the caller its own copy, so a lambda on the windows' thread needs no Lua string. An
// argument without text becomes an empty string.
std::string TextArg(lua_State* L, int n) {
  const char* text = ArgText(L, n);
  return text != nullptr ? text : "";
}

// Runs f(view) on the windows' thread with the view of the script's window or, when screen is
// above 0, the main frame's view of that screen. Nothing runs when that view does not exist.
template <typename F>
void WithView(lua_State* L, int screen, F&& f) {
  // Looked up before the switch of thread because CurrentWindow uses the Lua stack. Callers'
  // lambdas write into their locals, so f must have finished when WithView returns.
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] {
    DisplayOwner* view = self->GetLiveView();
    // Scripts count screens from 1 and ScreenOwner from 0: screen 2 asks for owner 1. Zero or a
    // negative number keeps the window's own view.
    if (view != nullptr && screen > 0) view = view->ScreenOwner(screen - 1);
    if (view != nullptr) f(view);
  });
}

}  // namespace

int L_openwnd(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 1) return 0;
  std::string name = TextArg(L, 1);
  if (name.empty()) return 0;
  int reuse = 0;
  bool inRect = false;
  RECT rect{};
  int screen = 0;
  // The argument count picks the form. Five or more mean a rectangle and perhaps a screen, with
  // reuse left at 0. With two to four, only argument 2 counts and it is inverted: openwnd(name, 0)
  // gives reuse 1, openwnd(name, 1) gives 0.
  if (argc >= 5) {
    inRect = true;
    rect = RECT{ArgInt(L, 2), ArgInt(L, 3), ArgInt(L, 4), ArgInt(L, 5)};
    if (argc >= 6) screen = ArgInt(L, 6);
  } else if (argc >= 2) {
    reuse = ArgInt(L, 2) == 0 ? 1 : 0;
  }
  WithView(L, screen, [&](DisplayOwner* view) {
    view->OpenDisplayAt(name.c_str(), reuse, inRect ? &rect : nullptr, nullptr, nullptr);
  });
  return 0;
}

int L_openwnds(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 1) return 0;
  std::vector<std::string> names;
  for (int i = 1; i <= argc; ++i) {
    std::string name = TextArg(L, i);
    if (!name.empty()) names.push_back(name);
  }
  // The history is recorded once, after the opens, with the names in argument order. It is
  // recorded even when every name was empty, then as an empty list.
  WithView(L, 0, [&](DisplayOwner* view) {
    CStringArray history;
    for (const std::string& name : names) {
      view->OpenDisplayAt(name.c_str(), 0, nullptr, nullptr, nullptr);
      history.Add(name.c_str());
    }
    view->RecordDisplayHistory(history);
  });
  return 0;
}

int L_closewnd(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name = TextArg(L, 1);
  int screen = ArgInt(L, 2);
  WithView(L, screen, [&](DisplayOwner* view) { view->CloseDisplay(name.c_str()); });
  return 0;
}

int L_setwndbkcolor(lua_State* L) {
  if (lua_gettop(L) < 3) return 0;
  // Packed as a COLORREF, red in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. The mask
  // wraps instead of clamping, so 256 counts as 0 and -1 as 255.
  const COLORREF colour =
      static_cast<COLORREF>((ArgInt(L, 1) & 0xFF) + 256 * (ArgInt(L, 2) & 0xFF) + 65536 * (ArgInt(L, 3) & 0xFF));
  int screen = ArgInt(L, 4);
  WithView(L, screen, [&](DisplayOwner* view) { view->SetBackgroundColor(colour); });
  return 0;
}

int L_getgwndvisible(lua_State* L) {
  if (lua_gettop(L) != 1) return 0;
  std::string name = TextArg(L, 1);
  bool shown = false;
  WithView(L, 0, [&](DisplayOwner* view) {
    char path[kPathSize] = {};
    if (view->ResolveDisplayPath(name.c_str(), path) && view->FindOpenDisplay(path) != nullptr) shown = true;
  });
  // No view, an unresolved name and a display that is not open all end here. The script gets no
  // value rather than 0, because Lua would take 0 as true.
  if (!shown) return 0;
  lua_pushinteger(L, 1);
  return 1;
}

int L_setgwndvisible(lua_State* L) {
  if (lua_gettop(L) != 2) return 0;
  std::string name = TextArg(L, 1);
  // Lua takes every value but nil and false as true, so setgwndvisible(name, 0) shows the display.
  const bool show = lua_toboolean(L, 2) != 0;
  WithView(L, 0, [&](DisplayOwner* view) {
    char path[kPathSize] = {};
    if (!view->ResolveDisplayPath(name.c_str(), path)) return;
    if (show) {
      view->OpenDisplayAt(name.c_str(), 0, nullptr, nullptr, nullptr);
    } else if (view->FindOpenDisplay(path) != nullptr) {
      // By the name given, as closewnd: a window's bare title would name a display directly under
      // the graph folder, not the one found in a subfolder.
      view->CloseDisplay(name.c_str());
    }
  });
  return 0;
}

int L_graphprenext(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  int direction = ArgInt(L, 1);
  int screen = ArgInt(L, 2);
  if (direction != 0 && direction != 1) return 0;
  WithView(L, screen, [&](DisplayOwner* view) {
    if (direction == 0) {
      view->GoBackDisplay();
    } else {
      view->GoForwardDisplay();
    }
  });
  return 0;
}

int L_getgroupcode(lua_State* L) {
  bool found = false;
  std::string code;
  WithView(L, 0, [&](DisplayOwner* view) {
    found = true;
    code = static_cast<const char*>(view->GroupCode());
  });
  // found separates a missing view, which returns nothing, from an empty group code, which returns
  // an empty string.
  if (!found) return 0;
  lua_pushlstring(L, code.data(), code.size());
  return 1;
}

int L_setgroupcode(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string code = TextArg(L, 1);
  WithView(L, 0, [&](DisplayOwner* view) { view->SetGroupCode(code.c_str()); });
  return 0;
}

int L_setwndanalogf(lua_State* L) {
  if (lua_gettop(L) != 1) return 0;
  int format = ArgInt(L, 1);
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] { self->SetAnalogFormat(format); });
  return 0;
}

int L_getscreenno(lua_State* L) {
  bool found = false;
  int screen = 0;
  OnFrameThread(CurrentWindow(L), [&] {
    wardeck::Registries* registries = DisplayHost().HostRegistries();
    if (registries == nullptr) return;
    found = true;
    // Turned into the numbering from 1 that WithView takes, so click screen 0 gives 1 and a script
    // can hand the result straight to closewnd.
    screen = registries->GetClickScreen() + 1;
  });
  if (!found) return 0;
  lua_pushinteger(L, screen);
  return 1;
}

int L_setseltrainno(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  int train = ArgInt(L, 1);
  OnFrameThread(CurrentWindow(L), [&] {
    DisplayHost().SetSelectedTrain(train);
  });
  return 0;
}

// Fewer than four arguments do nothing, but an empty name is passed on to the view.
int L_setplugpara(lua_State* L) {
  if (lua_gettop(L) < 4) return 0;
  std::string name = TextArg(L, 1);
  int code = ArgInt(L, 2);
  std::string text = TextArg(L, 3);
  int last = ArgInt(L, 4);
  WithView(L, 0, [&](DisplayOwner* view) { view->SetPlugInParam(name.c_str(), code, text.c_str(), last); });
  return 0;
}

}  // namespace wardeck::script
