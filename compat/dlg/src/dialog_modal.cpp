// Modal runs of dialogs, EndDialog and DialogBoxParam.
#include "dialog_state.h"

#include "afxwin.h"
#include "compat/diag.h"
#include "compat/gdi/gdi_objects.h"

namespace compat::dlg {
namespace {

bool PreTranslate(HWND dialog, MSG& msg) {
  if (CWnd::WalkPreTranslateTree(dialog, &msg)) return true;
  // A dialog without a class object still gets its keys.
  if (CWnd::FromHandlePermanent(dialog) == nullptr && (msg.hwnd == dialog || IsChild(dialog, msg.hwnd)))
    return IsDialogMessage(dialog, &msg) != FALSE;
  return false;
}

}  // namespace

INT_PTR RunModal(HWND dialog, const char* what, INT_PTR idleResult, bool* fromQueue) {
  if (fromQueue) *fromQueue = false;
  DialogState* state = FindState(dialog);
  if (state == nullptr) return -1;
  state->modal = true;
  HWND owner = state->owner;
  compat::modal::TakeInputForModal(dialog);
  bool disabled = owner != nullptr && owner != dialog && IsWindowEnabled(owner);
  if (disabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  HWND focus = state->lastFocus ? state->lastFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (focus != nullptr) SetDialogFocus(dialog, focus);
  UpdateWindow(dialog);

  // The application's idle does not run under the dialog, while the windows beneath keep drawing.
  compat::TempGdiObjectsScope temps;
  auto running = [dialog] {
    DialogState* s = FindState(dialog);
    return s != nullptr && !s->ended && IsWindow(dialog);
  };
  while (running()) {
    MSG msg{};
    while (running() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The program is ending: so does the run, and the quit stays for the outer loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        EndDialog(dialog, idleResult);
        break;
      }
      if (!PreTranslate(dialog, msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    if (!running()) break;
    temps.DeleteOwn();
    // Idle: what the user does next comes from the scripted answers.
    compat::modal::Answer answer;
    if (compat::modal::TakeAnswer(answer)) {
      if (fromQueue) *fromQueue = true;
      if (answer.action) {
        answer.action(dialog);
      } else {
        EndDialog(dialog, answer.result);
      }
    } else if (compat::modal::IsInteractive()) {
      WaitMessage();
    } else {
      compat::modal::LogDefaultAnswer(what, static_cast<int>(idleResult));
      EndDialog(dialog, idleResult);
    }
  }
  state = FindState(dialog);
  INT_PTR result = state ? state->result : -1;
  if (state) state->modal = false;
  // The owner comes back before the dialog goes, so activation returns to it.
  if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
  if (owner != nullptr && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace compat::dlg

using namespace compat::dlg;

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* state = FindState(dialog);
  if (state == nullptr) return FALSE;
  state->result = result;
  if (state->modal) {
    state->ended = true;
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the loop
  } else {
    ShowWindow(dialog, SW_HIDE);  // a modeless dialog stays, hidden, until destroyed
  }
  return TRUE;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
  const compat::res::DialogTemplate* t = compat::res::FindDialog(compat::res::ResName(templateName), instance);
  if (t == nullptr) {
    TRACE("dialog template %s not found\n", compat::res::ResName(templateName).ToString().c_str());
    return -1;
  }
  if (parent == nullptr) {
    CWnd* main = AfxGetMainWnd();
    parent = main ? main->m_hWnd : nullptr;
  }
  compat::res::DialogTemplate hidden = *t;
  hidden.style &= ~WS_VISIBLE;
  HWND dialog = CreateFromTemplate(instance, hidden, parent, proc, param, nullptr, true);
  if (dialog == nullptr) return -1;
  INT_PTR result = RunModal(dialog, "dialog", IDCANCEL);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}
