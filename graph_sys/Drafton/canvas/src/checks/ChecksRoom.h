// Drawing checks: the room of the canvas that looks the drawing over without changing it.
//
// Offers (CViewWnd, ViewWnd.h "Drawing checks"): how devices are connected (CheckConnections, the
// modeless connection-check dialog with its single-device pick: the topology pick tool,
// TopoPickTool.h, stands in for the selection tool while the dialog is open), devices drawn more
// than once (CheckDuplicateDevices) and devices bound to no device of the model database
// (CheckDeviceData); the dialogs are in DrawingChecks.h. No check records an undo step.
#pragma once

#include "Drafton/DrawingChecks.h"
#include "Drafton/ViewWnd.h"
