// The in-process window manager's shared state: windows, classes, thread queues, timers and the
// input state. Everything here is guarded by Mutex(); window procedures are never called while
// it is held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "compat/gdi/surface.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/scroll_api.h"
#include "compat/wnd/timer_api.h"
#include "compat/wnd/window_api.h"

class CWnd;

// Set by SetWindowPos in WM_WINDOWPOSCHANGED when the client area kept its size or place; a frame
// change (a scroll bar shown) can resize the client of a window that kept its own size.
#ifndef SWP_NOCLIENTSIZE
#define SWP_NOCLIENTSIZE 0x0800
#define SWP_NOCLIENTMOVE 0x1000
#endif

namespace compat::wnd {

struct ThreadQueue;

// A message sent from another thread, waiting to be handled on the window's thread.
struct SentMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;  // null when nobody waits (SendNotifyMessage)
};

struct ThreadQueue {
  DWORD threadId = 0;
  bool alive = true;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  bool quitPending = false;
  int quitCode = 0;
  std::condition_variable wake;
  MSG last{};  // the last message retrieved, for GetMessageTime/GetMessagePos
  bool idle = false;  // waiting in GetMessage/WaitMessage with nothing to do
  // Pixels of windows destroyed during a handler: a device context made on them may still be in
  // the handler's hands, so they are freed once the thread is back in its outermost loop.
  std::vector<std::unique_ptr<compat::PixelSurface>> retiredSurfaces;
};

struct WindowClassInfo {
  std::string name;
  WNDCLASS info{};  // lpszClassName points into name
  bool system = false;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClassInfo> windowClass;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect{};                 // in the parent's client coordinates (screen for top-level windows)
  RECT client{};               // client area in window coordinates
  RECT normalRect{};           // where a maximized or minimized window returns to
  bool hasNormalRect = false;
  UINT_PTR id = 0;
  std::string text;
  HINSTANCE instance = nullptr;
  HMENU menu = nullptr;
  std::shared_ptr<ThreadQueue> queue;
  bool updatePending = false;
  RECT update{};  // client coordinates
  bool erasePending = false;
  bool framePending = false;  // WM_NCPAINT due with the next paint
  bool internalPaint = false;
  unsigned paintCount = 0;  // BeginPaint calls, to tell a WM_PAINT handler that did not paint
  bool redrawEnabled = true;
  bool destroying = false;
  LONG_PTR userData = 0;
  HFONT font = nullptr;  // WM_SETFONT
  HICON icons[2] = {};   // WM_SETICON: small, big
  SCROLLINFO scroll[2] = {};  // SB_HORZ, SB_VERT
  std::map<int, LONG_PTR> extraBytes;
  CWnd* object = nullptr;     // the permanent CWnd attached to the window
  CWnd* temporary = nullptr;  // a CWnd made by FromHandle for a window without one; owned here
  // The whole window, non-client part included. Made when the window is first drawn on, at its
  // size then: until that, every pixel of the window is white and no memory holds them.
  std::unique_ptr<compat::PixelSurface> surface;
  // The part of the surface that still holds the window's pixels. While no DC draws into it, a
  // surface keeps its size through the moves of a layout and takes the window's size when it is
  // next drawn on or scrolled; until then the window shows this part and white beyond it.
  SIZE surfaceKeep{0, 0};
  // A paint found its area under visible children and drew nothing (nothing of it would show):
  // the next move, resize, hiding or removal of a child paints the window again.
  bool paintedUnderChildren = false;
  // A frame paint left the frame, or the part of it off the screen, undrawn (the edge of a window
  // laid out to reach past the screen, a maximised window's borders): the next move or resize of
  // it or an ancestor paints it again.
  bool frameOffScreen = false;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  std::uint64_t due = 0;
  std::uint64_t order = 0;  // set order breaks ties between equal due times
  TIMERPROC proc = nullptr;
  std::shared_ptr<ThreadQueue> queue;
};

struct State {
  std::mutex mutex;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // z-order, topmost first
  std::uintptr_t nextHandle = 0x10000;
  std::map<std::string, std::shared_ptr<WindowClassInfo>> classes;  // key: upper-case name
  std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
  std::vector<Timer> timers;
  std::uint64_t nextTimerOrder = 0;
  UINT_PTR nextThreadTimerId = 0x7FFF0000;
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND locked = nullptr;  // LockWindowUpdate
  HWND mouseTracked = nullptr;
  std::condition_variable idleChanged;  // a thread started waiting for messages
  // Windows removed so far: written with the lock held, read without it (IsWindow).
  std::atomic<std::uint64_t> windowsRemoved{0};
};

