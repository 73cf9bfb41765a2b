// The menu table and the menu functions that build, change and query menus.
#include "menu_table.h"

#include <algorithm>
#include <cstdint>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/menu/cmenu.h"

namespace compat::menu {
namespace {

// Keeps the items of each menu in one table under made-up HMENU numbers and answers the Windows
// menu calls from it. The public calls take the one mutex, find the menu and read or change its
// items in place. The helpers ending in Locked need the caller to hold that mutex already, and
// since it is not recursive, no public call may be made while holding it. An item names its pop-up
// by handle alone, so reaching a nested menu takes another lookup. Erasing a menu gathers its
// temporary CMenu wrappers, which the caller deletes after the lock is released.
struct Table {
  std::mutex mutex;
  std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
  // Handles are counted, not addresses: 0x20000, then 0x20004, 0x20008 and so on. A number is not
  // handed out again after its menu is destroyed, so a stale handle fails the lookup instead of
  // reaching a newer menu.
  std::uintptr_t next = 0x20000;
};

// The function-local static builds the table on first use, so menu calls made during static
// initialisation find it ready.
Table& Menus() {
  static auto* table = new Table;  // outlives menus destroyed at exit
  return *table;
}

// The last two parameters change meaning with the flags. MF_POPUP makes idOrPopup a handle instead
// of a command, and newItem is tried as separator, owner-drawn data, bitmap and text, in that
// order.
Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCSTR newItem) {
  Item item;
  // MF_BYPOSITION says how the caller addressed an item, not what the item is, so it must not end
  // up in the stored flags.
  item.flags = flags & ~static_cast<UINT>(MF_BYPOSITION);
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
  } else {
    item.id = static_cast<UINT>(idOrPopup);
  }
  if (flags & MF_SEPARATOR) {
    item.id = 0;
    // An owner-drawn separator keeps its data for the owner that measures and draws it.
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(newItem);
  } else if (flags & MF_OWNERDRAW) {
    item.data = reinterpret_cast<ULONG_PTR>(newItem);
  } else if (flags & MF_BITMAP) {
    // The bitmap handle arrives in the string parameter; it is stored as a number and must not be
    // read as text.
    item.data = reinterpret_cast<ULONG_PTR>(newItem);
  } else if (newItem != nullptr) {
    // Copies the caption, so the caller's buffer may go afterwards. The null test above matters
    // because a std::string cannot be assigned from a null pointer.
    item.text = newItem;
  }
  return item;
}

// Searches in three passes: this menu's own commands, then its pop-ups depth first, then its
// pop-ups by handle. So if id 100 is both in a first pop-up and directly in this menu, the direct
// item wins. Separators are skipped, as their id is 0. The outputs are written only on success.
bool FindByCommandLocked(HMENU menu, UINT id, HMENU& owner, size_t& index, int depth) {
  Menu* data = FindMenuLocked(menu);
  // The depth limit ends the recursion even when menus refer to each other in a ring. The starting
  // menu is depth 0, so depths 0 to 16 are searched.
  if (data == nullptr || depth > 16) return false;
  for (size_t i = 0; i < data->items.size(); ++i) {
    const Item& item = data->items[i];
    if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == id) {
      owner = menu;
      index = i;
      return true;
    }
  }
  for (const Item& item : data->items) {
    if ((item.flags & MF_POPUP) && FindByCommandLocked(item.popup, id, owner, index, depth + 1)) return true;
  }
  // A pop-up can also be addressed by its handle as the "command".
  for (size_t i = 0; i < data->items.size(); ++i) {
    if ((data->items[i].flags & MF_POPUP) && reinterpret_cast<UINT_PTR>(data->items[i].popup) == id) {
      owner = menu;
      index = i;
      return true;
    }
  }
  return false;
}

}  // namespace

std::mutex& TableMutex() { return Menus().mutex; }

