// Puts the editors into the places the editor's lower parts keep for them: the canvas's text box,
// the common-symbol dialog of the canvas and the palette's symbol state strip. The program calls
// this once at start-up.
#pragma once

void InstallDraftonEditors();
