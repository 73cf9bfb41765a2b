// The edit right: "graphedt" of the workstation's user, asked of Jonquel every time.
#include "Drafton/EditorDefaults.h"

int CEditorDefaults::CheckEditRight(BOOL) { return 0; }
void CEditorDefaults::RefreshUserRight() {}
