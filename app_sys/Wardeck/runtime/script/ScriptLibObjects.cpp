// Display-library functions on display objects and layers. Arguments are read on the script's
// thread; the objects are found and changed on the thread that owns the windows, and results are
// pushed back on the script's thread.
#include <algorithm>
#include <cstring>
#include <string>

#include "display/GWnd.h"
#include "graph/ButtonObj.h"
#include "graph/FeatureLayer.h"
#include "graph/ImageObj.h"
#include "graph/PointDevice.h"
#include "graph/PointObj.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "script/ScriptLib.h"
#include "script/ScriptLibFunctions.h"
#include "script/ScriptLibrary.h"

namespace wardeck::script {

namespace {

// Packs three consecutive arguments, red first, into the 0x00BBGGRR layout of a COLORREF. Each is
// cut to its low 8 bits, so 256 becomes 0 and -1 becomes 255; 255, 128, 0 gives 255 + 256 * 128 =
// 33023.
COLORREF ArgColour(lua_State* L, int first) {
  return static_cast<COLORREF>((ArgInt(L, first) & 0xFF) + 256 * (ArgInt(L, first + 1) & 0xFF) +
                               65536 * (ArgInt(L, first + 2) & 0xFF));
}

// [name,]: the first argument is a name when the count differs from the base count. Returns the
// position of the first value.
int ReadName(lua_State* L, int base, std::string* name) {
  // An empty name is how callers ask for the running-script object, so whatever the caller's
  // string held must go first.
  name->clear();
  // With base 4, four arguments are all values and start at 1; five are a name and then values
  // from 2. A count below the base would also be read as a name, so callers with a base above 0
  // check the minimum first.
  if (lua_gettop(L) == base) return 1;
  if (const char* text = ArgText(L, 1)) *name = text;
  return 2;
}

// Runs f(window, object) on the windows' thread when the named object (or the running-script
// object) is found; false otherwise.
template <typename F>
bool WithObject(lua_State* L, const std::string& name, F&& f) {
  // The lambda captures locals by reference and found is read right after the call, so this relies
  // on OnWindowThread returning only once the lambda has run.
  CGWnd* self = CurrentWindow(L);
  bool found = false;
  OnWindowThread(self, [&] {
    CGWnd* wnd = nullptr;
    CBaseObj* obj = self->FindScriptObject(name.empty() ? nullptr : name.c_str(), &wnd);
    // f gets the window the lookup reports along with the object, not self; redraws and
    // notifications must go to that one.
    if (obj == nullptr || wnd == nullptr) return;
    // Set before f runs: true means the object was found, not that f changed anything. Callers
    // that care about the object's type keep a flag of their own.
    found = true;
    f(wnd, obj);
  });
  return found;
}

// Invalidates only the rectangle the object has now, which suits changes of colour or state. A
// change that moves or resizes the object needs RedrawMoved, or its old place stays painted.
void RedrawObject(CGWnd* wnd, CBaseObj* obj) {
  CFRect rect = obj->GetObjectRect();
  wnd->InvalidateMapRect(&rect);
}

// A moved or resized object is filed again in its layer's spatial index, which drawing by region
// goes through.
void Refile(CGWnd* wnd, CBaseObj* obj) {
  CEasyList* layers = wnd->GetGraph()->GetAllFeatureLayers();
  if (layers == nullptr) return;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    // Layers that do not hold the object are passed over; the first that does is refiled and the
    // search ends there.
    if (layer == nullptr || !layer->IsObjectExist(obj)) continue;
    layer->ObjectMoved(obj);
    return;
  }
}

// Redraws the union of the old and new rectangles, whichever way up their y runs.
void RedrawMoved(CGWnd* wnd, CBaseObj* obj, CFRect before) {
  // Refiling comes before the invalidation, so that drawing by region already finds the object at
  // its new place.
  Refile(wnd, obj);
  const CFRect after = obj->GetObjectRect();
  CFRect both = before;
  // Left and right are both compared on each side, so a rectangle with swapped edges still gives
  // the full width.
  both.left = std::min({before.left, before.right, after.left, after.right});
  both.right = std::max({before.left, before.right, after.left, after.right});
  const double low = std::min({before.top, before.bottom, after.top, after.bottom});
  const double high = std::max({before.top, before.bottom, after.top, after.bottom});
  // The union keeps the y direction of the old rectangle. Old 10 to 30 and new 50 to 70 give top
  // 10, bottom 70; old 30 to 10 with the same new one gives top 70, bottom 10.
  both.top = before.top <= before.bottom ? low : high;
  both.bottom = before.top <= before.bottom ? high : low;
  wnd->InvalidateMapRect(&both);
}

// moveobj, moveobjto, changeobjsize: two values after [name,].
template <void (CBaseObj::*Move)(int, int)>
int MoveTwo(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  std::string name;
  int at = ReadName(L, 2, &name);
  int a = ArgInt(L, at), b = ArgInt(L, at + 1);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // Must be read before the move: afterwards the object no longer knows the area that has to be
    // cleared.
    CFRect before = obj->GetObjectRect();
    (obj->*Move)(a, b);
    RedrawMoved(wnd, obj, before);
  });
  return 0;
}

