/*
 * Gives each dialog test a visible owner window, with scripted input, queued answers and the
 * record of shown boxes emptied, and afterwards destroys the windows still open. Press holds the
 * modifiers around one key and then calls Pump, which drains the thread's queue. Traced lends its
 * local vector to a sink through g_lines, so calls must not nest: the inner one would end the
 * outer one's recording.
 */
#include "dlg_test_support.h"

namespace dlgtest {

void DialogTest::SetUp() {
  compat::input::Reset();
  compat::modal::ClearAnswers();
  compat::modal::ClearShownMessageBoxes();
  compat::UseManualMessageClock();
  owner_ = CreateWindowEx(0, AFX_WND_CLASS, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, nullptr,
                          nullptr, nullptr, nullptr);
  ASSERT_NE(owner_, nullptr);
}

void DialogTest::TearDown() {
  std::vector<HWND> left;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  // Destroying one window can take its children and owned windows with it, so each collected
  // handle is tested again.
  for (HWND window : left)
    if (IsWindow(window)) DestroyWindow(window);
  compat::PumpPendingMessages();
  MSG quit{};
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  compat::input::Reset();
  compat::modal::ClearAnswers();
}

POINT CenterOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Pump(HWND dialog) {
  MSG msg{};
  // The guard ends the loop even if handlers keep posting new messages.
  for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) break;
    if (CWnd::WalkPreTranslateTree(dialog, &msg)) continue;
    if (CWnd::FromHandlePermanent(dialog) == nullptr && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void Press(HWND dialog, int key, bool shift, bool alt) {
  if (shift) compat::input::KeyDown(VK_SHIFT);
  if (alt) compat::input::KeyDown(VK_MENU);
  compat::input::PressKey(key);
  if (alt) compat::input::KeyUp(VK_MENU);
  if (shift) compat::input::KeyUp(VK_SHIFT);
  Pump(dialog);
}

namespace {
std::vector<std::string>* g_lines = nullptr;
}

std::vector<std::string> Traced(const std::function<void()>& work) {
  std::vector<std::string> lines;
  g_lines = &lines;
  compat::SetTraceSink([](const char* text) { g_lines->push_back(text); });
  work();
  compat::SetTraceSink(nullptr);
  g_lines = nullptr;
  return lines;
}

int FocusId() {
  HWND focus = GetFocus();
  // Zero stands for no focus.
  return focus ? GetDlgCtrlID(focus) : 0;
}

}  // namespace dlgtest
