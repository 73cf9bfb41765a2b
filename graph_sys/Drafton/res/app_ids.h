// Resource and command numbers of the editor program (its menu, accelerators, toolbars, strings
// and the window-property dialog). The numbers are the ones the editor's files and peers know.
#pragma once

#define IDS_APP_TITLE 57344  // the application title, "Drafton"
#define IDR_MAINFRAME 128
#define IDR_DRAFTONTYPE 129
#define IDR_VIEW_BAR 146
#define IDR_LAYOUT_BAR 142
// The pop-up "工具栏" a right click on any of the frame's bars opens.
#define IDR_BAR_MENU 130

// The palette bar: the folder icon, the caption glyphs of the docking bars, the tab image.
#define IDB_PALETTE_FOLDER 197
#define IDB_BAR_CAPTION 160
#define IDB_PALETTE_TAB 180
#define IDW_PALETTE_BAR 0xF00F

#define IDD_WND_PROPERTY 208

#define IDM_FULL_SCREEN 32780
#define IDM_LAYER_BAR 32857
#define IDM_WINDOW_MANAGE 32866
#define IDM_LAYOUT_TOOLBAR 32883
#define IDM_LOGIN 32912
#define IDM_LOGOUT 32913
#define IDM_LOGIN_TOGGLE 32914
#define IDM_VIEW_TOOLBAR 32926
#define IDM_GRID 33035
#define IDM_GRID_SNAP 33037
#define IDM_FOLLOW_LAYER 32978
#define IDM_PALETTE_BAR 33039
#define IDM_OVERVIEW_BAR 33041
#define IDM_NEW_PROJECT 33043
#define IDM_NEW_FILE 33044
#define IDM_OPEN_PROJECT 33045
#define IDM_SAVE_FILE 33047
#define IDM_SAVE_PROJECT_TB 33048
#define IDM_SAVE_PROJECT 33049
#define IDM_SAVE_FILE_TB 33050
#define IDM_OPEN_FILE 33073
#define IDM_TOGGLE_RULERS 33090
#define IDM_NET_SAVE 33091
#define IDM_ADD_FILES 33092
#define IDM_SAVE_PROJECT_AS 33100
#define IDM_CLOSE_PROJECT 33104

// Buttons of the toolbars whose commands other parts of the editor handle.
#define IDM_CONTINUOUS 32942
#define IDM_ORTHO 32933
#define IDM_REFRESH 33067
// The drawing checks of the current canvas (menu 工具).
#define IDM_CHECK_LINKS 32936
#define IDM_CHECK_DUPLICATES 32941
#define IDM_CHECK_DATA 32875
#define IDM_SELECT_SET 32944
#define IDM_SELECT 32927
#define IDM_POLY_SELECT 32924
#define IDM_CYCLE_SELECT 32935
#define IDM_DESELECT 33068
#define IDM_PAN 33078
#define IDM_ZOOM_WINDOW 33079
#define IDM_ZOOM_IN 33080
#define IDM_ZOOM_OUT 33081
#define IDM_ZOOM_NATURAL 33082
#define IDM_ZOOM_ALL 33083
#define IDM_ALIGN_LEFT 32803
#define IDM_ALIGN_RIGHT 32804
#define IDM_ALIGN_TOP 32805
#define IDM_ALIGN_BOTTOM 32806
#define IDM_ALIGN_HCENTER 32807
#define IDM_ALIGN_VCENTER 32808
#define IDM_ALIGN_MIDDLE 32809
#define IDM_SPACE_H 32810
#define IDM_SPACE_V 32811
#define IDM_SAME_WIDTH 32812
#define IDM_SAME_HEIGHT 32813
#define IDM_SAME_SIZE 32814
#define IDM_TO_TOP 32815
#define IDM_TO_BOTTOM 32816
#define IDM_FLIP_H 32824
#define IDM_FLIP_V 32825
#define IDM_GROUP 32826
#define IDM_UNGROUP 32827
#define IDM_ADD_SYMBOL 103
#define IDM_TEMPLATE_AREA 33095

