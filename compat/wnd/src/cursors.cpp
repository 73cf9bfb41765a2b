// Cursor objects, the current cursor, the pointer position and its clip rectangle.
#include <algorithm>
#include <list>

#include "compat/wnd/display.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/input_driver.h"
#include "cursor_state.h"
#include "screen_state.h"
#include <mutex>


namespace {

// Holds cursors as named objects together with the current cursor, the pointer position and its
// clip rectangle, all in one table under one lock. Loading gives a handle that is the address of a
// list entry, and later lookups compare addresses to get back to the name. Changes of cursor or
// position are stored first and then reported to the display.
struct CursorObject {
  std::string name;
  HINSTANCE instance = nullptr;
};

struct CursorTable {
  std::list<CursorObject> cursors;  // stable addresses: the handle is the object's address
  HCURSOR current = nullptr;
  POINT position{0, 0};
  bool clipped = false;
  RECT clip{};
  int showCount = 0;
};

// Not recursive: the functions ending in Locked expect it held and must not take it. SetCursor and
// ClipCursor let go of it before they call the display.
std::mutex g_cursorMutex;

CursorTable& Cursors() {
  // Allocated once and not deleted, so the table still works while static objects are destroyed at
  // exit.
  static CursorTable* table = new CursorTable;
  return *table;
}

HCURSOR HandleOf(const CursorObject& cursor) {
  return reinterpret_cast<HCURSOR>(const_cast<CursorObject*>(&cursor));
}

const char* SystemCursorName(ULONG_PTR id) {
  switch (id) {
    case 32512: return "IDC_ARROW";
    case 32513: return "IDC_IBEAM";
    case 32514: return "IDC_WAIT";
    case 32515: return "IDC_CROSS";
    case 32516: return "IDC_UPARROW";
    case 32640: return "IDC_SIZE";
    case 32641: return "IDC_ICON";
    case 32642: return "IDC_SIZENWSE";
    case 32643: return "IDC_SIZENESW";
    case 32644: return "IDC_SIZEWE";
    case 32645: return "IDC_SIZENS";
    case 32646: return "IDC_SIZEALL";
    case 32648: return "IDC_NO";
    case 32649: return "IDC_HAND";
    case 32650: return "IDC_APPSTARTING";
    case 32651: return "IDC_HELP";
    default: return nullptr;
  }
}

// Lock held. Loading the same cursor twice gives the same handle.
HCURSOR FindOrAddLocked(const std::string& name, HINSTANCE instance) {
  // Name and instance together form the key, so "#101" from two modules gives two cursors.
  CursorTable& table = Cursors();
  for (const CursorObject& cursor : table.cursors) {
    if (cursor.name == name && cursor.instance == instance) return HandleOf(cursor);
  }
  table.cursors.push_back(CursorObject{name, instance});
  return HandleOf(table.cursors.back());
}

// The handle is only compared, not dereferenced, so an unknown value gives null instead of a bad
// read.
const CursorObject* FindCursorLocked(HCURSOR handle) {
  for (const CursorObject& cursor : Cursors().cursors) {
    if (HandleOf(cursor) == handle) return &cursor;
  }
  return nullptr;
}

}  // namespace

namespace compat::wnd {

POINT CursorPosition() {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  return Cursors().position;
}

POINT SetCursorPosition(POINT point) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  return ClampAndSetLocked(point);
}

POINT ClampAndSetLocked(POINT point) {
  CursorTable& table = Cursors();
  // Right and bottom are exclusive: with a clip from 10 to 20, x = 25 becomes 19. For an empty
  // clip the upper bound would fall below the lower one, which std::clamp does not allow; std::max
  // raises it to the left or top edge.
  if (table.clipped) {
    point.x = std::clamp<LONG>(point.x, table.clip.left, std::max(table.clip.left, table.clip.right - 1));
    point.y = std::clamp<LONG>(point.y, table.clip.top, std::max(table.clip.top, table.clip.bottom - 1));
  }
  table.position = point;
  return point;
}

// The list of cursors stays, so handles loaded earlier still resolve after a reset.
void ResetCursorState() {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  CursorTable& table = Cursors();
  table.position = POINT{0, 0};
  table.clipped = false;
  table.current = nullptr;
}

}  // namespace compat::wnd

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
  if (cursorName == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  // A resource id travels in the pointer itself and must not be read as text. Without an instance
  // it is looked up among the system cursors, and an unknown id fails; with one, id 101 becomes
  // the name "#101".
  if (IS_INTRESOURCE(cursorName)) {
    auto id = reinterpret_cast<ULONG_PTR>(cursorName);
    if (instance == nullptr) {
      const char* name = SystemCursorName(id);
      return name ? FindOrAddLocked(name, nullptr) : nullptr;
    }
    return FindOrAddLocked("#" + std::to_string(id), instance);
  }
  return FindOrAddLocked(cursorName, instance);
}

HCURSOR LoadCursorFromFile(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') return nullptr;
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  // The instance -1 marks names that came from files, keeping them apart from resources of the
  // same name.
  return FindOrAddLocked(fileName, reinterpret_cast<HINSTANCE>(-1));
}

BOOL DestroyCursor(HCURSOR cursor) {
  // Cursors are shared and live as long as the process; destroying one is accepted and kept.
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  return FindCursorLocked(cursor) ? TRUE : FALSE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    previous = Cursors().current;
    Cursors().current = cursor;
  }
  // Setting the cursor that is already current costs no display call.
  if (previous != cursor) compat::display::CursorChanged();
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  return Cursors().current;
}

int ShowCursor(BOOL show) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  // A counter and not a flag: from 0, two hides give -2 and two shows are needed to return to 0.
  return show ? ++Cursors().showCount : --Cursors().showCount;
}

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  *point = Cursors().position;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The real pointer goes where this move put the cursor: read again afterwards, the position could
  // already be that of a real motion reported meanwhile, which would undo the move.
  compat::display::PointerMoved(compat::input::MoveMouse(POINT{x, y}));
  return TRUE;
}

BOOL ClipCursor(LPCRECT rect) {
  POINT at{};
  {
    std::lock_guard<std::mutex> lock(g_cursorMutex);
    CursorTable& table = Cursors();
    table.clipped = rect != nullptr;
    // Removing the clip leaves the pointer where it is, so the display has nothing to do.
    if (rect == nullptr) return TRUE;
    table.clip = *rect;
    // Done under the same lock as the new clip, so no other thread sees a position outside it.
    at = compat::wnd::ClampAndSetLocked(table.position);
  }
  // The real pointer is brought inside too.
  compat::display::PointerMoved(at);
  return TRUE;
}

BOOL GetClipCursor(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  const CursorTable& table = Cursors();
  if (table.clipped) {
    *rect = table.clip;
  } else {
    // Unclipped, the pointer is kept on the virtual screen.
    *rect = compat::wnd::VirtualScreenRect();
  }
  return TRUE;
}

namespace compat {

// Returns a copy, usable after the lock is gone; a null or unknown handle gives an empty string.
std::string CursorName(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_cursorMutex);
  const CursorObject* found = FindCursorLocked(cursor);
  return found ? found->name : std::string();
}

}  // namespace compat
