// Runs an application object under the display setting it is given; the exit code and output show
// how the setting was taken. By default its first window closes itself; with "window" it keeps a
// main window open, with "box" it waits in a modal box over it, until the program is made to end.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "afxwin.h"
#include "compat/wnd/display.h"
#include "compat/wnd/modal.h"

namespace {

const char* g_mode = "";

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    std::printf("presenting=%d\n", compat::display::IsPresenting() ? 1 : 0);
    std::fflush(stdout);
    if (std::strcmp(g_mode, "window") == 0 || std::strcmp(g_mode, "box") == 0) {
      m_frame.CreateEx(0, "#32770", "probe", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
      m_pMainWnd = &m_frame;
      if (std::strcmp(g_mode, "box") == 0) {
        CWnd box;
        box.CreateEx(0, "#32770", "box", WS_POPUP | WS_VISIBLE, 50, 50, 100, 60, m_frame.m_hWnd, nullptr);
        // Said from inside the loop, once it runs: it waits for the user next.
        compat::modal::QueueAction([](HWND) {
          std::printf("waiting\n");
          std::fflush(stdout);
        });
        std::printf("box=%d\n", box.RunModalLoop());
        std::fflush(stdout);
        box.DestroyWindow();
      }
      return TRUE;
    }
    PostQuitMessage(0);
    return TRUE;
  }
  int ExitInstance() override {
    if (m_frame.m_hWnd != nullptr) m_frame.DestroyWindow();
    m_pMainWnd = nullptr;
    return CWinApp::ExitInstance();
  }

 private:
  CWnd m_frame;
};

ProbeApp g_app;

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_mode = argv[1];
  dup2(1, 2);  // the test reads both on one pipe
  return AfxWinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOW);
}