// Window-property dialog controls.
#define IDC_WP_TEMPLATES 1113
#define IDC_WP_NAME 1098
#define IDC_WP_X 1213
#define IDC_WP_Y 1214
#define IDC_WP_WIDTH 1215
#define IDC_WP_HEIGHT 1216
#define IDC_WP_REPLACE 1099
#define IDC_WP_OVERLAY 1100
#define IDC_WP_POPUP 1101
#define IDC_WP_INIT_NO 1103
#define IDC_WP_INIT_YES 1104
#define IDC_WP_NEW_FILE 1105
#define IDC_WP_OLD_FILE 1106
#define IDC_WP_NO_ZOOM 1107
#define IDC_WP_ZOOM 1108
#define IDC_WP_PAN_ONLY 1116
#define IDC_WP_STORE 1114
#define IDC_WP_BROWSE 1014

// Overview: the navigation window inside the overview bar (no controls).
#define IDD_OVERVIEW 180

// Layer table: one row per feature layer of a display.
#define IDD_LAYER_ATT 205
#define IDC_LAYER_ATT_LIST 1013

// Find-and-replace text dialog and batch replace dialog.
#define IDD_REPLACE_TEXT 248
#define IDD_BATCH_REPLACE 274
#define IDM_FIND_REPLACE 57636
// The object find dialog on the current canvas (FindLocate.h names it too).
#define IDM_FIND_LOCATE 0x6C01
#define IDC_RT_FIND 1098
#define IDC_RT_REPLACE 1099
#define IDC_RT_SELECTED 1100
#define IDC_RT_ALL 1101
#define IDC_BR_BEFORE 1098
#define IDC_BR_AFTER 1099
#define IDC_BR_DIGITAL 1116
#define IDC_BR_TEXT 1117
#define IDC_BR_REMOTE 1118
#define IDC_BR_ANALOG 1119
#define IDC_BR_REALTIME 1122
#define IDC_BR_PIE 1123
#define IDC_BR_HOTLINK 1124
#define IDC_BR_STATUS 1125
#define IDC_BR_BUS 1126
#define IDC_BR_SCRIPT 1127
#define IDC_BR_BAR 1128
#define IDC_BR_BITMAP 1129

// Named views: the view manager and the view attribute dialog.
#define IDD_VIEW_MANAGER 202
#define IDD_VIEW_ATTRIBUTE 204
#define IDM_VIEW_MANAGER 32783
#define IDC_NV_NAME 1130
#define IDC_NV_X 1131
#define IDC_NV_Y 1132
#define IDC_NV_W 1133
#define IDC_NV_H 1134
#define IDC_NV_PICK 1135
#define IDC_NV_LIST 1116
#define IDC_NV_DELETE 1118
#define IDC_NV_MODIFY 1119
#define IDC_NV_ADD 1120
#define IDC_NV_MX 1124
#define IDC_NV_MY 1125
#define IDC_NV_MH 1126
#define IDC_NV_MW 1127

// Window management dialog.
#define IDD_WINDOW_MANAGE 214
// The rename popup "工程设置" is part of the layer bar's menu resource (182).
#define IDR_WINDOW_MANAGE_MENU 182
#define IDM_RENAME_WND_FILE 33093
#define IDC_WM_TREE 1115
#define IDC_WM_X1 1098
#define IDC_WM_Y1 1104
#define IDC_WM_X2 1105
#define IDC_WM_Y2 1106
#define IDC_WM_FILE 1213
#define IDC_WM_ZOOM 1214
#define IDC_WM_INIT_YES 1099
#define IDC_WM_INIT_NO 1100
#define IDC_WM_REPLACE 1101
#define IDC_WM_OVERLAY 1112
#define IDC_WM_POPUP 1103
#define IDC_WM_OPEN 1110
#define IDC_WM_CLOSE 1111
#define IDC_WM_MODIFY 1107
#define IDC_WM_DELETE 1108
#define IDC_WM_EXIT 1109

