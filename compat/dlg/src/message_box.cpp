// Message boxes as dialog windows: an icon, the text wrapped, the buttons of the MB_ type with
// MB_DEFBUTTONn the default. The box runs like any modal dialog, so timers and posted messages go
// on while it is open, and its answer comes from the scripted queue, the user (interactive mode)
// or the answer that does nothing.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "compat/res/framework_ids.h"
#include "dialog_state.h"

namespace {

// Shows a message box by building a dialog template in memory, running it modally and returning
// the id of the button that ended it. RunBox picks the buttons, measures the text, lays everything
// out in dialog units and creates the window with BoxProc as its procedure. The two share one Box
// on RunBox's stack, which BoxProc reaches through the window's user data from WM_INITDIALOG on.
// The set of buttons decides which commands may close the box and whether it has a close box.
// RunBox is registered as the message box runner during static initialisation.
constexpr UINT kIconId = 20;
constexpr UINT kTextId = 0xFFFF;

// Must outlive the window, which holds a bare pointer to it; RunBox destroys the window before its
// Box goes out of scope.
struct Box {
  UINT type = 0;
  std::vector<int> buttons;
};

// The order is both the left-to-right order on screen and the order MB_DEFBUTTONn counts in. The
// list is never empty, since an unknown type gives OK alone; BoxProc and RunBox rely on that when
// they compute size() - 1.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

// A string resource wins over the built-in English text, which serves only when the id is not
// found.
std::string Caption(UINT stringId, const char* fallback) {
  const std::string* text = compat::res::FindString(stringId);
  return text ? *text : fallback;
}

std::string ButtonText(int id) {
  switch (id) {
    case IDOK: return Caption(COMPAT_IDS_BUTTON_OK, "OK");
    case IDCANCEL: return Caption(COMPAT_IDS_BUTTON_CANCEL, "Cancel");
    case IDABORT: return Caption(COMPAT_IDS_BUTTON_ABORT, "&Abort");
    case IDRETRY: return Caption(COMPAT_IDS_BUTTON_RETRY, "&Retry");
    case IDIGNORE: return Caption(COMPAT_IDS_BUTTON_IGNORE, "&Ignore");
    case IDYES: return Caption(COMPAT_IDS_BUTTON_YES, "&Yes");
    default: return Caption(COMPAT_IDS_BUTTON_NO, "&No");
  }
}

// Draws into the largest square at the rectangle's top left. An icon value other than hand,
// exclamation or asterisk gets the blue disc with a question mark.
void DrawBoxIcon(HDC dc, const RECT& r, UINT icon) {
  int size = std::min(r.right - r.left, r.bottom - r.top);
  int x = r.left, y = r.top;
  HPEN noPen = static_cast<HPEN>(GetStockObject(NULL_PEN));
  HGDIOBJ oldPen = SelectObject(dc, noPen);
  COLORREF fill = icon == MB_ICONHAND ? RGB(204, 0, 0) : icon == MB_ICONEXCLAMATION ? RGB(255, 204, 0) : RGB(0, 84, 166);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (icon == MB_ICONEXCLAMATION) {
    POINT triangle[3] = {{x + size / 2, y + 1}, {x + size - 1, y + size - 2}, {x, y + size - 2}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, x, y, x + size, y + size);
  }
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
  COLORREF mark = icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255);
  HPEN pen = CreatePen(PS_SOLID, std::max(2, size / 8), mark);
  // The pen replaced here is the stock null pen, which needs no deletion; oldPen still holds the
  // DC's own pen for the restore at the end.
  SelectObject(dc, pen);
  int c = x + size / 2, q = size / 4;
  if (icon == MB_ICONHAND) {
    MoveToEx(dc, x + q + 1, y + q + 1, nullptr);
    LineTo(dc, x + size - q - 1, y + size - q - 1);
    MoveToEx(dc, x + size - q - 1, y + q + 1, nullptr);
    LineTo(dc, x + q + 1, y + size - q - 1);
  } else if (icon == MB_ICONEXCLAMATION || icon == MB_ICONASTERISK) {
    bool bang = icon == MB_ICONEXCLAMATION;
    // At size 32 (q = 8) the exclamation stem runs from y + 10 to y + 22 with its dot at y + 25;
    // the asterisk's "i" has its dot at y + 8 and its stem from y + 14 to y + 24.
    int top = bang ? y + size / 3 : y + size / 2 - 2, bottom = bang ? y + size - q - 2 : y + size - q;
    MoveToEx(dc, c, top, nullptr);
    LineTo(dc, c, bottom);
    int dot = bang ? y + size - q + 1 : y + q;
    MoveToEx(dc, c, dot, nullptr);
    LineTo(dc, c, dot + 1);
  } else {  // a question mark
    MoveToEx(dc, c - q / 2 - 1, y + q + 2, nullptr);
    LineTo(dc, c, y + q);
    LineTo(dc, c + q / 2 + 1, y + q + 2);
    LineTo(dc, c + q / 2 + 1, y + size / 2 - 2);
    LineTo(dc, c, y + size / 2);
    LineTo(dc, c, y + size - q - 3);
    MoveToEx(dc, c, y + size - q, nullptr);
    LineTo(dc, c, y + size - q + 1);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so the other cases check it before use.
  auto* info = reinterpret_cast<Box*>(GetWindowLongPtr(box, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(box, GWLP_USERDATA, lParam);
      info = reinterpret_cast<Box*>(lParam);
      // The default button number is clamped to the last button: MB_YESNO with MB_DEFBUTTON3 gives
      // 2, cut to 1, so No is the default.
      size_t index = std::min<size_t>((info->type & 0xF00) >> 8, info->buttons.size() - 1);
      int defId = info->buttons[index];
      SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(defId), 0);
      compat::dlg::SetDialogFocus(box, GetDlgItem(box, defId));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      if (info == nullptr) return FALSE;
      int id = LOWORD(wParam);
      auto& buttons = info->buttons;
      // Only ids the box really shows end it, so an IDCANCEL from Esc counts as the Cancel button
      // when there is one and is ignored in a Yes/No box.
      if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) {
        EndDialog(box, id);
      } else if (id == IDCANCEL && buttons.size() == 1 && buttons[0] == IDOK) {
        EndDialog(box, IDOK);  // Esc and the close box answer a box with OK alone
      }
      return TRUE;  // without a Cancel button, Esc and the close box do nothing
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (info == nullptr || item == nullptr || item->CtlID != kIconId) return FALSE;
      DrawBoxIcon(item->hDC, item->rcItem, info->type & 0xF0);
      return TRUE;
    }
    default: return FALSE;
  }
}

