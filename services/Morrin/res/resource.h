// Control numbers of Morrin's diagnosis window.
#pragma once

#define IDC_MORRIN_DEVICE 1201
#define IDC_MORRIN_STATE 1202
#define IDC_MORRIN_POINTS 1203
#define IDC_MORRIN_SUMMARY 1204
