// Position, size and z-order of windows, and coordinates between them.
#include <algorithm>

#include "compat/sys/lasterror.h"
#include "compat/wnd/display.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"
#include "rect_math.h"
#include "screen_state.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Places windows, orders them among their siblings, finds the one under a point and converts
// coordinates. A window's rect is relative to its parent's client area and its client rectangle to
// its own top left corner, so screen positions are worked out through the origin helpers. Sibling
// lists run from top to bottom, with index 0 in front. SetWindowPos is the central path: it
// alternates between changing records under Mutex() and sending messages without it, and looks the
// window up again after messages that may have destroyed it. The desktop has a fixed handle that
// is answered apart from the records.
const HWND kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10));

// A raised top-level window brings the windows it owns (dialogs, floating bars) along: they stay
// right above it, in their order. An owned window that is not topmost stays below the topmost
// ones. Lock held.
void KeepOwnedAboveLocked(Window* owner) {
  // Works in two steps, collecting first and moving afterwards, because erasing while walking the
  // list would upset the loop. With O raised and owning D1 and D2, the list O, A, D1, D2 becomes
  // D1, D2, O, A.
  auto& siblings = SiblingsLocked(owner);
  const bool ownerTopmost = (owner->exStyle & WS_EX_TOPMOST) != 0;
  std::vector<HWND> owned;
  for (HWND other : siblings) {
    Window* record = FindLocked(other);
    if (record == nullptr || record == owner || record->owner != owner->handle) continue;
    // Moving this one along would lift an ordinary window among the topmost ones.
    if (ownerTopmost && (record->exStyle & WS_EX_TOPMOST) == 0) continue;
    owned.push_back(other);
  }
  if (owned.empty()) return;
  for (HWND other : owned) siblings.erase(std::remove(siblings.begin(), siblings.end(), other), siblings.end());
  // The owner is searched for after the erasures, which shift positions and invalidate iterators.
  auto at = std::find(siblings.begin(), siblings.end(), owner->handle);
  siblings.insert(at, owned.begin(), owned.end());
}

// Puts the window at its place in its siblings' z-order. Lock held.
void ReorderLocked(Window* window, HWND insertAfter) {
  auto& siblings = SiblingsLocked(window);
  bool topLevel = window->parent == nullptr;
  // The topmost style is settled before a place is chosen, since firstAllowed below depends on it.
  // For child windows these two values leave the style alone.
  if (topLevel && insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
  if (topLevel && insertAfter == HWND_NOTOPMOST) window->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  // The window leaves the list first, so it cannot appear twice, and positions found from here on
  // are those of the remaining siblings.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window->handle), siblings.end());
  // Top-level windows that are not topmost stay below every topmost one.
  auto firstAllowed = siblings.begin();
  if (topLevel && (window->exStyle & WS_EX_TOPMOST) == 0) {
    firstAllowed = std::find_if(siblings.begin(), siblings.end(),
                                [](HWND other) { return (FindLocked(other)->exStyle & WS_EX_TOPMOST) == 0; });
  }
  if (insertAfter == HWND_BOTTOM) {
    siblings.push_back(window->handle);
    return;
  }
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    siblings.insert(firstAllowed, window->handle);
    // Owned windows follow only on this path; placing a window at the bottom or behind a given
    // sibling leaves them where they are.
    if (topLevel) KeepOwnedAboveLocked(window);
    return;
  }
  auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
  // The window to go behind is not a sibling, or is the window itself, which was just taken out:
  // it goes to the front place it may have.
  if (after == siblings.end()) {
    siblings.insert(firstAllowed, window->handle);
    return;
  }
  // Takes the lower of the two places. With T1 and T2 topmost in T1, T2, A, an ordinary window
  // asked to go behind T1 would land at index 1, but firstAllowed is 2, so it goes below T2.
  auto position = std::max(after + 1, firstAllowed);
  siblings.insert(position, window->handle);
}

