// Dialog windows from templates: fonts and dialog units, placement, the controls, WM_INITDIALOG,
// and the dialog class's own procedure.
#include "dialog_state.h"

#include <cstring>
#include <map>
#include <mutex>

#include "afxwin.h"
#include "compat/ctl/control_defs.h"
#include "compat/menu/menu_api.h"
#include "compat/diag.h"
#include "compat/dlg/template_items.h"
#include "compat/gbk.h"

namespace compat::dlg {
namespace {

std::mutex& StateMutex() {
  // Allocated once and not freed, so a dialog destroyed while static objects are being torn down
  // can still lock it. The map below is kept the same way.
  static auto* mutex = new std::mutex;
  return *mutex;
}

// FindState hands out pointers into this map. They survive other dialogs being added or removed,
// because std::map does not move its elements, but not the removal of their own entry.
std::map<HWND, DialogState>& States() {
  static auto* states = new std::map<HWND, DialogState>;
  return *states;
}

// Average width of the Latin letters and the line height of a font: the base of dialog units.
SIZE BaseUnitsOfFont(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, kLetters, 52, &extent);
  TEXTMETRICA metrics{};
  GetTextMetrics(dc, &metrics);
  // The old font goes back before the DC is deleted, so the measured font is no longer selected
  // anywhere and its owner may delete it.
  SelectObject(dc, old);
  DeleteDC(dc);
  SIZE units;
  // The text has 52 letters, so dividing by 26 gives twice the average width, and adding 1 before
  // halving rounds it. An extent of 338 gives 13, then 14 / 2 = 7.
  units.cx = (extent.cx / 26 + 1) / 2;
  units.cy = metrics.tmHeight;
  // If measuring yields nothing these values stand in, so that controls do not collapse to zero
  // size.
  if (units.cx <= 0) units.cx = 6;
  if (units.cy <= 0) units.cy = 13;
  return units;
}

// Null means the template asks for no font of its own, and BaseUnitsOfFont then measures the
// system font. A font returned here belongs to the caller.
HFONT FontOfTemplate(const res::DialogTemplate& t) {
  if (t.fontFace.empty() || !(t.style & DS_SETFONT)) return nullptr;
  LOGFONTA font{};
  // A negative height asks for the character height without internal leading. Nine points at 96
  // dots per inch is 9 * 96 / 72 = 12, so -12; a size of 0 is taken as 9.
  font.lfHeight = -MulDiv(t.fontPointSize ? t.fontPointSize : 9, 96, 72);
  font.lfWeight = t.fontWeight ? t.fontWeight : FW_NORMAL;
  font.lfItalic = t.fontItalic;
  font.lfCharSet = t.fontCharset ? t.fontCharset : DEFAULT_CHARSET;
  gbk::CopyToField(font.lfFaceName, sizeof font.lfFaceName, t.fontFace);
  return CreateFontIndirect(&font);
}

}  // namespace

// The lock covers the lookup, not the use of the returned pointer. The entry goes away with its
// window, so look it up again after any call that may run handlers and destroy the dialog.
DialogState* FindState(HWND dialog) {
  std::lock_guard<std::mutex> lock(StateMutex());
  auto found = States().find(dialog);
  return found == States().end() ? nullptr : &found->second;
}

SIZE TemplateBaseUnits(const res::DialogTemplate& dialogTemplate) {
  HFONT font = FontOfTemplate(dialogTemplate);
  SIZE units = BaseUnitsOfFont(font);
  if (font) DeleteObject(font);
  return units;
}

