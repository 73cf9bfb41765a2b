// The composed screen on a real X server, and the server's input back into the program.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <thread>
#include <vector>

#include "afxcontrols.h"
#include "afxdlg.h"
#include "afxmenu.h"
#include "compat/wnd/display.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "x11_test_support.h"
#include "WaitBound.h"

namespace x11test {
namespace {

// Keeps the dialog library (message boxes as windows) loaded.
[[maybe_unused]] const auto g_keepDialogs = &CDialog::DoModal;

// Checks both directions between the program's windows and an X server: what is painted must match
// the server's screen, and pointer, key and close events from the X side must have the right
// effect in the program. A fixture starts presenting on one or two monitors; a test then creates a
// window, calls WaitShown, and sends input through Xdotool. That input arrives asynchronously, so
// the tests pump or poll until its effect appears. Where a message box or menu needs a user, a
// second thread plays that part while the test thread runs the messages.
const char* const kTwoMonitors = "1920x1080+0+0;1920x1080+1920+0";

class Presenting : public PresentingTest {
 protected:
  // The monitors stand side by side, so the seam lies at x = 1920 and the second one covers 1920
  // to 3839.
  void SetUp() override { StartPresenting("3840x1080", kTwoMonitors); }
};

// Packs a point the way mouse messages carry it, x in the low word and y in the high word: (50,
// 100) becomes 0x00640032.
LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

TEST_F(Presenting, EachMonitorShowsItsPartOfTheScreenAndASmallRedrawPutsOneRectangle) {
  HWND window = CreateRecorder(RECT{1000, 100, 2900, 900}, RGB(255, 255, 255));
  // A pattern that an offset or a swapped channel would break, crossing the monitors' seam.
  Recorder::Instance().handler = [window](HWND target, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (target != window || message != WM_PAINT) return false;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(target, &paint);
    // The window starts at x = 1000, so the seam falls at client x 920, inside the third
    // rectangle, which runs from 880 to 959. The first rectangle takes its colour from the
    // window's user data at paint time.
    const struct {
      RECT rect;
      COLORREF colour;
    } parts[] = {{{0, 0, 1900, 800}, static_cast<COLORREF>(GetWindowLongPtr(target, GWL_USERDATA))},
                 {{10, 10, 200, 200}, RGB(200, 30, 40)},
                 {{880, 300, 960, 700}, RGB(20, 180, 60)},
                 {{1700, 600, 1899, 799}, RGB(10, 20, 230)}};
    for (const auto& part : parts) {
      HBRUSH brush = CreateSolidBrush(part.colour);
      FillRect(dc, &part.rect, brush);
      DeleteObject(brush);
    }
    EndPaint(target, &paint);
    result = 0;
    return true;
  };
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  ASSERT_TRUE(WaitShown());
  ExpectScreenMatches();

  // One drawing call into a small update area: one small rectangle goes to the server.
  Recorder::Instance().handler = nullptr;
  // The counter runs on from earlier frames, so only the difference counts. It is read after the
  // pattern has been shown, or a put still due for that would be counted too.
  std::uint64_t putBefore = compat::display::PutRectangleCount();
  SetWindowLongPtr(window, GWL_USERDATA, RGB(90, 160, 250));
  RECT small{300, 300, 340, 330};
  InvalidateRect(window, &small, FALSE);
  UpdateWindow(window);
  ASSERT_TRUE(WaitShown());
  EXPECT_EQ(compat::display::PutRectangleCount() - putBefore, 1u);
  ExpectScreenMatches();
}

class SmallScreen : public PresentingTest {
 protected:
  void SetUp() override { StartPresenting("640x480", "640x480+0+0"); }
};

TEST_F(SmallScreen, WhatAnotherWindowUncoversIsPutAgain) {
  CreateRecorder(RECT{50, 50, 400, 350}, RGB(30, 120, 200));
  ASSERT_TRUE(WaitShown());
  // The screen has to be right before it is covered; otherwise a failure below could come from the
  // first frame and not from the uncovering.
  ASSERT_TRUE(ScreenMatches());
  XClient client(m_server->Display());
  ASSERT_TRUE(client.Connected());
  client.CoverAndUncover(100, 100, 200, 150);
  EXPECT_TRUE(WaitUntil([&] { return ScreenMatches(); }));
}

struct PointerCase {
  const char* name;
  RECT window;
  bool doubleClicks;
  std::vector<std::vector<std::string>> steps;  // xdotool runs
  UINT message;
  WPARAM wParamHigh;  // the high word of wParam where it matters (wheel), else 0
  LPARAM lParam;      // client point
};

void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.name; }

// Presenting is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PointerInput : public Presenting, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerInput, ReachesTheWindowUnderThePointer) {
  const PointerCase& c = GetParam();
  HWND window = CreateRecorder(c.window, RGB(240, 240, 240), c.doubleClicks);
  SetFocus(window);
  ASSERT_TRUE(WaitShown());
  // Idle time counts from real input: a clock run by hand shows when it came.
  compat::UseManualMessageClock();
  // The step of a minute sets the coming input apart from anything earlier. The clock then stands
  // still, so the time of the last input must equal the current time exactly.
  compat::AdvanceMessageClock(60000);
  for (const auto& step : c.steps) ASSERT_TRUE(Xdotool(step));
  ASSERT_TRUE(PumpUntil([&] { return !Recorder::Instance().Of(window, c.message).empty(); }));
  LASTINPUTINFO idle{sizeof(LASTINPUTINFO), 0};
  ASSERT_TRUE(GetLastInputInfo(&idle));
  EXPECT_EQ(idle.dwTime, static_cast<DWORD>(compat::MessageClockNow()));
  Received got = Recorder::Instance().Of(window, c.message).front();
  EXPECT_EQ(got.lParam, c.lParam);
  // Only the wheel cases set this. A turn down is -120, kept as the unsigned word 0xFF88, which is
  // also the form HIWORD returns.
  if (c.wParamHigh != 0) {
    EXPECT_EQ(HIWORD(got.wParam), c.wParamHigh);
  }
}