// The deepest visible window under a screen point, starting from a list of siblings; the windows
// passed through are looked past, with what lies in them.
HWND HitTestLocked(const std::vector<HWND>& siblings, POINT screenPoint, bool skipDisabled,
                   const std::vector<HWND>& passedThrough = {}) {
  // Transparent children (group boxes) lie beneath their siblings for the pointer as they do for
  // the eye: a press on a radio button inside a group box reaches the button.
  for (int pass = 0; pass < 2; ++pass) {
    // The first match wins, as the list starts with the front window. A hidden or minimized window
    // is skipped together with its children.
    for (HWND handle : siblings) {
      Window* window = FindLocked(handle);
      if (window == nullptr || (window->style & WS_VISIBLE) == 0 || (window->style & WS_MINIMIZE) != 0) continue;
      if (std::find(passedThrough.begin(), passedThrough.end(), handle) != passedThrough.end()) continue;
      const bool beneath = window->parent != nullptr && (window->exStyle & WS_EX_TRANSPARENT) != 0;
      // Pass 0 takes the ordinary windows, pass 1 the transparent children.
      if (beneath != (pass == 1)) continue;
      POINT origin = WindowOriginLocked(window);
      RECT onScreen{origin.x, origin.y, origin.x + Width(window->rect), origin.y + Height(window->rect)};
      if (!Contains(onScreen, screenPoint)) continue;
      // A disabled child ends the search at its level with null, so the caller one level up
      // returns the parent instead; siblings behind the child are not tried. A disabled top-level
      // window has no parent to stand in and is returned itself.
      if (skipDisabled && (window->style & WS_DISABLED) != 0) return window->parent == nullptr ? handle : nullptr;
      POINT client = ClientOriginLocked(window);
      RECT clientOnScreen{client.x, client.y, client.x + Width(window->client), client.y + Height(window->client)};
      if (Contains(clientOnScreen, screenPoint)) {
        if (HWND child = HitTestLocked(window->children, screenPoint, skipDisabled, passedThrough)) return child;
      }
      // Reached when the point is on the frame, or in the client area where no child takes it.
      return handle;
    }
  }
  return nullptr;
}

}  // namespace

namespace compat::wnd {

// The result is relative to the window's top left corner. The frame styles are tried from the
// strongest down, and one of them sets the border; the edge styles then add to it.
RECT DefaultClientInWindow(DWORD style, DWORD exStyle, int width, int height) {
  int border = 0;
  if (style & WS_THICKFRAME) {
    border = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    border = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    border = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; testing
  // for a non-zero result would give a caption to a window with a plain border.
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  RECT client{border, border + caption, width - border, height - border};
  if (style & WS_VSCROLL) client.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) client.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame gets an empty client area rather than one with negative size.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

// Asks the window through WM_NCCALCSIZE how much of its rectangle is client area. Call it without
// the lock: the message runs the window's procedure, which may call functions that take the same
// non-recursive mutex.
void RecalculateClientArea(HWND handle) {
  RECT rect{};
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return;
    rect = window->rect;
  }
  RECT asked = rect;
  SendMessage(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&asked));
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return;
  // The answer comes in the coordinates of rect and is made relative to the window's corner: rect
  // 100,50,300,250 answered with 104,74,296,246 gives the client 4,24,196,196.
  RECT client{asked.left - rect.left, asked.top - rect.top, asked.right - rect.left, asked.bottom - rect.top};
  // Keeps the client inside the window whatever the procedure answered. Left and top are clamped
  // first because they are the lower bounds for right and bottom.
  client.left = std::clamp<LONG>(client.left, 0, Width(rect));
  client.top = std::clamp<LONG>(client.top, 0, Height(rect));
  client.right = std::clamp<LONG>(client.right, client.left, Width(rect));
  client.bottom = std::clamp<LONG>(client.bottom, client.top, Height(rect));
  window->client = client;
}

bool IsDesktop(HWND window) { return window == kDesktop; }

}  // namespace compat::wnd

HWND GetDesktopWindow() { return kDesktop; }

BOOL GetClientRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  if (handle == kDesktop) {
    RECT screen = compat::wnd::VirtualScreenRect();
    *rect = RECT{0, 0, Width(screen), Height(screen)};
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return FALSE;
  *rect = RECT{0, 0, Width(window->client), Height(window->client)};
  return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  if (handle == kDesktop) {
    *rect = compat::wnd::VirtualScreenRect();
    return TRUE;
  }
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return FALSE;
  POINT origin = WindowOriginLocked(window);
  *rect = RECT{origin.x, origin.y, origin.x + Width(window->rect), origin.y + Height(window->rect)};
  return TRUE;
}

