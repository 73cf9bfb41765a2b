// "SysHeader32": the column titles above a report list. Columns are sized by dragging a divider
// (HDN_BEGINTRACK, HDN_TRACK, HDN_ITEMCHANGING/HDN_ITEMCHANGED, HDN_ENDTRACK); HDS_BUTTONS titles
// press like buttons and announce HDN_ITEMCLICK. The program's own HDM_SETITEM is announced too,
// as the list beside it keeps its column widths from HDN_ITEMCHANGED.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Keeps the titles of a header window as a vector of items, where a title's left edge is the sum
// of the widths before it. HitTest turns a point into a title or a divider; a press then begins a
// width drag or a button press, remembered in tracking or pressed until the button comes up or the
// capture is lost. The parent is asked before a width or item is changed and told afterwards. Its
// handlers may destroy the window or delete columns, so the code that stores a change tests window
// and index again first.
constexpr int kDividerSlack = 4;

struct HeaderItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
};

struct HeaderState : CommonState {
  std::vector<HeaderItem> items;
  int tracking = -1;  // the column whose divider is dragged
  int grabOffset = 0; // from the pointer to the divider, kept while dragging
  int pressed = -1;   // the title pressed like a button
  bool pressedInside = false;
};

bool Valid(const HeaderState& state, int index) { return index >= 0 && index < static_cast<int>(state.items.size()); }

// index must be valid. With widths 80, 50 and 60, index 1 gives left 80 and right 130. Positions
// are not stored, so a new width moves the later titles by itself.
RECT ItemRect(HWND window, const HeaderState& state, int index) {
  RECT client{};
  ::GetClientRect(window, &client);
  int left = 0;
  for (int i = 0; i < index; ++i) left += state.items[static_cast<size_t>(i)].width;
  return RECT{left, 0, left + state.items[static_cast<size_t>(index)].width, client.bottom};
}

// The title under a point and whether it is on that title's right divider.
int HitTest(HWND window, const HeaderState& state, POINT point, UINT* flags) {
  RECT client{};
  ::GetClientRect(window, &client);
  *flags = HHT_NOWHERE;
  if (point.y < 0 || point.y >= client.bottom) return -1;
  int left = 0;
  // Dividers first, right to left, so a zero-width column's divider is still reachable.
  for (int i = static_cast<int>(state.items.size()) - 1; i >= 0; --i) {
    int right = 0;
    for (int j = 0; j <= i; ++j) right += state.items[static_cast<size_t>(j)].width;
    // A divider at 80 is hit from x = 76 to x = 83. With widths 80 and 0 both dividers lie at 80,
    // and coming from the right finds column 1 first, so it can be pulled open again.
    if (point.x >= right - kDividerSlack && point.x < right + kDividerSlack) {
      *flags = HHT_ONDIVIDER;
      return i;
    }
  }
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    int right = left + state.items[static_cast<size_t>(i)].width;
    if (point.x >= left && point.x < right) {
      *flags = HHT_ONHEADER;
      return i;
    }
    left = right;
  }
  return -1;
}

// item goes out by pointer, so the parent can alter it. The parent's answer is the return value,
// and callers that ask permission take non-zero as a refusal.
LRESULT NotifyItem(HWND window, UINT code, int index, int button, HDITEM* item) {
  NMHEADER header{};
  header.iItem = index;
  header.iButton = button;
  header.pitem = item;
  return SendNotify(window, code, &header.hdr);
}

// A new width for a column, asked of the parent first (HDN_ITEMCHANGING may refuse).
bool ChangeWidth(HWND window, HeaderState& state, int index, int width) {
  HDITEM item{};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(0, width);
  if (NotifyItem(window, HDN_ITEMCHANGING, index, 0, &item) != 0) return false;
  // The parent may have destroyed the window or deleted the column while answering. IsWindow comes
  // first because state goes away with the window.
  if (!::IsWindow(window) || !Valid(state, index)) return false;
  // The width comes from item and not from the argument, so a value the parent wrote there during
  // HDN_ITEMCHANGING is the one kept.
  state.items[static_cast<size_t>(index)].width = item.cxy;
  ::InvalidateRect(window, nullptr, TRUE);
  NotifyItem(window, HDN_ITEMCHANGED, index, 0, &item);
  return true;
}

void FillItem(const HeaderItem& from, HDITEM* to) {
  if (to->mask & HDI_WIDTH) to->cxy = from.width;
  if (to->mask & HDI_FORMAT) to->fmt = from.fmt;
  if (to->mask & HDI_LPARAM) to->lParam = from.data;
  if ((to->mask & HDI_TEXT) && to->pszText != nullptr && to->cchTextMax > 0) {
    // One place is kept for the terminator: a cchTextMax of 8 copies at most 7 characters.
    size_t length = std::min(from.text.size(), static_cast<size_t>(to->cchTextMax - 1));
    std::memcpy(to->pszText, from.text.data(), length);
    to->pszText[length] = '\0';
  }
}

