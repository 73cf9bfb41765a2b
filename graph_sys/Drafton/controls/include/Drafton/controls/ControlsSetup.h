// Start-up of the controls library: installs the canvas's drawing style dialog ("图形属性配置").
// The program calls it once after the canvas library is up.
#pragma once

void InstallDraftonControls();
