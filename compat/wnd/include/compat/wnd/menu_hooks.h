// What the window layer asks of the menus (compat_menu) without depending on them: the menu bar
// in a window's frame, presses on it and the menu keys, and the owner-drawn menu items that
// CWnd's default handlers hand to the menu's object. The menu library fills these in when it loads.
#pragma once

#include "compat/wnd/messages.h"

namespace compat::wnd {

struct MenuHooks {
  // Paints the window's menu bar into its window DC at `bar` (window coordinates).
  void (*paintBar)(HWND window, HDC windowDc, const RECT& bar) = nullptr;
  // A press on the bar (HTMENU) at a screen point; SC_KEYMENU with the key (0: F10 or Alt alone).
  void (*pressBar)(HWND window, POINT screen) = nullptr;
  void (*keyMenu)(HWND window, UINT key) = nullptr;
  // The window's system menu at a screen point (-1,-1: under the caption's left end); the choice
  // comes back as WM_SYSCOMMAND.
  void (*systemMenu)(HWND window, POINT screen) = nullptr;
  // ODT_MENU items for CWnd::OnDrawItem/OnMeasureItem: true when a menu object took them.
  bool (*drawItem)(DRAWITEMSTRUCT* item) = nullptr;
  bool (*measureItem)(MEASUREITEMSTRUCT* item) = nullptr;
};

void SetMenuHooks(const MenuHooks& hooks);
const MenuHooks& CurrentMenuHooks();

// The band of a window's menu bar in window coordinates; empty when it has none.
RECT MenuBarRect(HWND window);

}  // namespace compat::wnd