void Paint(HWND window, HeaderState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(window));
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    const HeaderItem& item = state.items[static_cast<size_t>(i)];
    if (item.width <= 0) continue;
    RECT rect = ItemRect(window, state, i);
    bool pushed = i == state.pressed && state.pressedInside;
    ::DrawEdge(dc, &rect, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pushed title shifts its text one pixel right and down, to go with the sunken edge.
    RECT text{rect.left + 6 + (pushed ? 1 : 0), rect.top + (pushed ? 1 : 0), rect.right - 6, rect.bottom};
    UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                 : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                               : DT_LEFT;
    DrawCellText(dc, item.text, text, align);
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(window, &paint);
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<HeaderState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<HeaderState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(state->items.size());
    case HDM_INSERTITEM: {
      const auto* item = reinterpret_cast<const HDITEM*>(lParam);
      if (item == nullptr || static_cast<int>(wParam) < 0) return -1;
      // An index past the end appends: 9 with three columns becomes 3. Negative ones were refused
      // above.
      int index = std::min(static_cast<int>(wParam), static_cast<int>(state->items.size()));
      HeaderItem made;
      if (item->mask & HDI_WIDTH) made.width = std::max(0, item->cxy);
      if (item->mask & HDI_FORMAT) made.fmt = item->fmt;
      if (item->mask & HDI_LPARAM) made.data = item->lParam;
      // LPSTR_TEXTCALLBACK is a marker value and not an address, so it must not be read as a
      // string; the title then stays empty.
      if ((item->mask & HDI_TEXT) && item->pszText != nullptr && item->pszText != LPSTR_TEXTCALLBACK) {
        made.text = item->pszText;
      }
      state->items.insert(state->items.begin() + index, made);
      ::InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case HDM_DELETEITEM: {
      int index = static_cast<int>(wParam);
      if (!Valid(*state, index)) return FALSE;
      state->items.erase(state->items.begin() + index);
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case HDM_GETITEM: {
      int index = static_cast<int>(wParam);
      auto* item = reinterpret_cast<HDITEM*>(lParam);
      if (!Valid(*state, index) || item == nullptr) return FALSE;
      FillItem(state->items[static_cast<size_t>(index)], item);
      return TRUE;
    }
    case HDM_SETITEM: {
      int index = static_cast<int>(wParam);
      auto* item = reinterpret_cast<HDITEM*>(lParam);
      if (!Valid(*state, index) || item == nullptr) return FALSE;
      // The parent is given a copy, so what it writes there does not reach the caller's structure.
      HDITEM asked = *item;
      if (NotifyItem(window, HDN_ITEMCHANGING, index, 0, &asked) != 0) return FALSE;
      if (!::IsWindow(window) || !Valid(*state, index)) return FALSE;
      HeaderItem& target = state->items[static_cast<size_t>(index)];
      if (item->mask & HDI_WIDTH) target.width = std::max(0, item->cxy);
      if (item->mask & HDI_FORMAT) target.fmt = item->fmt;
      if (item->mask & HDI_LPARAM) target.data = item->lParam;
      if ((item->mask & HDI_TEXT) && item->pszText != nullptr && item->pszText != LPSTR_TEXTCALLBACK) {
        target.text = item->pszText;
      }
      ::InvalidateRect(window, nullptr, TRUE);
      NotifyItem(window, HDN_ITEMCHANGED, index, 0, &asked);
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!Valid(*state, index) || rect == nullptr) return FALSE;
      *rect = ItemRect(window, *state, index);
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      info->iItem = HitTest(window, *state, info->pt, &info->flags);
      return info->iItem;
    }
    case HDM_LAYOUT: {
      // The header takes a line of the font's height at the top of the rectangle it is given.
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (layout == nullptr || layout->prc == nullptr) return FALSE;
      HDC dc = ::GetDC(window);
      HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
      int height = FontHeight(dc) + 6;
      ::SelectObject(dc, old);
      ::ReleaseDC(window, dc);
      // A hidden header still answers the request, with height 0, which leaves the list the whole
      // rectangle.
      if (StyleOf(window) & HDS_HIDDEN) height = 0;
      RECT* rect = layout->prc;
      if (layout->pwpos != nullptr) {
        *layout->pwpos = WINDOWPOS{};
        layout->pwpos->hwnd = window;
        layout->pwpos->x = rect->left;
        layout->pwpos->y = rect->top;
        layout->pwpos->cx = rect->right - rect->left;
        layout->pwpos->cy = height;
      }
      // What remains of the rectangle is for the list's rows. With top 0 and a font height of 13
      // the header is 13 + 6 = 19 high, and top becomes 19.
      rect->top += height;
      return TRUE;
    }
    case WM_SETCURSOR: {
      POINT point{};
      ::GetCursorPos(&point);
      ::ScreenToClient(window, &point);
      UINT flags = 0;
      HitTest(window, *state, point, &flags);
      // During a drag the sizing cursor stays even when the pointer has left the divider.
      if (flags == HHT_ONDIVIDER || state->tracking >= 0) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      int index = HitTest(window, *state, point, &flags);
      if (index < 0) return 0;
      if (flags == HHT_ONDIVIDER) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = state->items[static_cast<size_t>(index)].width;
        // A non-zero answer forbids sizing this column, so no drag starts and the mouse is not
        // captured.
        if (NotifyItem(window, HDN_BEGINTRACK, index, 0, &item) != 0) return 0;
        if (!::IsWindow(window)) return 0;
        state->tracking = index;
        // Keeps the divider from jumping to the pointer. For a column from 80 to 130, a press at
        // 127 gives an offset of 3; moving to 150 then gives a width of 150 + 3 - 80 = 73.
        state->grabOffset = ItemRect(window, *state, index).right - point.x;
        ::SetCapture(window);
      } else if (StyleOf(window) & HDS_BUTTONS) {
        state->pressed = index;
        state->pressedInside = true;
        ::SetCapture(window);
        ::InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (state->tracking >= 0 && Valid(*state, state->tracking)) {
        RECT rect = ItemRect(window, *state, state->tracking);
        HDITEM item{};
        item.mask = HDI_WIDTH;
        // Pulling past the column's own left edge stops at width 0.
        item.cxy = std::max(0, static_cast<int>(point.x + state->grabOffset - rect.left));
        if (NotifyItem(window, HDN_TRACK, state->tracking, 0, &item) == 0 && ::IsWindow(window)) {
          // Stores the width on every accepted move, so the column resizes during the drag. It
          // uses item.cxy, which the HDN_TRACK handler may have altered, and asks once more with
          // HDN_ITEMCHANGING.
          ChangeWidth(window, *state, state->tracking, item.cxy);
        }
      } else if (state->pressed >= 0) {
        UINT flags = 0;
        // The slack beside a divider does not count as inside the title. The header is repainted
        // just when the answer changes.
        bool inside = HitTest(window, *state, point, &flags) == state->pressed && flags == HHT_ONHEADER;
        if (inside != state->pressedInside) {
          state->pressedInside = inside;
          ::InvalidateRect(window, nullptr, TRUE);
        }
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      if (state->tracking >= 0) {
        int index = state->tracking;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns. That
        // handler resets the same fields, so index is copied first, as index and inside are for a
        // press.
        state->tracking = -1;
        ::ReleaseCapture();
        if (Valid(*state, index)) {
          HDITEM item{};
          item.mask = HDI_WIDTH;
          // Reports the width as stored, after anything the parent refused or altered on the way.
          item.cxy = state->items[static_cast<size_t>(index)].width;
          NotifyItem(window, HDN_ENDTRACK, index, 0, &item);
        }
      } else if (state->pressed >= 0) {
        int index = state->pressed;
        bool inside = state->pressedInside;
        state->pressed = -1;
        state->pressedInside = false;
        ::ReleaseCapture();
        ::InvalidateRect(window, nullptr, TRUE);
        // Releasing outside the title cancels the click. The notification comes last, with the
        // press already cleared, because its handler may rebuild the columns or close the window.
        if (inside && Valid(*state, index)) NotifyItem(window, HDN_ITEMCLICK, index, 0, nullptr);
      }
      return 0;
    }
    // Losing the capture to another window ends a drag or press without HDN_ENDTRACK or
    // HDN_ITEMCLICK; widths already stored during the drag stay.
    case WM_CAPTURECHANGED:
      state->tracking = -1;
      if (state->pressed >= 0) {
        state->pressed = -1;
        ::InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags = 0;
      int index = HitTest(window, *state, point, &flags);
      if (index < 0) return 0;
      // pitem is null here, so a handler gets the column's index and must ask for the item's
      // details itself.
      NotifyItem(window, flags == HHT_ONDIVIDER ? HDN_DIVIDERDBLCLICK : HDN_ITEMDBLCLICK, index, 0, nullptr);
      return 0;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::cmn