BOOL ClientToScreen(HWND handle, LPPOINT point) {
  if (point == nullptr) return FALSE;
  if (handle == kDesktop) return TRUE;
  // Checked here because a result of 0 from MapWindowPoints can mean an unknown window as well as
  // a zero offset.
  if (!IsWindow(handle)) return FALSE;
  MapWindowPoints(handle, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point) {
  if (point == nullptr) return FALSE;
  if (handle == kDesktop) return TRUE;
  if (!IsWindow(handle)) return FALSE;
  MapWindowPoints(nullptr, handle, point, 1);
  return TRUE;
}

// A null or desktop handle stands for screen coordinates. If either window is unknown, the points
// stay untouched.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::mutex> lock(Mutex());
  POINT fromOrigin{0, 0};
  POINT toOrigin{0, 0};
  if (from != nullptr && from != kDesktop) {
    Window* window = FindLocked(from);
    if (window == nullptr) return 0;
    fromOrigin = ClientOriginLocked(window);
  }
  if (to != nullptr && to != kDesktop) {
    Window* window = FindLocked(to);
    if (window == nullptr) return 0;
    toOrigin = ClientOriginLocked(window);
  }
  // One offset serves for the whole array. From a client area at 100,50 to the screen, the point
  // 5,5 becomes 105,55.
  LONG dx = fromOrigin.x - toOrigin.x;
  LONG dy = fromOrigin.y - toOrigin.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Packs the offset with x in the low word and y in the high word: 100,50 returns 50 * 65536 +
  // 100 = 3276900. Offsets beyond 16 bits are cut in this value, not in the points.
  return static_cast<int>(static_cast<WORD>(dx)) | (static_cast<int>(static_cast<WORD>(dy)) << 16);
}

HWND WindowFromPoint(POINT screenPoint) {
  std::lock_guard<std::mutex> lock(Mutex());
  return HitTestLocked(Shared().topLevels, screenPoint, true);
}

HWND compat::wnd::WindowFromPointPassing(POINT screenPoint, const std::vector<HWND>& passedThrough) {
  std::lock_guard<std::mutex> lock(Mutex());
  return HitTestLocked(Shared().topLevels, screenPoint, true, passedThrough);
}

HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags) {
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(parent);
  if (window == nullptr) return nullptr;
  // Outside the client area the answer is null; inside it, where no child matches, it is the
  // parent.
  if (!Contains(RECT{0, 0, Width(window->client), Height(window->client)}, clientPoint)) return nullptr;
  // Looks at direct children only, unlike WindowFromPoint, and counts hidden, disabled and
  // transparent ones unless the flags leave them out.
  for (HWND handle : window->children) {
    Window* child = FindLocked(handle);
    if ((flags & CWP_SKIPINVISIBLE) && (child->style & WS_VISIBLE) == 0) continue;
    if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED) != 0) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT) != 0) continue;
    if (Contains(child->rect, clientPoint)) return handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  return ChildWindowFromPointEx(parent, clientPoint, CWP_ALL);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // Measures the frame on a sample window, large enough that the frame does not use up the client
  // area. If its client is 4,24,996,996, the rectangle grows by 4 on the left, right and bottom
  // and by 24 at the top.
  const int probe = 1000;
  RECT client = DefaultClientInWindow(style, exStyle, probe, probe);
  rect->left -= client.left;
  rect->top -= client.top;
  rect->right += probe - client.right;
  rect->bottom += probe - client.bottom;
  if (menu) rect->top -= GetSystemMetrics(SM_CYMENU);
  return TRUE;
}