SIZE TemplateClientSize(const res::DialogTemplate& dialogTemplate) {
  // The origin is 0, 0, so the right and bottom edges are themselves the width and height.
  RECT client = DialogUnitsToPixels(TemplateBaseUnits(dialogTemplate), 0, 0, dialogTemplate.cx, dialogTemplate.cy);
  return SIZE{client.right, client.bottom};
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height.
// Sizes are scaled apart from positions, so equal controls stay equal wherever they stand. With a
// base of 6 by 13, x 7 and cx 50 give left 11 (10.5 rounded) and right 11 + 75 = 86.
RECT DialogUnitsToPixels(SIZE units, int x, int y, int cx, int cy) {
  RECT rect;
  rect.left = MulDiv(x, units.cx, 4);
  rect.top = MulDiv(y, units.cy, 8);
  rect.right = rect.left + MulDiv(cx, units.cx, 4);
  rect.bottom = rect.top + MulDiv(cy, units.cy, 8);
  return rect;
}

// Builds the window hidden, records its state, makes the controls, sends WM_INITDIALOG and only
// then shows it. Null comes back if the window cannot be made or is destroyed during
// WM_INITDIALOG; a single control that fails is logged and skipped.
HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                        CWnd* object, bool modal) {
  // A template's items name the standard controls by class: their library must be loaded and its
  // classes registered. Calling it here also keeps that library needed by this one, where a linker
  // dropping unreferenced libraries would otherwise leave it out of every program.
  ctl::RegisterControlClasses();
  HFONT font = FontOfTemplate(t);
  SIZE units = BaseUnitsOfFont(font);
  bool child = (t.style & WS_CHILD) != 0;
  // WS_VISIBLE is held back so that the half-built dialog is not seen; the end of this function
  // acts on it.
  DWORD style = t.style & ~WS_VISIBLE;
  // DS_CONTROL marks a dialog used as a part of another one. The extended style makes
  // CollectControls descend into it, which puts its controls into the outer Tab order.
  DWORD exStyle = t.exStyle | ((t.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
  if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  // A popup belongs to the top-level window of its parent.
  HWND owner = parent;
  if (!child && owner != nullptr) {
    HWND root = GetAncestor(owner, GA_ROOT);
    if (root != nullptr) owner = root;
  }
  RECT client = DialogUnitsToPixels(units, t.x, t.y, t.cx, t.cy);
  RECT frame = client;
  // A menu given as number 0 means no menu. The other cases reserve room for the bar, so the
  // client area keeps the template's size once the menu is set.
  AdjustWindowRectEx(&frame, style, !t.menu.IsNumber() || t.menu.id != 0, exStyle);
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  int x = client.left, y = client.top;
  if (!child) {
    // A dialog stays on one monitor: the owner's (the one it covers most, the first on a tie), or
    // the first without an owner. It is centred on the part of its owner on that monitor.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfo(owner != nullptr ? MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                                    : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY),
                   &monitor);
    RECT area = monitor.rcMonitor;
    if (owner != nullptr) {
      RECT ownerRect{}, onMonitor{};
      GetWindowRect(owner, &ownerRect);
      // An owner that lies wholly off the monitor leaves area as the full monitor.
      if (IntersectRect(&onMonitor, &ownerRect, &monitor.rcMonitor)) area = onMonitor;
    }
    if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
      x = area.left + (area.right - area.left - width) / 2;
      y = area.top + (area.bottom - area.top - height) / 2;
    } else {
      POINT origin{0, 0};
      // Without centring, the template position counts from the owner's client corner, or from the
      // screen origin when there is no owner.
      if (owner != nullptr) ClientToScreen(owner, &origin);
      x = origin.x + client.left;
      y = origin.y + client.top;
    }
    const RECT& bounds = monitor.rcMonitor;
    // The right and bottom limits come first and the left and top ones last, so a dialog larger
    // than the monitor keeps its top left corner in view.
    if (x + width > bounds.right) x = bounds.right - width;
    if (y + height > bounds.bottom) y = bounds.bottom - height;
    if (x < bounds.left) x = bounds.left;
    if (y < bounds.top) y = bounds.top;
  }
  HWND dialog = nullptr;
  if (object != nullptr) {
    if (object->CreateEx(exStyle, WC_DIALOG, t.caption.c_str(), style, x, y, width, height, owner, nullptr,
                         reinterpret_cast<LPVOID>(param)))
      dialog = object->m_hWnd;
  } else {
    dialog = CreateWindowEx(exStyle, WC_DIALOG, t.caption.c_str(), style, x, y, width, height, owner, nullptr,
                            instance, reinterpret_cast<LPVOID>(param));
  }
  if (dialog == nullptr) {
    // No state holds the font yet, so it has to be freed here.
    if (font) DeleteObject(font);
    TRACE("dialog %s: the window could not be made\n", t.name.ToString().c_str());
    return nullptr;
  }
  // A window with a class object keeps its window procedure and DefDlgProc is stored in the
  // object; a plain one gets DefDlgProc directly. No state is recorded until further down, so proc
  // does not see the messages sent while the window is being created.
  if (object != nullptr) {
    object->m_pfnSuper = DefDlgProc;
  } else {
    SetWindowLongPtr(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefDlgProc));
  }
  // The template's menu bar; the frame above was sized with it, so the client keeps its size.
  if (!child && (!t.menu.IsNumber() || t.menu.id != 0)) {
    LPCSTR menuName = t.menu.IsNumber() ? MAKEINTRESOURCE(t.menu.id) : t.menu.name.c_str();
    if (HMENU bar = LoadMenu(instance, menuName)) SetMenu(dialog, bar);
  }
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    DialogState& state = States()[dialog];
    // Window handles can be reused, so the entry is reset before it is filled.
    state = DialogState{};
    state.font = font;
    // Tells ForgetState and WM_SETFONT whether the font is theirs to delete.
    state.ownsFont = font != nullptr;
    state.units = units;
    state.proc = proc;
    // A child dialog has no owner, so RunModal has nothing to disable for it.
    state.owner = child ? nullptr : owner;
    // Set before WM_INITDIALOG goes out: an EndDialog call from that handler then marks the run as
    // ended, so the loop in RunModal does not start, instead of merely hiding the window.
    state.modal = modal;
  }

  // The controls, in template order (which is the tab order).
  for (const res::DialogItem& item : t.items) {
    RECT r = DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy);
    // WS_EX_NOPARENTNOTIFY spares the dialog a WM_PARENTNOTIFY for the creation and destruction of
    // each control.
    HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                  item.style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (control == nullptr) {
      TRACE("dialog %s: control %u of class \"%s\" could not be made\n", t.name.ToString().c_str(), item.id,
            item.className.c_str());
      continue;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Pictures named in the template come from the resource chain too.
    UINT kind = item.style & SS_TYPEMASK;
    // The type bits read as SS_ICON or SS_BITMAP mean something else in other classes, so the
    // class name has to match as well.
    bool isStatic = gbk::CompareNoCase(item.className, "STATIC") == 0;
    if (isStatic && (kind == SS_ICON || kind == SS_BITMAP)) {
      // A numeric image id takes precedence; without one the item's text is the resource name.
      res::ResName image = item.imageId ? res::ResName(item.imageId) : res::ResName(item.text.c_str());
      LPCSTR name = image.IsNumber() ? MAKEINTRESOURCE(image.id) : image.name.c_str();
      if (kind == SS_ICON) {
        if (HICON icon = LoadIcon(instance, name)) SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      } else if (HBITMAP bitmap = LoadBitmap(instance, name)) {
        SendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
      }
    }
    if (gbk::CompareNoCase(item.className, "BUTTON") == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      // If several items are default push buttons, the last one in the template sets the id.
      if (DialogState* state = FindState(dialog)) state->defId = item.id;
    }
  }

  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;  // WM_INITDIALOG may end it all
  // TRUE from WM_INITDIALOG: the first tab stop gets the focus; otherwise the dialog chose one.
  if (DialogState* state = FindState(dialog)) {
    HWND focus = GetFocus();
    if (setFocus) {
      state->lastFocus = first;
    } else if (focus != nullptr && IsChild(dialog, focus)) {
      state->lastFocus = focus;
    }
  }
  if (t.style & WS_VISIBLE) {
    // A child dialog is shown without being activated, so that it does not take activation from
    // the window it sits in.
    ShowWindow(dialog, child ? SW_SHOWNA : SW_SHOW);
    if (setFocus && first != nullptr) SetDialogFocus(dialog, first);
  }
  return dialog;
}

