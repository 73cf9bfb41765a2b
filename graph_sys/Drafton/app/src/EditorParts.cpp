#include "Drafton/EditorParts.h"

#include "Drafton/DraftonApp.h"
#include "Drafton/WindowManageDlg.h"
#include "Drafton/controls/ControlsSetup.h"
#include "Drafton/editors/EditorsInstall.h"
#include "Drafton/pages/PropertyDialog.h"
#include "Drafton/props/PropButtonRows.h"
#include "Drafton/scripting/Scripting.h"

namespace drafton {

void InstallEditorParts() {
  // Editing commands: the canvas's find key, F8 and named views open the editor's dialogs.
  InstallEditorCanvasDialogs();
  // The text box, the symbol state strip and the common-symbol dialog.
  InstallDraftonEditors();
  // The drawing style dialog behind the canvas's "图形属性配置".
  InstallDraftonControls();
  // Window and object scripts, hot links, and the grid's "..." rows and colour choices.
  SetScriptingPointSelector(&g_Select);
  InstallScriptingDialogs();
  InstallPropertyButtonRows();
  // The object property dialog behind the canvas's double click.
  InstallObjectPropertyDialog();
}

}  // namespace drafton
