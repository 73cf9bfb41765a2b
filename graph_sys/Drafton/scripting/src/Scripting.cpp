// What the program installs of the scripting library: the canvas's script and object-link dialogs.
#include "Drafton/scripting/Scripting.h"

#include "Drafton/CanvasDialogs.h"
#include "Drafton/ObjectLinkDialogs.h"
#include "Drafton/scripting/HotLinkDlg.h"
#include "Drafton/scripting/ScriptDlg.h"

namespace drafton {
namespace {
// Connects the canvas and object-link hooks to modal script dialogs. InstallScriptingDialogs
// registers the three runners; each fills a dialog from its caller, runs it and returns the
// DoModal result. The two text runners copy edited scripts back only on IDOK. The selector and
// asker pointers are just stored here between their setters and getters, and stay null until set.
CSelect* g_pointSelector = nullptr;
ReplaceAsker g_replaceAsker = nullptr;

int RunWindowScript(CString* text) {
  CScriptDlg dialog;
  dialog.m_strSaved = *text;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == IDOK) *text = dialog.m_strSaved;
  return result;
}

int RunHotLink(CBaseObj* object, CVGGraph* display, int* modified) {
  // Cleared before the dialog is built, so a caller still reads 0 when SetObject refuses the
  // object and IDCANCEL comes back.
  if (modified) *modified = 0;
  CHotLinkDlg dialog;
  if (!dialog.SetObject(object, display)) return IDCANCEL;
  const int result = static_cast<int>(dialog.DoModal());
  // Read whatever DoModal returned, not on IDOK alone.
  if (modified) *modified = dialog.IsModified();
  return result;
}

int RunObjectScripts(CString* eventScript, CString* runScript, CString* points) {
  CScriptRunDlg dialog;
  dialog.m_strEventScript = *eventScript;
  dialog.m_strRunScript = *runScript;
  dialog.m_strPoints = *points;
  const int result = static_cast<int>(dialog.DoModal());
  if (result == IDOK) {
    *eventScript = dialog.m_strEventScript;
    *runScript = dialog.m_strRunScript;
    *points = dialog.m_strPoints;
  }
  return result;
}
}  // namespace

void InstallScriptingDialogs() {
  // Fetch, change one member, set back: hooks installed by others stay in place.
  CCanvasDialogs canvas = GetCanvasDialogs();
  canvas.script = RunWindowScript;
  SetCanvasDialogs(canvas);
  CObjectLinkDialogs links = GetObjectLinkDialogs();
  links.hotLink = RunHotLink;
  links.objectScripts = RunObjectScripts;
  SetObjectLinkDialogs(links);
}

void SetScriptingPointSelector(CSelect* selector) { g_pointSelector = selector; }
CSelect* GetScriptingPointSelector() { return g_pointSelector; }
void SetFindReplaceAsker(ReplaceAsker asker) { g_replaceAsker = asker; }
ReplaceAsker GetFindReplaceAsker() { return g_replaceAsker; }
}  // namespace drafton
