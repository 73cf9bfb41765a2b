// The keyboard of a dialog: Tab order, arrows in a group, Enter and the default button, Esc and
// mnemonics; each control first says through WM_GETDLGCODE which keys it keeps for itself.
#include <cctype>
#include <vector>

#include "afxwin.h"
#include "dialog_state.h"

namespace {

// Controls of a dialog in tab order: its children in z-order, descending into child dialogs
// (WS_EX_CONTROLPARENT) in place.
void CollectControls(HWND parent, std::vector<HWND>& out) {
  // Siblings come in z-order, which is creation order unless something moves them. A child with
  // WS_EX_CONTROLPARENT is not listed itself; its own controls take its place, or drop out
  // together when it is hidden or disabled.
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
      if (IsWindowVisible(child) && IsWindowEnabled(child)) CollectControls(child, out);
    } else {
      // Hidden and disabled controls are listed too, so a caller can still find its starting
      // position from one; callers filter with Usable when they pick a target.
      out.push_back(child);
    }
  }
}

bool Usable(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

DWORD StyleOf(HWND control) { return static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE)); }

// Passing the message lets a control answer for that one key; a null message asks about the
// control in general.
LRESULT CodeOf(HWND control, MSG* msg) {
  return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

// The mnemonic of a caption: the character after a single '&' ("&&" is a literal ampersand).
int MnemonicOf(const char* text) {
  for (const char* p = text; *p; ++p) {
    // The p[1] test keeps a lone lead byte at the end of the text from stepping over the
    // terminator.
    if (static_cast<unsigned char>(*p) >= 0x81 && p[1]) {
      ++p;  // a double-byte character never holds a mnemonic mark
      continue;
    }
    if (*p == '&') {
      if (p[1] == '&') {
        ++p;
        continue;
      }
      // "Save && E&xit" skips the doubled mark and gives 'X'. A caption that ends in a single '&'
      // gives 0, the same as no mnemonic.
      return std::toupper(static_cast<unsigned char>(p[1]));
    }
  }
  return 0;
}

bool IsButtonOfKind(HWND control, LRESULT code, UINT kind) {
  // Button kinds are numbers in the low style bits, not flags, so the masked value is compared
  // whole. The DLGC_BUTTON test comes first because other classes use the same bits for other
  // things.
  return (code & DLGC_BUTTON) && (StyleOf(control) & BS_TYPEMASK) == kind;
}

// Alt+letter (or a letter where the focus takes no characters): the control with that mnemonic.
bool HandleMnemonic(HWND dialog, int key) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  if (controls.empty()) return false;
  HWND focus = GetFocus();
  // The search begins after the focus and wraps, so pressing a letter shared by several controls
  // moves through them in turn. With five controls and the focus at index 2 the order is 3, 4, 0,
  // 1, 2.
  size_t start = 0;
  for (size_t k = 0; k < controls.size(); ++k)
    if (controls[k] == focus) start = k + 1;
  key = std::toupper(key);
  for (size_t n = 0; n < controls.size(); ++n) {
    HWND control = controls[(start + n) % controls.size()];
    if (!Usable(control)) continue;
    char text[256] = {};
    GetWindowText(control, text, sizeof text);
    LRESULT code = CodeOf(control, nullptr);
    // With SS_NOPREFIX an '&' in a label is plain text, so it marks no mnemonic.
    if ((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX)) continue;
    // The callers pass only characters above the space, so key is not 0 here and a caption without
    // a mnemonic cannot match.
    if (MnemonicOf(text) != key) continue;
    if ((code & DLGC_STATIC) || IsButtonOfKind(control, code, BS_GROUPBOX)) {
      // A label names the control after it.
      HWND next = GetNextDlgTabItem(dialog, control, FALSE);
      if (next != nullptr) compat::dlg::SetDialogFocus(dialog, next);
      return true;
    }
    // A push button is clicked with no focus change made here, while check boxes and radio buttons
    // below take the focus before the click.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessage(control, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON || code & DLGC_RADIOBUTTON) {
      compat::dlg::SetDialogFocus(dialog, control);
      SendMessage(control, BM_CLICK, 0, 0);
    } else {
      compat::dlg::SetDialogFocus(dialog, control);
    }
    return true;
  }
  return false;
}

