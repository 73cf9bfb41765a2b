// "BUTTON": push buttons (default, flat, owner-drawn, with icon or bitmap), check boxes (auto,
// three-state), radio buttons and group boxes. A click counts when the button is released over
// it, or Space is released while it has the focus.
#include <algorithm>

#include "compat/gbk.h"
#include "control_common.h"

namespace compat::ctl {
namespace {

// Implements the button window class around one window procedure and a state record per window,
// which exists from WM_NCCREATE to WM_NCDESTROY. Mouse, focus and Space messages update that
// record, mostly through SetPushed, which asks for a repaint. A completed press goes to Clicked,
// which sends the window its own BM_SETCHECK for the auto kinds and then notifies the parent.
// PaintButton draws from the record and the live window style, so a change to either needs an
// invalidation to show.
struct ButtonState : ControlState {
  int check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;  // the left button went down on us and we hold the capture
  // Set between the key going down and up, so that auto-repeat is ignored and a key-up whose
  // key-down went elsewhere does not click.
  bool spaceDown = false;
  // Not owned: BM_SETIMAGE only swaps the handle, and nothing here deletes it.
  HANDLE image = nullptr;
};

// The type is a number in the low bits and not a set of flags, so it must be masked out and
// compared whole.
DWORD TypeOf(HWND window) { return StyleOf(window) & BS_TYPEMASK; }

// Radio buttons count as check types too: they carry a check and answer BM_GETCHECK.
bool IsCheckType(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
         type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

std::string TextOf(HWND window) {
  int length = ::GetWindowTextLength(window);
  // One byte more than the text, for the null that GetWindowText writes; the resize below drops it
  // again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The style, not the handle, decides how the image is read, so BS_ICON must match what was set.
// The image is centred and not scaled: 32 pixels in an area from 3 to 97 start at (3 + 97 - 32) /
// 2 = 34, or 35 when offset for a pressed button.
void DrawImage(HDC dc, HANDLE image, DWORD style, RECT area, bool offset) {
  int width = 0;
  int height = 0;
  if (style & BS_ICON) {
    compat::GetIconSize(static_cast<HICON>(image), width, height);
  } else {
    // Zeroed so that a failed GetObject leaves a size of 0 by 0 and the copy draws nothing.
    BITMAP info{};
    ::GetObject(image, sizeof info, &info);
    width = info.bmWidth;
    height = info.bmHeight;
  }
  int x = (area.left + area.right - width) / 2 + (offset ? 1 : 0);
  int y = (area.top + area.bottom - height) / 2 + (offset ? 1 : 0);
  if (style & BS_ICON) {
    ::DrawIconEx(dc, x, y, static_cast<HICON>(image), width, height, 0, nullptr, DI_NORMAL);
  } else {
    HDC memory = ::CreateCompatibleDC(dc);
    // The old object is put back before the DC is deleted, because a bitmap can be selected into
    // only one DC at a time and this one belongs to the caller.
    HGDIOBJ old = ::SelectObject(memory, image);
    ::BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
}

UINT TextFormat(DWORD style, UINT horizontalDefault) {
  UINT format = 0;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as both the mask and a case. With
  // neither bit set the caller's default applies: centred for push buttons, left for check boxes.
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= horizontalDefault; break;
  }
  if (style & BS_MULTILINE) {
    format |= DT_WORDBREAK;
  } else {
    // DrawText honours DT_VCENTER and DT_BOTTOM only along with DT_SINGLELINE, so the vertical
    // style is read only in this branch.
    format |= DT_SINGLELINE;
    switch (style & BS_VCENTER) {
      case BS_TOP: format |= DT_TOP; break;
      case BS_BOTTOM: format |= DT_BOTTOM; break;
      default: format |= DT_VCENTER; break;
    }
  }
  return format;
}

void PaintButton(HWND window) {
  ControlPaint paint(window);
  HDC dc = paint.dc();
  RECT client = paint.client();
  DWORD style = StyleOf(window);
  DWORD type = style & BS_TYPEMASK;
  auto* state = StateOf<ButtonState>(window);
  if (state == nullptr) return;
  bool enabled = ::IsWindowEnabled(window) != FALSE;
  // May be null, so the fills below test it first.
  HBRUSH background = ControlColors(window, dc, WM_CTLCOLORBTN);
  if (type == BS_OWNERDRAW) {
    UINT itemState = 0;
    if (state->pushed) itemState |= ODS_SELECTED;
    if (state->focused) itemState |= ODS_FOCUS;
    if (!enabled) itemState |= ODS_DISABLED;
    // The structure is a local, which is enough because SendMessage returns only after the parent
    // has drawn.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(::GetDlgCtrlID(window)), 0, ODA_DRAWENTIRE, itemState,
                        window, dc, client, 0};
    ::SendMessage(::GetParent(window), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    return;
  }
  std::string text = TextOf(window);
  ::SetBkMode(dc, TRANSPARENT);
  COLORREF ink = ::GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  if (type == BS_GROUPBOX) {
    if (background) ::FillRect(dc, &client, background);
    int height = FontHeight(dc);
    // The frame starts half a text line down so that its top edge runs through the middle of the
    // caption: with a height of 16 it starts at 8.
    RECT frame{client.left, client.top + height / 2, client.right, client.bottom};
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      RECT label{client.left + 8, client.top, client.left + 8, client.top + height};
      ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_CALCRECT);
      // Widens the measured caption to blank out the frame behind it. A text 40 wide at 8 is
      // measured as 8 to 48, the fill covers 6 to 52, and the text is then drawn from 8 again.
      label.right += 4;
      label.left -= 2;
      ::FillRect(dc, &label, background ? background : ::GetSysColorBrush(COLOR_BTNFACE));
      ::SetTextColor(dc, ink);
      label.left += 2;
      DrawControlText(dc, text, label, DT_SINGLELINE | DT_LEFT);
    }
    return;
  }
  bool pushLike = !IsCheckType(type) || (style & BS_PUSHLIKE);
  if (pushLike) {
    // A push-like check box or radio button stays down while checked; the indeterminate state is
    // drawn raised.
    bool down = state->pushed || (IsCheckType(type) && state->check == BST_CHECKED);
    bool isDefault = type == BS_DEFPUSHBUTTON;
    RECT face = client;
    ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
    if (isDefault) {
      // The default button carries a dark outer frame.
      ::FrameRect(dc, &face, ::GetSysColorBrush(COLOR_WINDOWFRAME));
      ::InflateRect(&face, -1, -1);
    }
    if (style & BS_FLAT) {
      ::FrameRect(dc, &face, ::GetSysColorBrush(down ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    } else if (down) {
      ::FrameRect(dc, &face, ::GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
      RECT edge = face;
      ::DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    }
    // Measured from face, which the default frame has already shrunk by one: in a button 75 wide
    // the content spans 4 to 71 with that frame and 3 to 72 without.
    RECT inner = face;
    ::InflateRect(&inner, -3, -3);
    // Needs both a handle and the matching style; otherwise the text is drawn.
    if (state->image && (style & (BS_ICON | BS_BITMAP))) {
      DrawImage(dc, state->image, style, inner, down);
    } else {
      RECT textRect = inner;
      if (down) ::OffsetRect(&textRect, 1, 1);
      ::SetTextColor(dc, ink);
      DrawControlText(dc, text, textRect, TextFormat(style, DT_CENTER));
    }
    if (state->focused) {
      RECT focus = face;
      ::InflateRect(&focus, -3, -3);
      ::DrawFocusRect(dc, &focus);
    }
    return;
  }
  // Check box or radio button: the box, then the text beside it.
  if (background) ::FillRect(dc, &client, background);
  // In a client area 20 high the box runs from (0 + 20 - 13) / 2 = 3 to 16. The text keeps a gap
  // of 4, so it starts at 17 when the box is on the left.
  const int box = 13;
  bool leftText = (style & BS_LEFTTEXT) != 0;
  int top = (client.top + client.bottom - box) / 2;
  RECT mark = leftText ? RECT{client.right - box, top, client.right, top + box} : RECT{client.left, top, client.left + box, top + box};
  DrawCheckMark(dc, mark, state->check, enabled, IsRadioType(type), state->pushed);
  RECT textRect = leftText ? RECT{client.left, client.top, client.right - box - 4, client.bottom}
                           : RECT{client.left + box + 4, client.top, client.right, client.bottom};
  ::SetTextColor(dc, ink);
  DrawControlText(dc, text, textRect, TextFormat(style, DT_LEFT));
  if (state->focused && !text.empty()) {
    RECT measured = textRect;
    ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
    int height = measured.bottom - measured.top;
    // DT_CALCRECT leaves the measured text at the top, so it is centred here: a height of 16 in 0
    // to 20 gives 2 to 18, then one pixel more on each side.
    measured.top = (textRect.top + textRect.bottom - height) / 2;
    measured.bottom = measured.top + height;
    ::InflateRect(&measured, 1, 1);
    ::DrawFocusRect(dc, &measured);
  }
}

void SetPushed(HWND window, ButtonState& state, bool pushed) {
  // Mouse moves call this constantly; returning on no change keeps it to one repaint and one
  // BN_HILITE or BN_UNHILITE per real change.
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  ::InvalidateRect(window, nullptr, TRUE);
  if (StyleOf(window) & BS_NOTIFY) Notify(window, pushed ? BN_HILITE : BN_UNHILITE);
}

// The other auto radio buttons of the group lose their check.
void UncheckGroup(HWND window) {
  HWND parent = ::GetParent(window);
  if (parent == nullptr) return;
  // The group runs from the nearest WS_GROUP at or before the button to the next WS_GROUP.
  std::vector<HWND> siblings;
  // Collected into a vector first because the group search has to step backwards as well as
  // forwards.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    siblings.push_back(child);
  }
  auto at = std::find(siblings.begin(), siblings.end(), window);
  if (at == siblings.end()) return;
  // For siblings A, B, C, D with WS_GROUP on A and D, a click on C gives the range A up to but not
  // including D. Without any WS_GROUP the range reaches the ends of the list.
  auto first = at;
  while (first != siblings.begin() && (StyleOf(*first) & WS_GROUP) == 0) --first;
  // Starts after the button itself, whose own WS_GROUP opens the group and must not end it.
  auto last = at + 1;
  while (last != siblings.end() && (StyleOf(*last) & WS_GROUP) == 0) ++last;
  for (auto it = first; it != last; ++it) {
    if (*it == window) continue;
    char name[16] = {};
    ::GetClassName(*it, name, sizeof name);
    // The low style bits mean other things in other window classes, so the class is checked before
    // the type. A name too long for the buffer is cut to 15 characters and still cannot match.
    if (gbk::CompareNoCase(name, WC_BUTTON) != 0) continue;
    if ((StyleOf(*it) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) ::SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// A user's click: auto kinds change their own check, then the parent hears BN_CLICKED.
void Clicked(HWND window) {
  DWORD type = TypeOf(window);
  auto* state = StateOf<ButtonState>(window);
  if (state == nullptr) return;
  // The kinds without "auto" fall to the default: their check stays as it is, and the parent
  // decides on BN_CLICKED.
  switch (type) {
    case BS_AUTOCHECKBOX:
      ::SendMessage(window, BM_SETCHECK, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE:
      ::SendMessage(window, BM_SETCHECK, (state->check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      UncheckGroup(window);
      ::SendMessage(window, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default: break;
  }
  // Sent last, so the parent's handler already reads the new check. The handler may also destroy
  // the window, so state must not be used after this.
  Notify(window, BN_CLICKED);
}

bool InsideClient(HWND window, LPARAM lParam) {
  RECT client{};
  ::GetClientRect(window, &client);
  // The signed macros matter while the mouse is captured: left of the window, x arrives as 0xFFFF
  // and must read as -1, not 65535.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return ::PtInRect(&client, point) != FALSE;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = StateOf<ButtonState>(window);
  switch (message) {
    case WM_NCCREATE:
      SetState(window, std::make_unique<ButtonState>());
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_NCDESTROY:
      DropState(window);
      return 0;
    case WM_PAINT:
      PaintButton(window);
      return 0;
    case WM_ERASEBKGND:
      // Claims the erase as done, leaving the background to PaintButton.
      return 1;
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFONT: {
      // The default handling stores the new text first, so the repaint shows it.
      LRESULT result = ::DefWindowProc(window, message, wParam, lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return message == WM_SETTEXT ? TRUE : result;
    }
    case WM_GETDLGCODE: {
      DWORD type = TypeOf(window);
      // Dialogs use these codes to move the default frame between push buttons and to handle arrow
      // keys among radio buttons.
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (IsRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (type == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
      // Lets the mouse through to the controls that the frame surrounds.
      if (TypeOf(window) == BS_GROUPBOX) return HTTRANSPARENT;
      return ::DefWindowProc(window, message, wParam, lParam);
    case WM_SETFOCUS:
      if (state) state->focused = true;
      ::InvalidateRect(window, nullptr, TRUE);
      if (StyleOf(window) & BS_NOTIFY) Notify(window, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (state) {
        state->focused = false;
        state->spaceDown = false;
        // Losing the focus cancels a press made with Space, without a click. A mouse press stays,
        // because the capture still follows it.
        if (state->pushed && !state->tracking) SetPushed(window, *state, false);
      }
      ::InvalidateRect(window, nullptr, TRUE);
      if (StyleOf(window) & BS_NOTIFY) Notify(window, BN_KILLFOCUS);
      return 0;
    // The second press of a double click is handled as a press as well, so fast clicking counts
    // each release.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (state == nullptr || TypeOf(window) == BS_GROUPBOX) return 0;
      if (message == WM_LBUTTONDBLCLK && (StyleOf(window) & BS_NOTIFY)) Notify(window, BN_DOUBLECLICKED);
      state->tracking = true;
      ::SetCapture(window);
      if (::GetFocus() != window) ::SetFocus(window);
      // SetFocus runs other windows' handlers before it returns, and they may destroy this window
      // and its state with it.
      if (IsWindow(window)) SetPushed(window, *state, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button raises it and dragging back presses it again; only the position at
      // release decides the click.
      if (state && state->tracking) SetPushed(window, *state, InsideClient(window, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (state == nullptr || !state->tracking) return 0;
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
      // otherwise take the release for a cancelled press.
      state->tracking = false;
      {
        bool inside = InsideClient(window, lParam);
        SetPushed(window, *state, false);
        ::ReleaseCapture();
        if (inside) Clicked(window);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends without a click.
      if (state && state->tracking && reinterpret_cast<HWND>(lParam) != window) {
        state->tracking = false;
        SetPushed(window, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (state && wParam == VK_SPACE && !state->spaceDown) {
        state->spaceDown = true;
        SetPushed(window, *state, true);
      }
      return 0;
    case WM_KEYUP:
      if (state && wParam == VK_SPACE && state->spaceDown) {
        state->spaceDown = false;
        SetPushed(window, *state, false);
        Clicked(window);
      }
      return 0;
    case WM_CHAR:
      return 0;
    case BM_CLICK:
      // Goes straight to the click, with no pressed look and no focus change; a disabled button
      // ignores it.
      if (::IsWindowEnabled(window)) Clicked(window);
      return 0;
    case BM_GETCHECK:
      return state && IsCheckType(TypeOf(window)) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK: {
      if (state == nullptr) return 0;
      DWORD type = TypeOf(window);
      int check = static_cast<int>(wParam);
      // Kinds with two states take indeterminate as checked, and an unknown value such as 5
      // becomes unchecked on the next line. The parent is not notified of a check set this way.
      if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
      if (check != BST_UNCHECKED && check != BST_CHECKED && check != BST_INDETERMINATE) check = BST_UNCHECKED;
      if (state->check != check) {
        state->check = check;
        ::InvalidateRect(window, nullptr, TRUE);
      }
      // A radio button that is checked becomes the group's tab stop.
      if (IsRadioType(type)) {
        DWORD style = StyleOf(window);
        // An unchecked radio button gives up WS_TABSTOP, so Tab reaches the group at its checked
        // button.
        DWORD wanted = check ? (style | WS_TABSTOP) : (style & ~static_cast<DWORD>(WS_TABSTOP));
        if (wanted != style) ::SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(wanted));
      }
      return 0;
    }
    case BM_GETSTATE: {
      if (state == nullptr) return 0;
      // The check takes the low two bits and the flags are added above them: checked with the
      // focus is 1 | 8 = 9.
      LRESULT result = IsCheckType(TypeOf(window)) ? state->check : 0;
      if (state->pushed) result |= BST_PUSHED;
      if (state->focused) result |= BST_FOCUS;
      return result;
    }
    case BM_SETSTATE:
      if (state) {
        // Written directly and not through SetPushed, so the parent gets no BN_HILITE.
        state->pushed = wParam != 0;
        ::InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case BM_SETSTYLE: {
      DWORD style = StyleOf(window);
      // Only the low word, where the BS_ flags live, is replaced; WS_GROUP, WS_TABSTOP and the
      // other window styles in the high word survive.
      style = (style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
      ::SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (LOWORD(lParam)) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case BM_SETIMAGE: {
      if (state == nullptr) return 0;
      // Returned so that the caller, who owns the images, can free the old one.
      HANDLE previous = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      ::InvalidateRect(window, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
      return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace compat::ctl
