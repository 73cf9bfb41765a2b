// The printing colour rule: what colour a pen or fill takes on a printer device.
#pragma once

#include "compat/wintypes.h"

class CDC;

// In this order: the background colour prints white; white prints black; on a two-colour device
// everything else prints black; on a 256-colour device each channel is held at 200 at most; any
// other device prints the colour unchanged. Callers pass CGlobal::m_GrpBackColor as background
// and use the rule only when the device is a printer.
AFX_EXT_API COLORREF GetPrintColor(CDC* dc, COLORREF colour, COLORREF background);
