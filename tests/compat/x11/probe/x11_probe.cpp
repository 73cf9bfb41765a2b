// Runs an application object whose first window closes itself: the exit code and output show how
// the display setting was taken.
#include <unistd.h>

#include <cstdio>

#include "afxwin.h"
#include "compat/wnd/display.h"

namespace {

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    std::printf("presenting=%d\n", compat::display::IsPresenting() ? 1 : 0);
    std::fflush(stdout);
    PostQuitMessage(0);
    return TRUE;
  }
};

ProbeApp g_app;

}  // namespace

int main() {
  dup2(1, 2);  // the test reads both on one pipe
  return AfxWinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOW);
}