// The pointer holds while the lock is held and the menu is not erased. Adding other menus does not
// move it, because each Menu has its own allocation.
Menu* FindMenuLocked(HMENU menu) {
  auto found = Menus().menus.find(menu);
  return found == Menus().menus.end() ? nullptr : found->second.get();
}

HMENU NewMenuLocked(bool popup) {
  auto handle = reinterpret_cast<HMENU>(Menus().next);
  Menus().next += 4;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  Menus().menus[handle] = std::move(menu);
  return handle;
}

// By command, the item may lie in a nested pop-up, so callers must go on with owner and not with
// the menu they passed in. By position, only the given menu is looked at. On failure owner and
// index keep their old values.
bool LocateLocked(HMENU menu, UINT position, UINT flags, HMENU& owner, size_t& index) {
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return false;
  if (flags & MF_BYPOSITION) {
    if (position >= data->items.size()) return false;
    owner = menu;
    index = position;
    return true;
  }
  return FindByCommandLocked(menu, position, owner, index, 0);
}

void EraseMenuLocked(HMENU menu, std::vector<CMenu*>& temporaries) {
  auto found = Menus().menus.find(menu);
  if (found == Menus().menus.end()) return;
  // Moving the data out keeps the items alive for the loop below. The table entry goes before the
  // pop-ups are visited, so a pop-up met a second time, shared or in a ring, is no longer found
  // and the recursion returns.
  std::unique_ptr<Menu> data = std::move(found->second);
  Menus().menus.erase(found);
  if (data->temporary) {
    data->temporary->m_hMenu = nullptr;  // the wrapper goes without touching the table again
    temporaries.push_back(data->temporary);
  }
  // The permanent object only loses its handle; it is not put on the list, so the callers here do
  // not delete it.
  if (data->object) data->object->m_hMenu = nullptr;
  for (const Item& item : data->items) {
    if (item.flags & MF_POPUP) EraseMenuLocked(item.popup, temporaries);
  }
}

// Layout and painting send messages to the owner window, whose handlers may call menu functions.
// Working on a copy lets them do so without a held lock or a dangling reference. An unknown handle
// and an empty menu both give an empty list.
std::vector<Item> ItemsOf(HMENU menu) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  return data ? data->items : std::vector<Item>();
}

bool IsEnabled(const Item& item) { return (item.flags & (MF_GRAYED | MF_DISABLED)) == 0; }

// A pop-up has no command and answers 0xFFFFFFFF, the same value GetMenuItemID returns for a bad
// menu or position, so that caller cannot tell the two apart.
UINT CommandOf(const Item& item) { return (item.flags & MF_POPUP) ? 0xFFFFFFFFu : item.id; }

}  // namespace compat::menu

using namespace compat::menu;

HMENU CreateMenu() {
  std::lock_guard<std::mutex> lock(TableMutex());
  return NewMenuLocked(false);
}

HMENU CreatePopupMenu() {
  std::lock_guard<std::mutex> lock(TableMutex());
  return NewMenuLocked(true);
}

BOOL DestroyMenu(HMENU menu) {
  std::vector<CMenu*> temporaries;
  {
    // The inner scope ends the lock before the wrappers are deleted, so code run by their
    // destructors can take the lock itself.
    std::lock_guard<std::mutex> lock(TableMutex());
    if (FindMenuLocked(menu) == nullptr) return FALSE;
    EraseMenuLocked(menu, temporaries);
  }
  for (CMenu* wrapper : temporaries) {
    wrapper->m_hMenu = nullptr;
    delete wrapper;
  }
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> lock(TableMutex());
  return FindMenuLocked(menu) != nullptr ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR newItem) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return FALSE;
  // The pop-up must already be in the table, so nested menus have to be built from the innermost
  // outwards.
  if ((flags & MF_POPUP) && FindMenuLocked(reinterpret_cast<HMENU>(idOrPopup)) == nullptr) return FALSE;
  data->items.push_back(MakeItem(flags, idOrPopup, newItem));
  return TRUE;
}

