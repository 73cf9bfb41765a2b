// Numbers of the test script, shared by the script and the tests.
#define IDD_RUNTIME 262
#define IDD_EDITOR 256
#define IDC_NAME 1001
#define IDC_COUNT 1002
#define IDC_ENABLED 1003
#define IDC_MODE_A 1004
#define IDC_MODE_B (IDC_MODE_A + 1)
#define IDC_LIST 1006
#define IDR_MAIN 128
#define IDB_SWATCH 130
#define IDI_STATION 131
#define IDR_TOOLS 132
#define ID_FILE_SAVE2 32771
#define ID_VIEW_GRID 32772
#define ID_VIEW_ZOOM 32773
#define IDS_GREETING 57000
#define IDS_PLAIN 57001
#define IDS_ONLY_PROGRAM 57002
// compat's own caption string, given again so the program's comes first.
#define IDS_FRAMEWORK_CAPTION 0xF187
