// Scroll bar layout and painting.
#include "compat/wnd/scroll_bar_look.h"

#include <algorithm>

#include "compat/geometry.h"
#include "compat/gdi/draw_functions.h"
#include "compat/gdi/object_functions.h"

namespace compat::wnd {
namespace {

// Computes where a scroll bar's arrows, track and thumb lie, paints them, and turns mouse points
// and thumb drags back into scroll codes and positions. ScrollBarLayout is the shared source of
// geometry: DrawScrollBar calls it itself, while ScrollBarPartAt and ScrollPosForThumb take its
// result from the caller. A thumb with no width means there is nothing to scroll, and both
// painting and hit testing check for that. No state is kept between calls, so the same bar and
// SCROLLINFO must be passed to each for the answers to agree.
int Length(const RECT& rect, bool vertical) { return vertical ? rect.bottom - rect.top : rect.right - rect.left; }
int Thickness(const RECT& rect, bool vertical) { return vertical ? rect.right - rect.left : rect.bottom - rect.top; }

void DrawArrow(HDC dc, RECT rect, int direction, bool pushed, bool enabled) {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = rect;
  if (pushed) {
    FrameRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  }
  int cx = (rect.left + rect.right) / 2 + (pushed ? 1 : 0);
  int cy = (rect.top + rect.bottom) / 2 + (pushed ? 1 : 0);
  COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The arrow is a quarter of the button's smaller side, at least 2 lines. A 16 by 16 button gives
  // 4 lines of 1, 3, 5 and 7 pixels.
  int size = std::max(2, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
  for (int i = 0; i < size; ++i) {
    for (int j = -i; j <= i; ++j) {
      switch (direction) {
        case 0: SetPixelV(dc, cx + j, cy - size / 2 + i, ink); break;
        case 1: SetPixelV(dc, cx + j, cy + size / 2 - i, ink); break;
        case 2: SetPixelV(dc, cx - size / 2 + i, cy + j, ink); break;
        default: SetPixelV(dc, cx + size / 2 - i, cy + j, ink); break;
      }
    }
  }
}

}  // namespace

ScrollBarParts ScrollBarLayout(const RECT& bar, bool vertical, const SCROLLINFO& info) {
  ScrollBarParts parts;
  int length = Length(bar, vertical);
  // On a short bar the arrows share the length and the track vanishes: 16 thick and 20 long gives
  // two arrows of 10.
  int arrow = std::min(Thickness(bar, vertical), length / 2);
  if (vertical) {
    parts.lineUp = RECT{bar.left, bar.top, bar.right, bar.top + arrow};
    parts.lineDown = RECT{bar.left, bar.bottom - arrow, bar.right, bar.bottom};
    parts.track = RECT{bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
  } else {
    parts.lineUp = RECT{bar.left, bar.top, bar.left + arrow, bar.bottom};
    parts.lineDown = RECT{bar.right - arrow, bar.top, bar.right, bar.bottom};
    parts.track = RECT{bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
  }
  int trackLength = Length(parts.track, vertical);
  // Both ends count, so 0 to 99 is a range of 100.
  long range = static_cast<long>(info.nMax) - info.nMin + 1;
  long page = static_cast<long>(info.nPage);
  if (range <= 0 || (page > 0 && page >= range) || trackLength < 8) return parts;  // nothing to scroll
  // The thumb covers the share of the track that a page has of the range: a track of 200, range
  // 100 and page 10 give 20. Without a page it is as long as the bar is thick.
  int thumbLength = page > 0 ? static_cast<int>(trackLength * page / range) : Thickness(bar, vertical);
  thumbLength = std::clamp(thumbLength, std::min(8, trackLength), trackLength);
  // The last page fills the end of the range, so positions run over range minus page steps. With
  // the numbers above span is 90, and position 45 starts the thumb at 180 * 45 / 90 = 90.
  long span = range - std::max(page, 1L);
  long offset = std::clamp(static_cast<long>(info.nPos) - info.nMin, 0L, std::max(span, 0L));
  int start = span > 0 ? static_cast<int>((trackLength - thumbLength) * offset / span) : 0;
  if (vertical) {
    parts.thumb = RECT{bar.left, parts.track.top + start, bar.right, parts.track.top + start + thumbLength};
  } else {
    parts.thumb = RECT{parts.track.left + start, bar.top, parts.track.left + start + thumbLength, bar.bottom};
  }
  return parts;
}

void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const SCROLLINFO& info, bool enabled, int pressedPart) {
  ScrollBarParts parts = ScrollBarLayout(bar, vertical, info);
  bool canScroll = enabled && parts.thumb.right > parts.thumb.left;
  // The track is a light stipple of face and highlight, drawn here as the lighter face.
  HBRUSH track = CreateSolidBrush(RGB(0xE8, 0xE8, 0xE8));
  FillRect(dc, &parts.track, track);
  DeleteObject(track);
  if (pressedPart == SB_PAGEUP || pressedPart == SB_PAGEDOWN) {
    RECT held = parts.track;
    // Only the stretch between the thumb and the pressed side darkens; without a thumb the whole
    // track does.
    if (parts.thumb.right > parts.thumb.left) {
      bool before = pressedPart == SB_PAGEUP;
      if (vertical) {
        if (before) held.bottom = parts.thumb.top; else held.top = parts.thumb.bottom;
      } else {
        if (before) held.right = parts.thumb.left; else held.left = parts.thumb.right;
      }
    }
    FillRect(dc, &held, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  DrawArrow(dc, parts.lineUp, vertical ? 0 : 2, pressedPart == SB_LINEUP, canScroll);
  DrawArrow(dc, parts.lineDown, vertical ? 1 : 3, pressedPart == SB_LINEDOWN, canScroll);
  if (canScroll) {
    RECT thumb = parts.thumb;
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
  }
}

int ScrollBarPartAt(const ScrollBarParts& parts, bool vertical, POINT point) {
  if (PtInRect(&parts.lineUp, point)) return SB_LINEUP;
  if (PtInRect(&parts.lineDown, point)) return SB_LINEDOWN;
  // The thumb lies inside the track, so it must be tested first or it would count as a page area.
  if (PtInRect(&parts.thumb, point)) return SB_THUMBTRACK;
  if (!PtInRect(&parts.track, point)) return -1;
  if (parts.thumb.right <= parts.thumb.left) return -1;
  int at = vertical ? point.y : point.x;
  int thumbStart = vertical ? parts.thumb.top : parts.thumb.left;
  return at < thumbStart ? SB_PAGEUP : SB_PAGEDOWN;
}

int ScrollPosForThumb(const ScrollBarParts& parts, bool vertical, const SCROLLINFO& info, int edge) {
  int trackLength = Length(parts.track, vertical);
  int thumbLength = Length(parts.thumb, vertical);
  long range = static_cast<long>(info.nMax) - info.nMin + 1;
  long span = range - std::max(static_cast<long>(info.nPage), 1L);
  int room = trackLength - thumbLength;
  if (room <= 0 || span <= 0) return info.nMin;
  int offset = std::clamp(edge - (vertical ? parts.track.top : parts.track.left), 0, room);
  // Inverse of the thumb placement in ScrollBarLayout. Adding half of room rounds to the nearest
  // position: with span 90 and room 180, an offset of 90 gives 45 and 91 gives 46.
  return info.nMin + static_cast<int>((span * offset + room / 2) / room);
}

}  // namespace compat::wnd
