// Where the composed screen is shown. The setting COMPAT_DISPLAY chooses: "headless" (the default:
// nothing is shown, tests read snapshots), "x11" (a presenter library, loaded only then, shows each
// configured monitor in a full-screen window of the X server named by DISPLAY and feeds the real
// mouse and keyboard into the input driver) or "auto" (x11 when DISPLAY is set, else headless; a
// server that cannot be reached means headless with a log line). COMPAT_FRAME_RATE caps the frames
// shown per second (default 60; 0: no cap).
//
// Every change of what the screen shows is numbered: drawing into a window, showing, hiding, moving,
// resizing, raising, scrolling and destroying windows. The presenter reports the newest number it has
// put on the display, so a caller can wait for a change to be seen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compat/gdi/surface.h"
#include "compat/wintypes.h"

namespace compat::display {

// Starts what the setting names (nothing when already presenting). False, with the reason, when
// "x11" was asked for and cannot start; AfxWinMain then ends the program.
bool Start(std::string& error);
// Stops presenting; the program goes on headless.
void Stop();
bool IsPresenting();

// The newest change's number, and the newest one put on the display.
std::uint64_t DamageCount();
std::uint64_t PresentedCount();
// Waits until change `number` is on the display; false when the time runs out or nothing presents.
bool WaitPresented(std::uint64_t number, unsigned timeoutMs);
// Rectangles put on the display since presenting started.
std::uint64_t PutRectangleCount();

// The presenter library's side.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Something changed on the screen. Called from any thread, with any lock held: never blocks.
  virtual void Wake() = 0;
  // SetCursor changed the current cursor.
  virtual void CursorChanged() = 0;
  // The pointer was moved by the program (SetCursorPos, ClipCursor) to that screen point.
  virtual void WarpPointer(POINT screenPoint) = 0;
  // Ends the presenter's threads; the object is deleted afterwards.
  virtual void Shutdown() = 0;
};

// The entry point a presenter library exports under the name "CompatCreatePresenter": a started
// presenter, or null with the reason in *error.
using CreatePresenterProc = Presenter* (*)(std::string* error);

// For the presenter: composes onto each target (a surface whose top-left pixel is the screen point
// origin) what changed since the last call, or everything when `everything` is set. The frame gets,
// per target, the rectangles composed (target pixels) and the newest change number they include.
struct ComposeTarget {
  compat::PixelSurface* surface = nullptr;
  POINT origin{};
};
struct ComposedFrame {
  std::uint64_t number = 0;
  std::vector<std::vector<RECT>> rects;  // one list per target
};
void ComposeChanges(const std::vector<ComposeTarget>& targets, bool everything, ComposedFrame& frame);
// The frame's rectangles are on the display.
void NotePresented(std::uint64_t number, std::size_t rectangles);
// The exit code of a program whose presenter lost its server.
constexpr int kExitScreenLost = 3;
// The presenter lost its server: nothing waits for a user any more, and the application's thread
// is asked to quit (a program without an application object goes on headless).
void NotePresenterLost(const char* reason);

// The cursor calls tell the presenter (nothing happens while headless).
void CursorChanged();
void PointerMoved(POINT screenPoint);

// Marks a screen-changing event (windows shown, moved, scrolled...). Any lock may be held.
void NoteWindowsChanged();
// Marks pixels of a window surface changed outside the drawing calls (surface pixels).
void NoteSurfaceChanged(const compat::PixelSurface* surface, const RECT& rect);

}  // namespace compat::display
