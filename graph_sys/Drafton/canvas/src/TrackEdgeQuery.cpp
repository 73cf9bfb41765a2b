// Track-edge queries of the train-overview property pages, answered through one window message.
#include "Drafton/ViewWnd.h"

LRESULT CViewWnd::OnAtsLinkMessage(WPARAM, LPARAM) { return 0; }
