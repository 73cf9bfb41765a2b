// Menu bars in window frames (painting, a press, F10 and Alt+letter), system menus, and the hooks
// through which the window layer reaches the menus.
#include <algorithm>
#include <map>

#include "afxwin.h"
#include "compat/menu/cmenu.h"
#include "compat/wnd/menu_hooks.h"
#include "menu_tracking.h"

namespace compat::menu {
namespace {

// Runs the menu bar and system menu of a window, and translates accelerator keys. The window layer
// calls in through the hooks that InstallWindowHooks registers: a press or a key finds a bar item
// and goes to TrackBar, which opens its pop-up and posts the chosen command. Painting, hit testing
// and tracking all take their item rectangles from BarItemRects, so they agree on the layout. The
// highlighted item is kept per thread, while the system menus and accelerator tables are shared
// between threads, each behind its own mutex.
thread_local HWND t_barWindow = nullptr;
// Position of the open item on t_barWindow's bar, or -1 when none is open. PaintBar highlights an
// item only when both values match.
thread_local int t_barHot = -1;

std::mutex g_systemMenusMutex;
// The map is made on first use and never deleted, so it still exists while static objects are
// destroyed at exit.
std::map<HWND, HMENU>& SystemMenus() {
  static auto* menus = new std::map<HWND, HMENU>;
  return *menus;
}

// The ids are SC_ values because TrackSystemMenu sends the choice on as WM_SYSCOMMAND.
HMENU MakeSystemMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "还原(&R)");
  AppendMenu(menu, MF_STRING, SC_MOVE, "移动(&M)");
  AppendMenu(menu, MF_STRING, SC_SIZE, "大小(&S)");
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "最小化(&N)");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "最大化(&X)");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
  return menu;
}

RECT BarBand(HWND window) { return compat::wnd::MenuBarRect(window); }

// Opens the bar's pop-up at `index` and follows the arrows to its neighbours.
void TrackBar(HWND window, int index) {
  HMENU bar = GetMenu(window);
  if (!IsMenu(bar)) return;
  // Sent before the items are counted, so changes made by the window's handler are part of the
  // walk.
  SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  int count = GetMenuItemCount(bar);
  // The guard ends the walk after 64 pop-ups, however long the arrow keys keep moving along the
  // bar.
  for (int guard = 0; guard < 64 && index >= 0 && index < count; ++guard) {
    RECT band = BarBand(window);
    // Measured anew for each pop-up, since handlers may have changed the bar while the last one
    // was open.
    std::vector<RECT> rects = BarItemRects(window, bar, band);
    if (static_cast<size_t>(index) >= rects.size()) return;
    RECT item = rects[static_cast<size_t>(index)];
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    // The rectangles are relative to the window's corner, while tracking needs screen coordinates:
    // an item at 60 in a window at 100 opens at 160.
    OffsetRect(&item, windowRect.left, windowRect.top);
    // Saved so that a walk started while another window's bar is being tracked gives the outer one
    // its window back.
    HWND previousBar = t_barWindow;
    t_barWindow = window;
    t_barHot = index;
    DrawMenuBar(window);
    UpdateWindow(window);
    HMENU popup = GetSubMenu(bar, index);
    UINT command = 0;
    int step = 0;
    if (popup == nullptr) {
      // A command on the bar itself.
      if (!(GetMenuState(bar, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))) {
        command = GetMenuItemID(bar, index);
      }
    } else {
      Tracking tracking;
      tracking.root = popup;
      tracking.owner = window;
      tracking.fromBar = true;
      if (Track(tracking, item.left, item.bottom, &item)) command = tracking.command;
      step = tracking.barStep;
    }
    t_barWindow = previousBar;
    t_barHot = -1;
    // Handlers run while the pop-up is open and may destroy the window, so it is tested before
    // each further use.
    if (IsWindow(window)) DrawMenuBar(window);
    if (command != 0 && IsWindow(window)) {
      // Posted, not sent, so the command runs only after the highlight and the tracking have been
      // undone.
      PostMessage(window, WM_COMMAND, MAKEWPARAM(command, 0), 0);
      return;
    }
    if (step == 0) return;
    // Adding count keeps the remainder from going negative. On a bar of 4, a step of -1 from item
    // 0 gives 3, and a step of 1 from item 3 gives 0.
    index = (index + step + count) % count;
  }
}