// The new item goes in front of the one addressed. In a menu of three, position 1 puts it at index
// 1, while position 5 or 0xFFFFFFFF puts it at index 3, the end. An unknown command fails instead
// of appending.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR newItem) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return FALSE;
  if ((flags & MF_POPUP) && FindMenuLocked(reinterpret_cast<HMENU>(idOrPopup)) == nullptr) return FALSE;
  HMENU owner = menu;
  size_t index = data->items.size();
  if ((flags & MF_BYPOSITION) && (position == 0xFFFFFFFFu || position >= data->items.size())) {
    index = data->items.size();  // past the end: appended
  } else if (!LocateLocked(menu, position, flags, owner, index)) {
    return FALSE;
  }
  // The command may have been found in a nested pop-up, so the insertion goes to the owner, which
  // need not be the menu passed in.
  Menu* target = FindMenuLocked(owner);
  target->items.insert(target->items.begin() + static_cast<long>(index), MakeItem(flags, idOrPopup, newItem));
  return TRUE;
}

// Builds a whole new item and carries over only the two check-mark bitmaps. The default and radio
// marks start again as false, and the checked and grayed states come from the new flags.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR newItem) {
  std::vector<CMenu*> temporaries;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    HMENU owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, position, flags, owner, index)) return FALSE;
    Item& item = FindMenuLocked(owner)->items[index];
    Item changed = MakeItem(flags, idOrPopup, newItem);
    changed.checkedMark = item.checkedMark;
    changed.uncheckedMark = item.uncheckedMark;
    // A pop-up replaced by something else goes with it.
    if ((item.flags & MF_POPUP) && item.popup != changed.popup) EraseMenuLocked(item.popup, temporaries);
    // The reference is still good here: erasing the old pop-up touches the table, not this owner's
    // item vector. A pop-up given again with the same handle was kept above.
    item = changed;
  }
  for (CMenu* wrapper : temporaries) delete wrapper;
  return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  std::vector<CMenu*> temporaries;
  {
    std::lock_guard<std::mutex> lock(TableMutex());
    HMENU owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, position, flags, owner, index)) return FALSE;
    Menu* data = FindMenuLocked(owner);
    // A copy, because erasing the element shifts the later ones and would leave a reference
    // pointing at another item.
    Item item = data->items[index];
    data->items.erase(data->items.begin() + static_cast<long>(index));
    if (destroyPopup && (item.flags & MF_POPUP)) EraseMenuLocked(item.popup, temporaries);
  }
  for (CMenu* wrapper : temporaries) delete wrapper;
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }
// The pop-up stays in the table under its handle, so the caller can attach it elsewhere and has to
// destroy it in the end.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

// Returns null for an item that is not a pop-up as well as for a bad menu or position; OpenSubMenu
// relies on this to do nothing.
HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr || position < 0 || static_cast<size_t>(position) >= data->items.size()) return nullptr;
  const Item& item = data->items[static_cast<size_t>(position)];
  return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

// An unknown menu gives -1, which keeps it apart from an empty menu's 0.
int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr || position < 0 || static_cast<size_t>(position) >= data->items.size()) return 0xFFFFFFFFu;
  return CommandOf(data->items[static_cast<size_t>(position)]);
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  // Failure cannot be 0, because 0 is the state of a plain enabled, unchecked text item.
  if (!LocateLocked(menu, position, flags, owner, index)) return 0xFFFFFFFFu;
  const Item& item = FindMenuLocked(owner)->items[index];
  UINT state = item.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP |
                             MF_MENUBREAK | MF_MENUBARBREAK | MF_HILITE | MF_POPUP);
  if (item.isDefault) state |= MF_DEFAULT;
  if (item.flags & MF_POPUP) {
    // A pop-up answers its item count in the high byte.
    Menu* popup = FindMenuLocked(item.popup);
    // The mask clears everything above the low byte to make room for the count. MF_POPUP is 0x10,
    // so an enabled pop-up with three items answers 0x0310. A pop-up handle that has left the
    // table counts as 0 items.
    state = (state & 0xFF) | (static_cast<UINT>(popup ? popup->items.size() : 0) << 8);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT position, LPSTR text, int maxCount, UINT flags) {
  // Terminated before the lookup, so a failed call leaves an empty string in the caller's buffer.
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, flags, owner, index)) return 0;
  const std::string& itemText = FindMenuLocked(owner)->items[index].text;
  // Without a buffer the answer is the text length in bytes, which lets a caller find out the size
  // first.
  if (text == nullptr || maxCount <= 0) return static_cast<int>(itemText.size());
  return static_cast<int>(gbk::CopyToField(text, static_cast<size_t>(maxCount), itemText));
}

