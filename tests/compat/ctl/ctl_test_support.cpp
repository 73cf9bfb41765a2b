// The recording parent window and the control test fixture.
#include "ctl_test_support.h"

namespace ctltest {

// Gives the control tests a parent window whose procedure files child notifications, owner-draw
// requests and colour queries into one process-wide log, along with helpers that create windows
// and read them back. Messages from the controls reach ParentProc, which appends to Received(),
// and the tests then query that log. Every parent window shares it, so notices are told apart by
// control id alone. The fixture empties the log around each test, and a test clears it again to
// drop what its own setup caused.
std::vector<int> Log::CodesOf(int id) const {
  std::vector<int> codes;
  for (const Notice& notice : notices) {
    if (notice.id == id) codes.push_back(notice.code);
  }
  return codes;
}

int Log::Count(int id, int code) const {
  int count = 0;
  for (const Notice& notice : notices) count += (notice.id == id && notice.code == code) ? 1 : 0;
  return count;
}

void Log::Clear() {
  notices.clear();
  drawn.clear();
  ctlColors.clear();
}

Log& Received() {
  static Log log;
  return log;
}

namespace {

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // A control puts its window handle in lParam; menu and accelerator commands carry zero there
      // and are left out.
      if (lParam != 0) Received().notices.push_back(Notice{LOWORD(wParam), HIWORD(wParam)});
      return 0;
    case WM_DRAWITEM:
      // Stored by value because the pointer belongs to the sender for the length of the message;
      // the hDC inside the copy may be stale when a test reads it.
      Received().drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // list_test.cpp expects this same 18 from LB_GETITEMHEIGHT, so the two numbers change
      // together.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 18;
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      Received().ctlColors.push_back(message);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

const char* ParentClass() {
  // The static initialiser registers the class once per process; a second registration of the same
  // name would fail.
  static const bool registered = [] {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = ParentProc;
    windowClass.lpszClassName = "CtlTestParent";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    return RegisterClass(&windowClass) != 0;
  }();
  EXPECT_TRUE(registered);
  return "CtlTestParent";
}

}  // namespace

HWND CreateParent(int width, int height) {
  HWND parent = CreateWindowEx(0, ParentClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                               nullptr, nullptr);
  EXPECT_NE(parent, nullptr);
  return parent;
}

HWND CreateControl(const char* className, const char* text, DWORD style, RECT rect, HWND parent, int id) {
  HWND control = CreateWindowEx(0, className, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  EXPECT_NE(control, nullptr) << className;
  return control;
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

void Pump() { compat::PumpPendingMessages(); }

void ControlTest::SetUp() {
  Received().Clear();
  compat::input::Reset();
  compat::UseManualMessageClock();
}

void ControlTest::TearDown() {
  // Handles are collected first and destroyed afterwards, so the window list does not change while
  // EnumWindows walks it.
  std::vector<HWND> left;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  for (HWND window : left) DestroyWindow(window);
  compat::PumpPendingMessages();
  MSG quit{};
  // A WM_QUIT left in the queue would end the next test's message loop at once.
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ReleaseCapture();
  compat::input::Reset();
  Received().Clear();
}

}  // namespace ctltest