void PaintBar(HWND window, HDC dc, const RECT& band) {
  HMENU bar = GetMenu(window);
  if (!IsMenu(bar)) return;
  std::vector<Item> items = ItemsOf(bar);
  std::vector<RECT> rects = BarItemRects(window, bar, band);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // Items and rectangles come from two separate reads of the menu, so both sizes bound the loop.
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    bool hot = t_barWindow == window && t_barHot == static_cast<int>(i);
    RECT rect = rects[i];
    if (hot) FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Gray wins over the highlight colour, so a disabled item still looks disabled while it is
    // hot.
    SetTextColor(dc, GetSysColor(!IsEnabled(items[i]) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    std::string caption;
    std::string shortcut;
    SplitCaption(items[i].text, caption, shortcut);
    DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, oldFont);
}

void PressBar(HWND window, POINT screen) {
  HMENU bar = GetMenu(window);
  if (!IsMenu(bar)) return;
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  // BarItemRects works in window coordinates, so the screen point is moved by the window's corner
  // before the test.
  POINT inWindow{screen.x - windowRect.left, screen.y - windowRect.top};
  std::vector<RECT> rects = BarItemRects(window, bar, BarBand(window));
  for (size_t i = 0; i < rects.size(); ++i) {
    if (PtInRect(&rects[i], inWindow)) {
      TrackBar(window, static_cast<int>(i));
      return;
    }
  }
}

void KeyMenu(HWND window, UINT key) {
  HMENU bar = GetMenu(window);
  if (!IsMenu(bar)) return;
  // No letter was given, so the first item opens.
  if (key == 0) {
    TrackBar(window, 0);
    return;
  }
  std::vector<Item> items = ItemsOf(bar);
  // The mask keeps the value within 0 to 255, the range toupper accepts. The first item with a
  // matching mnemonic opens; with no match nothing happens.
  char wanted = static_cast<char>(std::toupper(static_cast<int>(key & 0xFF)));
  for (size_t i = 0; i < items.size(); ++i) {
    if (MnemonicOf(items[i].text) == wanted) {
      TrackBar(window, static_cast<int>(i));
      return;
    }
  }
}

void TrackSystemMenu(HWND window, POINT screen) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu == nullptr) return;
  // The point (-1, -1) stands for no mouse position; the menu then opens inside the frame, just
  // below the caption.
  if (screen.x == -1 && screen.y == -1) {
    RECT rect{};
    GetWindowRect(window, &rect);
    screen = POINT{rect.left + GetSystemMetrics(SM_CXFRAME), rect.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)};
  }
  // What the window cannot do now is grayed: restore unless maximized or minimized, and the rest when it is.
  bool zoomedOrIconic = IsZoomed(window) || IsIconic(window);
  EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | (zoomedOrIconic ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | (IsZoomed(window) ? MF_GRAYED : MF_ENABLED));
  // TPM_RETURNCMD hands the id back here. Without it the choice would reach the window as
  // WM_COMMAND instead of WM_SYSCOMMAND.
  UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0, window, nullptr));
  if (command != 0 && IsWindow(window)) SendMessage(window, WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
}

bool DrawMenuItem(DRAWITEMSTRUCT* item) {
  // For a menu item, hwndItem carries the menu's handle. Only an attached object can have its own
  // DrawItem, so a menu without one is reported as not handled.
  CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
  if (menu == nullptr) return false;
  menu->DrawItem(item);
  return true;
}

// The item being measured belongs to one of the tracked menus: that menu's object measures it.
bool MeasureMenuItem(MEASUREITEMSTRUCT* item) {
  // While a level is laid out its own menu is known: sub-menu entries and items sharing an id
  // with another level reach the right object.
  if (CMenu* object = CMenu::FromHandlePermanent(MeasuringMenu())) {
    object->MeasureItem(item);
    return true;
  }
  // With no level being laid out, the item is looked up by command id among the tracked menus.
  // Pop-up entries are passed over, and a menu without an attached object does not end the search.
  for (HMENU menu : TrackedMenus()) {
    std::vector<Item> items = ItemsOf(menu);
    bool holds = std::any_of(items.begin(), items.end(),
                             [&](const Item& entry) { return !(entry.flags & MF_POPUP) && entry.id == item->itemID; });
    if (!holds) continue;
    if (CMenu* object = CMenu::FromHandlePermanent(menu)) {
      object->MeasureItem(item);
      return true;
    }
  }
  return false;
}

}  // namespace

