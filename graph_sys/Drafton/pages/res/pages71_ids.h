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
