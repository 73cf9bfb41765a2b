// Where a box or window a click opens goes: on the monitor of the click that asked for it, beside
// the object clicked and never over it, so that the operator sees the breaker or value it acts on.
// One rule for all of them: the control dialogs, confirmations and refusals, the log-in box, the
// curve windows, the station selector. Also the screen a point lies on and the centring of a window a
// program command opens.
#pragma once

#include <functional>

#include "afxwin.h"
#include "compat/geometry.h"

struct HotRecord;

namespace wardeck {
namespace host {

// The rectangle of a dialog of size `size` beside `object` inside `monitor`: to its right, else its
// left, below, above, the first side with room for the whole dialog; with room on no side, the
// side with the most, the dialog kept on the monitor. Centred on the object along the side.
CRect PlaceBeside(const CRect& object, CSize size, const CRect& monitor);

// Moves dialog beside the object of the click in hot (a point when the click found no object) on
// that click's monitor; a record made by no click leaves the dialog where it is.
void MoveBesideClick(CWnd* dialog, const HotRecord& hot);

// Moves dialog beside the object of the click in hot and the window `opened` the same click
// opened before it (the two taken as one object), so that it covers neither.
void MoveBesideClickAnd(CWnd* dialog, const HotRecord& hot, HWND opened);

// The screen (view) index of a screen point: the monitor that contains it, counted from the
// primary monitor rightwards, clamped to 0 .. views - 1. A point on no monitor takes the nearest.
int ScreenIndexAt(POINT screenPoint, int views);

// Runs run with the first window it activates on this thread moved to the middle of the cursor's
// screen (a program command started from a hot link opens where the operator looks).
void RunCentredOnCursorScreen(const std::function<void()>& run);

// The operator's last click on a display window (a press, or the right click whose menu is open):
// what a command answering it opens goes beside it. Noted by the display window and by every
// command run for a click.
void NoteClick(const HotRecord& hot);

// While one lives, the next top-level window this thread activates (a message box, the log-in box,
// a selector, a curve window) is moved beside the object of the last click, on its monitor; when
// the cursor is on another monitor (a toolbar or menu clicked there), beside the cursor. Later
// windows are left alone, and so is everything when no click was noted and no cursor is known.
class NextWindowBesideClick {
 public:
  NextWindowBesideClick();
  ~NextWindowBesideClick();
  NextWindowBesideClick(const NextWindowBesideClick&) = delete;
  NextWindowBesideClick& operator=(const NextWindowBesideClick&) = delete;

 private:
  bool m_bOuterArmed;  // an enclosing placement still waited for its window
};

}  // namespace host
}  // namespace wardeck
