// "LISTBOX": single, multiple and extended selection, sorting, owner-drawn fixed and variable
// items. Only a user's choice is announced (LBN_SELCHANGE with LBS_NOTIFY); the program's own
// LB_SETCURSEL is silent.
#include <algorithm>
#include <cstring>

#include "list_model.h"

namespace compat::ctl {
namespace {

// Runs the list box window: it turns mouse, keyboard and LB_* messages into changes of a
// ListModel, then updates the scroll bar and repaints. The state is made in WM_NCCREATE and
// dropped in WM_NCDESTROY, and without it messages go to the default procedure. User choices pass
// through UserSelect, which changes the model, scrolls to the item and notifies the parent, while
// the LB_* messages change the model without a selection notice. Messages that concern only the
// items end up in HandleListMessage, which knows no window, so ListBoxProc does the repainting for
// it.
struct ListBoxState : ControlState {
  ListModel model;
  bool focused = false;
  // Set while a single-selection list holds the mouse capture and the selection follows the
  // pointer.
  bool tracking = false;
};

int ClientHeight(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client.bottom;
}

int ClientWidth(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client.right;
}

void UpdateScrollBar(HWND window, const ListModel& model) {
  if ((StyleOf(window) & WS_VSCROLL) == 0) return;
  // The maximum is the last index and the page is the number of whole items shown. With 20 items
  // and 5 visible that is 0 to 19 with a page of 5, so the thumb stops at 19 - 5 + 1 = 15, the
  // same limit that the scrolling code below sets for top.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, model.Count() - 1),
                  static_cast<UINT>(model.VisibleCount(ClientHeight(window))), model.top, 0};
  ::SetScrollInfo(window, SB_VERT, &info, TRUE);
}

void Refresh(HWND window, ListBoxState& state) {
  UpdateScrollBar(window, state.model);
  ::InvalidateRect(window, nullptr, TRUE);
}

void SelChange(HWND window) {
  if (StyleOf(window) & LBS_NOTIFY) Notify(window, LBN_SELCHANGE);
}

// A user's move to an item: single lists select it, multiple ones move the caret (and, when
// extended, select the run from the anchor unless Ctrl is held).
void UserSelect(HWND window, ListBoxState& state, int index, bool toggle, bool extend) {
  ListModel& model = state.model;
  // ItemAt reports a miss as -1, so a click on the blank area ends here.
  if (!model.Valid(index) || (StyleOf(window) & LBS_NOSEL)) return;
  DWORD style = StyleOf(window);
  bool changed = false;
  if (!model.multiple) {
    // Choosing the selected item again is no change, so dragging within one item sends no further
    // notices.
    changed = model.current != index;
    model.current = index;
  } else if (style & LBS_MULTIPLESEL) {
    model.current = index;
    // Without toggle only the caret moves, and the parent hears nothing.
    if (toggle) {
      model.items[static_cast<size_t>(index)].selected = !model.items[static_cast<size_t>(index)].selected;
      changed = true;
    }
  } else {
    // The anchor may be -1 or point past the end, since LB_SETANCHORINDEX stores it unchecked;
    // then extending falls through to the cases below.
    if (extend && model.Valid(model.anchor)) {
      int from = std::min(model.anchor, index);
      int to = std::max(model.anchor, index);
      // Everything outside the run is cleared. The anchor itself stays, so with anchor 2 a
      // Shift-click on 5 selects 2 to 5, and a following one on 1 selects 1 to 2.
      for (int i = 0; i < model.Count(); ++i) {
        bool wanted = i >= from && i <= to;
        changed |= model.items[static_cast<size_t>(i)].selected != wanted;
        model.items[static_cast<size_t>(i)].selected = wanted;
      }
    } else if (toggle) {
      // Flips this item alone, leaves the others as they are, and makes it the start of the next
      // run.
      model.items[static_cast<size_t>(index)].selected = !model.items[static_cast<size_t>(index)].selected;
      model.anchor = index;
      changed = true;
    } else {
      // A plain choice leaves just this item selected; changed is set only if some flag really
      // differs.
      for (int i = 0; i < model.Count(); ++i) {
        bool wanted = i == index;
        changed |= model.items[static_cast<size_t>(i)].selected != wanted;
        model.items[static_cast<size_t>(i)].selected = wanted;
      }
      model.anchor = index;
    }
    model.current = index;
  }
  // Scrolling comes before Refresh, which copies top into the scroll bar.
  model.EnsureVisible(index, ClientHeight(window));
  Refresh(window, state);
  // The notice goes out last, so a parent that asks for the selection in its handler reads the new
  // one.
  if (changed) SelChange(window);
}

// The message carries no buffer size, so the caller must provide room for LB_GETTEXTLEN plus the
// terminating zero: "abc" writes 4 bytes and returns 3. A null buffer only yields the length.
// Items without texts copy out their data value instead.
LRESULT CopyText(const ListModel& model, int index, LPARAM buffer) {
  if (!model.Valid(index)) return LB_ERR;
  if (!model.hasStrings) {
    if (buffer) std::memcpy(reinterpret_cast<void*>(buffer), &model.items[static_cast<size_t>(index)].data, sizeof(ULONG_PTR));
    return sizeof(ULONG_PTR);
  }
  const std::string& text = model.items[static_cast<size_t>(index)].text;
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
  return static_cast<LRESULT>(text.size());
}

}  // namespace

