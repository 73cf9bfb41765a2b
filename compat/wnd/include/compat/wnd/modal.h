// Modal answers: message boxes and modal loops take their answers from a queue that tests and
// headless runs fill. With nothing queued they end at once with the safe answer (the choice
// that does nothing) and write a log line, so nothing ever blocks waiting for a user (unless the
// interactive mode is on).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "compat/wintypes.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

#ifndef IDOK
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The prompt is string `promptId` of the resource chain ("#<id>" and a log line when missing).
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = (UINT)-1);

namespace compat::modal {

// One queued answer. An action runs inside the modal loop with the modal window (null for a
// message box) and may act on it (set controls, press a button); the loop goes on until the
// window ends it or runs idle, when the next queued entry is taken.
struct Answer {
  int result = 2;  // IDCANCEL
  std::string text;  // for modal runs that answer with a text (file names and the like)
  std::function<void(HWND modalWindow)> action;
};

void QueueAnswer(int result, std::string text = std::string());
void QueueAction(std::function<void(HWND modalWindow)> action);
// The next queued entry; false when the queue is empty.
bool TakeAnswer(Answer& answer);
void ClearAnswers();
size_t PendingAnswers();

// What was asked, for tests and the log: every message box shown, with its answer.
struct Shown {
  std::string caption;
  std::string text;
  UINT type = 0;
  int result = 0;
  bool fromQueue = false;
};
std::vector<Shown> ShownMessageBoxes();
void ClearShownMessageBoxes();

// The answer that does nothing for a message box of that type: Cancel where there is one,
// otherwise No, Abort, or OK for a box with OK alone.
int SafeMessageBoxAnswer(UINT type);

// Writes the log line of a modal run that found no queued answer.
void LogDefaultAnswer(const char* what, int result);

// Interactive mode (a real display): a modal run whose queue is empty waits for the user instead
// of taking the safe answer. Off by default, so headless runs never block.
void SetInteractive(bool interactive);
bool IsInteractive();

// A modal window takes the mouse and the keys from the rest of the program as it opens: the window
// holding the mouse capture (a canvas collecting points, a drag under way) gets WM_CANCELMODE to
// end its mode, the capture is released in any case, and a cursor confined to that window is
// freed, so clicks on the modal window's buttons reach them. modalWindow (may be null) and its
// children keep a capture of their own.
void TakeInputForModal(HWND modalWindow);

// Message boxes as windows: the dialog layer installs the runner that shows one and takes its
// answer (the queue, the user, or the safe answer). Without one, answers come from the queue alone.
struct MessageBoxRun {
  int result = 0;
  bool fromQueue = false;
};
typedef MessageBoxRun (*MessageBoxRunner)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
void SetMessageBoxRunner(MessageBoxRunner runner);

}  // namespace compat::modal