// Must be called without the lock, as it sends messages. It returns FALSE if the window is unknown
// or disappears before the final message.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  WINDOWPOS position{handle, insertAfter, x, y, width, height, flags};
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    // Fills in the present values, so that the WM_WINDOWPOSCHANGING handler sees real numbers and
    // the comparison further down finds no change.
    if (flags & SWP_NOMOVE) {
      position.x = window->rect.left;
      position.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
      position.cx = Width(window->rect);
      position.cy = Height(window->rect);
    }
  }
  if ((flags & SWP_NOSENDCHANGING) == 0) {
    // The handler may rewrite position, so from here on its fields count and not the arguments.
    SendMessage(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  }
  bool moved = false;
  bool sized = false;
  bool shown = false;
  bool hidden = false;
  bool redrawWhole = false;
  RECT oldClient{};
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    // Negative sizes become 0.
    RECT newRect{position.x, position.y, position.x + std::max(position.cx, 0), position.y + std::max(position.cy, 0)};
    // Compared with the old rectangle, so asking for the place a window already has does not count
    // as a move. This must come before the record is overwritten.
    moved = newRect.left != window->rect.left || newRect.top != window->rect.top;
    sized = Width(newRect) != Width(window->rect) || Height(newRect) != Height(window->rect);
    window->rect = newRect;
    oldClient = window->client;
    if ((position.flags & SWP_NOZORDER) == 0) ReorderLocked(window, position.hwndInsertAfter);
    if ((position.flags & SWP_SHOWWINDOW) && (window->style & WS_VISIBLE) == 0) {
      window->style |= WS_VISIBLE;
      shown = true;
    }
    if ((position.flags & SWP_HIDEWINDOW) && (window->style & WS_VISIBLE) != 0) {
      window->style &= ~static_cast<DWORD>(WS_VISIBLE);
      hidden = true;
    }
    if (moved || sized || hidden) ExposeParentLocked(window);
    if (moved || sized) ExposeFramesLocked(window);
    UINT classStyle = window->windowClass->info.style;
    // A change in either direction repaints the whole window if the class has either redraw style.
    redrawWhole = sized && (classStyle & (CS_HREDRAW | CS_VREDRAW)) != 0;
  }
  // Runs between the two locked sections because it sends WM_NCCALCSIZE and takes the lock itself.
  // It needs the new rect already stored.
  if (sized || (position.flags & SWP_FRAMECHANGED)) RecalculateClientArea(handle);
  bool clientSized = false;
  bool clientMoved = false;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return FALSE;
    // Measured against the client area saved before the change, so a frame change that leaves the
    // outer size alone still shows up here.
    clientSized = Width(window->client) != Width(oldClient) || Height(window->client) != Height(oldClient);
    clientMoved = moved || window->client.left != oldClient.left || window->client.top != oldClient.top;
    // The client area shows another part of the children (a scroll bar came or went): frames left
    // undrawn where it hid them are painted again.
    if (clientSized || clientMoved) ExposeFramesLocked(window);
    RefitSurfaceLocked(window);
    compat::display::NoteWindowsChanged();
    if (shown || redrawWhole || (position.flags & SWP_FRAMECHANGED)) {
      InvalidateLocked(window, nullptr, true);
      window->framePending = true;
    } else if (sized) {
      // Only the parts the window did not cover before need painting.
      int oldWidth = Width(oldClient), oldHeight = Height(oldClient);
      int newWidth = Width(window->client), newHeight = Height(window->client);
      // Growing from 100x80 to 120x90 invalidates 100,0,120,90 and 0,80,120,90; the strips overlap
      // in the new corner. Shrinking adds no strip.
      if (newWidth > oldWidth) {
        RECT strip{oldWidth, 0, newWidth, newHeight};
        InvalidateLocked(window, &strip, true);
      }
      if (newHeight > oldHeight) {
        RECT strip{0, oldHeight, newWidth, newHeight};
        InvalidateLocked(window, &strip, true);
      }
      window->framePending = true;
    }
  }
  // The flags sent with WM_WINDOWPOSCHANGED tell what really changed: a requested move to the same
  // place is reported as SWP_NOMOVE.
  if (!moved) position.flags |= SWP_NOMOVE;
  if (!sized) position.flags |= SWP_NOSIZE;
  // Cleared first, since the caller or the handler may have set them, then set again from the
  // comparison.
  position.flags &= ~static_cast<UINT>(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  if (!clientSized) position.flags |= SWP_NOCLIENTSIZE;
  if (!clientMoved) position.flags |= SWP_NOCLIENTMOVE;
  SendMessage(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null handle harmless to the order; without it null would mean HWND_TOP
  // and raise the window.
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND handle) {
  // Goes through ReorderLocked, so owned windows come along and an ordinary window stops below the
  // topmost ones.
  return SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
