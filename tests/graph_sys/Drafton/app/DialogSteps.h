// Steps a user takes inside a modal dialog, queued before the dialog runs: each runs inside the
// modal loop with the dialog's window, and the next waits until the loop is idle again.
#pragma once

#include <functional>
#include <string>

#include "afxdlg.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/modal.h"

namespace dialogsteps {

inline void Step(std::function<void(HWND)> step) { compat::modal::QueueAction(std::move(step)); }

inline HWND Ctl(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

inline std::string Text(HWND dialog, int id) {
  char buffer[256] = {};
  ::GetWindowText(Ctl(dialog, id), buffer, sizeof buffer);
  return buffer;
}

inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(Ctl(dialog, id)) != FALSE; }

// A click on a button or check box as the pointer gives it.
inline void Click(HWND dialog, int id) {
  RECT r;
  ::GetWindowRect(Ctl(dialog, id), &r);
  compat::input::Click(POINT{r.left + 4, (r.top + r.bottom) / 2});
}

inline void Press(int id) {
  Step([id](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
}

}  // namespace dialogsteps
