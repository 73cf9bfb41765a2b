// What the program installs of this library at start-up, and what it hands it.
#pragma once

#include "afxwin.h"

class CSelect;

namespace drafton {
// Installs the canvas's script dialog (window scripts) and its object hot-link and script dialogs.
void InstallScriptingDialogs();

// The point selector the script and hot-link dialogs pick points with (the program's; not owned).
void SetScriptingPointSelector(CSelect* selector);
CSelect* GetScriptingPointSelector();

// The find dialog's replace question: find text, replacement and scope (1 the selected row, 0 all).
// Returns IDOK or IDCANCEL; a cancel until the program installs its replace dialog.
using ReplaceAsker = int (*)(CString* find, CString* replace, int* selectedOnly);
void SetFindReplaceAsker(ReplaceAsker asker);
ReplaceAsker GetFindReplaceAsker();
}  // namespace drafton