// The check argument carries two things at once: MF_BYPOSITION for the lookup and MF_CHECKED for
// the new state. The old check bit is returned, or 0xFFFFFFFF when the item is not found.
DWORD CheckMenuItem(HMENU menu, UINT position, UINT check) {
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, check, owner, index)) return 0xFFFFFFFFu;
  Item& item = FindMenuLocked(owner)->items[index];
  DWORD previous = item.flags & MF_CHECKED;
  item.flags = (item.flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT position, UINT enable) {
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  // Failure is -1, because 0 already means that the item was enabled before.
  if (!LocateLocked(menu, position, enable, owner, index)) return -1;
  Item& item = FindMenuLocked(owner)->items[index];
  UINT previous = item.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so going from grayed to disabled does not leave the gray bit
  // behind.
  item.flags = (item.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

// Checks one item of a range and unchecks the rest. With first 10, last 12 and check 11, items 10
// and 12 lose their check, 11 gains it, and all three get the radio dot. Items outside the range
// are untouched and pop-ups are not searched. If check matches nothing in the range, the range
// ends up unchecked and the result is FALSE.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return FALSE;
  bool found = false;
  for (size_t i = 0; i < data->items.size(); ++i) {
    Item& item = data->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
    if (key < first || key > last || (item.flags & (MF_SEPARATOR | MF_POPUP))) continue;
    bool on = key == check;
    found = found || on;
    item.radio = true;
    item.flags = on ? (item.flags | MF_CHECKED) : (item.flags & ~static_cast<UINT>(MF_CHECKED));
  }
  return found ? TRUE : FALSE;
}

// Only the handles are stored and nothing here deletes them, so the bitmaps must outlive their use
// by the item. A null checked bitmap makes PaintLevel draw its own tick or dot.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, flags, owner, index)) return FALSE;
  Item& item = FindMenuLocked(owner)->items[index];
  item.uncheckedMark = unchecked;
  item.checkedMark = checked;
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT position, UINT byPosition) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return FALSE;
  // 0xFFFFFFFF asks for no default item, so that call succeeds without a match. The loop rewrites
  // the mark on each item, which drops an earlier default.
  bool found = position == 0xFFFFFFFFu;
  for (size_t i = 0; i < data->items.size(); ++i) {
    bool is = byPosition ? i == position : data->items[i].id == position;
    data->items[i].isDefault = is;
    found = found || is;
  }
  return found ? TRUE : FALSE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT /*flags*/) {
  std::lock_guard<std::mutex> lock(TableMutex());
  Menu* data = FindMenuLocked(menu);
  if (data == nullptr) return 0xFFFFFFFFu;
  for (size_t i = 0; i < data->items.size(); ++i) {
    if (data->items[i].isDefault) return byPosition ? static_cast<UINT>(i) : data->items[i].id;
  }
  return 0xFFFFFFFFu;
}

