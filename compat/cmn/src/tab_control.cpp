// "SysTabControl32": one row of tabs above (or with TCS_BOTTOM below) a display area. A user's
// click or arrow key asks TCN_SELCHANGING and announces TCN_SELCHANGE; the program's
// TCM_SETCURSEL is silent. TCS_OWNERDRAWFIXED tabs are drawn by the parent (WM_DRAWITEM, ODT_TAB)
// inside the frame the control draws.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Space on each side of a tab's content. TabRects measures with it and Paint and HitTest place the
// icon by it, so the three must agree.
constexpr int kPadding = 6;
constexpr int kBorder = 4;

struct TabItem {
  std::string text;
  int image = -1;
  LPARAM data = 0;
  DWORD state = 0;
};

// Per-window state. The indices current and focus are -1 for none and must follow the tabs as they
// are inserted and deleted.
struct TabState : CommonState {
  std::vector<TabItem> items;
  int current = -1;
  int focus = -1;
  // Supplied by the program; TCM_SETIMAGELIST swaps it and returns the old one for the caller to
  // deal with.
  HIMAGELIST images = nullptr;
  // Either ownTips or a tip window the program set, which may be gone, so it is checked with
  // IsWindow before a message is sent to it.
  HWND tips = nullptr;
  HWND ownTips = nullptr;  // made for TCS_TOOLTIPS, destroyed with the control
  int tipTools = 0;        // tools this control keeps in tips: ids 0 .. tipTools - 1
  bool focused = false;
};

bool Valid(const TabState& state, int index) { return index >= 0 && index < static_cast<int>(state.items.size()); }
bool Bottom(HWND window) { return (StyleOf(window) & TCS_BOTTOM) != 0; }

// Gives 0 for both sizes when there is no image list or its size can't be read, so callers treat a
// width of 0 as no icon.
int ImageWidth(const TabState& state, int* height = nullptr) {
  int cx = 0, cy = 0;
  if (state.images && ::ImageList_GetIconSize(state.images, &cx, &cy)) {
    if (height) *height = cy;
    return cx;
  }
  if (height) *height = 0;
  return 0;
}

int TabHeight(HWND window, const TabState& state) {
  HDC dc = ::GetDC(window);
  // A fresh device context has the system font, so the control's font must be selected before
  // measuring, or the height wouldn't match what Paint draws.
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  int height = FontHeight(dc) + 8;
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  int imageHeight = 0;
  ImageWidth(state, &imageHeight);
  // The taller of text and icon decides: a font height of 13 gives 21 and an icon of 16 gives 22,
  // so the tabs are 22 high.
  return std::max(height, imageHeight + 6);
}