// Editing commands of the current canvas and display templates (menu items beyond the toolbars).
#define IDM_MOVE_UP_ONE 32817
#define IDM_MOVE_DOWN_ONE 32818
#define IDM_NUDGE_LEFT 32819
#define IDM_NUDGE_RIGHT 32820
#define IDM_NUDGE_UP 32821
#define IDM_NUDGE_DOWN 32822
#define IDM_LOCK 32867
#define IDM_UNLOCK 32868
#define IDM_INSERT_TEMPLATE 33098
#define IDM_SAVE_TEMPLATE 33099

// Layer bar: the tree's context menu, its item pictures and the tree's images.
#define IDR_LAYER_MENU 182
#define IDB_LAYER_TREE 188
#define IDB_LAYER_NEW 190
#define IDB_LAYER_GROUP_DELETE 184
#define IDB_MARK_CLEAR 191
#define IDB_MARK_SET 147
#define IDB_LAYER_ZOOM 185
#define IDB_LAYER_CURRENT 204
#define IDB_LAYER_DELETE 205
#define IDM_LAYER_VISIBLE 33107
#define IDM_LAYER_TABLE 33109
#define IDM_LAYER_ZOOM 33112
#define IDM_LAYER_CURRENT 33113
#define IDM_LAYER_DELETE 33114
#define IDM_LAYER_NEW 33115
#define IDM_LAYER_GROUP_DELETE 33116
// The layer display sheet of a feature layer.
#define IDM_LAYER_DISP_SHEET 0x6C00

// Merge layers and print layout dialogs, opened by "合并图形..." and "打印布局设置..." of the file menu.
#define IDM_MERGE_DISPLAY 0x6E00
#define IDM_PRINT_LAYOUT 0x6E01
#define IDD_MERGE_MAP 252
#define IDC_MM_LIST 1013
#define IDC_MM_CREATE_LAYERS 1069
#define IDC_MM_SELECT_ALL 1070
#define IDD_PRINT_LAYOUT 207
#define IDC_PL_SCALE 1147
#define IDC_PL_CUSTOM 1149
#define IDC_PL_X 1150
#define IDC_PL_Y 1151
#define IDC_PL_CENTRE 1152
#define IDC_PL_LEFT 1153
#define IDC_PL_RIGHT 1154
#define IDC_PL_TOP 1155
#define IDC_PL_BOTTOM 1156

// Layer display sheet: the scale page, the symbol page and the label page.
#define IDD_LAYER_DISP_SCALE 146
#define IDD_LAYER_SYMBOL 187
#define IDD_LAYER_LABEL 239
#define IDC_LD_NAME 1201
#define IDC_LD_MIN_SCALE 1202
#define IDC_LD_MAX_SCALE 1203
#define IDC_LS_LINE_WIDTH 1008
#define IDC_LS_SYMBOL_SIZE 1012
#define IDC_LS_TRANSPARENT 1059
#define IDC_LS_POINT_SYMBOL 1072
#define IDC_LS_LINE_STYLE 1073
#define IDC_LS_FILL_STYLE 1074
#define IDC_LS_POINT_COLOR 1075
#define IDC_LS_LINE_COLOR 1076
#define IDC_LS_FILL_COLOR 1077
#define IDC_LL_MAX_SCALE 1008
#define IDC_LL_MIN_SCALE 1012
#define IDC_LL_FIELD 1090
#define IDC_LL_STYLE 1091
#define IDC_LL_LAYER_SCALE 1106
#define IDC_LL_OWN_SCALE 1107
#define IDC_LL_FONT_NAME 1108
#define IDC_LL_FONT_SIZE 1109
#define IDC_LL_SAMPLE 1110
#define IDC_LL_COLOR 1111

// Symbol properties of a library symbol (the palette's toolbox-item menu).
#define IDD_SYMBOL_PROPERTY 168
#define IDC_SP_NAME 1011
#define IDC_SP_ID 1012