// Writes only the fields chosen in fMask. MIIM_TYPE covers both the type and the text, so it
// appears in two of the tests below.
BOOL GetMenuItemInfo(HMENU menu, UINT position, BOOL byPosition, LPMENUITEMINFO info) {
  if (info == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index)) return FALSE;
  const Item& item = FindMenuLocked(owner)->items[index];
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) {
    info->fType = item.flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK);
    if (item.radio) info->fType |= MFT_RADIOCHECK;
  }
  if (info->fMask & MIIM_STATE) {
    // Grayed and disabled are reported alike, matching IsEnabled, where either bit disables the
    // item.
    info->fState = (item.flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0;
    if (item.flags & MF_CHECKED) info->fState |= MFS_CHECKED;
    if (item.isDefault) info->fState |= MFS_DEFAULT;
  }
  if (info->fMask & MIIM_ID) info->wID = item.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = (item.flags & MF_POPUP) ? item.popup : nullptr;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = item.checkedMark;
    info->hbmpUnchecked = item.uncheckedMark;
  }
  if (info->fMask & MIIM_DATA) info->dwItemData = (item.flags & MF_OWNERDRAW) ? item.data : 0;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData != nullptr && info->cch > 0) {
      info->cch = static_cast<UINT>(gbk::CopyToField(info->dwTypeData, info->cch, item.text));
    } else {
      // With no buffer, cch becomes the text length without a terminator; a caller then allocates
      // one byte more and asks again.
      info->cch = static_cast<UINT>(item.text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFO info) {
  if (info == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(TableMutex());
  HMENU owner = nullptr;
  size_t index = 0;
  if (!LocateLocked(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, owner, index)) return FALSE;
  Item& item = FindMenuLocked(owner)->items[index];
  if (info->fMask & MIIM_STATE) {
    item.flags &= ~static_cast<UINT>(MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fState & MFS_GRAYED) item.flags |= MF_GRAYED;
    if (info->fState & MFS_CHECKED) item.flags |= MF_CHECKED;
    item.isDefault = (info->fState & MFS_DEFAULT) != 0;
  }
  if (info->fMask & MIIM_ID) item.id = info->wID;
  // A null hSubMenu leaves the item as it is, so this call can attach or replace a pop-up but not
  // take one off.
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu != nullptr) {
    item.flags |= MF_POPUP;
    item.popup = info->hSubMenu;
  }
  if (info->fMask & MIIM_CHECKMARKS) {
    item.checkedMark = info->hbmpChecked;
    item.uncheckedMark = info->hbmpUnchecked;
  }
  if (info->fMask & MIIM_DATA) item.data = info->dwItemData;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData != nullptr) item.text = info->dwTypeData;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) {
    // Only the type bits are cleared before the new ones are set, so MF_POPUP and the grayed and
    // checked states survive a change of type.
    item.flags &= ~static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK);
    item.flags |= info->fType & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP | MF_MENUBREAK | MF_MENUBARBREAK);
    item.radio = (info->fType & MFT_RADIOCHECK) != 0;
  }
  return TRUE;
}

// Must agree with the 13-pixel mark height that PaintLevel uses to centre its tick and dot.
DWORD GetMenuCheckMarkDimensions() { return MAKELONG(13, 13); }

namespace {

HMENU BuildFromTemplate(const std::vector<compat::res::MenuItem>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const compat::res::MenuItem& item : items) {
    if (item.flags & MF_POPUP) {
      // Children come first, because AppendMenu refuses a pop-up that is not in the table yet. No
      // lock is held here, as each of these calls takes it for itself.
      HMENU sub = BuildFromTemplate(item.children, true);
      AppendMenu(menu, item.flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), item.text.c_str());
    } else if (item.flags & MF_SEPARATOR) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, item.flags, item.id, item.text.c_str());
    }
  }
  return menu;
}

}  // namespace

// Each call builds a fresh set of menus from the template, so the caller owns the result and ends
// it with DestroyMenu, which takes the pop-ups along.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  compat::res::ResName wanted(name);
  const compat::res::MenuTemplate* found = compat::res::FindMenu(wanted, instance);
  if (found == nullptr) {
    AfxTrace("LoadMenu: no menu %s in the resources\n", wanted.ToString().c_str());
    return nullptr;
  }
  return BuildFromTemplate(found->items, false);
}
