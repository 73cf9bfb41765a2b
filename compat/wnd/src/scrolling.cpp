// Scroll bar state of windows and scrolling of their pixels.
#include <algorithm>
#include <vector>

#include "compat/wnd/display.h"
#include "compat/wnd/paint_api.h"
#include "window_manager.h"

using namespace compat::wnd;

namespace {

// Stores the range, page and position of each window's scroll bars and moves the pixels and
// children of a window being scrolled. The setters and getters for position and range go through
// SetScrollInfo and GetScrollInfo, which reach the window's slot under the shared mutex.
// SetScrollInfoLocked merges the masked fields and then clamps the whole record, so the stored
// values agree with each other. ScrollWindowEx copies pixels under the same mutex, but leaves
// child moves and invalidation until it is released. It does not touch the stored positions, which
// the caller sets separately.
void Clamp(SCROLLINFO& info) {
  if (info.nMax < info.nMin) info.nMax = info.nMin;
  UINT range = static_cast<UINT>(info.nMax - info.nMin + 1);
  info.nPage = std::min(info.nPage, range);
  // The highest position still shows a full page: nMax 99 with page 10 gives 90, while page 0 or 1
  // gives 99.
  int highest = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
  info.nPos = std::clamp(info.nPos, info.nMin, std::max(highest, info.nMin));
  info.nTrackPos = std::clamp(info.nTrackPos, info.nMin, std::max(highest, info.nMin));
}

// A scroll bar control (SB_CTL) keeps its state in the first slot of its own window.
bool ValidBar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }
int Slot(int bar) { return bar == SB_CTL ? 0 : bar; }

// The bar shows the new state: the control repaints, a window's bar is part of its frame.
void RedrawBar(HWND handle, int bar) {
  if (bar == SB_CTL) {
    InvalidateRect(handle, nullptr, FALSE);
  } else {
    RedrawWindow(handle, nullptr, nullptr, RDW_FRAME);
  }
}

}  // namespace

// Returns the position after clamping, which may differ from the one asked for. A null info, an
// unknown bar or an unknown window gives 0, which can also be a real position.
int SetScrollInfo(HWND handle, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (info == nullptr || !ValidBar(bar)) return 0;
  int position = 0;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return 0;
    SCROLLINFO before = window->scroll[Slot(bar)];
    position = SetScrollInfoLocked(window->scroll[Slot(bar)], info);
    const SCROLLINFO& after = window->scroll[Slot(bar)];
    // The comparison uses clamped values, so a request that is clamped back to the old state
    // repaints nothing. A change of nTrackPos alone does not repaint either.
    if (before.nMin == after.nMin && before.nMax == after.nMax && before.nPage == after.nPage &&
        before.nPos == after.nPos) {
      redraw = FALSE;
    }
  }
  // Drawing waits until the block has released the mutex, since a std::mutex must not be locked
  // again by the thread that holds it.
  if (redraw) RedrawBar(handle, bar);
  return position;
}

namespace compat::wnd {
// The caller holds the mutex when kept belongs to a window. Fields outside the mask keep their
// values but are clamped too: with page 10 and position 90, setting only the range 0 to 49 moves
// the position to 40.
int SetScrollInfoLocked(SCROLLINFO& kept, LPCSCROLLINFO info) {
  if (info->fMask & SIF_RANGE) {
    kept.nMin = info->nMin;
    kept.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) kept.nPage = info->nPage;
  if (info->fMask & SIF_POS) kept.nPos = info->nPos;
  if (info->fMask & SIF_TRACKPOS) kept.nTrackPos = info->nTrackPos;
  Clamp(kept);
  return kept.nPos;
}
}  // namespace compat::wnd

// Writes only the fields named in info's fMask, so the caller must set the mask first; the others
// stay as they were.
BOOL GetScrollInfo(HWND handle, int bar, LPSCROLLINFO info) {
  if (info == nullptr || !ValidBar(bar)) return FALSE;
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return FALSE;
  const SCROLLINFO& kept = window->scroll[Slot(bar)];
  if (info->fMask & SIF_RANGE) {
    info->nMin = kept.nMin;
    info->nMax = kept.nMax;
  }
  if (info->fMask & SIF_PAGE) info->nPage = kept.nPage;
  if (info->fMask & SIF_POS) info->nPos = kept.nPos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = kept.nTrackPos;
  return TRUE;
}

// Returns the position from before the change, unlike SetScrollInfo, so it has to be read first.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  int previous = GetScrollPos(window, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  // Checked here because the 0 that SetScrollInfo returns on failure cannot be told from a
  // position.
  if (!IsWindow(window) || !ValidBar(bar)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) return FALSE;
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
  DWORD changed = show ? (style | bits) : (style & ~bits);
  if (changed != style) {
    SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(changed));
    // A scroll bar takes its room from the client area, so the frame must be worked out again. The
    // other flags keep place, size, stacking and activation as they are.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT /*bar*/, UINT /*arrows*/) { return IsWindow(window); }