// Button messages carry client points: a click at (2000, 500) in a window at (1950, 400) gives
// (50, 100). WM_MOUSEWHEEL carries screen points, so (2150, 150) stays as it is. X reports the
// right button as 3 and the wheel as buttons 4 (up) and 5 (down).
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerInput,
    ::testing::Values(
        PointerCase{"clickOnSecondMonitor", RECT{1950, 400, 2250, 700}, false,
                    {{"mousemove", "2000", "500"}, {"click", "1"}}, WM_LBUTTONDOWN, 0, ClientPoint(50, 100)},
        PointerCase{"rightClick", RECT{100, 100, 400, 400}, false, {{"mousemove", "130", "140"}, {"click", "3"}},
                    WM_RBUTTONUP, 0, ClientPoint(30, 40)},
        PointerCase{"doubleClick", RECT{100, 100, 400, 400}, true,
                    {{"mousemove", "200", "210"}, {"click", "--repeat", "2", "--delay", "40", "1"}}, WM_LBUTTONDBLCLK,
                    0, ClientPoint(100, 110)},
        PointerCase{"wheelUp", RECT{100, 100, 400, 400}, false, {{"mousemove", "150", "150"}, {"click", "4"}},
                    WM_MOUSEWHEEL, static_cast<WORD>(WHEEL_DELTA), MAKELPARAM(150, 150)},
        PointerCase{"wheelDown", RECT{2100, 100, 2400, 400}, false, {{"mousemove", "2150", "150"}, {"click", "5"}},
                    WM_MOUSEWHEEL, static_cast<WORD>(-WHEEL_DELTA), MAKELPARAM(2150, 150)}),
    [](const ::testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

TEST_F(Presenting, ADragWithCaptureFollowsThePointerOntoTheNextMonitor) {
  HWND window = CreateRecorder(RECT{1700, 400, 1900, 600}, RGB(200, 200, 200));
  // The handler only adds the capture calls; by returning false it does not claim to have answered
  // the message.
  Recorder::Instance().handler = [window](HWND target, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (target == window && message == WM_LBUTTONDOWN) SetCapture(window);
    if (target == window && message == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  ASSERT_TRUE(WaitShown());
  ASSERT_TRUE(Xdotool({"mousemove", "1800", "500", "mousedown", "1"}));
  // The drag goes on only once the capture is held; a move handled before that would go to
  // whatever lies under the pointer.
  ASSERT_TRUE(PumpUntil([&] { return GetCapture() == window; }));
  ASSERT_TRUE(Xdotool({"mousemove", "2100", "520", "mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Recorder::Instance().Of(window, WM_LBUTTONUP).empty(); }));
  // The release at (2100, 520) is 400 right of and 120 below the window's corner at (1700, 400).
  // That is outside its width of 200, so only the capture can bring it here.
  EXPECT_EQ(Recorder::Instance().Of(window, WM_LBUTTONUP).front().lParam, ClientPoint(400, 120));
  bool movedBeyond = false;
  for (const Received& r : Recorder::Instance().Of(window, WM_MOUSEMOVE)) movedBeyond |= r.lParam == ClientPoint(400, 120);
  EXPECT_TRUE(movedBeyond);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Presenting, ControlSRunsTheAcceleratorOnceAndTypesNothing) {
  HWND window = CreateRecorder(RECT{100, 100, 400, 400}, RGB(240, 240, 240));
  SetFocus(window);
  ACCEL entry{};
  entry.fVirt = FVIRTKEY | FCONTROL;
  entry.key = 'S';
  entry.cmd = 4001;
  HACCEL table = CreateAcceleratorTable(&entry, 1);
  ASSERT_TRUE(WaitShown());
  ASSERT_TRUE(Xdotool({"mousemove", "200", "200", "key", "ctrl+s"}));
  auto commands = [&] {
    std::size_t count = 0;
    for (const Received& r : Recorder::Instance().Of(window, WM_COMMAND)) count += LOWORD(r.wParam) == 4001;
    return count;
  };
  // The program's own loop: accelerators first. A watchdog's message bounds the wait.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  // WaitMessage has no time limit, so the loop below could sleep past its deadline. The WM_NULL
  // wakes it, and is posted as well when the loop finishes early.
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
    PostMessage(window, WM_NULL, 0, 0);
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool released = false;
  while (!released && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    // Control is released after both presses, so by then the S press has been through this loop.
    // The test stands before TranslateAccelerator so that the continue there cannot skip it.
    if (msg.message == WM_KEYUP && msg.wParam == VK_CONTROL) released = true;
    // A message the accelerator took must not reach TranslateMessage, which would turn Ctrl+S into
    // a WM_CHAR with the code 0x13.
    if (TranslateAccelerator(window, table, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  {
    // done changes under the mutex, so the watchdog cannot test it, miss the notification and then
    // sleep its full time.
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  finished.notify_all();
  watchdog.join();
  // Delivers what is still queued, so that a second command or a stray character would show in the
  // checks below.
  compat::PumpPendingMessages();
  EXPECT_TRUE(released);
  EXPECT_EQ(commands(), 1u);
  // The accelerator took the key: no control character follows it.
  EXPECT_TRUE(Recorder::Instance().Of(window, WM_CHAR).empty());
  DestroyAcceleratorTable(table);
}

TEST_F(Presenting, TypedChineseReachesAnEditAsGbk) {
  HWND parent = CreateRecorder(RECT{100, 100, 500, 300}, RGB(240, 240, 240));
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 300, 24, parent,
                             reinterpret_cast<HMENU>(100), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  ASSERT_TRUE(WaitShown());
  ASSERT_TRUE(Xdotool({"mousemove", "200", "200"}));
  XClient client(m_server->Display());
  // A keysym for a Unicode character is 0x1000000 plus its code point, so 0x1004E2D is U+4E2D.
  ASSERT_TRUE(client.MapKeysyms({0x1004E2D, 0x1006587}));  // 中 and 文 on keys of their own
  // "中文abc" in UTF-8, as the X side types it.
  ASSERT_TRUE(Xdotool({"type", "--delay", "60", "\xE4\xB8\xAD\xE6\x96\x87" "abc"}));
  const std::string expected = "\xD6\xD0\xCE\xC4" "abc";
  // A last key marks the end: a character sent twice would show before it.
  ASSERT_TRUE(Xdotool({"type", "z"}));
  char text[64] = {};
  ASSERT_TRUE(PumpUntil([&] {
    int length = GetWindowText(edit, text, sizeof text);
    // The length is tested first, because an empty edit would otherwise make this read text[-1].
    return length > 0 && text[length - 1] == 'z';
  }));
  EXPECT_EQ(std::string(text), expected + "z");
}

TEST_F(Presenting, ReturnAnswersAWaitingMessageBox) {
  std::atomic<bool> pressed{false};
  // MessageBox does not return until it is answered, so the key has to come from another thread,
  // and only once the box can be found by its title.
  std::thread user([&] {
    if (WaitUntil([] { return FindWindow(nullptr, "x11 question") != nullptr; }, 20000)) {
      pressed = Xdotool({"mousemove", "960", "540", "key", "Return"});
    }
  });
  // Return presses the default button, which for MB_OKCANCEL is OK.
  int answer = MessageBox(nullptr, "Go on?", "x11 question", MB_OKCANCEL);
  user.join();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(answer, IDOK);
}

// Needs no lock: the window procedure runs on the thread that created the window, here the test's
// own, and the user thread does not touch it.
std::vector<UINT> g_menuCommands;
LRESULT CALLBACK MenuOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_menuCommands.push_back(LOWORD(wParam));
  return DefWindowProc(window, message, wParam, lParam);
}

// Alt+F typed on the server opens the File menu and nothing more: the F is not typed on into the
// open menu, where it would choose the item whose mnemonic is F.
TEST_F(Presenting, AltAndALetterOpenTheMenuWithoutChoosingInIt) {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = MenuOwnerProc;
  windowClass.lpszClassName = "x11 menu owner";
  RegisterClass(&windowClass);
  HWND window = CreateWindowEx(0, "x11 menu owner", "menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 4101, "新建文件(&F)");
  AppendMenu(file, MF_STRING, 4102, "关闭(&C)");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "文件(&F)");
  ASSERT_TRUE(SetMenu(window, bar));
  SetFocus(window);
  g_menuCommands.clear();
  ASSERT_TRUE(WaitShown());
  // The user: Alt+F, and once the menu shows, Escape twice (the pop-up, then the bar).
  std::atomic<bool> menuShown{false}, typed{false};
  std::thread user([&] {
    typed = Xdotool({"mousemove", "300", "300", "key", "alt+f"});
    // "#32768" is the system's class name for pop-up menus.
    if (WaitUntil([] { return FindWindow("#32768", nullptr) != nullptr; })) {
      menuShown = true;
      Xdotool({"key", "Escape", "key", "Escape"});
    }
  });
  // The program's loop until the menu came and went, or a command was chosen: longer than the
  // user's wait for the menu, which needs this loop to open.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kPatientWaitMs);
  bool over = false;
  while (!over && std::chrono::steady_clock::now() < deadline) {
    // No menu window exists before the menu opens either, so its absence counts only once
    // menuShown is set. The condition is tested again after the call, as the pump may also have
    // stopped at its limit.
    compat::PumpMessagesUntil([&] { return !g_menuCommands.empty() || (menuShown && FindWindow("#32768", nullptr) == nullptr); },
                              200);
    over = !g_menuCommands.empty() || (menuShown && FindWindow("#32768", nullptr) == nullptr);
  }
  user.join();
  EXPECT_TRUE(typed);
  EXPECT_TRUE(menuShown) << "Alt+F showed no menu";
  EXPECT_EQ(g_menuCommands, std::vector<UINT>{}) << "the F of Alt+F chose an item in the menu";
  // Taken off the window first, so that the window does not keep a destroyed menu. DestroyMenu on
  // the bar also destroys the File pop-up attached to it.
  SetMenu(window, nullptr);
  DestroyMenu(bar);
  DestroyWindow(window);
}

TEST_F(Presenting, TheXCursorFollowsSetCursor) {
  HWND window = CreateRecorder(RECT{100, 100, 400, 400}, RGB(240, 240, 240));
  ASSERT_TRUE(WaitShown());
  XClient client(m_server->Display());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(Xdotool({"mousemove", "200", "200"}));
  // The move has to be handled before SetCursor is called, since a mouse message handled later
  // could put the window's own cursor back.
  ASSERT_TRUE(PumpUntil([&] { return !Recorder::Instance().Of(window, WM_MOUSEMOVE).empty(); }));
  for (const char* shape : {"IDC_IBEAM", "IDC_WAIT", "IDC_ARROW"}) {
    // The IDC values are resource identifiers and not text, so each name expected on the X side is
    // matched to its identifier here.
    LPCSTR id = std::strcmp(shape, "IDC_IBEAM") == 0 ? IDC_IBEAM : std::strcmp(shape, "IDC_WAIT") == 0 ? IDC_WAIT
                                                                                                        : IDC_ARROW;
    SetCursor(LoadCursor(nullptr, id));
    EXPECT_TRUE(WaitUntil([&] { return client.CursorName() == shape; })) << shape << " shows as "
                                                                                << client.CursorName();
  }
}

TEST_F(Presenting, ACloseRequestFromTheXSideIsIgnored) {
  HWND window = CreateRecorder(RECT{100, 100, 400, 400}, RGB(240, 240, 240));
  ASSERT_TRUE(WaitShown());
  XClient client(m_server->Display());
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.RequestClose("monitor 1"));
  // Events arrive in order: once a later click is in, the request has been handled.
  ASSERT_TRUE(Xdotool({"mousemove", "200", "200", "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return !Recorder::Instance().Of(window, WM_LBUTTONUP).empty(); }));
  EXPECT_TRUE(compat::display::IsPresenting());
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(client.RequestClose("monitor 1")) << "the monitor's window is still there";
}

TEST_F(Presenting, ClipCursorKeepsTheRealPointerInside) {
  CreateRecorder(RECT{0, 0, 600, 600}, RGB(240, 240, 240));
  ASSERT_TRUE(WaitShown());
  XClient client(m_server->Display());
  ASSERT_TRUE(client.Connected());
  RECT clip{100, 100, 200, 200};
  ClipCursor(&clip);
  ASSERT_TRUE(Xdotool({"mousemove", "500", "450"}));
  auto inside = [&] {
    // Pumps on each try, so the program can go on handling its messages while the test waits for
    // the pointer.
    compat::PumpPendingMessages();
    POINT p = client.Pointer();
    return p.x >= 100 && p.x < 200 && p.y >= 100 && p.y < 200;
  };
  EXPECT_TRUE(WaitUntil(inside)) << client.Pointer().x << "," << client.Pointer().y;
  POINT compatPointer{};
  GetCursorPos(&compatPointer);
  // The right and bottom edges of a clip rectangle lie outside it, so (500, 450) is held at 200 -
  // 1 = 199 on both axes.
  EXPECT_EQ(compatPointer.x, 199);
  EXPECT_EQ(compatPointer.y, 199);
  SetCursorPos(150, 160);
  EXPECT_TRUE(WaitUntil([&] { return client.Pointer().x == 150 && client.Pointer().y == 160; }));
  // Lifts the clip again, so that it does not hold the pointer in a later test.
  ClipCursor(nullptr);
}

// A program with an application object ends then (lost_server_test); what stands until it has
// ended draws on headless, and no box waits for a user who cannot see it.
TEST_F(Presenting, ALostServerStopsPresentingAndNoBoxWaits) {
  HWND window = CreateRecorder(RECT{100, 100, 400, 400}, RGB(10, 200, 10));
  ASSERT_TRUE(WaitShown());
  m_server->Kill();
  ASSERT_TRUE(WaitUntil([] { return !compat::display::IsPresenting(); }));
  EXPECT_FALSE(compat::modal::IsInteractive());
  // A new colour proves that this paint happened after the server was gone. COLORREF keeps red in
  // its low byte while the surface reads it from the high one, so RGB(200, 10, 10) comes back as
  // 0xC80A0A.
  SetWindowLongPtr(window, GWL_USERDATA, RGB(200, 10, 10));
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  compat::PixelSurface screen(0, 0);
  compat::CaptureScreen(screen);
  EXPECT_EQ(screen.GetPixel(150, 150), 0xC80A0Au);
  // A message box no longer waits for a user who cannot see it.
  EXPECT_EQ(MessageBox(nullptr, "Go on?", "after the server", MB_OKCANCEL), IDCANCEL);
}

TEST_F(Presenting, DrawingFromAnotherThreadWhilePresentingEndsInTheSameFrame) {
  HWND window = CreateRecorder(RECT{1800, 200, 2100, 500}, RGB(255, 255, 255));
  ASSERT_TRUE(WaitShown());
  std::thread painter([window] {
    for (int i = 0; i < 300; ++i) {
      HDC dc = GetDC(window);
      HBRUSH brush = CreateSolidBrush(RGB(i % 256, (i * 7) % 256, (i * 13) % 256));
      // The window starts at x = 1800, so every band crosses the seam at client x 120. The last
      // one, i = 299, starts at 897 % 300 = 297 and runs past the bottom edge, where it is
      // clipped.
      RECT band{0, (i * 3) % 300, 300, (i * 3) % 300 + 40};
      FillRect(dc, &band, brush);
      DeleteObject(brush);
      ReleaseDC(window, dc);
    }
  });
  // All drawing is over once the thread is joined, so the WaitShown that follows covers the last
  // band and the comparison sees a screen at rest.
  painter.join();
  ASSERT_TRUE(WaitShown());
  ExpectScreenMatches();
}

}  // namespace
}  // namespace x11test
