// What the dialog functions keep per dialog window, and the template builder they share.
#pragma once

#include "compat/dlg/dialog_api.h"

class CWnd;

namespace compat::dlg {

struct DialogState {
  HFONT font = nullptr;
  bool ownsFont = false;
  SIZE units{6, 13};  // dialog base units of the font
  UINT defId = IDOK;
  HWND lastFocus = nullptr;
  DLGPROC proc = nullptr;
  HWND owner = nullptr;
  bool modal = false;  // a modal run is going on
  bool ended = false;
  INT_PTR result = 0;
};

// Null when the window is no dialog made here. Valid on the dialog's thread until it is destroyed.
DialogState* FindState(HWND dialog);

SIZE TemplateBaseUnits(const res::DialogTemplate& dialogTemplate);
RECT DialogUnitsToPixels(SIZE units, int x, int y, int cx, int cy);

// Makes the dialog window of a template (through `object`'s CreateEx when given, so a class
// object sees its own creation), its controls, WM_INITDIALOG, and shows it when it says so.
// `modal`: a modal run follows, so an EndDialog from WM_INITDIALOG already ends it.
HWND CreateFromTemplate(HINSTANCE instance, const res::DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc,
                        LPARAM param, CWnd* object, bool modal = false);

// Runs a dialog modally until EndDialog: its owner disabled meanwhile, messages (timers, posted
// work) going on, and at each idle moment the next scripted answer (compat/wnd/modal.h); with
// none, the user in the interactive mode, otherwise `idleResult` and a log line naming `what`.
// The dialog is hidden afterwards, its owner enabled and active again; the caller destroys it.
// `fromQueue`, when given, tells whether a scripted answer was taken.
INT_PTR RunModal(HWND dialog, const char* what, INT_PTR idleResult, bool* fromQueue = nullptr);

}  // namespace compat::dlg