// Sends the object's window the notification record of WM_USER+20; on the windows' thread.
void NotifyObject(CGWnd* wnd, CBaseObj* obj, uint8_t kind, int value) {
  // The record lives on this stack frame, and its address goes out in LPARAM. SendMessage returns
  // only after the window has handled it; a posted message would leave the pointer dangling.
  STRUCT_OBJNOTIFY record{};
  record.kind = kind;
  record.value = value;
  wnd->SendMessage(WM_GWND_OBJECT_NOTIFY, reinterpret_cast<WPARAM>(obj), reinterpret_cast<LPARAM>(&record));
}

// Shapes whose angle L_changeobjangle leaves alone.
bool NotRotated(int shape) {
  return shape == 1 || shape == SHAPE_POLYLINE || shape == SHAPE_POLYGON || shape == SHAPE_LINKLINE ||
         shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE;
}

// Compares the part after the first dot, or the whole name without one, ignoring case: "all" and
// "x.ALL" match, "x.y.all" does not. The tests stop at the first mismatch, so a shorter word is
// never read past its terminator.
bool EqualsAllWord(const char* name) {
  const char* dot = std::strchr(name, '.');
  const char* word = dot != nullptr ? dot + 1 : name;
  return (word[0] | 0x20) == 'a' && (word[1] | 0x20) == 'l' && (word[2] | 0x20) == 'l' && word[3] == '\0';
}

}  // namespace

// Returns four results: the flag, then red, green and blue. With no object found it returns none,
// which a script sees as nil. Any argument at all makes the first one the name, as the base count
// is 0.
int L_getmetacolor(lua_State* L) {
  std::string name;
  ReadName(L, 0, &name);
  int flag = 0;
  COLORREF colour = 0;
  if (!WithObject(L, name, [&](CGWnd*, CBaseObj* obj) { flag = obj->GetRealSetColor(colour); })) return 0;
  lua_pushinteger(L, flag);
  lua_pushinteger(L, GetRValue(colour));
  lua_pushinteger(L, GetGValue(colour));
  lua_pushinteger(L, GetBValue(colour));
  return 4;
}

// Arguments are [name,] red, green, blue, flag.
int L_setmetacolor(lua_State* L) {
  if (lua_gettop(L) < 4) return 0;
  std::string name;
  int at = ReadName(L, 4, &name);
  COLORREF colour = ArgColour(L, at);
  int flag = ArgInt(L, at + 3);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    obj->SetRealSetColor(flag, colour);
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_setframecolor(lua_State* L) {
  if (lua_gettop(L) < 4) return 0;
  std::string name;
  int at = ReadName(L, 4, &name);
  COLORREF colour = ArgColour(L, at);
  int flag = ArgInt(L, at + 3);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // Only objects derived from CPointDevice are handled; for others the call does nothing, not
    // even a redraw.
    auto* device = dynamic_cast<CPointDevice*>(obj);
    if (device == nullptr) return;
    // With flag 0 the colour arguments are ignored and user control is switched off instead,
    // though the script must still pass all four values.
    if (flag != 0) {
      device->SetUserColor(colour);
    } else {
      device->SetUserControl(0);
    }
    // The window's mark for the object follows the same flag as the device, so the two have to
    // change together.
    wnd->MarkScriptFrame(obj, flag != 0);
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_getfreshflag(lua_State* L) {
  std::string name;
  ReadName(L, 0, &name);
  int flag = 0;
  if (!WithObject(L, name, [&](CGWnd*, CBaseObj* obj) { flag = obj->GetFreshFlag(); })) return 0;
  lua_pushinteger(L, flag);
  return 1;
}

int L_setfreshflag(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  int flag = ArgInt(L, at);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    obj->SetFreshFlag(flag);
    RedrawObject(wnd, obj);
  });
  return 0;
}

