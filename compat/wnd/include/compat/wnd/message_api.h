// Messages: sending, posting, the per-thread queues and the message loop calls.
#pragma once

#include <functional>

#include "compat/wnd/messages.h"

typedef DWORD_PTR* PDWORD_PTR;

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002

// Synchronous: on the window's own thread the procedure runs at once; from another thread the
// message is carried to the owner's thread and the caller waits for the result, answering
// messages sent to its own windows meanwhile. 0 (ERROR_INVALID_WINDOW_HANDLE) for a handle that
// is not a window, or when the owner thread ends before answering.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// As SendMessage, but gives up after timeoutMs when the owner thread does not answer.
LRESULT SendMessageTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result);
// Does not wait for a window of another thread.
BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Thread-safe; false for a handle that is not a window. A null window posts to the calling thread;
// HWND_BROADCAST (for SendMessage too) reaches every top-level window of the process.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Blocks until a message arrives; FALSE for WM_QUIT, -1 for an invalid filter window.
BOOL GetMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
DWORD GetQueueStatus(UINT flags);
DWORD GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();
BOOL ReplyMessage(LRESULT result);

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same number for the same name (ASCII case ignored), in 0xC000..0xFFFF.
UINT RegisterWindowMessage(LPCSTR name);

namespace compat {
// Handles every message waiting for the calling thread (sent, posted, paint and due timers)
// without blocking; returns how many were handled. WM_QUIT stays queued and stops the run.
int PumpPendingMessages();
// The same, each message offered to preTranslate first (as a message loop offers it to the
// application's PreTranslateMessage); one it takes (true) is neither translated nor dispatched.
int PumpPendingMessages(const std::function<bool(MSG&)>& preTranslate);
// Pumps until condition() holds or timeoutMs passes on the steady clock; true when it held.
// For tests that wait on another thread without sleeping.
bool PumpMessagesUntil(const std::function<bool()>& condition, unsigned timeoutMs);
// Waits until the thread (with a message queue) has handled everything queued for it, painted,
// and waits for more. False when timeoutMs passes first or the thread has no queue.
bool WaitForInputIdle(DWORD threadId, unsigned timeoutMs);
}  // namespace compat
