// The monitor layout as the window manager uses it.
#pragma once

#include "compat/wintypes.h"

namespace compat::wnd {

RECT PrimaryMonitorRect();
// The bounding rectangle of every monitor.
RECT VirtualScreenRect();

}  // namespace compat::wnd