// Every tab's rectangle, left to right from the control's left edge.
std::vector<RECT> TabRects(HWND window, const TabState& state) {
  std::vector<RECT> rects;
  RECT client{};
  ::GetClientRect(window, &client);
  int height = TabHeight(window, state);
  int top = Bottom(window) ? client.bottom - height : 0;
  HDC dc = ::GetDC(window);
  HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
  // Starts at 2 because Paint widens the current tab by 2 on each side; the first tab then reaches
  // 0 and isn't cut off.
  int x = 2;
  for (const TabItem& item : state.items) {
    // A text 40 wide makes a tab of 52, or 71 with an icon of 16 and its gap of 3. Tabs past the
    // control's right edge still get a rectangle, so the result has one entry per item in the same
    // order.
    int width = TextWidth(dc, item.text) + 2 * kPadding;
    if (item.image >= 0 && ImageWidth(state) > 0) width += ImageWidth(state) + 3;
    rects.push_back(RECT{x, top, x + width, top + height});
    x += width;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return rects;
}

int HitTest(HWND window, const TabState& state, POINT point, UINT* flags) {
  std::vector<RECT> rects = TabRects(window, state);
  for (size_t i = 0; i < rects.size(); ++i) {
    // PtInRect leaves out the right and bottom edges, so a point where two tabs meet belongs to
    // the right one.
    if (::PtInRect(&rects[i], point)) {
      if (flags) {
        // The icon's zone starts at the tab's left edge and so includes the padding before the
        // icon.
        bool icon = state.items[i].image >= 0 && ImageWidth(state) > 0 &&
                    point.x < rects[i].left + kPadding + ImageWidth(state);
        *flags = icon ? TCHT_ONITEMICON : TCHT_ONITEMLABEL;
      }
      return static_cast<int>(i);
    }
  }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// A user's choice of tab: asked, made, announced.
void UserSelect(HWND window, TabState& state, int index) {
  // Choosing the current tab again, or a point on no tab (index -1), ends here without any
  // notification.
  if (!Valid(state, index) || index == state.current) return;
  NMHDR header{};
  // A nonzero answer from the parent keeps the old tab. Its handler may also destroy the control,
  // and the state with it.
  if (SendNotify(window, TCN_SELCHANGING, &header) != 0 || !::IsWindow(window)) return;
  // Checked again, because the handler may have deleted tabs while it was being asked.
  if (!Valid(state, index)) return;
  // Set before TCN_SELCHANGE, so a parent that answers it by asking TCM_GETCURSEL gets the new
  // tab.
  state.current = index;
  state.focus = index;
  ::InvalidateRect(window, nullptr, TRUE);
  header = NMHDR{};
  SendNotify(window, TCN_SELCHANGE, &header);
}

void Paint(HWND window, TabState& state) {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, ControlFont(window));
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
  int height = TabHeight(window, state);
  bool bottom = Bottom(window);
  // The raised frame goes round the display area alone, which is the client area less the strip of
  // tabs.
  RECT frame = client;
  if (bottom) frame.bottom -= height;
  else frame.top += height;
  ::DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
  std::vector<RECT> rects = TabRects(window, state);
  ::SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < rects.size(); ++i) {
    bool selected = static_cast<int>(i) == state.current;
    RECT tab = rects[i];
    // The current tab stands out by two pixels and opens into the display area.
    if (selected) {
      ::InflateRect(&tab, 2, 0);
      if (bottom) tab.bottom += 2;
      else tab.top -= 2;
    }
    // The current tab's face runs 2 pixels into the frame and paints over its edge there. DrawEdge
    // then leaves out that side, so tab and page look joined.
    RECT face = tab;
    if (bottom) face.top -= selected ? 2 : 0;
    else face.bottom += selected ? 2 : 0;
    ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(dc, &face, EDGE_RAISED, bottom ? (BF_LEFT | BF_RIGHT | BF_BOTTOM) : (BF_LEFT | BF_TOP | BF_RIGHT));
    const TabItem& item = state.items[i];
    RECT inner{tab.left + 2, tab.top + 2, tab.right - 2, tab.bottom - 2};
    if (StyleOf(window) & TCS_OWNERDRAWFIXED) {
      DRAWITEMSTRUCT draw{ODT_TAB, static_cast<UINT>(::GetDlgCtrlID(window)), static_cast<UINT>(i), ODA_DRAWENTIRE,
                          selected ? static_cast<UINT>(ODS_SELECTED) : 0U, window, dc, inner,
                          static_cast<ULONG_PTR>(item.data)};
      // The parent may select its own fonts, colours or clipping; restoring the saved context
      // keeps them from affecting the next tab.
      int saved = ::SaveDC(dc);
      if (HWND parent = ::GetParent(window)) ::SendMessage(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      ::RestoreDC(dc, saved);
      // The parent's handler may have destroyed the control, after which neither state nor window
      // can be used.
      if (!::IsWindow(window)) return;
      continue;
    }
    // inner already lies 2 pixels inside the tab, so taking 2 off the padding starts the content
    // kPadding from the tab's edge, as TabRects measured it.
    int x = inner.left + kPadding - 2;
    int imageHeight = 0;
    int imageWidth = ImageWidth(state, &imageHeight);
    if (item.image >= 0 && imageWidth > 0) {
      ::ImageList_Draw(state.images, item.image, dc, x, (inner.top + inner.bottom - imageHeight) / 2, ILD_NORMAL);
      x += imageWidth + 3;
    }
    ::SetTextColor(dc, ::GetSysColor(::IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text{x, inner.top, inner.right, inner.bottom};
    DrawCellText(dc, item.text, text, DT_LEFT);
    if (selected && state.focused) {
      RECT focus{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
      ::DrawFocusRect(dc, &focus);
    }
  }
  ::SelectObject(dc, oldFont);
  ::EndPaint(window, &paint);
}

// Writes just the fields the caller's mask asks for and leaves the rest as they were.
void FillItem(const TabItem& from, TCITEM& to) {
  if ((to.mask & TCIF_TEXT) && to.pszText != nullptr && to.cchTextMax > 0) {
    // Leaves room for the closing zero: a buffer of 8 gets at most 7 characters, and longer text
    // is cut.
    size_t length = std::min(from.text.size(), static_cast<size_t>(to.cchTextMax - 1));
    std::memcpy(to.pszText, from.text.data(), length);
    to.pszText[length] = '\0';
  }
  if (to.mask & TCIF_IMAGE) to.iImage = from.image;
  if (to.mask & TCIF_PARAM) to.lParam = from.data;
  if (to.mask & TCIF_STATE) to.dwState = from.state & to.dwStateMask;
}

void ApplyItem(const TCITEM& from, TabItem& to) {
  // The text is copied, so the caller's buffer may go afterwards. LPSTR_TEXTCALLBACK is a marker
  // and not a readable string, so it leaves the old text in place.
  if ((from.mask & TCIF_TEXT) && from.pszText != nullptr && from.pszText != LPSTR_TEXTCALLBACK) to.text = from.pszText;
  if (from.mask & TCIF_IMAGE) to.image = from.iImage;
  if (from.mask & TCIF_PARAM) to.data = from.lParam;
  // Changes just the bits in the mask: state 0101 with mask 0011 and new bits 0010 becomes 0110.
  if (from.mask & TCIF_STATE) to.state = (to.state & ~from.dwStateMask) | (from.dwState & from.dwStateMask);
}

// Removes as many tools as were added, not as many as there are tabs, because the items have often
// changed by the time this runs.
void DropTipTools(HWND window, TabState& state) {
  if (state.tips && ::IsWindow(state.tips)) {
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    for (int i = 0; i < state.tipTools; ++i) {
      info.uId = static_cast<UINT_PTR>(i);
      ::SendMessage(state.tips, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }
  }
  state.tipTools = 0;
}

// One rectangle tool per tab, its id the tab's index; the tip asks the text with TTN_NEEDTEXT, which
// the control passes on to its parent.
void SyncTipTools(HWND window, TabState& state) {
  if (!(StyleOf(window) & TCS_TOOLTIPS) || !state.tips || !::IsWindow(state.tips)) return;
  // Inserting, deleting or renaming one tab can shift those after it, so all tools are removed and
  // added again with fresh rectangles.
  DropTipTools(window, state);
  std::vector<RECT> rects = TabRects(window, state);
  for (size_t i = 0; i < rects.size(); ++i) {
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = window;
    info.uId = i;
    info.rect = rects[i];
    info.lpszText = LPSTR_TEXTCALLBACK;
    ::SendMessage(state.tips, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
  }
  state.tipTools = static_cast<int>(rects.size());
}

// Declared ahead because TabControlProc wraps it: mouse messages are relayed to the tip before it
// runs, and the tools are brought up to date after it.
LRESULT TabControlCore(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TabState* state);

}  // namespace

LRESULT CALLBACK TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<TabState>(window);
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
               message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_MBUTTONDOWN ||
               message == WM_MBUTTONUP;
  // The tools are added without TTF_SUBCLASS, so the tip learns of the mouse just through this
  // relay. State can't be null here, as WM_NCCREATE isn't a mouse message.
  if (mouse && state->tips && ::IsWindow(state->tips)) {
    MSG relayed{window, message, wParam, lParam, 0, {}};
    ::SendMessage(state->tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    if (!::IsWindow(window)) return 0;
  }
  LRESULT result = TabControlCore(window, message, wParam, lParam, state);
  // These messages can change the tabs' rectangles or the tip window, which makes the tools out of
  // date.
  switch (message) {
    case WM_CREATE:
    case WM_SETFONT:
    case WM_SIZE:
    case TCM_INSERTITEM:
    case TCM_DELETEITEM:
    case TCM_DELETEALLITEMS:
    case TCM_SETITEM:
    case TCM_SETIMAGELIST:
    case TCM_SETTOOLTIPS:
      if (::IsWindow(window)) {
        // Fetched again rather than reusing the earlier pointer, since handling the message may
        // have dropped the state.
        if (auto* now = StateOf<TabState>(window)) SyncTipTools(window, *now);
      }
      break;
    default:
      break;
  }
  return result;
}

namespace {

LRESULT TabControlCore(HWND window, UINT message, WPARAM wParam, LPARAM lParam, TabState* state) {
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<TabState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_CREATE:
      if (StyleOf(window) & TCS_TOOLTIPS) {
        state->ownTips = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0,
                                          window, nullptr, nullptr, nullptr);
        state->tips = state->ownTips;
      }
      return 0;
    case WM_DESTROY:
      // A tip set by the program can outlive this control, so its tools for this window are
      // removed before the handle goes.
      DropTipTools(window, *state);
      if (state->ownTips && ::IsWindow(state->ownTips)) ::DestroyWindow(state->ownTips);
      // Messages that still arrive before WM_NCDESTROY then find no tip to relay to.
      state->ownTips = state->tips = nullptr;
      return 0;
    case WM_NOTIFY: {
      // The tip's questions about tabs go to the parent, which knows what to say.
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header && header->hwndFrom == state->tips) {
        // The same lParam is passed on, so what the parent writes into the structure reaches the
        // tip directly.
        return ::SendMessage(::GetParent(window), WM_NOTIFY, wParam, lParam);
      }
      return 0;
    }
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing it first would just flicker.
      return 1;
    case WM_SETFONT:
    case WM_SIZE:
    case WM_ENABLE: {
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return result;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state->focused = message == WM_SETFOCUS;
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second click chooses as the first did
      int index = HitTest(window, *state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, nullptr);
      // The focus moves before the choice is made; its handlers may destroy the control, hence the
      // check that follows.
      if (index >= 0 && !(StyleOf(window) & TCS_FOCUSNEVER) && ::GetFocus() != window) ::SetFocus(window);
      if (!::IsWindow(window)) return 0;
      UserSelect(window, *state, index);
      if (!::IsWindow(window)) return 0;
      NMHDR header{};
      // Sent for a click on the strip's empty part too, and when the parent refused the change.
      SendNotify(window, NM_CLICK, &header);
      return 0;
    }
    case WM_RBUTTONUP: {
      NMHDR header{};
      SendNotify(window, NM_RCLICK, &header);
      return 0;
    }
    case WM_KEYDOWN: {
      struct {
        NMHDR hdr;
        WORD wVKey;
        UINT flags;
      } down{};
      down.wVKey = static_cast<WORD>(wParam);
      SendNotify(window, TCN_KEYDOWN, &down.hdr);
      if (!::IsWindow(window)) return 0;
      // Counted after TCN_KEYDOWN, whose handler may have added or removed tabs.
      int count = static_cast<int>(state->items.size());
      if (count == 0) return 0;
      // With no current tab the keys count from the first. At either end the index is held, not
      // wrapped: with 3 tabs, Right on index 2 gives 2 again, which UserSelect ignores.
      int from = state->current < 0 ? 0 : state->current;
      if (wParam == VK_LEFT || wParam == VK_UP) UserSelect(window, *state, std::max(0, from - 1));
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) UserSelect(window, *state, std::min(count - 1, from + 1));
      else if (wParam == VK_HOME) UserSelect(window, *state, 0);
      else if (wParam == VK_END) UserSelect(window, *state, count - 1);
      return 0;
    }

    case TCM_GETITEMCOUNT:
      return static_cast<LRESULT>(state->items.size());
    case TCM_INSERTITEM: {
      const auto* item = reinterpret_cast<const TCITEM*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr || index < 0) return -1;
      // An index past the end appends: 10 with three tabs becomes 3, and that real index is
      // returned.
      index = std::min(index, static_cast<int>(state->items.size()));
      TabItem made;
      ApplyItem(*item, made);
      state->items.insert(state->items.begin() + index, made);
      // Tabs at or after the new one move up, so the indices follow them: with tab 1 current,
      // inserting at 0 makes it 2.
      if (state->current >= index) ++state->current;
      if (state->focus >= index) ++state->focus;
      // The first tab becomes the current one, as a tab control always shows one page.
      if (state->current < 0) state->current = state->focus = 0;
      ::InvalidateRect(window, nullptr, TRUE);
      return index;
    }
    case TCM_DELETEITEM: {
      int index = static_cast<int>(wParam);
      if (!Valid(*state, index)) return FALSE;
      state->items.erase(state->items.begin() + index);
      // Deleting the current tab leaves none chosen and tells nobody; the next insertion then
      // makes tab 0 current. Deleting an earlier one shifts the index: current 2 becomes 1 when
      // tab 0 goes.
      if (state->current == index) state->current = -1;
      else if (state->current > index) --state->current;
      if (state->focus == index) state->focus = -1;
      else if (state->focus > index) --state->focus;
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state->items.clear();
      state->current = state->focus = -1;
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr || !Valid(*state, index)) return FALSE;
      FillItem(state->items[static_cast<size_t>(index)], *item);
      return TRUE;
    }
    case TCM_SETITEM: {
      const auto* item = reinterpret_cast<const TCITEM*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr || !Valid(*state, index)) return FALSE;
      ApplyItem(*item, state->items[static_cast<size_t>(index)]);
      ::InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    case TCM_GETITEMRECT: {
      int index = static_cast<int>(wParam);
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr || !Valid(*state, index)) return FALSE;
      *rect = TabRects(window, *state)[static_cast<size_t>(index)];
      return TRUE;
    }
    case TCM_GETCURSEL:
      return state->current;
    case TCM_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // A bad index, including -1, leaves the choice as it is. The same -1 is returned when no tab
      // was current before.
      if (!Valid(*state, index)) return -1;
      int old = state->current;
      state->current = state->focus = index;
      ::InvalidateRect(window, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS:
      return state->focus;
    case TCM_SETCURFOCUS: {
      int index = static_cast<int>(wParam);
      // Unlike TCM_SETCURSEL this takes the user's path, so the parent is asked, may refuse, and
      // is told.
      if (Valid(*state, index)) UserSelect(window, *state, index);
      return 0;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      return HitTest(window, *state, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT: {
      // The display area inside a window rectangle, or the window around a display area.
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return 0;
      int height = TabHeight(window, *state);
      bool bottom = Bottom(window);
      // Nonzero wParam goes from display area to window, zero the other way, and each undoes the
      // other. With tabs 22 high on top, a window of 0, 0, 300, 200 has the display area 4, 26,
      // 296, 196.
      if (wParam) {
        ::InflateRect(rect, kBorder, kBorder);
        if (bottom) rect->bottom += height;
        else rect->top -= height;
      } else {
        ::InflateRect(rect, -kBorder, -kBorder);
        if (bottom) rect->bottom -= height;
        else rect->top += height;
      }
      return 0;
    }
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(state->images);
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = state->images;
      state->images = reinterpret_cast<HIMAGELIST>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(state->tips);
    case TCM_SETTOOLTIPS:
      // The old tip loses its tools while its handle is still known. TabControlProc then adds them
      // to the new one, and ownTips is kept for WM_DESTROY even when replaced here.
      DropTipTools(window, *state);
      state->tips = reinterpret_cast<HWND>(wParam);
      return 0;
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace compat::cmn
