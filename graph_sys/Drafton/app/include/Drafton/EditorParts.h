// The editor's part libraries (controls, editors, property grid, scripting, binding, property pages)
// put their dialogs into the places the canvas, the palette and the grid keep for them.
#pragma once

namespace drafton {
// Called once at start-up, after the display library and the point selector are up.
void InstallEditorParts();
}  // namespace drafton
