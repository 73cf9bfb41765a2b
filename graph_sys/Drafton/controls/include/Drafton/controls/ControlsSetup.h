// Start-up of the controls library: installs the canvas's drawing style dialog ("图形属性配置") and
// the dialogs of its object commands. The program calls it once after the canvas library is up.
#pragma once

void InstallDraftonControls();
// The object commands' style, size, rotation, picture and wire-type dialogs alone.
void InstallObjectCommandControls();
