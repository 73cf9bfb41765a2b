// CBT hooks per thread around activation, the built-in "User32.dll" with GetLastInputInfo, and the
// wait cursor.
#include <thread>

#include "compat/sys/library.h"
#include "wnd_test_support.h"

namespace wndtest {
namespace {

using HookTest = WindowTest;

std::vector<std::string>* g_heard = nullptr;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;
LRESULT g_refuse = 0;

LRESULT CALLBACK FirstHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    g_heard->push_back("first");
    // Moved before it becomes active.
    SetWindowPos(reinterpret_cast<HWND>(wParam), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT CALLBACK SecondHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    g_heard->push_back(GetActiveWindow() == reinterpret_cast<HWND>(wParam) ? "second: already active" : "second");
    if (g_refuse) return g_refuse;
  }
  return CallNextHookEx(g_second, code, wParam, lParam);
}

TEST_F(HookTest, CbtHooksHearActivationFirstNewestFirstAndMayRefuse) {
  std::vector<std::string> heard;
  g_heard = &heard;
  g_refuse = 0;
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, FirstHook, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(SetWindowsHookEx(WH_CALLWNDPROC, FirstHook, nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(SetWindowsHookEx(WH_CBT, nullptr, nullptr, 0), nullptr);

  g_first = SetWindowsHookEx(WH_CBT, FirstHook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookEx(WH_CBT, SecondHook, nullptr, 0);  // 0: this thread
  ASSERT_NE(g_first, nullptr);
  ASSERT_NE(g_second, nullptr);
  HWND window = CreateRecorder(WS_POPUP, RECT{10, 10, 110, 60});
  Recorder::Instance().Clear();
  ShowWindow(window, SW_SHOW);
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(GetActiveWindow(), window);
  RECT placed{};
  GetWindowRect(window, &placed);
  EXPECT_EQ(placed.left, 300);
  EXPECT_EQ(placed.top, 200);
  EXPECT_EQ(placed.right - placed.left, 100);
  // WM_ACTIVATE comes after the hooks had their say.
  EXPECT_FALSE(Recorder::Instance().MessagesOf(window, {WM_ACTIVATE}).empty());

  // A refusal keeps the window inactive.
  g_refuse = 1;
  heard.clear();
  HWND other = CreateRecorder(WS_POPUP, RECT{10, 10, 60, 60});
  ShowWindow(other, SW_SHOW);
  EXPECT_EQ(heard, std::vector<std::string>{"second"});
  EXPECT_EQ(GetActiveWindow(), window);

  // Unhooked: nothing more is heard; a second unhook fails.
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
  heard.clear();
  SetActiveWindow(other);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(CallNextHookEx(g_first, HCBT_ACTIVATE, 0, 0), 0);
  g_heard = nullptr;
}

// A focus given to a window of an inactive top-level window activates it: the hooks hear that too
// (a dialog focusing its first control as it opens is activated so), and may still refuse.
TEST_F(HookTest, CbtHooksHearAnActivationByTheFocus) {
  std::vector<std::string> heard;
  g_heard = &heard;
  g_refuse = 0;
  g_first = SetWindowsHookEx(WH_CBT, FirstHook, nullptr, 0);
  ASSERT_NE(g_first, nullptr);
  HWND top = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60});
  HWND inner = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, top);
  SetFocus(inner);
  EXPECT_EQ(heard, std::vector<std::string>{"first"});
  EXPECT_EQ(GetActiveWindow(), top);
  RECT placed{};
  GetWindowRect(top, &placed);
  EXPECT_EQ(placed.left, 300) << "moved by the hook before it became active";
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));

  g_second = SetWindowsHookEx(WH_CBT, SecondHook, nullptr, 0);
  g_refuse = 1;
  heard.clear();
  HWND other = CreateRecorder(WS_POPUP, RECT{10, 10, 60, 60});
  HWND otherInner = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, other);
  heard.clear();
  SetFocus(otherInner);
  EXPECT_EQ(heard, std::vector<std::string>{"second"});
  EXPECT_EQ(GetActiveWindow(), top) << "a refused activation leaves the active window";
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  g_refuse = 0;
  g_heard = nullptr;
}

TEST_F(HookTest, AHookOfAnotherThreadHearsNothingHere) {
  std::vector<std::string> heard;
  g_heard = &heard;
  DWORD otherThread = 0;
  std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
  g_first = SetWindowsHookEx(WH_CBT, FirstHook, nullptr, otherThread);
  ASSERT_NE(g_first, nullptr);
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 60, 60});
  SetActiveWindow(window);
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  g_heard = nullptr;
}

TEST_F(HookTest, BuiltInUser32GivesLastInputOnTheMessageClock) {
  HMODULE user32 = LoadLibrary("User32.dll");
  ASSERT_NE(user32, nullptr);
  EXPECT_EQ(GetModuleHandle("USER32"), user32);
  EXPECT_EQ(GetModuleHandle("C:\\WINDOWS\\system32\\user32.dll"), user32);
  using LastInputProc = BOOL (*)(PLASTINPUTINFO);
  auto lastInput = reinterpret_cast<LastInputProc>(GetProcAddress(user32, "GetLastInputInfo"));
  ASSERT_NE(lastInput, nullptr);
  EXPECT_EQ(GetProcAddress(user32, "NoSuchCall"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetModuleHandle("NoSuchLibrary.dll"), nullptr);
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);

  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 110, 60});
  compat::input::MoveMouse(POINT{20, 20});
  std::uint64_t moved = compat::MessageClockNow();
  compat::AdvanceMessageClock(5000);
  LASTINPUTINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(lastInput(&info));
  EXPECT_EQ(info.dwTime, static_cast<DWORD>(moved));
  compat::input::PressKey('A');
  ASSERT_TRUE(GetLastInputInfo(&info));
  EXPECT_EQ(info.dwTime, static_cast<DWORD>(moved + 5000));
  LASTINPUTINFO unsized{};
  EXPECT_FALSE(GetLastInputInfo(&unsized));
  EXPECT_TRUE(FreeLibrary(user32));
  EXPECT_EQ(LoadLibrary("user32"), user32);  // still there
  DestroyWindow(window);
}

TEST_F(HookTest, WaitCursorForItsLifetime) {
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  SetCursor(arrow);
  {
    CWaitCursor busy;
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(arrow);  // a message box put the arrow back
    busy.Restore();
    EXPECT_EQ(GetCursor(), wait);
  }
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
}  // namespace wndtest
