/*
 * Puts RunDrawStyleDialog into the current canvas dialogs, keeping the other entries, then
 * installs the object command controls.
 */
#include "Drafton/controls/ControlsSetup.h"

#include "Drafton/CanvasDialogs.h"
#include "Drafton/controls/GraphEditStyle.h"

void InstallDraftonControls() {
  CCanvasDialogs dialogs = GetCanvasDialogs();
  dialogs.drawStyle = RunDrawStyleDialog;
  SetCanvasDialogs(dialogs);
  InstallObjectCommandControls();
}