// Sends the command to the dialog directly instead of clicking the button. An id with no control
// behind it is still sent, with a null handle, so Esc reaches a dialog that has no Cancel button.
// The handler may destroy the dialog before this returns.
void Press(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr && !IsWindowEnabled(control)) return;  // a disabled button does nothing
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  if (controls.empty()) return nullptr;
  size_t count = controls.size();
  // at == count stands for "no starting control": null was passed, or the control is not in the
  // list. The search then begins at the first control, or at the last when going back.
  size_t at = count;
  for (size_t k = 0; k < count; ++k)
    if (controls[k] == control) at = k;
  // n runs up to count itself, so the starting control is tried last and is the answer when it is
  // the sole tab stop.
  for (size_t n = 1; n <= count; ++n) {
    size_t k;
    if (at == count) {
      k = previous ? count - n : n - 1;
    } else {
      // Adding count before subtracting keeps the unsigned index from wrapping below zero: from
      // index 0 of 5, one step back is (0 + 5 - 1) % 5 = 4.
      k = previous ? (at + count - n) % count : (at + n) % count;
    }
    HWND candidate = controls[k];
    if (Usable(candidate) && (StyleOf(candidate) & WS_TABSTOP)) return candidate;
  }
  // Without a usable tab stop the caller gets its own argument back, which is null if it passed
  // null.
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> controls;
  CollectControls(dialog, controls);
  size_t at = controls.size();
  for (size_t k = 0; k < controls.size(); ++k)
    if (controls[k] == control) at = k;
  // Unlike the tab search, an unknown control gives null, since there is no group to look in. This
  // also covers an empty list.
  if (at == controls.size()) return nullptr;
  // The group: from the control with WS_GROUP at or before it, up to the next WS_GROUP.
  size_t first = at;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  size_t last = at + 1;
  while (last < controls.size() && !(StyleOf(controls[last]) & WS_GROUP)) ++last;
  size_t size = last - first;
  for (size_t n = 1; n < size; ++n) {
    // Offsets count from the start of the group. In a group at indexes 2 to 4, stepping back from
    // 2 gives (0 + 3 - 1) % 3 = 2, which is index 4. Tab stops play no part, so the arrows reach
    // radio buttons that Tab passes over.
    size_t offset = previous ? (at - first + size - n) % size : (at - first + n) % size;
    HWND candidate = controls[first + offset];
    if (Usable(candidate)) return candidate;
  }
  return control;
}

// TRUE means the message is used up: the modal loop then neither translates nor dispatches it, so
// a key taken at WM_KEYDOWN yields no WM_CHAR there. FALSE leaves it to go on to its window.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (dialog == nullptr || msg == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  HWND focus = msg->hwnd;
  switch (msg->message) {
    case WM_KEYDOWN: {
      LRESULT code = CodeOf(focus, msg);
      if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return FALSE;
      bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      switch (msg->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) return FALSE;
          // With the focus on the dialog itself there is no control to start from, so Tab goes to
          // the first stop and Shift+Tab to the last.
          HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, shift);
          if (next != nullptr) compat::dlg::SetDialogFocus(dialog, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) return FALSE;
          if (focus == dialog) return TRUE;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, focus, back);
          if (next != nullptr && next != focus) {
            compat::dlg::SetDialogFocus(dialog, next);
            // Moving onto an automatic radio button chooses it.
            LRESULT nextCode = CodeOf(next, nullptr);
            if ((nextCode & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
              SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          int id = IDOK;
          // A focused push button wins over the default one. Otherwise the dialog is asked for its
          // default id, and IDOK stands if the answer lacks the DC_HASDEFID mark.
          if (focus != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            id = GetDlgCtrlID(focus);
          } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          }
          Press(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE:
          Press(dialog, IDCANCEL);
          return TRUE;
        default: return FALSE;
      }
    }
    case WM_CHAR: {
      LRESULT code = CodeOf(focus, msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return FALSE;
      // Characters of keys the dialog took above never reach a control.
      if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
      // The lower limit lets the space through to the control, and the upper one keeps the bytes
      // of double-byte characters from being read as mnemonics.
      if (msg->wParam > ' ' && msg->wParam < 0x80 && HandleMnemonic(dialog, static_cast<int>(msg->wParam)))
        return TRUE;
      return FALSE;
    }
    case WM_SYSCHAR:
      // The control is not asked for its dialog code here, so Alt with a letter works even from
      // one that wants characters.
      if (msg->wParam > ' ' && msg->wParam < 0x80 && HandleMnemonic(dialog, static_cast<int>(msg->wParam)))
        return TRUE;
      return FALSE;
    case WM_SYSKEYDOWN:
      // Alt with a letter or digit: the key itself names the mnemonic.
      if (((msg->wParam >= 'A' && msg->wParam <= 'Z') || (msg->wParam >= '0' && msg->wParam <= '9')) &&
          HandleMnemonic(dialog, static_cast<int>(msg->wParam)))
        return TRUE;
      return FALSE;
    default: return FALSE;
  }
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (control == nullptr) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Both ends of the range count and ids without a control are passed over. A checkId outside the
  // range clears the whole group.
  for (int id = firstId; id <= lastId; ++id) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr) SendMessage(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

namespace compat::dlg {

int GetCheckedRadioButton(HWND dialog, int firstId, int lastId) {
  // The lowest checked id wins, and 0 means none. A button in the indeterminate state does not
  // count, since the value must equal BST_CHECKED.
  for (int id = firstId; id <= lastId; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return 0;
}

}  // namespace compat::dlg
