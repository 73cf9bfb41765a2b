// The menus of the process: each handle's items, kept in one table under one lock. Menus are
// built and tracked on one thread at a time; the lock only keeps the table itself whole.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "compat/menu/menu_api.h"

class CMenu;

namespace compat::menu {

struct Item {
  UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_OWNERDRAW, MF_BITMAP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBREAK...
  UINT id = 0;
  HMENU popup = nullptr;
  std::string text;          // GBK; '&' marks the mnemonic, '\t' starts the shortcut
  ULONG_PTR data = 0;        // owner-drawn item data; the bitmap of MF_BITMAP
  HBITMAP checkedMark = nullptr;
  HBITMAP uncheckedMark = nullptr;
  bool isDefault = false;
  bool radio = false;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
  CMenu* object = nullptr;     // the permanent CMenu holding the handle
  CMenu* temporary = nullptr;  // a wrapper made by FromHandle; owned here
};

std::mutex& TableMutex();
// Lock held for the rest.
Menu* FindMenuLocked(HMENU menu);
HMENU NewMenuLocked(bool popup);
// The menu and index of an item by position, or by command searched through the pop-ups.
bool LocateLocked(HMENU menu, UINT position, UINT flags, HMENU& owner, size_t& index);
// Takes the menu and its pop-ups out of the table; returns the wrappers to delete outside the lock.
void EraseMenuLocked(HMENU menu, std::vector<CMenu*>& temporaries);

// A copy of a menu's items (no lock needed by the caller).
std::vector<Item> ItemsOf(HMENU menu);
bool IsEnabled(const Item& item);
// The id a WM_MENUSELECT or an item record carries: the command, or the pop-up's position.
UINT CommandOf(const Item& item);

}  // namespace compat::menu
