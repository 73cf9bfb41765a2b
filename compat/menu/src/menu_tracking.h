// Tracking a pop-up menu: one window per open level, the hot item of each, the choice. Shared by
// TrackPopupMenu and the menu bar.
#pragma once

#include <vector>

#include "menu_table.h"

namespace compat::menu {

struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int hot = -1;
  std::vector<RECT> rects;  // each item's place in the window's client area
};

struct Tracking {
  HMENU root = nullptr;
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<Level> levels;
  bool done = false;
  bool chosen = false;
  UINT command = 0;
  bool mouseEngaged = false;  // a press or a move reached an item: a release may choose
  int barStep = 0;            // from a menu bar: -1/+1 asks for the neighbouring pop-up
  bool fromBar = false;
};

// Runs a pop-up at a screen point until it closes; returns whether something was chosen (then
// command holds it). barItem: the bar item's screen rectangle when opened from a menu bar.
bool Track(Tracking& tracking, int x, int y, const RECT* barItem);

// EndMenu: the calling thread's menu closes without a choice.
void CloseTrackedMenu();
// The menu whose owner-drawn items are being measured on this thread; null outside a measure.
HMENU MeasuringMenu();
// The tracked root and the menus of its open levels.
std::vector<HMENU> TrackedMenus();

// The menu font (SPI_GETNONCLIENTMETRICS); made once.
HFONT MenuFont();
// Text width of an item's caption and shortcut parts.
void SplitCaption(const std::string& text, std::string& caption, std::string& shortcut);
// The character after the single '&' of a caption, upper-cased; 0 when none.
char MnemonicOf(const std::string& text);

// Menu bar layout: each bar item's rectangle in window coordinates.
std::vector<RECT> BarItemRects(HWND window, HMENU bar, const RECT& band);
void InstallWindowHooks();

}  // namespace compat::menu
