// The window an operator's action was taken on, as the script runner and the display library
// keep it.
#pragma once

#include <cstdint>

class CGWnd;

namespace wardeck::script {

// An operator's action on a display window names that window by its address and by the serial
// the window had in the live-window registry when it was clicked (0 for a window that was not
// live): a window made later at the same address has another serial, so it never carries an
// action taken on the window before it, and once the clicked window is no longer live nothing
// queued for it carries the action any more.
struct ActionWindow {
  CGWnd* window = nullptr;  // null: no action
  uint64_t serial = 0;
  explicit operator bool() const { return window != nullptr; }
};

}  // namespace wardeck::script