// Unlike the other getters, this one needs its first argument: without text there it returns
// nothing. An empty string still selects the running-script object.
int L_getsymbolstatus(lua_State* L) {
  const char* name = ArgText(L, 1);
  if (name == nullptr) return 0;
  // Kept apart from WithObject's result, which is also true for an object that is no CPointObj and
  // so has no status to return.
  bool symbol = false;
  short status = 0;
  WithObject(L, name, [&](CGWnd*, CBaseObj* obj) {
    if (auto* point = dynamic_cast<CPointObj*>(obj)) {
      point->GetSymbolStatus(status);
      symbol = true;
    }
  });
  if (!symbol) return 0;
  lua_pushinteger(L, status);
  return 1;
}

// Arguments are status, or status and second, or name, status and second. ReadName does not fit
// because the number of values varies. Two arguments are always two values, so a name must be
// followed by both.
int L_setsymbolstatus(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 1) return 0;
  std::string name;
  int at = 1;
  if (argc >= 3) {
    if (const char* text = ArgText(L, 1)) name = text;
    at = 2;
  }
  int status = ArgInt(L, at);
  int second = argc >= 2 ? ArgInt(L, at + 1) : 0;
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    auto* point = dynamic_cast<CPointObj*>(obj);
    if (point == nullptr) return;
    // Both values keep only their low 8 bits: 256 is stored as 0.
    point->SetSymbolStatus(static_cast<unsigned char>(status), static_cast<unsigned char>(second));
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_moveobj(lua_State* L) { return MoveTwo<&CBaseObj::MoveObjPos>(L); }
int L_moveobjto(lua_State* L) { return MoveTwo<&CBaseObj::MoveObjToPos>(L); }
int L_changeobjsize(lua_State* L) { return MoveTwo<&CBaseObj::ChangeObjPos>(L); }

int L_setobjcolor(lua_State* L) {
  if (lua_gettop(L) < 4) return 0;
  std::string name;
  int at = ReadName(L, 4, &name);
  COLORREF colour = ArgColour(L, at);
  int fill = ArgInt(L, at + 3);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // The shape decides the cast to CTextObj. Text takes only the colour; the fill argument has no
    // effect on it.
    if (obj->GetObjectShape() == SHAPE_TEXT) {
      static_cast<CTextObj*>(obj)->SetTextColor(colour);
    } else {
      CBrushStyle brush;
      // The current brush is read first, so that its other attributes survive when it is written
      // back.
      obj->GetBrushStyle(brush);
      brush.m_color = colour;
      // The argument says whether to fill; the brush keeps whether it is hollow.
      brush.m_hollowFlag = fill != 0 ? 0 : 1;
      obj->SetBrushStyle(brush);
      obj->SetDispMode(1);
    }
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_changeobjratio(lua_State* L) {
  if (lua_gettop(L) < 4) return 0;
  std::string name;
  int at = ReadName(L, 4, &name);
  int a = ArgInt(L, at), b = ArgInt(L, at + 1), c = ArgInt(L, at + 2), d = ArgInt(L, at + 3);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // Taken before the change, because RedrawMoved needs the old area as well as the new.
    CFRect before = obj->GetObjectRect();
    obj->ChangeObjRatio(a, b, c, d);
    RedrawMoved(wnd, obj, before);
  });
  return 0;
}

