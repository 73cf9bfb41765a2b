// A display window hands its hot device to the device window and places it beside the click.
#include "device/DeviceWnd.h"
#include "display/GWnd.h"

void CGWnd::ShowDeviceWindow(int, const char*) {}