// Never destroyed: thread-exit code may still reach it while the process ends.
State& Shared();
inline std::mutex& Mutex() { return Shared().mutex; }

// The calling thread's queue, created on first use. Lock held.
std::shared_ptr<ThreadQueue> CurrentQueueLocked();
// Wakes every thread that waits for messages (the message clock moved). Lock held.
void WakeAllQueuesLocked();

// Lock held for all of these.
Window* FindLocked(HWND window);
// Takes the window's record out of the table (handles are never given out again).
void EraseWindowLocked(HWND window);
bool IsVisibleLocked(const Window* window);  // it and all its ancestors
bool IsDescendantLocked(HWND ancestor, HWND window);
// Window origin and client origin in screen coordinates.
POINT WindowOriginLocked(const Window* window);
POINT ClientOriginLocked(const Window* window);
// The siblings list that holds window (the parent's children or the top-level list).
std::vector<HWND>& SiblingsLocked(Window* window);

// WindowFromPoint as if the given windows, and what lies in them, were not there: the window a
// mouse message reaches when those let it through. Lock not held.
HWND WindowFromPointPassing(POINT screenPoint, const std::vector<HWND>& passedThrough);

// Calls the window's procedure on the calling thread; 0 for a handle that is not a window.
// Lock not held.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// How many window procedures the calling thread is inside of.
int ProcedureDepth();

// Handles one message sent from another thread to the calling thread. Expects the lock held
// through `lock` and releases it while the procedure runs.
void HandleOneIncoming(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

// Timers, lock held: removes those of the window; the due one for WM_TIMER of the queue.
void KillWindowTimersLocked(HWND window);
bool TakeDueTimerLocked(ThreadQueue& queue, HWND filter, bool remove, MSG& message);
bool NextTimerDueLocked(const ThreadQueue& queue, std::uint64_t& due);

// Painting, lock held: a window of the queue that has something to paint, parents first.
HWND FindWindowToPaintLocked(const ThreadQueue& queue, HWND filter);
void InvalidateLocked(Window* window, const RECT* clientRect, bool erase);
// The child moved, changed size, was hidden or goes away: a parent whose last paint lay under its
// children is painted again, so what the child uncovers shows the parent.
void ExposeParentLocked(const Window* child);
// The part of the window (window coordinates) on the screen and inside every ancestor's client
// area; empty when none of it is.
RECT ShownPartLocked(const Window* window);
// Whether any pixel of the window's frame (the part outside its client area) is on the screen,
// inside every ancestor's client area.
bool FrameOnScreenLocked(const Window* window);
// After the window moved or changed size: it and its descendants whose frames were left undrawn
// off the screen paint them again.
void ExposeFramesLocked(Window* window);
// Makes the window's surface (a white one when it has none yet) fit its size, keeping what it held.
void FitSurfaceLocked(Window* window);
// After the window's size changed: a surface that a DC draws into fits at once; one that none
// does waits for its next use (FitSurfaceLocked), keeping only what every size in between kept.
void RefitSurfaceLocked(Window* window);

// Composes what the screen shows inside clip (out's pixels) onto out, whose top-left pixel is the
// screen point outOrigin: the desktop colour, then the visible top-level windows bottom first.
// Lock and DrawLock() held.
void ComposeScreenLocked(compat::PixelSurface& out, POINT outOrigin, const RECT& clip);
// Taken by drawing into window surfaces while a display presents them (display.cpp), and by
// whatever reads those surfaces whole; always after Mutex() when both are held.
std::mutex& DrawLock();

// Forgets the window in focus, capture, activation and tracking. Lock held.
void ForgetInputStateLocked(HWND window);

// The CWnd side (defined with CWnd): attaches a CWnd that is being created to its new window;
// detaches whatever CWnd is attached when the window is gone.
void AttachCreatingObject(HWND window);
void DetachObjects(CWnd* permanent, CWnd* temporary);

// Non-client insets of a window of that style.
RECT DefaultClientInWindow(DWORD style, DWORD exStyle, int width, int height);
// Asks the window for its client area (WM_NCCALCSIZE) and keeps the answer. Lock not held.
void RecalculateClientArea(HWND window);
// Applies what info's mask names to a bar's state and keeps the position in range.
int SetScrollInfoLocked(SCROLLINFO& kept, LPCSCROLLINFO info);
// The registered class of that name (ASCII case ignored), or null. Lock held.
std::shared_ptr<WindowClassInfo> FindClassLocked(LPCSTR name);
// The handle GetDesktopWindow gives: no window of the table, it stands for the screen.
bool IsDesktop(HWND window);

}  // namespace compat::wnd
