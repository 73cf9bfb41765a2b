// Templates and controls of the train overview, track node and track edge pages.
#pragma once

#define IDD_ATS_PAGE 249
#define IDD_ATS_NODE_PAGE 272
#define IDD_ATS_EDGE_PAGE 273

// Train overview: the ten colour rows ("..." buttons and swatches, in record order), marker size,
// head-code file.
#define IDC_ATS_COLOR_BUTTON0 1020
#define IDC_ATS_COLOR_BUTTON9 1029
#define IDC_ATS_SWATCH0 1123
#define IDC_ATS_SWATCH9 1132
#define IDC_ATS_LENGTH 1153
#define IDC_ATS_WIDTH 1169
#define IDC_ATS_HEADFILE 1171

// Track node.
#define IDC_ATSNODE_ID 1021
#define IDC_ATSNODE_CHAINAGE 1022

// Track edge.
#define IDC_ATSEDGE_TEST 1149
#define IDC_ATSEDGE_ID 1150
#define IDC_ATSEDGE_START 1151
#define IDC_ATSEDGE_END 1152
#define IDC_ATSEDGE_SEGMENTED 1163
#define IDC_ATSEDGE_NAME 1167
#define IDC_ATSEDGE_SEGMENT 1168

// Value texts.
#define IDD_POINT_PAGE 261
#define IDC_POINT_TEXT 1301
#define IDC_POINT_FONTDESC 1302
#define IDC_POINT_COLOR 1303
#define IDC_POINT_FONT 1304
#define IDC_POINT_ALIGN 1305
#define IDC_POINT_DECIMALS 1306
#define IDC_POINT_LINK 1307
#define IDC_POINT_LINK_BUTTON 1308
#define IDC_POINT_TYPE_LABEL 1309
#define IDC_POINT_TYPE 1310
#define IDC_POINT_KWH_LABEL 1311
#define IDC_POINT_KWH 1312
#define IDC_POINT_DESCRIBED 1313
#define IDC_POINT_DESCRIPTIONS 1314
#define IDC_POINT_SWATCH 1315

// Image objects.
#define IDD_BMP_PAGE 258
#define IDC_BMP_FILE 1098
#define IDC_BMP_CHOOSE 1014
#define IDC_BMP_LOCK 1116
#define IDC_BMP_POINT 1213
#define IDC_BMP_POINT_BUTTON 1015
#define IDC_BMP_DEVICE 1113

// Remote-control objects.
#define IDD_YK_PAGE 262
#define IDC_YK_CODE 1098
#define IDC_YK_ATTACHED 1099
#define IDC_YK_STATUS 1100
#define IDC_YK_PICTURE1 1101
#define IDC_YK_PICTURE2 1102
#define IDC_YK_CODE_BUTTON 1014
#define IDC_YK_ATTACHED_BUTTON 1015
#define IDC_YK_PICTURE1_BUTTON 1016
#define IDC_YK_PICTURE2_BUTTON 1017
