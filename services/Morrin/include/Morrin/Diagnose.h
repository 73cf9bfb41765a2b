// Morrin: device diagnosis. The runtime binds "Diagnose" by name.
//
// Diagnose(device code) opens (or brings forward and refreshes) the modeless diagnosis window of
// the device: its description and state word from the real-time table "dacdevice", and every
// status and measured point the model database gives the device, with value and state word from
// "digital" and "analog". The window is returned so that the caller can open the device's data
// dialog over it; it belongs to the calling thread and closes itself. NULL for a device the
// real-time database does not hold. A window handle, not an int: it does not fit 32 bits here.
#pragma once

#include "compat/wintypes.h"

extern "C" {
typedef HWND (*PFN_Diagnose)(const char* deviceCode);
HWND Diagnose(const char* deviceCode);
}
