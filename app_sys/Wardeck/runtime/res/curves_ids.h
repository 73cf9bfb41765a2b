// Resource numbers of the runtime's curve, recall and device data windows.
#pragma once

#define IDD_TREND_CURVE 188
#define IDD_DAY_CURVE 1178
#define IDD_PDR_RECALL 167
#define IDD_PDR_DATA 200
#define IDD_PDR_CURVE 201
#define IDD_DEV_REALDATA 1177

// Trend and day curves.
#define IDC_CURVE_FRAME 1125
#define IDC_CURVE_CTRL 2003
#define IDC_DAY_PICKER 1178
#define IDC_DAY_PREV 1179
#define IDC_DAY_NEXT 1180
#define IDC_DAY_STATUS 1181

// Accident recall.
#define IDC_PDR_PICKER 1071
#define IDC_PDR_LIST 1072
#define IDC_PDR_PLAY 1006
#define IDC_PDR_STOP 1073
#define IDC_PDR_PAUSE 1007
#define IDC_PDR_TABLE 1008
#define IDC_PDR_CURVE 1009
#define IDC_PDR_TIME 1074
#define IDC_PDR_PERIOD 1078
#define IDC_PDR_SLIDER 1076
#define IDC_PDR_PRE 1120
#define IDC_PDR_POST 1121
#define IDC_PDR_GRID 1124
#define IDC_PDR_POINTS 1125
#define IDC_PDR_CURVE_FRAME 1126

// Device real-time data.
#define IDC_DEV_NAME 1175
#define IDC_DEV_CHOOSE 1176
#define IDC_DEV_TAB 1185
#define IDC_DEV_LIST 40092
#define IDC_DEV_CURVE 40093