int ScrollWindowEx(HWND handle, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN /*update*/, LPRECT updateRect,
                   UINT flags) {
  std::vector<HWND> children;
  RECT uncovered{};
  {
    std::lock_guard<std::mutex> lock(Mutex());
    Window* window = FindLocked(handle);
    if (window == nullptr) return 0;  // ERROR
    RECT client{0, 0, window->client.right - window->client.left, window->client.bottom - window->client.top};
    RECT area = scroll ? *scroll : client;
    // The scrolled area is cut to the client area and then to clip. It can come out empty or
    // inverted, which the size test before the copy catches.
    area = RECT{std::max(area.left, client.left), std::max(area.top, client.top), std::min(area.right, client.right),
                std::min(area.bottom, client.bottom)};
    if (clip) {
      area = RECT{std::max(area.left, clip->left), std::max(area.top, clip->top), std::min(area.right, clip->right),
                  std::min(area.bottom, clip->bottom)};
    }
    if (window->surface) FitSurfaceLocked(window);
    if (area.right > area.left && area.bottom > area.top && window->surface) {
      // Copy row by row in the order that never reads a pixel already overwritten.
      compat::PixelSurface& surface = *window->surface;
      // Areas are in client coordinates; ox and oy shift them to the window's place in the
      // surface.
      int ox = window->client.left;
      int oy = window->client.top;
      int height = area.bottom - area.top;
      for (int i = 0; i < height; ++i) {
        // Moving down starts at the bottom. With rows 0 to 99 and dy 10, row 99 reads 89 and row
        // 10 reads 0, each before it is overwritten.
        int row = dy > 0 ? area.bottom - 1 - i : area.top + i;
        int from = row - dy;
        // Rows whose source lies outside the area keep their old pixels; they belong to the
        // uncovered part.
        if (from < area.top || from >= area.bottom) continue;
        std::uint32_t* target = surface.WriteRow(oy + row);
        const std::uint32_t* source = surface.ReadRow(oy + from);
        // The source row is copied first because with dy 0 it is also the target, and a sideways
        // move would read pixels it has just written.
        std::vector<std::uint32_t> line(source + ox + area.left, source + ox + area.right);
        for (int x = area.left; x < area.right; ++x) {
          int fromX = x - dx;
          if (fromX >= area.left && fromX < area.right) target[ox + x] = line[static_cast<size_t>(fromX - area.left)];
        }
      }
      // The part the move uncovered, as one rectangle.
      uncovered = area;
      // Moving right uncovers a strip on the left: an area from 0 to 200 with dx 30 leaves 0 to
      // 30. The bounds keep a move longer than the area inside it.
      if (dx > 0) uncovered.right = std::min(area.right, area.left + dx);
      else if (dx < 0) uncovered.left = std::max(area.left, area.right + dx);
      if (dy > 0) uncovered.bottom = std::min(area.bottom, area.top + dy);
      else if (dy < 0) uncovered.top = std::max(area.top, area.bottom + dy);
      // A diagonal move uncovers an L shape, which one rectangle can only cover by taking the
      // whole area.
      if (dx != 0 && dy != 0) uncovered = area;
      if (dx == 0 && dy == 0) uncovered = RECT{0, 0, 0, 0};
      compat::display::NoteSurfaceChanged(&surface, RECT{ox + area.left, oy + area.top, ox + area.right, oy + area.bottom});
    }
    // The list is copied under the mutex so that the children can be moved after its release.
    if (flags & SW_SCROLLCHILDREN) children = window->children;
  }
  for (HWND child : children) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // GetWindowRect gives screen coordinates, but a child is placed relative to its parent's
    // client area.
    MapWindowPoints(nullptr, handle, reinterpret_cast<LPPOINT>(&rect), 2);
    SetWindowPos(child, nullptr, rect.left + dx, rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (updateRect) *updateRect = uncovered;
  if ((flags & SW_INVALIDATE) && uncovered.right > uncovered.left && uncovered.bottom > uncovered.top) {
    InvalidateRect(handle, &uncovered, (flags & SW_ERASE) ? TRUE : FALSE);
  }
  return 2;  // SIMPLEREGION
}

BOOL ScrollWindow(HWND window, int dx, int dy, LPCRECT scroll, LPCRECT clip) {
  // Children move along only when the whole client area scrolls, that is, when no scroll rectangle
  // is given.
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll == nullptr ? SW_SCROLLCHILDREN : 0);
  return ScrollWindowEx(window, dx, dy, scroll, clip, nullptr, nullptr, flags) != 0;
}