// A null text shows as empty, and a null caption takes the default caption string.
compat::modal::MessageBoxRun RunBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using compat::res::DialogItem;
  Box box;
  box.type = type;
  box.buttons = ButtonsOf(type);
  UINT icon = type & 0xF0;

  compat::res::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.caption = caption ? caption : Caption(COMPAT_IDS_DEFAULT_CAPTION, "Error");
  t.fontFace = "宋体";
  t.fontPointSize = 9;
  t.fontCharset = 134;
  // Needs the font fields above, because the units depend on the font.
  SIZE units = compat::dlg::TemplateBaseUnits(t);

  // The text wrapped at a third of the screen, measured in the box's font, then in dialog units.
  std::string body = text ? text : "";
  RECT measure{0, 0, std::max(200, GetSystemMetrics(SM_CXSCREEN) / 3), 0};
  {
    LOGFONTA font{};
    // 9 points at 96 dpi give -12, negative for character height. Face, size and charset must
    // match the template's, or the measured wrapping differs from what is shown.
    font.lfHeight = -MulDiv(9, 96, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = 134;
    std::strcpy(font.lfFaceName, "宋体");
    HFONT handle = CreateFontIndirect(&font);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    // Empty text is measured as a space to keep one line of height. DT_NOPREFIX goes with
    // SS_NOPREFIX on the control, so an ampersand is measured as it is drawn.
    DrawText(dc, body.empty() ? " " : body.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(handle);
  }
  // Rounds up so the control is not narrower than the measured text: with a base width of 6, 100
  // pixels become (400 + 5) / 6 = 67 units.
  auto toX = [&units](int px) { return static_cast<short>((px * 4 + units.cx - 1) / units.cx); };
  auto toY = [&units](int px) { return static_cast<short>((px * 8 + units.cy - 1) / units.cy); };
  short textX = icon ? 40 : 10, textY = 10;
  short textW = static_cast<short>(toX(measure.right - measure.left) + 2);
  short textH = static_cast<short>(toY(measure.bottom - measure.top) + 1);
  // With an icon the content reaches at least 32, just below the icon's bottom edge at 8 + 20 =
  // 28.
  short contentBottom = std::max<short>(textY + textH, icon ? 32 : 0);
  short buttonW = 50, buttonH = 14, gap = 6;
  // Three buttons take 3 * 50 + 2 * 6 = 162 units, which makes the box at least 182 wide.
  short rowW = static_cast<short>(box.buttons.size() * buttonW + (box.buttons.size() - 1) * gap);
  t.cx = std::max<short>({static_cast<short>(textX + textW + 10), static_cast<short>(rowW + 20), 120});
  short rowY = static_cast<short>(contentBottom + 10);
  t.cy = static_cast<short>(rowY + buttonH + 7);
  if (icon) t.items.push_back(DialogItem{"STATIC", "", 0, kIconId, WS_CHILD | WS_VISIBLE | SS_OWNERDRAW, 0, 10, 8, 21, 20});
  t.items.push_back(
      DialogItem{"STATIC", body, 0, kTextId, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, textX, textY, textW, textH});
  short x = static_cast<short>((t.cx - rowW) / 2);
  for (size_t k = 0; k < box.buttons.size(); ++k) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (k == 0 ? WS_GROUP : 0);
    t.items.push_back(DialogItem{"BUTTON", ButtonText(box.buttons[k]), 0, static_cast<UINT>(box.buttons[k]), style, 0,
                                 x, rowY, buttonW, buttonH});
    x = static_cast<short>(x + buttonW + gap);
  }
  // A lone button or a Cancel button gives the close box an answer in BoxProc; Yes/No and
  // Abort/Retry/Ignore have none.
  if (box.buttons.size() == 1 || std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end()) {
  } else {
    t.style &= ~WS_SYSMENU;  // no close box where nothing can cancel
  }

  compat::modal::MessageBoxRun run;
  // Serves twice: as the answer when the window cannot be created, and as RunModal's idle result.
  run.result = compat::modal::SafeMessageBoxAnswer(type);
  HWND window = compat::dlg::CreateFromTemplate(nullptr, t, owner, BoxProc, reinterpret_cast<LPARAM>(&box), nullptr,
                                                true);
  if (window == nullptr) return run;
  bool fromQueue = false;
  // A box no script answers is traced with its text, as the window-free box traces it.
  const std::string what = std::string("message box \"") + (caption ? caption : "") + "\": " + (text ? text : "");
  run.result = static_cast<int>(compat::dlg::RunModal(window, what.c_str(), run.result, &fromQueue));
  run.fromQueue = fromQueue;
  // RunModal only hides the dialog. The check covers a window already destroyed while messages
  // ran.
  if (IsWindow(window)) DestroyWindow(window);
  return run;
}

// The comma expression turns the registration into an initialiser, so it runs before main without
// an explicit call.
const bool g_installed = (compat::modal::SetMessageBoxRunner(&RunBox), true);

}  // namespace