// The list messages both list boxes and combo boxes' lists answer the same way. Returns false for
// a message that is not one of them.
bool HandleListMessage(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The result is set for every message answered here and left alone otherwise. The model is
  // changed but not redrawn; that is up to the caller.
  switch (message) {
    case LB_ADDSTRING: result = model.Add(lParam); return true;
    case LB_INSERTSTRING: result = model.Insert(static_cast<int>(wParam), lParam); return true;
    case LB_DELETESTRING: result = model.Delete(static_cast<int>(wParam)); return true;
    case LB_RESETCONTENT: model.Reset(); result = 0; return true;
    case LB_GETCOUNT: result = model.Count(); return true;
    case LB_GETTEXT: result = CopyText(model, static_cast<int>(wParam), lParam); return true;
    case LB_GETTEXTLEN: {
      int index = static_cast<int>(wParam);
      result = !model.Valid(index) ? LB_ERR
               : model.hasStrings ? static_cast<LRESULT>(model.items[static_cast<size_t>(index)].text.size())
                                  : static_cast<LRESULT>(sizeof(ULONG_PTR));
      return true;
    }
    case LB_GETITEMDATA: {
      int index = static_cast<int>(wParam);
      result = model.Valid(index) ? static_cast<LRESULT>(model.items[static_cast<size_t>(index)].data) : LB_ERR;
      return true;
    }
    case LB_SETITEMDATA: {
      int index = static_cast<int>(wParam);
      if (!model.Valid(index)) {
        result = LB_ERR;
      } else {
        model.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        result = LB_OKAY;
      }
      return true;
    }
    case LB_FINDSTRING: result = model.Find(static_cast<int>(wParam), lParam, false); return true;
    case LB_FINDSTRINGEXACT: result = model.Find(static_cast<int>(wParam), lParam, true); return true;
    case LB_GETTOPINDEX: result = model.top; return true;
    case LB_GETITEMHEIGHT: result = model.HeightOf(static_cast<int>(wParam)); return true;
    case LB_SETITEMHEIGHT: {
      // A height of 0 would leave an item with no row that ItemAt could hit, so it becomes 1; 300
      // becomes 255.
      int height = std::clamp(static_cast<int>(LOWORD(lParam)), 1, 255);
      int index = static_cast<int>(wParam);
      // Only a variable list has heights per item. Otherwise, or with an invalid index, the common
      // height changes.
      if (model.variable && model.Valid(index)) {
        model.items[static_cast<size_t>(index)].height = height;
      } else {
        model.itemHeight = height;
      }
      result = LB_OKAY;
      return true;
    }
    default: return false;
  }
}

