// Numbers of Ostrum's dialog templates (its own, built in code when the library loads) and of the
// controls that tests and callers address.
#pragma once

// Templates.
#define IDD_OSTRUM_TAG 4500          // CMMITagDlg
#define IDD_OSTRUM_LOCK_ANALOG 4501  // CMMIYCZRDlg
#define IDD_OSTRUM_BYPASS 4502       // CMMIPLDlg
#define IDD_OSTRUM_SUBST 4503        // CMMIYXZRDlg
#define IDD_OSTRUM_WATCH 4504        // CMMIYKXKDlg
#define IDD_OSTRUM_RAISE_LOWER 4505  // CMMIYTDlg
#define IDD_OSTRUM_REMOTE 4506       // CMMIYKDlg
#define IDD_OSTRUM_UNIQUE_MODE 4510  // UniqueModeDlg
#define IDD_OSTRUM_MANUAL_MODE 4511  // MenualModeDlg
#define IDD_OSTRUM_FOCUS_MODE 4512   // FocusModeDlg
#define IDD_OSTRUM_SNAP 4513         // SnapOstrum
#define IDD_OSTRUM_SELECT_ITEM 4514  // CDlgSelectItem
#define IDD_OSTRUM_ALARM 4519        // CAlarmCtrl
#define IDD_OSTRUM_PROT_GET 4522     // CDlgGetPreValue
#define IDD_OSTRUM_PROT_RESET 4523   // CDlgProtReset
#define IDD_OSTRUM_PROT_SET 4524     // CDlgSetPreValue
#define IDD_OSTRUM_HISTORY 4529      // CHisDataDlg
#define IDD_OSTRUM_DIGITAL_OUT 4534  // CMMIYKDODlg
#define IDD_OSTRUM_SET_POINT 4535    // CMMIYTAODlg
#define IDD_OSTRUM_EPC 4536          // CHMIEPCDlg
#define IDD_OSTRUM_SEQUENCE 4537     // CSeqYkDlg
#define IDD_OSTRUM_MANUAL_SET 4540   // CMMIRGZWDlg
#define IDD_OSTRUM_CHANGE_COUNT 212  // ManageKGBHDlg

// Controls shared by the templates.
#define IDC_OSTRUM_POINT 4600     // the point or device and its description
#define IDC_OSTRUM_VALUE 4601     // its current value
#define IDC_OSTRUM_STATUS 4602    // the outcome: a refusal, "waiting", the reply or the time-out
#define IDC_OSTRUM_STATE0 4610    // first choice (off, the state-0 text, raise...)
#define IDC_OSTRUM_STATE1 4611    // second choice (on, the state-1 text, lower...)
#define IDC_OSTRUM_EDIT 4630      // a value, an amount, an orientation, a month, a group
#define IDC_OSTRUM_EDIT2 4631     // a second value (protection item)
#define IDC_OSTRUM_EDIT3 4632     // a third value (protection value)
#define IDC_OSTRUM_ACTION 4640    // the dialog's main action besides execute (set, tag on, bypass...)
#define IDC_OSTRUM_UNDO 4641      // its undoing (release, tag off, end bypass...)
#define IDC_OSTRUM_CLEAR 4642     // empties a list
#define IDC_OSTRUM_TAGS 4643      // the device's tags: the tag dialog for the dialog's device
#define IDC_OSTRUM_MANSET0 4620   // the remote-control dialogs' manual-set part: set to state 0
#define IDC_OSTRUM_MANSET1 4621   // set to state 1
#define IDC_OSTRUM_MANEND 4622    // end the manual value
#define IDC_OSTRUM_LIST 4651      // the dialog's list
#define IDC_OSTRUM_LIST2 4652     // a second list (tag types, protection devices)
#define IDC_OSTRUM_EXECUTE 40037  // execute: disabled while a command waits for its reply
