// Resource numbers of the runtime's display windows.
#pragma once

#define IDD_LAYER_CONTROL 272
#define IDB_LAYER_TREE 273

#define IDC_LAYER_TREE 1162
#define IDC_LAYER_NAME 1163
#define IDC_LAYER_ALWAYS 1164
#define IDC_LAYER_BY_SCALE 1165
#define IDC_LAYER_MAX_SCALE 1166
#define IDC_LAYER_MIN_SCALE 1167
#define IDC_LAYER_APPLY 1168