LRESULT CALLBACK ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ListBoxState>(window);
  // Messages can arrive before WM_NCCREATE has made the state and after WM_NCDESTROY has dropped
  // it; the cases below rely on state being there.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<ListBoxState>();
      DWORD style = reinterpret_cast<const CREATESTRUCT*>(lParam)->style;
      ListModel& model = made->model;
      model.control = window;
      model.sorted = (style & LBS_SORT) != 0;
      model.ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
      model.variable = (style & LBS_OWNERDRAWVARIABLE) != 0;
      // Only an owner-drawn list without LBS_HASSTRINGS holds bare data. From then on the lParam
      // of an add, insert or find is read as a number and not as a text pointer.
      model.hasStrings = !model.ownerDraw || (style & LBS_HASSTRINGS);
      model.multiple = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
      SetState(window, std::move(made));
      return ::DefWindowProc(window, message, wParam, lParam);
    }
    case WM_CREATE: {
      HDC dc = ::GetDC(window);
      // The height is measured with the control's own font, and the previous one is selected again
      // before the device context goes back.
      HGDIOBJ old = ::SelectObject(dc, ControlFont(window));
      state->model.itemHeight = FontHeight(dc) + 2;
      ::SelectObject(dc, old);
      ::ReleaseDC(window, dc);
      // Variable lists are left out here because the model asks for each item's height as it is
      // inserted.
      if (state->model.ownerDraw && !state->model.variable) {
        // A fixed owner-drawn list asks its parent once for the height of every item.
        MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(::GetDlgCtrlID(window)), 0, 0,
                                  static_cast<UINT>(state->model.itemHeight), 0};
        if (HWND parent = ::GetParent(window)) {
          ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        }
        // The question went out with the font-based height filled in, so a parent that does not
        // answer leaves that value in place.
        state->model.itemHeight = std::max<int>(1, static_cast<int>(measure.itemHeight));
      }
      return 0;
    }
    case WM_NCDESTROY:
      // Reset has to come before DropState: it still needs the model and the control handle to
      // send WM_DELETEITEM for owner-drawn items.
      state->model.Reset();
      DropState(window);
      return 0;
    case WM_PAINT: {
      ControlPaint paint(window);
      HDC dc = paint.dc();
      RECT client = paint.client();
      // The parent may supply a brush; the system window colour stands in when there is none. The
      // whole area is filled first, since an ordinary item paints a background only when it is
      // selected.
      HBRUSH background = ControlColors(window, dc, WM_CTLCOLORLISTBOX);
      ::FillRect(dc, &client, background ? background : ::GetSysColorBrush(COLOR_WINDOW));
      state->model.Paint(window, dc, client, state->focused, ::IsWindowEnabled(window) != FALSE);
      return 0;
    }
    case WM_ERASEBKGND:
      // Painting fills the whole client area, so erasing is reported as done, which avoids
      // flicker.
      return 1;
    case WM_SETFONT:
    case WM_ENABLE:
    case WM_SIZE: {
      // The default handling runs first, so the refresh already sees its effect. A new size also
      // changes the page of the scroll bar.
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      Refresh(window, *state);
      return result;
    }
    case WM_GETDLGCODE:
      // Inside a dialog this keeps the arrow keys from moving the focus and lets typed characters
      // reach the search in WM_CHAR.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      state->focused = true;
      ::InvalidateRect(window, nullptr, TRUE);
      if (StyleOf(window) & LBS_NOTIFY) Notify(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      ::InvalidateRect(window, nullptr, TRUE);
      if (StyleOf(window) & LBS_NOTIFY) Notify(window, LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (::GetFocus() != window) ::SetFocus(window);
      // Taking the focus runs handlers of the parent, which may destroy this window; the state
      // must not be touched after that.
      if (!::IsWindow(window)) return 0;
      int index = state->model.ItemAt(GET_Y_LPARAM(lParam), ClientHeight(window));
      bool control = (wParam & MK_CONTROL) != 0;
      bool shift = (wParam & MK_SHIFT) != 0;
      // With LBS_MULTIPLESEL every click toggles; an extended list toggles only with Ctrl and
      // extends with Shift.
      UserSelect(window, *state, index, (StyleOf(window) & LBS_MULTIPLESEL) ? true : control, shift);
      state->tracking = !state->model.multiple;
      if (state->tracking) ::SetCapture(window);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state->tracking) {
        int index = state->model.ItemAt(GET_Y_LPARAM(lParam), ClientHeight(window));
        // Outside the client area there is no item, so the last selection stays while the pointer
        // is away.
        if (index >= 0) UserSelect(window, *state, index, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (state->tracking) {
        state->tracking = false;
        ::ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window may take the capture without a button release, and the selection must then
      // stop following the pointer.
      state->tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      int index = state->model.ItemAt(GET_Y_LPARAM(lParam), ClientHeight(window));
      if (index >= 0 && (StyleOf(window) & LBS_NOTIFY)) Notify(window, LBN_DBLCLK);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Rolling forward by one notch gives a delta of 120 and so -120 / 120 * 3 = -3, three items
      // up.
      int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      int visible = state->model.VisibleCount(ClientHeight(window));
      // The upper limit keeps the last page full: with 20 items and 5 visible, top ends at 15.
      state->model.top = std::clamp(state->model.top + steps, 0, std::max(0, state->model.Count() - visible));
      Refresh(window, *state);
      return 0;
    }
    case WM_VSCROLL: {
      int visible = state->model.VisibleCount(ClientHeight(window));
      int top = state->model.top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= visible; break;
        case SB_PAGEDOWN: top += visible; break;
        case SB_TOP: top = 0; break;
        // Deliberately too far; the clamp below brings it back to the last page.
        case SB_BOTTOM: top = state->model.Count(); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<short>(HIWORD(wParam)); break;
        default: return 0;
      }
      state->model.top = std::clamp(top, 0, std::max(0, state->model.Count() - visible));
      Refresh(window, *state);
      return 0;
    }
    case WM_KEYDOWN: {
      int count = state->model.Count();
      if (count == 0) return 0;
      // With nothing current the keys count from item 0, and VK_DOWN then picks item 0 itself
      // instead of skipping to 1.
      int current = std::max(state->model.current, 0);
      int visible = state->model.VisibleCount(ClientHeight(window));
      int target = current;
      switch (wParam) {
        case VK_UP: target = current - 1; break;
        case VK_DOWN: target = state->model.current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: target = current - visible; break;
        case VK_NEXT: target = current + visible; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_SPACE:
          if (StyleOf(window) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) UserSelect(window, *state, current, true, false);
          return 0;
        default: return 0;
      }
      // Movement stops at the ends and does not wrap: a page of 5 up from item 2 goes to 0.
      target = std::clamp(target, 0, count - 1);
      bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // Here the keys move only the caret; the flags change with the space bar.
      if (StyleOf(window) & LBS_MULTIPLESEL) {
        state->model.current = target;
        state->model.EnsureVisible(target, ClientHeight(window));
        Refresh(window, *state);
      } else {
        UserSelect(window, *state, target, false, shift);
      }
      return 0;
    }
    case WM_CHAR: {
      // A typed character jumps to the next item starting with it.
      char text[2] = {static_cast<char>(wParam), 0};
      // Control characters such as Backspace and Enter also arrive as WM_CHAR. Without texts there
      // is nothing to search, and Find would take the pointer for a data value.
      if (static_cast<unsigned char>(wParam) < 0x20 || !state->model.hasStrings) return 0;
      // Starting behind the current item makes a repeated key step through all matches and wrap
      // round.
      int index = state->model.Find(state->model.current, reinterpret_cast<LPARAM>(text), false);
      if (index >= 0) UserSelect(window, *state, index, false, false);
      return 0;
    }
    case LB_GETCURSEL:
      if (state->model.multiple) return state->model.current;
      return state->model.current;
    case LB_SETCURSEL: {
      int index = static_cast<int>(wParam);
      if (state->model.multiple) return LB_ERR;
      state->model.Select(index);
      state->model.EnsureVisible(index, ClientHeight(window));
      Refresh(window, *state);
      // Passing -1 clears the selection and still returns LB_ERR, as the Windows control does.
      return state->model.Valid(index) ? index : LB_ERR;
    }
    case LB_SELECTSTRING: {
      int index = state->model.Find(static_cast<int>(wParam), lParam, false);
      if (index < 0 || state->model.multiple) return LB_ERR;
      state->model.Select(index);
      state->model.EnsureVisible(index, ClientHeight(window));
      Refresh(window, *state);
      return index;
    }
    case LB_GETSEL: {
      int index = static_cast<int>(wParam);
      if (!state->model.Valid(index)) return LB_ERR;
      return state->model.multiple ? (state->model.items[static_cast<size_t>(index)].selected ? 1 : 0)
                                   : (state->model.current == index ? 1 : 0);
    }
    case LB_SETSEL: {
      if (!state->model.multiple) return LB_ERR;
      int index = static_cast<int>(lParam);
      if (index == -1) {
        // Index -1 sets or clears the flags of all items and leaves the caret where it is.
        for (ListItem& item : state->model.items) item.selected = wParam != 0;
      } else if (state->model.Valid(index)) {
        state->model.items[static_cast<size_t>(index)].selected = wParam != 0;
        state->model.current = index;
      } else {
        return LB_ERR;
      }
      Refresh(window, *state);
      return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
      if (!state->model.multiple) return LB_ERR;
      int from = LOWORD(lParam);
      int to = HIWORD(lParam);
      if (from > to) std::swap(from, to);
      // Both ends are included, and the part beyond the last item is ignored.
      for (int i = from; i <= to && i < state->model.Count(); ++i) state->model.items[static_cast<size_t>(i)].selected = wParam != 0;
      Refresh(window, *state);
      return LB_OKAY;
    }
    case LB_GETSELCOUNT:
      return state->model.multiple ? state->model.SelectedCount() : LB_ERR;
    case LB_GETSELITEMS: {
      if (!state->model.multiple) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int written = 0;
      // wParam is the number of entries the caller's array can hold; the indexes come out in
      // ascending order.
      for (int i = 0; i < state->model.Count() && written < static_cast<int>(wParam); ++i) {
        if (state->model.items[static_cast<size_t>(i)].selected) out[written++] = i;
      }
      return written;
    }
    case LB_GETCARETINDEX:
      return state->model.current;
    case LB_SETCARETINDEX:
      if (!state->model.Valid(static_cast<int>(wParam))) return LB_ERR;
      state->model.current = static_cast<int>(wParam);
      state->model.EnsureVisible(state->model.current, ClientHeight(window));
      Refresh(window, *state);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return state->model.anchor;
    case LB_SETANCHORINDEX:
      state->model.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even for an empty list, where no index is valid.
      if (!state->model.Valid(static_cast<int>(wParam)) && wParam != 0) return LB_ERR;
      state->model.top = static_cast<int>(wParam);
      Refresh(window, *state);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr || !state->model.ItemRect(static_cast<int>(wParam), ClientWidth(window), *rect)) return LB_ERR;
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      int index = state->model.ItemAt(GET_Y_LPARAM(lParam), ClientHeight(window));
      // A miss is marked by 1 in the high word. The low word then names the last item, or 0 for an
      // empty list.
      if (index < 0) return MAKELONG(std::max(0, state->model.Count() - 1), 1);
      return MAKELONG(index, 0);
    }
    case LB_SETHORIZONTALEXTENT:
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return 0;
    default: {
      LRESULT result = 0;
      if (HandleListMessage(state->model, message, wParam, lParam, result)) {
        // Only messages that can change what is shown or its extent cause a repaint; queries do
        // not.
        if (message == LB_ADDSTRING || message == LB_INSERTSTRING || message == LB_DELETESTRING ||
            message == LB_RESETCONTENT || message == LB_SETITEMHEIGHT) {
          Refresh(window, *state);
        }
        return result;
      }
      return ::DefWindowProc(window, message, wParam, lParam);
    }
  }
}

}  // namespace compat::ctl
