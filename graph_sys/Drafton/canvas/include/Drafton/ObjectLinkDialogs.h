// Editing one object's hot link and scripts from the canvas: the dialogs live above the canvas and
// are installed by the program; until installed, opening them answers as a cancel. Also the storage
// rule of object scripts, shared by every place that writes them.
#pragma once

#include "afxwin.h"

class CBaseObj;
class CVGGraph;

struct CObjectLinkDialogs {
  // Runs the hot-link dialog on the object of the display; returns IDOK or IDCANCEL. *modified is
  // set when the dialog added, changed or removed the link.
  int (*hotLink)(CBaseObj* object, CVGGraph* display, int* modified) = nullptr;
  // Runs the object script dialog on the three texts, edited in place on IDOK.
  int (*objectScripts)(CString* eventScript, CString* runScript, CString* points) = nullptr;
};

void SetObjectLinkDialogs(const CObjectLinkDialogs& dialogs);
const CObjectLinkDialogs& GetObjectLinkDialogs();

namespace drafton {
enum ObjectScriptKind { kEventScript = 0, kRunScript = 1, kPointScript = 2 };

// Bytes a script of n bytes is stored in: zero-filled to the next multiple of 8 above n, so at
// least one zero byte follows the text; 0 for an empty script.
unsigned ScriptBlockSize(unsigned n);
// The object's script of that kind as typed (up to its first zero byte, never past its length).
CString GetObjectScript(CBaseObj* object, ObjectScriptKind kind);
// Stores the text by the storage rule (empty: length 0). True when the object's stored script
// changed in a way the project must be saved for: any non-empty text, or clearing a non-empty one.
bool SetObjectScript(CBaseObj* object, ObjectScriptKind kind, const CString& text);
}  // namespace drafton
