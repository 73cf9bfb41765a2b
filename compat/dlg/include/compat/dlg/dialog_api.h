// Dialog windows without the class library: the dialog class, dialogs built from the templates
// of compat/res, dialog units, the keyboard of a dialog and the button helpers. A dialog's
// controls are made by class name, so the standard controls (compat_ctl) are linked in.
#pragma once

#include "compat/ctl/control_defs.h"
#include "compat/res/resources.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/window_api.h"

#define WC_DIALOG "#32770"

#ifndef DS_SETFONT
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x400L
#define DS_CENTER 0x800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#endif

#ifndef DM_GETDEFID
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#endif

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The procedure of the dialog class: default button (DM_GETDEFID/DM_SETDEFID), WM_CLOSE as a
// posted IDCANCEL, focus kept on the last control, WM_NEXTDLGCTL, the font of WM_SETFONT.
LRESULT CALLBACK DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A dialog window from a template: the window (hidden until the end, whatever the template's
// WS_VISIBLE), its controls in template order, WM_SETFONT to each, WM_INITDIALOG once all exist,
// focus on the first tab stop when WM_INITDIALOG returns TRUE, then shown when the template says
// WS_VISIBLE. A popup template is owned by `parent`'s top-level window; a WS_CHILD one lies in
// `parent`. `proc` may be null (DefDlgProc alone). Null when the window cannot be made.
HWND CreateDialogIndirectParam(HINSTANCE instance, const compat::res::DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM param);
// The template by name or number along the resource chain; null and a log line when missing.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// A modal run of a template: the owner is disabled meanwhile. -1 when the template is missing.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal run with `result`; a modeless dialog is only hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);

// Dialog units of the dialog's font to pixels: x * baseX / 4, y * baseY / 8.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the system font: LOWORD horizontal, HIWORD vertical.
LONG GetDialogBaseUnits();

// Keys for the dialog: Tab, arrows in a group, Enter, Esc, mnemonics. TRUE when the message was
// the dialog's (and has been handled).
BOOL IsDialogMessage(HWND dialog, MSG* message);
#define IsDialogMessageA IsDialogMessage
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);

namespace compat::dlg {

// The id of the checked button among firstId..lastId, or 0.
int GetCheckedRadioButton(HWND dialog, int firstId, int lastId);
// Moves the focus as the dialog does: an edit gets its whole text selected, and the default
// frame follows the focus onto push buttons and back to the default button.
void SetDialogFocus(HWND dialog, HWND control);
// The font of a dialog (WM_SETFONT or its template's); null for the system font.
HFONT DialogFont(HWND dialog);

}  // namespace compat::dlg