// The entry leaves the map under the lock, while the font is deleted after the lock is released. A
// second call for the same dialog finds nothing and returns.
void ForgetState(HWND dialog) {
  HFONT owned = nullptr;
  {
    std::lock_guard<std::mutex> lock(StateMutex());
    auto found = States().find(dialog);
    if (found == States().end()) return;
    if (found->second.ownsFont) owned = found->second.font;
    States().erase(found);
  }
  if (owned) DeleteObject(owned);
}

// Moves the focus together with the default frame. With OK as default, going to Cancel takes the
// frame off OK and puts it on Cancel; going on to an edit field takes it off Cancel and gives it
// back to OK. The stored default id stays the same throughout.
void SetDialogFocus(HWND dialog, HWND control) {
  if (dialog == nullptr || control == nullptr) return;
  DialogState* state = FindState(dialog);
  LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
  // The default frame follows the focus onto push buttons, and back to the default button.
  UINT defId = state ? state->defId : IDOK;
  HWND defButton = GetDlgItem(dialog, static_cast<int>(defId));
  HWND oldFocus = GetFocus();
  // A push button that wore the frame just because it had the focus loses it here. The real
  // default button is left out, as the branches below deal with it.
  if (oldFocus != nullptr && oldFocus != control && IsChild(dialog, oldFocus) &&
      (SendMessage(oldFocus, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) && oldFocus != defButton)
    SendMessage(oldFocus, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (code & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON)) {
    if (defButton != nullptr && defButton != control &&
        (SendMessage(defButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      SendMessage(defButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (code & DLGC_UNDEFPUSHBUTTON) SendMessage(control, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  } else if (defButton != nullptr && (SendMessage(defButton, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
    SendMessage(defButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
  SetFocus(control);
  // The range 0 to -1 selects the whole text, so typing replaces it.
  if (code & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
  // Changing the focus runs handlers that may destroy the dialog, so the earlier pointer is not
  // reused.
  if ((state = FindState(dialog)) != nullptr) state->lastFocus = control;
}

HFONT DialogFont(HWND dialog) {
  DialogState* state = FindState(dialog);
  return state ? state->font : nullptr;
}

}  // namespace compat::dlg

using namespace compat::dlg;

// The dialog's own procedure sees a message first and a nonzero answer ends the matter; on zero
// the defaults below apply. WM_NCDESTROY skips it and goes straight to the clean-up.
LRESULT CALLBACK DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = FindState(dialog);
  if (state != nullptr && state->proc != nullptr && message != WM_NCDESTROY) {
    INT_PTR handled = state->proc(dialog, message, wParam, lParam);
    // Zero is a real answer here: it says the handler set the focus itself. Falling through would
    // turn it into the default TRUE.
    if (message == WM_INITDIALOG) return handled;
    if (handled) return handled;
    // The procedure may have destroyed the dialog, which removes the state the old pointer refers
    // to.
    state = FindState(dialog);
  }
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    // The id goes in the low word and the DC_HASDEFID mark in the high word, which is how the
    // Enter key handling in IsDialogMessage takes it apart.
    case DM_GETDEFID: return state ? MAKELONG(state->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state != nullptr) {
        HWND old = GetDlgItem(dialog, static_cast<int>(state->defId));
        // The frame is taken off only if the old button wears it; a focused push button may be
        // holding it instead.
        if (old != nullptr && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
          SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        state->defId = static_cast<UINT>(wParam);
        HWND now = GetDlgItem(dialog, static_cast<int>(wParam));
        if (now != nullptr && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
          SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      }
      return TRUE;
    case WM_CLOSE:
      // Posted, so a handler that closes and then cancels by itself never cancels twice.
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETFONT:
      if (state != nullptr) {
        // A font made for the template is freed when another replaces it, but not when the same
        // handle is set again. From then on the font belongs to the sender and is not deleted
        // here.
        if (state->ownsFont && state->font && state->font != reinterpret_cast<HFONT>(wParam))
          DeleteObject(state->font);
        state->font = reinterpret_cast<HFONT>(wParam);
        state->ownsFont = false;
        // Later MapDialogRect calls scale by the new font. The existing controls are neither moved
        // nor given the font by this case.
        state->units = BaseUnitsOfFont(state->font);
      }
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(state ? state->font : nullptr);
    case WM_NEXTDLGCTL: {
      HWND target = nullptr;
      // A nonzero low word means wParam is the window to go to. Otherwise wParam is a direction:
      // zero for the next tab stop, nonzero for the previous one.
      if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
      } else {
        HWND focus = GetFocus();
        target = GetNextDlgTabItem(dialog, IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
      }
      if (target != nullptr) SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_SETFOCUS: {
      HWND target = state ? state->lastFocus : nullptr;
      // The remembered control may since have been destroyed, moved elsewhere, hidden or disabled;
      // the first tab stop then takes its place.
      if (target == nullptr || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowVisible(target) ||
          !IsWindowEnabled(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (target != nullptr) SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && state != nullptr) {
        HWND focus = GetFocus();
        // Remembered on deactivation so that WM_SETFOCUS can return to the same control when the
        // dialog comes back.
        if (focus != nullptr && IsChild(dialog, focus)) state->lastFocus = focus;
      }
      return DefWindowProc(dialog, message, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_3DFACE));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      // This brush belongs to the system, so whoever receives it must not delete it.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_NCDESTROY: {
      LRESULT result = DefWindowProc(dialog, message, wParam, lParam);
      // The state goes last, after the default handling, because a font it owns is deleted with
      // it.
      ForgetState(dialog);
      return result;
    }
    default: return DefWindowProc(dialog, message, wParam, lParam);
  }
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const compat::res::DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM param) {
  if (dialogTemplate == nullptr) return nullptr;
  return CreateFromTemplate(instance, *dialogTemplate, parent, proc, param, nullptr);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const compat::res::DialogTemplate* t = compat::res::FindDialog(compat::res::ResName(templateName), instance);
  if (t == nullptr) {
    TRACE("dialog template %s not found\n", compat::res::ResName(templateName).ToString().c_str());
    return nullptr;
  }
  return CreateFromTemplate(instance, *t, parent, proc, param, nullptr);
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState* state = FindState(dialog);
  if (state == nullptr || rect == nullptr) return FALSE;
  // Each edge is scaled by itself, so a size can differ by a pixel from DialogUnitsToPixels. With
  // a base width of 6, edges 1 and 2 become 2 and 3, one pixel wide, whereas a width of 1 scaled
  // alone gives 2.
  rect->left = MulDiv(rect->left, state->units.cx, 4);
  rect->right = MulDiv(rect->right, state->units.cx, 4);
  rect->top = MulDiv(rect->top, state->units.cy, 8);
  rect->bottom = MulDiv(rect->bottom, state->units.cy, 8);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // A null font means the system font, so the result need not match a dialog whose template names
  // its own font; MapDialogRect uses that dialog's units.
  SIZE units = BaseUnitsOfFont(nullptr);
  return MAKELONG(units.cx, units.cy);
}