// Lays the items side by side from the band's left edge, each as wide as its caption plus 16. With
// the band at 4 and captions of 30 and 40, the items span 4 to 50 and 50 to 106. Shortcut text is
// not counted.
std::vector<RECT> BarItemRects(HWND /*window*/, HMENU bar, const RECT& band) {
  std::vector<RECT> rects;
  std::vector<Item> items = ItemsOf(bar);
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  int x = band.left;
  for (const Item& item : items) {
    std::string caption;
    std::string shortcut;
    SplitCaption(item.text, caption, shortcut);
    RECT measure{0, 0, 0, 0};
    DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &measure, DT_SINGLELINE | DT_CALCRECT);
    int width = measure.right - measure.left + 16;
    rects.push_back(RECT{x, band.top, x + width, band.bottom});
    x += width;
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  return rects;
}

// Called from the initializer of g_hooked, so the hooks are set during static initialization
// without a call from the program.
void InstallWindowHooks() {
  compat::wnd::MenuHooks hooks;
  hooks.paintBar = PaintBar;
  hooks.pressBar = PressBar;
  hooks.keyMenu = KeyMenu;
  hooks.systemMenu = TrackSystemMenu;
  hooks.drawItem = DrawMenuItem;
  hooks.measureItem = MeasureMenuItem;
  compat::wnd::SetMenuHooks(hooks);
}

namespace {
// The window layer reaches the menus as soon as a program links them.
[[maybe_unused]] const bool g_hooked = (InstallWindowHooks(), true);
}  // namespace

}  // namespace compat::menu

using namespace compat::menu;

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return nullptr;
  std::lock_guard<std::mutex> lock(g_systemMenusMutex);
  auto& menus = SystemMenus();
  auto found = menus.find(window);
  // The stored menu may have been destroyed through its handle. Such an entry is dropped so that a
  // new menu is built instead of returning a dead handle.
  if (found != menus.end() && !IsMenu(found->second)) {
    menus.erase(found);
    found = menus.end();
  }
  // Reverting only discards the changed menu and returns null; the standard one is made by the
  // next call with FALSE.
  if (revert) {
    if (found != menus.end()) {
      DestroyMenu(found->second);
      menus.erase(found);
    }
    return nullptr;
  }
  if (found != menus.end()) return found->second;
  HMENU menu = MakeSystemMenu();
  menus[window] = menu;
  return menu;
}

// ---- Accelerators ----

