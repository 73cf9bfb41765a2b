// The queue of scripted modal answers and message boxes.
#include "compat/wnd/modal.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "compat/diag.h"
#include "compat/res/resources.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/input_api.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/win_app.h"
#include "compat/wnd/window_api.h"

namespace compat::modal {
namespace {

// Answers message boxes and modal windows from a script prepared in advance, and keeps a record of
// each message box shown through it. Answers wait in one process-wide queue, first in, first out,
// and are used up as they are taken. A message box asks the installed runner first, then the
// queue, and otherwise takes a default chosen from its buttons. One mutex guards both the answers
// and the record, and it is not held while a runner works or a window message is sent.
struct Queue {
  std::mutex mutex;
  std::deque<Answer> answers;
  std::vector<Shown> shown;
};

// Allocated on first use and never deleted, so that calls made while static objects are destroyed
// at exit still find a live queue.
Queue& Answers() {
  static Queue* queue = new Queue;
  return *queue;
}

std::atomic<bool> g_interactive{false};
std::atomic<MessageBoxRunner> g_runner{nullptr};

}  // namespace

void QueueAnswer(int result, std::string text) {
  Answer answer;
  answer.result = result;
  answer.text = std::move(text);
  std::lock_guard<std::mutex> lock(Answers().mutex);
  Answers().answers.push_back(std::move(answer));
}

void QueueAction(std::function<void(HWND)> action) {
  Answer answer;
  answer.action = std::move(action);
  std::lock_guard<std::mutex> lock(Answers().mutex);
  Answers().answers.push_back(std::move(answer));
}

// On an empty queue this returns false and leaves answer as it was.
bool TakeAnswer(Answer& answer) {
  std::lock_guard<std::mutex> lock(Answers().mutex);
  if (Answers().answers.empty()) return false;
  answer = std::move(Answers().answers.front());
  Answers().answers.pop_front();
  return true;
}

void ClearAnswers() {
  std::lock_guard<std::mutex> lock(Answers().mutex);
  Answers().answers.clear();
}

size_t PendingAnswers() {
  std::lock_guard<std::mutex> lock(Answers().mutex);
  return Answers().answers.size();
}

std::vector<Shown> ShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(Answers().mutex);
  return Answers().shown;
}

void ClearShownMessageBoxes() {
  std::lock_guard<std::mutex> lock(Answers().mutex);
  Answers().shown.clear();
}

// The mask strips icon and default-button bits before the buttons are compared: MB_YESNO |
// MB_ICONQUESTION is 0x24, which masks to 4 and gives IDNO.
int SafeMessageBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

void SetInteractive(bool interactive) { g_interactive.store(interactive); }
bool IsInteractive() { return g_interactive.load(); }
void SetMessageBoxRunner(MessageBoxRunner runner) { g_runner.store(runner); }

void TakeInputForModal(HWND modalWindow) {
  HWND holder = ::GetCapture();
  if (holder == nullptr) return;
  // A holder inside the modal window keeps the capture. With a null modalWindow, as MessageBox
  // passes, whichever window holds it must give it up.
  if (modalWindow != nullptr && (holder == modalWindow || ::IsChild(modalWindow, holder))) return;
  ::SendMessage(holder, WM_CANCELMODE, 0, 0);
  // The WM_CANCELMODE handler may have released the capture already or passed it on, so it is
  // forced away only from the same holder.
  if (::GetCapture() == holder) ::ReleaseCapture();
  ::ClipCursor(nullptr);
}

void LogDefaultAnswer(const char* what, int result) {
  AfxTrace("no scripted answer for %s: taking %d\n", what ? what : "modal run", result);
}

}  // namespace compat::modal

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace compat::modal;
  Shown shown;
  shown.caption = caption ? caption : "";
  shown.text = text ? text : "";
  shown.type = type;
  Answer answer;
  TakeInputForModal(nullptr);
  // Loaded once into a local, so a runner replaced by another thread cannot change between the
  // test and the call.
  if (MessageBoxRunner runner = g_runner.load()) {
    MessageBoxRun run = runner(owner, text, caption, type);
    shown.result = run.result;
    shown.fromQueue = run.fromQueue;
  } else if (TakeAnswer(answer)) {
    // An action queued for a modal window has nothing to act on in a message box: it answers
    // with its result.
    shown.result = answer.result;
    shown.fromQueue = true;
  } else {
    shown.result = SafeMessageBoxAnswer(type);
    AfxTrace("message box \"%s\": %s\n", shown.caption.c_str(), shown.text.c_str());
    LogDefaultAnswer("message box", shown.result);
  }
  {
    // Recorded only once the answer is known and with the lock free until then, so a runner can
    // itself show a message box; the inner box is then recorded before the outer one.
    std::lock_guard<std::mutex> lock(Answers().mutex);
    Answers().shown.push_back(shown);
  }
  return shown.result;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type, helpId);
  return MessageBox(nullptr, text, nullptr, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  // The prompt comes from the string tables; a missing one still shows, as its number.
  const std::string* text = compat::res::FindString(promptId);
  std::string prompt = text ? *text : "#" + std::to_string(promptId);
  if (!text) AfxTrace("AfxMessageBox: no string %u\n", promptId);
  // The value -1 stands for no help id given, and the prompt's own id takes its place.
  if (helpId == static_cast<UINT>(-1)) helpId = promptId;
  return AfxMessageBox(prompt.c_str(), type, helpId);
}
