// Start-up and shut-down of the display library, called by each host (program or plug-in).
#pragma once

#include "compat/wintypes.h"

// Attaches to or builds the workstation's feature catalogue, loads the object cursors and sets
// the gamma tables (3.8). Returns 1 when the catalogue is available, 0 when it could be neither
// attached nor built; the cursors and gamma tables are set in either case. A program and the
// plug-ins it loads may each call it: the catalogue is loaded by the first call (or by a later
// one while it is still missing) and kept open until the matching last FreeDraftonLib.
AFX_EXT_API int InitDraftonLib();
// Ends one InitDraftonLib; the last one closes the catalogue. Cursors, gamma tables and the run
// path stay. Returns 1.
AFX_EXT_API int FreeDraftonLib();
