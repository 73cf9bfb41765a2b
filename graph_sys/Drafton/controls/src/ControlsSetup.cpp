#include "Drafton/controls/ControlsSetup.h"

void InstallDraftonControls() {}
