// Window hooks: WH_CBT only, per thread. A CBT hook hears HCBT_ACTIVATE before a top-level window
// of its thread (a dialog, a message box, a common dialog, a frame) becomes the active window, so it
// can move the window first; a non-zero answer keeps the window from being activated. Other kinds of
// hooks are not made (null, ERROR_INVALID_PARAMETER).
#pragma once

#include "compat/wintypes.h"

#define WH_MSGFILTER (-1)
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define WH_DEBUG 9
#define WH_SHELL 10
#define WH_FOREGROUNDIDLE 11
#define WH_CALLWNDPROCRET 12
#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14

#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_QS 2
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_CLICKSKIPPED 6
#define HCBT_KEYSKIPPED 7
#define HCBT_SYSCOMMAND 8
#define HCBT_SETFOCUS 9

struct HHOOK__ {
  int unused;
};
typedef HHOOK__* HHOOK;
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct CBTACTIVATESTRUCT {
  BOOL fMouse;
  HWND hWndActive;
};
typedef CBTACTIVATESTRUCT* LPCBTACTIVATESTRUCT;

// threadId 0 hooks the calling thread. The newest hook of a thread is asked first.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// Asks the hooks after hook in its chain; 0 at the end of the chain.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hook);

namespace compat::wnd {
// Runs the calling thread's CBT hooks; their answer (0 lets the action go on).
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);
}  // namespace compat::wnd
