// Numbers of the editors' dialogs and their controls.
#pragma once

#define IDD_SYMBOL_BOX 167
#define IDD_SYMBOL_STATE 203

// The common-symbol dialog
#define IDC_SYMBOX_KIND 1007
#define IDC_SYMBOX_TYPE 1008
#define IDC_SYMBOX_STATE 1009
#define IDC_SYMBOX_STATES 1010
#define IDC_SYMBOX_BOX 1011

// The state strip's buttons, states 0 to 9 from the left
#define IDC_STATE_BUTTON0 1016
#define IDC_STATE_BUTTON1 1017
#define IDC_STATE_BUTTON2 1015
#define IDC_STATE_BUTTON3 1014
#define IDC_STATE_BUTTON4 1018
#define IDC_STATE_BUTTON5 1020
#define IDC_STATE_BUTTON6 1019
#define IDC_STATE_BUTTON7 1021
#define IDC_STATE_BUTTON8 1022
#define IDC_STATE_BUTTON9 1023

#define ID_DELETE_SYMBOL_STATE 33102