int L_changeobjangle(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  // The remainder keeps its sign: 725 becomes 5 and -450 becomes -90. The result lies within -359
  // to 359, so the cast to short below loses nothing.
  int angle = ArgInt(L, at) % 360;
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    if (NotRotated(obj->GetObjectShape())) return;
    obj->SetRotateAngle(static_cast<short>(angle));
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_getobjvisible(lua_State* L) {
  std::string name;
  ReadName(L, 0, &name);
  int visible = 0;
  if (!WithObject(L, name, [&](CGWnd*, CBaseObj* obj) { visible = obj->IsObjectVisible(); })) return 0;
  lua_pushinteger(L, visible);
  return 1;
}

int L_setobjvisible(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  // Reduced to 0 or 1 so that the comparison below works on like values: a script passing 5 for an
  // object already visible changes nothing.
  const int visible = ArgInt(L, at) != 0 ? 1 : 0;
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // Without a change the window gets no notification, so a script may set the same state on
    // every run.
    if ((obj->IsObjectVisible() != 0 ? 1 : 0) == visible) return;
    obj->SetObjectVisible(visible);
    // There is no invalidation here; the window learns of the change through this record of kind
    // 1.
    NotifyObject(wnd, obj, 1, visible);
  });
  return 0;
}

int L_setgifrun(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  int run = ArgInt(L, at);
  WithObject(L, name, [&](CGWnd*, CBaseObj* obj) {
    if (obj->GetObjectShape() == SHAPE_IMAGE) static_cast<CImageObj*>(obj)->SetGifRun(run);
  });
  return 0;
}

// Accepts text alone, or name and text with an optional height as third argument. A lone argument
// is always the text, never a name.
int L_setobjtext(lua_State* L) {
  const int argc = lua_gettop(L);
  if (argc < 1) return 0;
  std::string name;
  const char* text = nullptr;
  int height = 0;
  if (argc == 1) {
    text = ArgText(L, 1);
  } else {
    if (const char* given = ArgText(L, 1)) name = given;
    text = ArgText(L, 2);
    height = ArgInt(L, 3);
  }
  // Copied into a string of its own, so the work on the windows' thread does not depend on memory
  // owned by the Lua state.
  std::string value = text != nullptr ? text : "";
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    if (obj->GetObjectShape() != SHAPE_TEXT) return;
    auto* textObj = static_cast<CTextObj*>(obj);
    CFRect before = obj->GetObjectRect();
    // Empty text leaves the present text in place, so a script can change the height alone, but
    // cannot blank the object this way.
    if (!value.empty()) textObj->SetText(value.c_str());
    LOGFONT font = textObj->GetLogFont();
    if (height > 0) font.lfHeight = height;
    textObj->SetLogFont(font);
    // New text or a new height can change the rectangle, so the old and new areas are both redrawn
    // and the object is refiled.
    RedrawMoved(wnd, obj, before);
  });
  return 0;
}

// Changes nothing on the object itself: the state goes to the window as a notification of kind 2.
int L_setobjflash(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  int state = ArgInt(L, at);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) { NotifyObject(wnd, obj, 2, state); });
  return 0;
}

int L_enableobj(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  int enable = ArgInt(L, at);
  // Does its own lookup rather than using WithObject, which drops the window when no object is
  // found; the "all" case below needs exactly that window.
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] {
    CGWnd* wnd = nullptr;
    CBaseObj* obj = self->FindScriptObject(name.empty() ? nullptr : name.c_str(), &wnd);
    if (obj != nullptr && wnd != nullptr) {
      obj->EnableObject(enable);
      RedrawObject(wnd, obj);
      return;
    }
    // Reached only when no object bears the name, so an object really called "all" takes
    // precedence. Otherwise the word applies the state to the buttons of the window the lookup
    // gave.
    if (!name.empty() && wnd != nullptr && EqualsAllWord(name.c_str())) wnd->EnableObjectsOfShape(SHAPE_BUTTON, enable);
  });
  return 0;
}

