// Jonquel: operators, roles and privileges, and the workstation's log-in and lock.
//
// Every process calls RBAC_Initialize first; until it has succeeded every other call does nothing
// and reports failure. The log-in is the workstation's (see Jonquel/Workstation.h): a log-in made
// by one program is seen by every program of the same KVROOT. Texts are GBK. Filled buffers are
// cut on a character boundary and always NUL-terminated: user names take at most 24 bytes with
// the NUL, role descriptions at most 255 (kvuser keeps names within those limits).
//
// The log-in, supervisor and lock dialogs are modal dialogs of this module's resources (see
// RunCredentialDialog in Jonquel/Login.h). Headless they take compat's modal answers: actions on
// their fields and buttons, or a plain IDOK "user\npassword" that fills both and presses OK; with
// nothing queued a log-in is cancelled and a lock stays locked.
#pragma once

// Reads the settings files. Non-zero once they are read and sound; 0 for a missing, damaged or
// foreign file (one log line; settings read before stay in use). Called again, it reads the files
// anew. Later calls also notice changed files by themselves.
int RBAC_Initialize();

// The log-in dialog. functionCode (or null) is the privilege the caller asks for, named in the
// dialog; the caller checks the privilege afterwards. tries: wrong passwords the dialog takes
// before it gives up (1 to 10). offerUser non-zero: the dialog starts with the logged-in user's
// name. startUp non-zero: the program's start-up log-in. beforeExit non-zero: the log-in confirms
// leaving the program. Non-zero when a valid account logged in (also unlocking the workstation);
// 0 for a cancel or when every try was refused, with nothing changed.
int RBAC_Login(const char* functionCode, int tries, int offerUser, int startUp, int beforeExit);

// A log-in without a dialog (a program's command line). flags: 0. 1 when the pair is valid and the
// user is logged in; 0 when refused; -1 before RBAC_Initialize.
int RBAC_InitUserInfo(int flags, const char* user, const char* password);

// The supervisor dialog: a second person confirms an action with the privilege functionCode.
// Non-zero when another account than the logged-in one, holding the privilege, gave its password:
// name (at least 25 bytes) gets that user's name. On a refusal name is emptied and text (at least
// 40 bytes) gets who was refused (the name typed, or "你"), for "对不起，%s没有..." messages.
// The workstation's log-in does not change.
int RBAC_SpecLogin(const char* functionCode, char* name, char* text);

// The low byte is non-zero when the logged-in user's role holds the privilege, and the workstation
// is not locked.
int RBAC_CheckPrivilege(const char* functionCode);

// Fills the buffers given (any may be null): user and user2 the user name (at least 25 bytes each),
// role and role2 the role description (at least 255 bytes each). 1 when a user is logged in
// (locked or not); 0 otherwise, with every buffer given filled with an empty text.
int RBAC_GetUserRoleDescription(char* user, char* user2, char* role2, char* role);

// result: 8 bytes, two 32-bit words: 1 and the role's level (0-255) for a known role, 0 and 0
// otherwise. Returns 1 for a known role, 0 otherwise.
int RBAC_GetRolePLevel(const char* roleDescription, void* result);

// Locks the workstation (privileges and areas are refused while locked) and shows the lock dialog
// until a valid log-in of the same or another user unlocks it. 1 when unlocked; 0 while it stays
// locked (no answer queued in a headless run) or with nobody logged in (nothing changes then).
int RBAC_LoginLock();

// Ends the workstation's log-in. flags: 0. 1 when a user was logged out; 0 with nobody logged in.
int RBAC_Logout(int flags);

namespace jonquel {
// Whether the logged-in user holds the privilege: the low byte of RBAC_CheckPrivilege, read the
// one way every caller reads it.
inline bool HoldsPrivilege(const char* functionCode) { return (RBAC_CheckPrivilege(functionCode) & 0xFF) != 0; }
}  // namespace jonquel
