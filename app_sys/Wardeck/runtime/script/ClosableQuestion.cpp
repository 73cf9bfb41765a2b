// The closable Yes/No box: the message box is caught as it is activated (a CBT hook of this thread)
// and given a close box and a window procedure that turns every cancel into No.
#include "script/ClosableQuestion.h"

#include <string>

#include "afxwin.h"
#include "compat/wnd/hook_api.h"

namespace wardeck::script {

namespace {

// The question being asked on this thread; one asked while another waits (a box over a box) is
// the one caught until it is answered, and the outer one's state comes back with it.
struct Asking {
  HHOOK hook = nullptr;
  std::string caption;
  HWND box = nullptr;
  WNDPROC boxProc = nullptr;
};
thread_local Asking* t_asking = nullptr;

LRESULT CALLBACK ClosableBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Asking* asking = t_asking;
  WNDPROC own = asking != nullptr && asking->box == window ? asking->boxProc : nullptr;
  const bool cancel = (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE ||
                      (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE);
  if (cancel) {
    ::EndDialog(window, IDNO);
    return 0;
  }
  return own != nullptr ? ::CallWindowProc(own, window, message, wParam, lParam)
                        : ::DefWindowProc(window, message, wParam, lParam);
}

LRESULT CALLBACK CatchBox(int code, WPARAM wParam, LPARAM lParam) {
  Asking* asking = t_asking;
  HWND window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE && asking != nullptr && asking->box == nullptr && window != nullptr) {
    char caption[128] = {};
    ::GetWindowText(window, caption, sizeof caption);
    if (asking->caption == caption) {
      asking->box = window;
      asking->boxProc = reinterpret_cast<WNDPROC>(
          ::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosableBoxProc)));
      const LONG_PTR style = ::GetWindowLongPtr(window, GWL_STYLE);
      ::SetWindowLongPtr(window, GWL_STYLE, style | WS_SYSMENU);
      ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  return ::CallNextHookEx(asking != nullptr ? asking->hook : nullptr, code, wParam, lParam);
}

}  // namespace

int AskYesNoClosable(HWND owner, const char* text, const char* caption, UINT iconAndDefault) {
  Asking asking;
  asking.caption = caption != nullptr ? caption : "";
  Asking* outer = t_asking;
  // One hook per thread: a question asked while another waits uses the outer one's.
  asking.hook = outer != nullptr ? outer->hook : ::SetWindowsHookEx(WH_CBT, &CatchBox, nullptr, ::GetCurrentThreadId());
  t_asking = &asking;
  const int answer = ::MessageBox(owner, text, caption, MB_YESNO | iconAndDefault);
  if (outer == nullptr && asking.hook != nullptr) ::UnhookWindowsHookEx(asking.hook);
  t_asking = outer;
  return answer == IDYES ? IDYES : IDNO;
}

}  // namespace wardeck::script
