// "COMBOBOX": a drop-down (an edit field of its own) or drop-down list (a chosen item only), with
// a list that drops below it as a pop-up window holding the mouse. Notifications follow a user's
// choice only: CBN_SELCHANGE, CBN_SELENDOK, then CBN_CLOSEUP; CB_SETCURSEL is silent.
#include <algorithm>
#include <cstring>

#include "list_model.h"

namespace compat::ctl {
namespace {

// One per combo box, attached in WM_NCCREATE and dropped in WM_NCDESTROY. A parent may destroy the
// window inside a notification, so code that needs this state after Notify tests IsWindow(combo)
// first.
struct ComboState : ControlState {
  ListModel model;
  HWND edit = nullptr;  // CBS_DROPDOWN's field
  // Doubles as the "is it dropped" flag: DropDown refuses to open while it is set, and CloseUp
  // returns at once while it is null.
  HWND list = nullptr;  // the drop-down pop-up while it shows
  // Counts the field as well as the list, so DropDown subtracts fieldHeight to find the room for
  // rows.
  int droppedHeight = 100;
  // A minimum only: DropDown takes the larger of this and the box's own width, so 0 means as wide
  // as the box.
  int droppedWidth = 0;
  int fieldHeight = 20;
  // Stays apart from model.current until CloseUp accepts it, so moving over items and then
  // cancelling leaves the choice as it was.
  int hot = -1;  // the item under the pointer or keys while dropped
  bool focused = false;
  bool buttonDown = false;
};

// Made anew with each pop-up, so pressedInside starts false every time the list drops.
struct ComboListState : ControlState {
  HWND combo = nullptr;
  bool pressedInside = false;
};

// The low two bits of the style hold the kind: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST is 3. A kind
// other than 3 gets an edit field.
DWORD Kind(HWND combo) { return StyleOf(combo) & 0x3; }

int ButtonWidth() { return ::GetSystemMetrics(SM_CXVSCROLL); }

RECT ButtonRect(HWND combo) {
  RECT client{};
  ::GetClientRect(combo, &client);
  // Shares its left edge with FieldRect's right edge. With a client area 120 wide and a 17 pixel
  // button, the button spans 101 to 118 and the field 2 to 101.
  return RECT{client.right - ButtonWidth() - 2, client.top + 2, client.right - 2, client.bottom - 2};
}

RECT FieldRect(HWND combo) {
  RECT client{};
  ::GetClientRect(combo, &client);
  return RECT{client.left + 2, client.top + 2, client.right - ButtonWidth() - 2, client.bottom - 2};
}

// Does nothing for a drop-down list, which paints its own text. Otherwise the whole text is left
// selected, so the next typed character replaces it.
void ShowSelectionInEdit(ComboState& state) {
  if (state.edit == nullptr) return;
  std::string text = state.model.TextOf(state.model.current);
  ::SetWindowText(state.edit, text.c_str());
  ::SendMessage(state.edit, EM_SETSEL, 0, -1);
}

void CloseUp(HWND combo, ComboState& state, bool chosen);

// The pop-up list: placed below the field on the screen, wide as the combo box.
void DropDown(HWND combo, ComboState& state) {
  if (state.list != nullptr || !::IsWindowEnabled(combo)) return;
  // Sent before the rows are counted, so a parent that fills the list in its handler gets a pop-up
  // sized for the new items. The same handler may destroy the box, hence the test that follows.
  Notify(combo, CBN_DROPDOWN);
  if (!::IsWindow(combo)) return;
  if (::GetFocus() != combo && ::GetFocus() != state.edit) ::SetFocus(state.edit ? state.edit : combo);
  RECT rect{};
  ::GetWindowRect(combo, &rect);
  // An empty list is counted as one row, so that the pop-up does not collapse to its border.
  int items = std::max(1, state.model.Count());
  int wanted = 0;
  for (int i = 0; i < items && i < 30; ++i) wanted += state.model.HeightOf(i);
  // With droppedHeight 100, fieldHeight 20 and rows of 15, ten items want 150 but get 80 + 2 = 82,
  // while three items get 45 + 2 = 47. At least one item height is allowed even if the dropped
  // height is smaller than the field. The 2 makes room for the border.
  int height = std::min(wanted, std::max(state.droppedHeight - state.fieldHeight, state.model.itemHeight)) + 2;
  int width = std::max(static_cast<int>(rect.right - rect.left), state.droppedWidth);
  state.hot = state.model.current;
  // The last argument hands the combo box to ComboListProc, which reads it in WM_NCCREATE.
  // state.list is set only when the call returns, so messages sent during creation still find it
  // null.
  state.list = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | WS_BORDER, rect.left,
                                rect.bottom, width, height, combo, nullptr, nullptr, combo);
  if (state.list == nullptr) return;
  RECT client{};
  ::GetClientRect(state.list, &client);
  state.model.EnsureVisible(state.hot, client.bottom);
  ::ShowWindow(state.list, SW_SHOWNA);
  ::SetCapture(state.list);
  ::InvalidateRect(combo, nullptr, TRUE);
}

// Closes the list, first taking over the hot item if chosen is true. Choosing the item that is
// already current sends CBN_SELENDOK and CBN_CLOSEUP but no CBN_SELCHANGE; a cancel sends
// CBN_SELENDCANCEL and CBN_CLOSEUP.
void CloseUp(HWND combo, ComboState& state, bool chosen) {
  HWND list = state.list;
  if (list == nullptr) return;
  // Cleared before anything else happens: ReleaseCapture below sends WM_CAPTURECHANGED to the
  // pop-up, whose handler would otherwise call CloseUp again. A nested call from a notification
  // handler also stops at the null test.
  state.list = nullptr;
  int previous = state.model.current;
  if (chosen && state.model.Valid(state.hot) && state.hot != previous) {
    // Set before the notification, so a parent that asks CB_GETCURSEL in its CBN_SELCHANGE handler
    // gets the new item.
    state.model.current = state.hot;
    ShowSelectionInEdit(state);
    Notify(combo, CBN_SELCHANGE);
  }
  if (!::IsWindow(combo)) return;
  Notify(combo, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (::GetCapture() == list) ::ReleaseCapture();
  ::DestroyWindow(list);
  if (!::IsWindow(combo)) return;
  ::InvalidateRect(combo, nullptr, TRUE);
  Notify(combo, CBN_CLOSEUP);
}

// A user's step through a closed list (arrows, the wheel).
void StepSelection(HWND combo, ComboState& state, int delta) {
  int count = state.model.Count();
  if (count == 0) return;
  // With nothing chosen, any step lands on item 0. Otherwise the target is held inside the list:
  // with 5 items and item 3 current, a delta of 5 gives 4 and a delta of -5 gives 0.
  int target = state.model.current < 0 ? 0 : std::clamp(state.model.current + delta, 0, count - 1);
  // A step against either end changes nothing, so the parent hears nothing.
  if (target == state.model.current) return;
  state.model.current = target;
  ShowSelectionInEdit(state);
  ::InvalidateRect(combo, nullptr, TRUE);
  Notify(combo, CBN_SELCHANGE);
  if (::IsWindow(combo)) Notify(combo, CBN_SELENDOK);
}

void PaintCombo(HWND combo, ComboState& state) {
  ControlPaint paint(combo);
  HDC dc = paint.dc();
  RECT client = paint.client();
  bool enabled = ::IsWindowEnabled(combo) != FALSE;
  HBRUSH field = ControlColors(combo, dc, Kind(combo) == CBS_DROPDOWNLIST ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
  (void)field;
  RECT edge = client;
  ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect(combo);
  DrawArrowButton(dc, button, 1, state.buttonDown, enabled);
  // With an edit field the child window paints its own text, so only the frame and the arrow
  // button are drawn here.
  if (Kind(combo) != CBS_DROPDOWNLIST) return;
  RECT rect = FieldRect(combo);
  // The field loses its highlight while the list is down, because the hot row in the pop-up
  // carries it then.
  bool highlight = state.focused && state.list == nullptr;
  // Tells an owner that draws the items that this is the field and not a row of the list.
  UINT itemState = ODS_COMBOBOXEDIT;
  if (highlight) itemState |= ODS_SELECTED | ODS_FOCUS;
  if (!enabled) itemState |= ODS_DISABLED;
  if (state.model.ownerDraw) {
    // An empty field is drawn as item -1.
    state.model.DrawOne(combo, dc, state.model.current, rect, itemState, ODA_DRAWENTIRE);
    return;
  }
  ::FillRect(dc, &rect, ::GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // The focus flag is held back because the focus rectangle is drawn just below. DrawFocusRect
  // works by XOR, so drawing it twice over the same rectangle would erase it.
  state.model.DrawOne(combo, dc, state.model.current, rect, itemState & ~static_cast<UINT>(ODS_FOCUS), ODA_DRAWENTIRE);
  if (highlight) ::DrawFocusRect(dc, &rect);
}

// Answers WM_GETTEXT and WM_GETTEXTLENGTH: the edit field answers if there is one, otherwise the
// chosen item's text is used. For WM_GETTEXT, wParam is the buffer size and lParam the buffer; a
// null buffer or a size of 0 copies nothing.
LRESULT ComboText(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  if (state.edit) return ::SendMessage(state.edit, message, wParam, lParam);
  std::string text = state.model.TextOf(state.model.current);
  if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  (void)combo;
  return static_cast<LRESULT>(gbk::CopyToField(buffer, wParam, text));
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ComboState>(combo);
  // Messages can arrive before WM_NCCREATE has attached the state or after WM_NCDESTROY has
  // dropped it; the cases below use state without testing it.
  if (state == nullptr && message != WM_NCCREATE) return ::DefWindowProc(combo, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<ComboState>();
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      DWORD style = static_cast<DWORD>(create->style);
      ListModel& model = made->model;
      model.control = combo;
      model.ctlType = ODT_COMBOBOX;
      model.sorted = (style & CBS_SORT) != 0;
      model.ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
      model.variable = (style & CBS_OWNERDRAWVARIABLE) != 0;
      // Only an owner-drawn list without CBS_HASSTRINGS goes without strings; WM_CHAR then has no
      // text to search.
      model.hasStrings = !model.ownerDraw || (style & CBS_HASSTRINGS);
      made->droppedHeight = std::max(create->cy, 0);
      SetState(combo, std::move(made));
      return ::DefWindowProc(combo, message, wParam, lParam);
    }
    case WM_CREATE: {
      HDC dc = ::GetDC(combo);
      HGDIOBJ old = ::SelectObject(dc, ControlFont(combo));
      int textHeight = FontHeight(dc);
      ::SelectObject(dc, old);
      ::ReleaseDC(combo, dc);
      state->model.itemHeight = textHeight + 2;
      if (state->model.ownerDraw) {
        // Item -1 is the field; then the items of a fixed list.
        HWND parent = ::GetParent(combo);
        for (int id : {-1, 0}) {
          // The height is filled in beforehand, so a parent that ignores WM_MEASUREITEM leaves a
          // usable default.
          MEASUREITEMSTRUCT measure{ODT_COMBOBOX, static_cast<UINT>(::GetDlgCtrlID(combo)), static_cast<UINT>(id), 0,
                                    static_cast<UINT>(textHeight + 2), 0};
          if (parent) ::SendMessage(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
          // The 2 taken off here comes back in the 8 added below, so the field ends up 6 higher
          // than the owner's answer: 20 gives 18 + 8 = 26. CB_SETITEMHEIGHT for item -1 adds the
          // same 6.
          if (id == -1) textHeight = std::max<int>(1, static_cast<int>(measure.itemHeight)) - 2;
          if (id == 0) state->model.itemHeight = std::max<int>(1, static_cast<int>(measure.itemHeight));
        }
      }
      state->fieldHeight = textHeight + 8;
      RECT rect{};
      ::GetWindowRect(combo, &rect);
      // The height given is the height with the list dropped; the window is the field.
      ::SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, state->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (Kind(combo) != CBS_DROPDOWNLIST) {
        // Taken after the window has shrunk to the field, so the edit field fits the final size.
        RECT field = FieldRect(combo);
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (StyleOf(combo) & CBS_UPPERCASE) editStyle |= ES_UPPERCASE;
        if (StyleOf(combo) & CBS_LOWERCASE) editStyle |= ES_LOWERCASE;
        state->edit = ::CreateWindowEx(0, WC_EDIT, "", editStyle, field.left, field.top, field.right - field.left,
                                       field.bottom - field.top, combo,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(COMBO_EDIT_ID)), nullptr, nullptr);
        if (state->edit) ::SendMessage(state->edit, WM_SETFONT, reinterpret_cast<WPARAM>(ControlFont(combo)), 0);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // The items go while the state is still attached; nothing here may use state after
      // DropState.
      state->model.Reset();
      DropState(combo);
      return 0;
    case WM_DESTROY:
      // The list is a pop-up and not a child, so it has to be destroyed explicitly. Clearing the
      // pointer first keeps its WM_CAPTURECHANGED from running CloseUp and sending notifications
      // during teardown.
      if (state->list) {
        HWND list = state->list;
        state->list = nullptr;
        ::DestroyWindow(list);
      }
      return 0;
    case WM_PAINT:
      PaintCombo(combo, *state);
      return 0;
    case WM_ERASEBKGND:
      // PaintCombo fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_SETFONT:
      if (state->edit) ::SendMessage(state->edit, WM_SETFONT, wParam, lParam);
      ::DefWindowProc(combo, message, wParam, lParam);
      ::InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      if (state->edit) ::EnableWindow(state->edit, static_cast<BOOL>(wParam));
      // An open list would otherwise keep the mouse for a disabled box. When the list is closed,
      // the call returns at once.
      if (!wParam) CloseUp(combo, *state, false);
      ::InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const MSG* asked = reinterpret_cast<const MSG*>(lParam);
      // While the list shows, Enter and Esc close it instead of ending the dialog.
      if (state->list && asked && asked->message == WM_KEYDOWN && (asked->wParam == VK_RETURN || asked->wParam == VK_ESCAPE)) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_SETTEXT:
      if (state->edit) return ::SendMessage(state->edit, WM_SETTEXT, wParam, lParam);
      return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return ComboText(combo, *state, message, wParam, lParam);
    case WM_SETFOCUS:
      // Focus is passed on to the edit field, and its EN_SETFOCUS then sets focused and sends
      // CBN_SETFOCUS. Doing so here as well would notify the parent twice.
      if (state->edit) {
        ::SetFocus(state->edit);
        return 0;
      }
      state->focused = true;
      ::InvalidateRect(combo, nullptr, TRUE);
      Notify(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      HWND next = reinterpret_cast<HWND>(wParam);
      // Focus moving to the box's own edit field or list has not left the combo box, so the list
      // stays open and the parent is not told. Handing focus on in WM_SETFOCUS passes through
      // here.
      if (next != nullptr && (next == state->edit || next == state->list)) return 0;
      CloseUp(combo, *state, false);
      if (!::IsWindow(combo)) return 0;
      state->focused = false;
      ::InvalidateRect(combo, nullptr, TRUE);
      Notify(combo, CBN_KILLFOCUS);
      return 0;
    }
    case WM_COMMAND:
      // The field's notifications become the combo box's own.
      if (reinterpret_cast<HWND>(lParam) == state->edit && state->edit != nullptr) {
        switch (HIWORD(wParam)) {
          case EN_CHANGE: Notify(combo, CBN_EDITCHANGE); break;
          case EN_UPDATE: Notify(combo, CBN_EDITUPDATE); break;
          case EN_SETFOCUS:
            state->focused = true;
            Notify(combo, CBN_SETFOCUS);
            break;
          case EN_KILLFOCUS: {
            // EN_KILLFOCUS does not say where focus went, unlike WM_KILLFOCUS, so the system is
            // asked.
            HWND focus = ::GetFocus();
            if (focus != combo && focus != state->list) {
              CloseUp(combo, *state, false);
              if (!::IsWindow(combo)) return 0;
              state->focused = false;
              Notify(combo, CBN_KILLFOCUS);
            }
            break;
          }
          default: break;
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (state->list) {
        CloseUp(combo, *state, false);
        return 0;
      }
      HWND wanted = state->edit ? state->edit : combo;
      if (::GetFocus() != wanted) ::SetFocus(wanted);
      if (!::IsWindow(combo)) return 0;
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT button = ButtonRect(combo);
      // A drop-down list opens from a press anywhere on it; with an edit field only the arrow
      // button does, since the rest is for typing.
      if (Kind(combo) == CBS_DROPDOWNLIST || ::PtInRect(&button, point)) {
        // Set before the list opens so that the button is painted pressed, and taken back if
        // DropDown did not open one. Otherwise the pop-up, which then has the mouse, clears it.
        state->buttonDown = true;
        DropDown(combo, *state);
        if (::IsWindow(combo) && state->list == nullptr) state->buttonDown = false;
      }
      return 0;
    }
    case WM_MOUSEWHEEL:
      if (state->list == nullptr) {
        // Only the direction counts: turning the wheel up moves one item back, however large the
        // delta.
        StepSelection(combo, *state, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      bool alt = message == WM_SYSKEYDOWN;
      // These keys toggle the list. Closing this way accepts the hot item, as Enter does, while
      // Esc drops it.
      if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
        if (state->list) {
          CloseUp(combo, *state, true);
        } else {
          DropDown(combo, *state);
        }
        return 0;
      }
      if (alt) return ::DefWindowProc(combo, message, wParam, lParam);
      if (state->list) {
        int count = state->model.Count();
        int hot = state->hot;
        switch (wParam) {
          case VK_UP: hot = std::max(0, hot - 1); break;
          case VK_DOWN: hot = std::min(count - 1, hot + 1); break;
          case VK_HOME: hot = 0; break;
          case VK_END: hot = count - 1; break;
          case VK_RETURN: CloseUp(combo, *state, true); return 0;
          case VK_ESCAPE: CloseUp(combo, *state, false); return 0;
          default: return 0;
        }
        // Only the highlight moves; the choice and its notifications wait for CloseUp. On an empty
        // list, Up or Home gives 0 and Down or End at most -1, and CloseUp's Valid test turns both
        // away.
        state->hot = hot;
        RECT client{};
        ::GetClientRect(state->list, &client);
        state->model.EnsureVisible(hot, client.bottom);
        ::InvalidateRect(state->list, nullptr, TRUE);
        return 0;
      }
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: StepSelection(combo, *state, -1); break;
        case VK_DOWN:
        case VK_RIGHT: StepSelection(combo, *state, 1); break;
        // A step of a whole list length is sure to reach the end, because StepSelection clamps it.
        case VK_HOME: StepSelection(combo, *state, -state->model.Count()); break;
        case VK_END: StepSelection(combo, *state, state->model.Count()); break;
        default: break;
      }
      return 0;
    }
    case WM_CHAR: {
      // Codes below 0x20, such as Enter, Esc and Tab, are not search text. With an edit field,
      // typing belongs to the field.
      if (Kind(combo) != CBS_DROPDOWNLIST || static_cast<unsigned char>(wParam) < 0x20 || !state->model.hasStrings) return 0;
      char text[2] = {static_cast<char>(wParam), 0};
      int index = state->model.Find(state->model.current, reinterpret_cast<LPARAM>(text), false);
      if (index >= 0 && index != state->model.current) StepSelection(combo, *state, index - state->model.current);
      return 0;
    }
    case CB_GETCURSEL:
      return state->model.current;
    case CB_SETCURSEL: {
      int index = static_cast<int>(wParam);
      // An index outside the list, -1 included, clears the choice and the edit field, and the
      // answer is then CB_ERR.
      state->model.current = state->model.Valid(index) ? index : -1;
      if (state->edit) {
        if (state->model.current >= 0) {
          ShowSelectionInEdit(*state);
        } else {
          ::SetWindowText(state->edit, "");
        }
      }
      ::InvalidateRect(combo, nullptr, TRUE);
      return state->model.current >= 0 ? state->model.current : CB_ERR;
    }
    case CB_SELECTSTRING: {
      int index = state->model.Find(static_cast<int>(wParam), lParam, false);
      // A failed search leaves the current choice untouched.
      if (index < 0) return CB_ERR;
      state->model.current = index;
      ShowSelectionInEdit(*state);
      ::InvalidateRect(combo, nullptr, TRUE);
      return index;
    }
    case CB_SHOWDROPDOWN:
      if (wParam) {
        DropDown(combo, *state);
      } else {
        CloseUp(combo, *state, false);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state->list != nullptr ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return CB_ERR;
      ::GetWindowRect(combo, rect);
      // The rectangle covers field and list together in screen coordinates, and is never shorter
      // than the field.
      rect->bottom = rect->top + std::max(state->droppedHeight, state->fieldHeight);
      return CB_OKAY;
    }
    case CB_SETDROPPEDWIDTH:
      // Takes effect the next time the list drops. For a box 120 wide, 80 still gives a list of
      // 120, and 200 gives 200.
      state->droppedWidth = static_cast<int>(wParam);
      return state->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
      RECT rect{};
      ::GetWindowRect(combo, &rect);
      return std::max(state->droppedWidth, static_cast<int>(rect.right - rect.left));
    }
    case CB_LIMITTEXT:
      if (state->edit) ::SendMessage(state->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return state->edit ? ::SendMessage(state->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      // Each half of lParam is widened with its sign, so 0xFFFF reaches EM_SETSEL as -1. A start
      // of 0 and an end of 0xFFFF therefore selects all the text.
      if (state->edit == nullptr) return CB_ERR;
      ::SendMessage(state->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                    static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
      return TRUE;
    case CB_GETTOPINDEX:
      return state->model.top;
    case CB_SETTOPINDEX:
      // The inner max keeps the upper bound at 0 for an empty list; std::clamp needs a lower bound
      // no greater than the upper one.
      state->model.top = std::clamp(static_cast<int>(wParam), 0, std::max(0, state->model.Count() - 1));
      return CB_OKAY;
    case CB_SETITEMHEIGHT:
      // Item -1 means the field, so the window itself is resized: a height of 20 gives 26. Other
      // indexes fall through to the table and set the height of list items.
      if (static_cast<int>(wParam) == -1) {
        state->fieldHeight = std::clamp(static_cast<int>(lParam), 1, 255) + 6;
        RECT rect{};
        ::GetWindowRect(combo, &rect);
        ::SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, state->fieldHeight,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return CB_OKAY;
      }
      [[fallthrough]];
    default: {
      // The item messages are the list box's, moved by a fixed distance.
      static const std::pair<UINT, UINT> kListMessages[] = {
          {CB_ADDSTRING, LB_ADDSTRING},       {CB_INSERTSTRING, LB_INSERTSTRING},
          {CB_DELETESTRING, LB_DELETESTRING}, {CB_RESETCONTENT, LB_RESETCONTENT},
          {CB_GETCOUNT, LB_GETCOUNT},         {CB_GETLBTEXT, LB_GETTEXT},
          {CB_GETLBTEXTLEN, LB_GETTEXTLEN},   {CB_GETITEMDATA, LB_GETITEMDATA},
          {CB_SETITEMDATA, LB_SETITEMDATA},   {CB_FINDSTRING, LB_FINDSTRING},
          {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT}, {CB_GETITEMHEIGHT, LB_GETITEMHEIGHT},
          {CB_SETITEMHEIGHT, LB_SETITEMHEIGHT},
      };
      for (const auto& [comboMessage, listMessage] : kListMessages) {
        if (comboMessage != message) continue;
        LRESULT result = 0;
        // The result goes back unconverted, which works because CB_ERR and CB_ERRSPACE have the
        // same values as LB_ERR and LB_ERRSPACE.
        HandleListMessage(state->model, listMessage, wParam, lParam, result);
        if (message == CB_RESETCONTENT && state->edit) ::SetWindowText(state->edit, "");
        // Questions change nothing: an owner-drawn item that reads its own text while it is
        // painted must not make the combo box paint again, and again.
        const bool changes = message == CB_ADDSTRING || message == CB_INSERTSTRING || message == CB_DELETESTRING ||
                             message == CB_RESETCONTENT || message == CB_SETITEMDATA || message == CB_SETITEMHEIGHT;
        if (!changes) return result;
        if (state->list) ::InvalidateRect(state->list, nullptr, TRUE);
        ::InvalidateRect(combo, nullptr, TRUE);
        return result;
      }
      return ::DefWindowProc(combo, message, wParam, lParam);
    }
  }
}

// The drop-down pop-up: it holds the capture while it shows; a release over an item chooses it,
// a press outside closes the list without a choice.
LRESULT CALLBACK ComboListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* listState = StateOf<ComboListState>(list);
  HWND combo = listState ? listState->combo : nullptr;
  // Looked up afresh for each message, and null before WM_NCCREATE or once the combo box has lost
  // its state. The first switch therefore handles only what works without it, including freeing
  // the pop-up's own state.
  auto* state = combo ? StateOf<ComboState>(combo) : nullptr;
  switch (message) {
    case WM_NCCREATE: {
      auto made = std::make_unique<ComboListState>();
      made->combo = static_cast<HWND>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
      SetState(list, std::move(made));
      return ::DefWindowProc(list, message, wParam, lParam);
    }
    case WM_NCDESTROY:
      DropState(list);
      return 0;
    case WM_MOUSEACTIVATE:
      // A click must not activate the pop-up: focus would leave the combo box, and its focus
      // handling would close the list.
      return MA_NOACTIVATE;
    default: break;
  }
  if (state == nullptr) return ::DefWindowProc(list, message, wParam, lParam);
  RECT client{};
  ::GetClientRect(list, &client);
  switch (message) {
    case WM_PAINT: {
      ControlPaint paint(list);
      ::SelectObject(paint.dc(), ControlFont(combo));
      ::FillRect(paint.dc(), &client, ::GetSysColorBrush(COLOR_WINDOW));
      int saved = state->model.current;
      // The hot item is lent to the model as its current one so that Paint highlights it. It must
      // be put back afterwards, or merely pointing at an item would change the choice.
      state->model.current = state->hot;
      state->model.Paint(combo, paint.dc(), client, false, true);
      state->model.current = saved;
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The capture also delivers moves from outside the list; they leave the last hot item
      // highlighted.
      if (!::PtInRect(&client, point)) return 0;
      int index = state->model.ItemAt(point.y, client.bottom);
      if (index >= 0 && index != state->hot) {
        state->hot = index;
        ::InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!::PtInRect(&client, point)) {
        state->buttonDown = false;
        CloseUp(combo, *state, false);
        return 0;
      }
      // From now on a release counts as a choice.
      listState->pressedInside = true;
      int index = state->model.ItemAt(point.y, client.bottom);
      if (index >= 0) {
        state->hot = index;
        ::InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      state->buttonDown = false;
      // The list opens on a button press, so the first release belongs to that press. It lets the
      // arrow button up and leaves the list open.
      if (!listState->pressedInside) {
        ::InvalidateRect(combo, nullptr, TRUE);
        return 0;  // the release of the press that opened the list
      }
      // A release outside the list, or where there is no item, chooses nothing and the list stays
      // open.
      int index = ::PtInRect(&client, point) ? state->model.ItemAt(point.y, client.bottom) : -1;
      if (index >= 0) {
        state->hot = index;
        CloseUp(combo, *state, true);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Three rows per full notch, and a positive delta scrolls up: 120 gives -3 and -240 gives 6.
      // The division comes first, so less than a full notch gives 0.
      int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
      int visible = state->model.VisibleCount(client.bottom);
      // The last page stays full: with 10 items and 4 visible, top goes no further than 6.
      state->model.top = std::clamp(state->model.top + steps, 0, std::max(0, state->model.Count() - visible));
      ::InvalidateRect(list, nullptr, TRUE);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window taking the mouse counts as a cancel, since the list could no longer see a
      // press outside it. During CloseUp the first test fails, as state->list is already null.
      if (state->list == list && reinterpret_cast<HWND>(lParam) != list) CloseUp(combo, *state, false);
      return 0;
    default:
      return ::DefWindowProc(list, message, wParam, lParam);
  }
}

}  // namespace compat::ctl
