// The drop of a drag: the change applied as one undo step.
#include "Drafton/ViewWnd.h"

void CViewWnd::CommitDrag(UINT, int, int) {}
