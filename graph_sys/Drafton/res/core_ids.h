// Numbers of the editor core's dialogs and their controls. A program that includes core.rc into
// its own script keeps these numbers free.
#pragma once

#define IDD_CHILDGRAPH 243
#define IDD_OPTION 251
#define IDD_CONFIRM 265
#define IDD_TEXTEDIT 266

// Text input
#define IDC_TEXTEDIT_TEXT 1035
#define IDC_TEXTEDIT_STATES 1040

// Deletion confirmation
#define IDC_CONFIRM_PASSWORD 1098

// Sub-window files
#define IDC_CHILD_CHOOSE1 1014
#define IDC_CHILD_CHOOSE2 1015
#define IDC_CHILD_CHOOSE3 1016
#define IDC_CHILD_CHOOSE4 1017
#define IDC_CHILD_FILE1 1098
#define IDC_CHILD_FILE2 1099
#define IDC_CHILD_FILE3 1100
#define IDC_CHILD_FILE4 1101

// Editing options
#define IDC_OPTION_UNDO 1030
#define IDC_OPTION_NUDGE 1031
#define IDC_OPTION_MINZOOM 1032
#define IDC_OPTION_GRIDWIDTH 1033
#define IDC_OPTION_CONTINUOUS 1063
#define IDC_OPTION_FOLLOWLAYER 1064
#define IDC_OPTION_LINKDATA 1065
#define IDC_OPTION_CROSSING 1066
#define IDC_OPTION_WINDOW 1067
#define IDC_OPTION_MAXZOOM 1068
#define IDC_OPTION_GRIDLINES 1069
#define IDC_OPTION_GRIDSNAP 1070
