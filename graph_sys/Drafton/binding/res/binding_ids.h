// Numbers of the binding dialogs, their controls and pictures. The editor's program links this
// library's resources beside its own and keeps these numbers free.
#pragma once

#define IDD_SETSTATUS 200
#define IDD_SELECTSET 201
#define IDD_CURVEDATALINK 198
#define IDD_DEVICESIDEYC 253
#define IDD_NEWLAYER 191
#define IDD_SETSCRIPT 196

#define IDB_GROUP_TREE 199
#define IDB_CHECK_ON 147
#define IDB_CHECK_OFF 191

// Status field selector
#define IDC_SS_FIELD_CAPTION 1075
#define IDC_SS_TABLES 1083
#define IDC_SS_FIELDS 1084
#define IDC_SS_TREE 1085
#define IDC_SS_CODES 1086
#define IDC_SS_CONTAINER 1087
#define IDC_SS_CODE 1088
#define IDC_SS_APPSYS 1150

// Selectable kinds: box i is 1090 + i
#define IDC_SEL_FIRST 1090
#define IDC_SEL_ALL 1119
#define IDC_SEL_CLEAR 1137

// Curve and pie items
#define IDC_CD_LIST 1078
#define IDC_CD_CODE 1079
#define IDC_CD_COLOUR 1081
#define IDC_CD_VALTYPE 1082
#define IDC_CD_ADD 1076
#define IDC_CD_CHANGE 1077
#define IDC_CD_DELETE 1080

// Terminal measurements
#define IDC_TM_LIST 1013
#define IDC_TM_TERMINAL 1073
#define IDC_TM_DEVCODE 1074

// New layer
#define IDC_NL_NAME 1012
#define IDC_NL_OK 1013
#define IDC_NL_CANCEL 1014
#define IDC_NL_KINDS 1096
#define IDC_NL_GROUP 1102
#define IDC_NL_LAYER 1103

// Actions
#define IDC_SA_VARS 1013
#define IDC_SA_ADDVAR 1077
#define IDC_SA_END 1082
#define IDC_SA_CHANGEVAR 1083
#define IDC_SA_DELVAR 1084
#define IDC_SA_ADDACT 1085
#define IDC_SA_CHANGEACT 1086
#define IDC_SA_DELACT 1087
#define IDC_SA_TYPE 1088
#define IDC_SA_SUBTYPE 1089
#define IDC_SA_EXPR 1090
#define IDC_SA_ACTIONS 1091
#define IDC_SA_START 1093
