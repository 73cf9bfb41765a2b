// How a scroll bar looks and where its parts lie: shared by the bars of WS_HSCROLL/WS_VSCROLL
// windows and the "SCROLLBAR" control. The thumb's length follows the page; its place follows
// the position within nMin .. nMax - nPage + 1.
#pragma once

#include "compat/wnd/messages.h"
#include "compat/wnd/scroll_api.h"

namespace compat::wnd {

struct ScrollBarParts {
  RECT lineUp{};    // the arrow at the top or left
  RECT lineDown{};  // the arrow at the bottom or right
  RECT track{};     // between the arrows
  RECT thumb{};     // empty when the bar cannot scroll
};

ScrollBarParts ScrollBarLayout(const RECT& bar, bool vertical, const SCROLLINFO& info);
// pressedPart: an SB_* code of the part held down, or -1.
void DrawScrollBar(HDC dc, const RECT& bar, bool vertical, const SCROLLINFO& info, bool enabled, int pressedPart);
// The SB_* code of the part at the point (SB_THUMBTRACK for the thumb), or -1.
int ScrollBarPartAt(const ScrollBarParts& parts, bool vertical, POINT point);
// The position that puts the thumb's leading edge at `edge` (pixels along the track).
int ScrollPosForThumb(const ScrollBarParts& parts, bool vertical, const SCROLLINFO& info, int edge);

}  // namespace compat::wnd
