// CWnd's modal loop, driven by the scripted answers when the queue runs idle.
#include "compat/gdi/gdi_objects.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/win_app.h"
#include "compat/wnd/wnd.h"

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the loop
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) != 0 && (GetStyle() & WS_VISIBLE) == 0;
  HWND self = m_hWnd;
  compat::modal::TakeInputForModal(self);
  // The application's idle does not run under the loop, while the windows beneath keep drawing.
  compat::TempGdiObjectsScope temps;
  while (ContinueModal()) {
    MSG msg{};
    while (ContinueModal() && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) {
        // The application is ending: the modal run ends too, and the quit stays for the outer loop.
        EndModalLoop(-1);
        break;
      }
      CWinApp* app = AfxGetApp();
      if (app != nullptr && app->m_nThreadID == GetCurrentThreadId()) {
        app->PumpMessage();
      } else if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    if (!ContinueModal()) break;
    if (!::IsWindow(self)) {
      m_nModalResult = -1;
      break;
    }
    temps.DeleteOwn();
    if (showOnIdle) {
      ShowWindow(SW_SHOWNORMAL);
      UpdateWindow();
      showOnIdle = false;
      continue;
    }
    // Idle: what the user would do next comes from the scripted answers.
    compat::modal::Answer answer;
    bool answered = compat::modal::TakeAnswer(answer);
    if (!answered && compat::modal::IsInteractive()) {
      ::WaitMessage();  // the user answers
    } else if (!answered) {
      compat::modal::LogDefaultAnswer("modal window", IDCANCEL);
      EndModalLoop(IDCANCEL);
    } else if (answer.action) {
      answer.action(self);
    } else {
      EndModalLoop(answer.result);
    }
  }
  m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
  return m_nModalResult;
}