namespace {


std::mutex g_acceleratorMutex;
std::map<HACCEL, std::vector<ACCEL>>& Accelerators() {
  static auto* tables = new std::map<HACCEL, std::vector<ACCEL>>;
  return *tables;
}
// Handles are plain keys taken from this counter, not pointers. It only moves forward, so a
// destroyed table's handle is not given to the next table.
std::uintptr_t g_nextAccelerator = 0x30000;

// The high bit of GetKeyState tells whether the key is down; the low toggle bit is ignored.
bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The pop-up of menu (or of one of its pop-ups) that holds the command, with the item's position
// in its parent; null when no item of the menu carries it.
HMENU PopupHolding(HMENU menu, UINT command, int depth, HMENU* parent, int* position) {
  // The depth limit ends the recursion even if a menu were to contain itself.
  if (depth > 8 || !IsMenu(menu)) return nullptr;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (sub == nullptr) continue;
    const int items = GetMenuItemCount(sub);
    for (int k = 0; k < items; ++k) {
      // A pop-up's own commands are tested before its deeper sub-menus. Commands lying directly on
      // the outermost menu are not looked at, and the output arguments are written only on a
      // match.
      if (GetSubMenu(sub, k) == nullptr && GetMenuItemID(sub, k) == command) {
        *parent = menu;
        *position = i;
        return sub;
      }
    }
    if (HMENU deeper = PopupHolding(sub, command, depth + 1, parent, position)) return deeper;
  }
  return nullptr;
}

}  // namespace

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
  if (entries == nullptr || count <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  auto handle = reinterpret_cast<HACCEL>(g_nextAccelerator);
  g_nextAccelerator += 4;
  // The entries are copied, so the caller may free its array at once.
  Accelerators()[handle] = std::vector<ACCEL>(entries, entries + count);
  return handle;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  return Accelerators().erase(table) > 0 ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
  std::lock_guard<std::mutex> lock(g_acceleratorMutex);
  auto found = Accelerators().find(table);
  if (found == Accelerators().end()) return 0;
  int size = static_cast<int>(found->second.size());
  // Without a buffer the call only reports how many entries there are. Otherwise at most count are
  // copied: 3 of a table of 5 when count is 3.
  if (entries == nullptr) return size;
  int copied = std::min(size, count);
  std::copy(found->second.begin(), found->second.begin() + copied, entries);
  return copied;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  compat::res::ResName wanted(name);
  const compat::res::AcceleratorTable* table = compat::res::FindAccelerators(wanted, instance);
  if (table == nullptr || table->entries.empty()) {
    AfxTrace("LoadAccelerators: no accelerator table %s in the resources\n", wanted.ToString().c_str());
    return nullptr;
  }
  // Copied because CreateAcceleratorTable takes a pointer to non-const entries, while the resource
  // table is const.
  std::vector<ACCEL> entries = table->entries;
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

int TranslateAccelerator(HWND window, HACCEL table, LPMSG message) {
  if (message == nullptr || !IsWindow(window)) return 0;
  UINT kind = message->message;
  if (kind != WM_KEYDOWN && kind != WM_SYSKEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    auto found = Accelerators().find(table);
    if (found == Accelerators().end()) return 0;
    // Working on a copy lets the mutex go before any message is sent. A command handler may then
    // create or destroy tables without blocking on a lock this thread holds.
    entries = found->second;
  }
  bool shift = Down(VK_SHIFT);
  bool control = Down(VK_CONTROL);
  bool alt = Down(VK_MENU) || kind == WM_SYSKEYDOWN || kind == WM_SYSCHAR;
  for (const ACCEL& entry : entries) {
    bool matches = false;
    if (entry.fVirt & FVIRTKEY) {
      // Virtual-key entries need exactly their modifiers: with Shift also held, an entry for
      // Ctrl+S does not match.
      matches = (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) && message->wParam == entry.key &&
                shift == ((entry.fVirt & FSHIFT) != 0) && control == ((entry.fVirt & FCONTROL) != 0) &&
                alt == ((entry.fVirt & FALT) != 0);
    } else {
      // Character entries test only Alt, since Shift and Ctrl have already shaped the character
      // code: 'a' and 'A' are different keys here.
      matches = (kind == WM_CHAR || kind == WM_SYSCHAR) && message->wParam == entry.key &&
                alt == ((entry.fVirt & FALT) != 0);
    }
    if (!matches) continue;
    // A command whose item in the window's menu is disabled is not carried out. The window first
    // hears WM_INITMENU and WM_INITMENUPOPUP for the item's pop-up, so the item's state is the
    // one its update handler gives now, not the one of the last time the menu was shown.
    HMENU bar = GetMenu(GetAncestor(window, GA_ROOT));
    if (IsMenu(bar)) {
      HMENU parent = nullptr;
      int position = 0;
      if (HMENU popup = PopupHolding(bar, entry.cmd, 0, &parent, &position)) {
        SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
        SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, FALSE));
      }
      // The update handlers just called may have destroyed the window. The key still counts as
      // used, so the caller does not process it further.
      if (!IsWindow(window)) return 1;
      UINT state = GetMenuState(bar, entry.cmd, MF_BYCOMMAND);
      // A state of 0xFFFFFFFF means the menu has no such item, and the command goes ahead. For a
      // disabled item the key is used up without a command.
      if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED))) return 1;
    }
    // The 1 in the high word marks the command as coming from an accelerator. It is sent, so the
    // handler has finished before this returns, and later entries for the same key are not tried.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}