int L_setbtnsel(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string name;
  int at = ReadName(L, 1, &name);
  int group = ArgInt(L, at);
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] {
    CGWnd* wnd = nullptr;
    CBaseObj* obj = self->FindScriptObject(name.empty() ? nullptr : name.c_str(), &wnd);
    if (obj != nullptr && wnd != nullptr) {
      // An object that is found but is not a button ends the call; it does not fall through to the
      // group argument.
      if (obj->GetObjectShape() != SHAPE_BUTTON) return;
      auto* button = static_cast<CButtonObj*>(obj);
      // A found button is activated in its own group, and the script's group argument is ignored.
      // A button whose group is 0 or less is left as it is.
      if (button->GetGroups() > 0) wnd->ActivateButtonInGroup(obj->GetObjectName(), button->GetGroups());
      return;
    }
    // No object but a known window: here the group argument counts, and the null name says that no
    // particular button is meant.
    if (obj == nullptr && wnd != nullptr) wnd->ActivateButtonInGroup(nullptr, group);
  });
  return 0;
}

int L_setbtncolor(lua_State* L) {
  if (lua_gettop(L) < 3) return 0;
  std::string name;
  int at = ReadName(L, 3, &name);
  COLORREF colour = ArgColour(L, at);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    if (obj->GetObjectShape() != SHAPE_BUTTON) return;
    auto* button = static_cast<CButtonObj*>(obj);
    // The whole record is read, one field changed and the record written back, so the button's
    // other settings are kept.
    STRUCT_BUTTONOBJINFO info = button->GetObjectInfo();
    info.crButton = colour;
    button->SetObjectInfo(info);
    RedrawObject(wnd, obj);
  });
  return 0;
}

int L_setbarcolor(lua_State* L) {
  if (lua_gettop(L) < 3) return 0;
  std::string name;
  int at = ReadName(L, 3, &name);
  COLORREF colour = ArgColour(L, at);
  WithObject(L, name, [&](CGWnd* wnd, CBaseObj* obj) {
    // The cast, not a shape number, picks the objects, so classes derived from CRectObj are
    // coloured too.
    auto* rect = dynamic_cast<CRectObj*>(obj);
    if (rect == nullptr) return;
    rect->SetShadowColor1(colour);
    RedrawObject(wnd, obj);
  });
  return 0;
}

namespace {

// Runs f(window) for the script's window or, with a display name, the view's live window of that
// display.
template <typename F>
void WithLayerWindow(lua_State* L, const std::string& display, F&& f) {
  // Gives no result: when the named display has no live window in this view, f is simply not run.
  // A caller that must know sets a flag inside f, as L_getlayervisible does.
  CGWnd* self = CurrentWindow(L);
  OnWindowThread(self, [&] {
    CGWnd* target = self;
    if (!display.empty()) target = g_LiveWndMap.FindLive(self->GetView(), display.c_str());
    if (target != nullptr) f(target);
  });
}

}  // namespace

int L_getlayervisible(lua_State* L) {
  if (lua_gettop(L) < 1) return 0;
  std::string display;
  int at = ReadName(L, 1, &display);
  int layer = ArgInt(L, at);
  bool found = false;
  int visible = 0;
  WithLayerWindow(L, display, [&](CGWnd* wnd) {
    found = true;
    visible = wnd->GetGraph()->GetVgLayerVisiable(layer);
  });
  // Returning nothing here lets a script tell a display that is not open (nil) from a layer that
  // is hidden (0).
  if (!found) return 0;
  lua_pushinteger(L, visible);
  return 1;
}

int L_setlayervisible(lua_State* L) {
  if (lua_gettop(L) < 2) return 0;
  std::string display;
  // Two arguments are layer and visibility for the script's own window; three put the display name
  // in front.
  int at = ReadName(L, 2, &display);
  int layer = ArgInt(L, at);
  int visible = ArgInt(L, at + 1);
  WithLayerWindow(L, display, [&](CGWnd* wnd) {
    // The full redraw is done only when the graph's call returns nonzero.
    if (wnd->GetGraph()->SetVgLayerVisiable(layer, visible) != 0) wnd->GetGraphGUI()->ReDraw(0);
  });
  return 0;
}

}  // namespace wardeck::script
