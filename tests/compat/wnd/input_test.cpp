// Input as a user gives it: clicks, double clicks, capture, focus, keys, cursors, mouse leave.
#include "wnd_test_support.h"
#include "WaitBound.h"

namespace wndtest {
namespace {

class InputTest : public WindowTest {};

// MessagesOf keeps only the listed messages, so moves and activation messages never enter the
// comparisons made with this list.
const std::vector<UINT> kButtons{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

TEST_F(InputTest, AQuickSecondPressOnADoubleClickWindowIsADoubleClick) {
  // The last argument gives the window a class that accepts double clicks. Without it the second
  // press would be a plain WM_LBUTTONDOWN, as the classWithoutDblClks case below shows.
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, true);
  compat::PumpPendingMessages();
  // Throws away what creating and showing the window recorded, so that the check sees input only.
  Recorder::Instance().Take();
  compat::input::PressButton(VK_LBUTTON, POINT{10, 10});
  compat::input::ReleaseButton(VK_LBUTTON, POINT{10, 10});
  // Moves the message clock by 100 ms instead of sleeping. The second press also lands one pixel
  // to the right, so both the time and the distance differ slightly and must still count as one
  // double click.
  compat::AdvanceMessageClock(100);
  compat::input::PressButton(VK_LBUTTON, POINT{11, 10});
  compat::input::ReleaseButton(VK_LBUTTON, POINT{11, 10});
  compat::PumpPendingMessages();
  // The double click takes the place of the second WM_LBUTTONDOWN and does not come in addition to
  // it. The release after it is an ordinary WM_LBUTTONUP.
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, kButtons),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

// One second press and what it must become. The pause is added to the message clock between the
// first click and that press, and the point says where the press lands.
struct ClickCase {
  const char* name;
  bool doubleClickClass;
  std::uint64_t pause;
  POINT second;
  std::vector<UINT> expected;
};

// GoogleTest finds this by argument lookup and prints the case name in a failure, not the raw
// bytes of the struct.
void PrintTo(const ClickCase& c, std::ostream* out) { *out << c.name; }

class DoubleClickRules : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickRules, SecondPress) {
  const ClickCase& c = GetParam();
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, c.doubleClickClass);
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  compat::input::Click(POINT{10, 10});
  compat::AdvanceMessageClock(c.pause);
  compat::input::PressButton(VK_LBUTTON, c.second);
  compat::PumpPendingMessages();
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, kButtons), c.expected);
  // Released only after the check, so the expected lists end with the second press and the button
  // is not left down.
  compat::input::ReleaseButton(VK_LBUTTON, c.second);
}

// The first row meets every condition for a double click and each later row breaks exactly one:
// the class, the time (501 ms, just past the usual 500), or the distance (10 pixels to the right).
// GoogleTest accepts only letters, digits and underscores in a case name, so the names have no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickRules,
    ::testing::Values(
        ClickCase{"quick", true, 0, POINT{10, 10}, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}},
        ClickCase{"classWithoutDblClks", false, 0, POINT{10, 10}, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}},
        ClickCase{"tooSlow", true, 501, POINT{10, 10}, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}},
        ClickCase{"tooFar", true, 0, POINT{20, 10}, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN}}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, WithCaptureAClickOutsideStillReachesTheWindow) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND other = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{200, 200, 300, 300});
  compat::PumpPendingMessages();
  SetCapture(window);
  EXPECT_EQ(GetCapture(), window);
  Recorder::Instance().Take();
  compat::input::Click(POINT{250, 260});
  compat::PumpPendingMessages();
  std::vector<Received> got = Recorder::Instance().Take();
  bool downOutside = false;
  for (const Received& r : got) {
    // Covers the whole range of mouse messages, not just the press. Even a stray move to the
    // window under the pointer fails the test while the capture is held.
    if (r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST) {
      EXPECT_NE(r.window, other);
    }
    if (r.window == window && r.message == WM_LBUTTONDOWN) {
      // The popup has no border and starts at 0,0, so its client coordinates equal the screen's. A
      // click at 250,260 must arrive as just that, although the client area ends at 100.
      downOutside = GET_X_LPARAM(r.lParam) == 250 && GET_Y_LPARAM(r.lParam) == 260;
    }
  }
  EXPECT_TRUE(downOutside) << "client coordinates of the capture window, outside it";
  // For WM_CAPTURECHANGED lParam names the window that gains the capture. ReleaseCapture hands it
  // to nobody, hence 0.
  Recorder::Instance().SetHandler(WM_CAPTURECHANGED, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    EXPECT_EQ(lParam, 0);
    return 0;
  });
  ReleaseCapture();
  // No pumping happens after ReleaseCapture, so the message must have been sent during the call
  // and not posted.
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
  // The same point again, now without capture: the press goes to the window that lies there.
  compat::input::Click(POINT{250, 260});
  compat::PumpPendingMessages();
  EXPECT_EQ(Recorder::Instance().MessagesOf(other, {WM_LBUTTONDOWN}), (std::vector<UINT>{WM_LBUTTONDOWN}));
}

// Before a press on a child window arrives, the window is asked whether the press activates; a
// window that leaves the question to DefWindowProc passes it to its parent, up to the top-level
// window. The answer decides whether the top-level window is activated and whether the press
// arrives. A top-level window is asked only while it is not the active one.
TEST_F(InputTest, APressAsksTheChildWindowAndItsParentsWhetherItActivates) {
  // Matches no index in the windows array, so every window passes the question to DefWindowProc.
  constexpr int kNobody = -1;
  // The list holds window indexes in the order they are asked, innermost first. In the last case
  // the grandchild (2) passes the question on and the child (1) answers MA_ACTIVATEANDEAT, so the
  // list stops at {2, 1}, the top becomes active and no press arrives. The answer field is not
  // used where nobody answers.
  struct Case {
    const char* name;
    bool rootActive;
    int answeredBy;  // 0 top, 1 child, 2 grandchild; the others pass the question on
    LRESULT answer;
    std::vector<int> asked;
    bool activated;
    bool pressArrives;
  } const cases[] = {
      {"active, passed up to the top", true, kNobody, 0, {2, 1, 0}, true, true},
      {"active, the child declines", true, 1, MA_NOACTIVATE, {2, 1}, true, true},
      {"active, the child eats the press", true, 1, MA_ACTIVATEANDEAT, {2, 1}, true, false},
      {"active, the window itself eats it", true, 2, MA_NOACTIVATEANDEAT, {2}, true, false},
      {"inactive, passed up to the top", false, kNobody, 0, {2, 1, 0}, true, true},
      {"inactive, the top declines", false, 0, MA_NOACTIVATE, {2, 1, 0}, false, true},
      {"inactive, the child activates and eats", false, 1, MA_ACTIVATEANDEAT, {2, 1}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND top = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{10, 10, 150, 150}, top, 1);
    // Child rectangles are relative to the parent: this one covers 20 to 110 on the screen, so the
    // click at 50,50 falls on the grandchild.
    HWND inner = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 100}, child, 2);
    // Created last and visible, so it takes the activation away from the top window. That is the
    // starting point of the inactive cases; the active ones give the activation back below.
    HWND other = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{300, 0, 400, 100});
    // The order must match the numbers in answeredBy and asked.
    const HWND windows[] = {top, child, inner};
    if (c.rootActive) SetActiveWindow(top);
    ASSERT_EQ(GetActiveWindow(), c.rootActive ? top : other);
    compat::PumpPendingMessages();
    // The lambda refers to locals of this iteration, so it must be replaced before they go out of
    // scope; the end of the loop body does that.
    Recorder::Instance().SetHandler(WM_MOUSEACTIVATE, [&](HWND window, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (c.answeredBy != kNobody && window == windows[c.answeredBy]) return c.answer;
      return DefWindowProc(window, WM_MOUSEACTIVATE, wParam, lParam);
    });
    Recorder::Instance().Take();
    compat::input::Click(POINT{50, 50});
    compat::PumpPendingMessages();
    std::vector<int> asked;
    size_t presses = 0;
    for (const Received& r : Recorder::Instance().Take()) {
      if (r.message == WM_LBUTTONDOWN && r.window == inner) ++presses;
      if (r.message != WM_MOUSEACTIVATE) continue;
      for (int i = 0; i < 3; ++i) {
        if (r.window == windows[i]) asked.push_back(i);
      }
      // Whichever window is asked, wParam names the top-level window. The low word of lParam is
      // the hit test result and the high word the mouse message behind the question.
      EXPECT_EQ(reinterpret_cast<HWND>(r.wParam), top);
      EXPECT_EQ(LOWORD(r.lParam), HTCLIENT);
      EXPECT_EQ(HIWORD(r.lParam), WM_LBUTTONDOWN);
    }
    EXPECT_EQ(asked, c.asked);
    // True as well when the top window was active from the start, so a declining child does not
    // take the activation away from it.
    EXPECT_EQ(GetActiveWindow() == top, c.activated);
    EXPECT_EQ(presses, c.pressArrives ? 1u : 0u);
    Recorder::Instance().SetHandler(WM_MOUSEACTIVATE, [](HWND window, WPARAM wParam, LPARAM lParam) -> LRESULT {
      return DefWindowProc(window, WM_MOUSEACTIVATE, wParam, lParam);
    });
    DestroyWindow(other);
    // Destroying the top window destroys the child and grandchild with it, so each case starts
    // with new windows.
    DestroyWindow(top);
  }
}

// The active top-level window itself is not asked, nor a window that holds the capture; a right
// press names its own message.
TEST_F(InputTest, TheActiveWindowAndTheCaptureAreNotAskedAndARightPressIsNamed) {
  HWND top = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{100, 100, 200, 200}, top, 1);
  ASSERT_EQ(GetActiveWindow(), top);
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  // This point is in the top window but outside the child, whose area starts at 100,100. It tests
  // the active top-level window itself.
  compat::input::Click(POINT{50, 50});
  SetCapture(child);
  // This click is on the child, which would be asked if it did not hold the capture; the right
  // click below at the same point proves that.
  compat::input::Click(POINT{150, 150});
  compat::PumpPendingMessages();
  EXPECT_TRUE(Recorder::Instance().MessagesOf(top, {WM_MOUSEACTIVATE}).empty());
  EXPECT_TRUE(Recorder::Instance().MessagesOf(child, {WM_MOUSEACTIVATE}).empty());
  ReleaseCapture();
  compat::input::Click(POINT{150, 150}, VK_RBUTTON);
  compat::PumpPendingMessages();
  // The earlier clicks are still in the record, but the two checks above showed that they left no
  // WM_MOUSEACTIVATE, so the count below is that of the right press alone.
  std::vector<Received> got = Recorder::Instance().Take();
  int asked = 0;
  for (const Received& r : got) {
    if (r.message != WM_MOUSEACTIVATE || r.window != child) continue;
    ++asked;
    EXPECT_EQ(HIWORD(r.lParam), WM_RBUTTONDOWN);
  }
  EXPECT_EQ(asked, 1);
}

TEST_F(InputTest, FocusChangesSendKillThenSetBeforeReturning) {
  HWND parent = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND first = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, parent, 1);
  HWND second = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{20, 0, 30, 10}, parent, 2);
  SetFocus(first);
  Recorder::Instance().Take();
  // Nothing is pumped before the record is read: both messages must have been sent inside
  // SetFocus, which returns the window that had the focus before.
  EXPECT_EQ(SetFocus(second), first);
  std::vector<Received> got = Recorder::Instance().Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].window, first);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_KILLFOCUS));
  // Each message names the other side: WM_KILLFOCUS the window that gains the focus, WM_SETFOCUS
  // the one that loses it.
  EXPECT_EQ(reinterpret_cast<HWND>(got[0].wParam), second);
  EXPECT_EQ(got[1].window, second);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_SETFOCUS));
  EXPECT_EQ(reinterpret_cast<HWND>(got[1].wParam), first);
}

TEST_F(InputTest, KeysGoToTheFocusWithStateAndCharacters) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(window);
  Recorder::Instance().Take();
  compat::input::KeyDown(VK_SHIFT);
  // GetAsyncKeyState follows the key at once, while GetKeyState follows the messages the thread
  // has taken from its queue. Between the key press and the pumping the two differ.
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000) << "the program has not taken the key yet";
  compat::input::PressKey('A');
  compat::input::KeyUp(VK_SHIFT);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  compat::input::PressKey('B');
  compat::input::TypeText("中");
  // All keys are still queued here and Shift is already up. 'A' comes out as a capital only if
  // each character is made with the key state of its own place in the queue; 'B', pressed after
  // the release, gives 'b'.
  compat::PumpPendingMessages();
  std::vector<WPARAM> chars;
  for (const Received& r : Recorder::Instance().Take()) {
    if (r.message == WM_CHAR) chars.push_back(r.wParam);
  }
  // The two bytes of the character are expected as two WM_CHAR messages. The casts to unsigned
  // char keep a byte above 127 from turning into a huge WPARAM through sign extension.
  const char* gbk = "中";
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', 'b', static_cast<unsigned char>(gbk[0]),
                                        static_cast<unsigned char>(gbk[1])}));
}

TEST_F(InputTest, TheClassCursorIsSetOverTheClientArea) {
  HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_CROSS), cross);
  EXPECT_EQ(compat::CursorName(cross), "IDC_CROSS");
  LPCSTR className = AfxRegisterWndClass(0, cross);
  HWND window = CreateWindowEx(0, className, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  // Sets a different cursor first, so the check below can only pass if the move over the window
  // set the class cursor.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  compat::input::MoveMouse(POINT{10, 10});
  EXPECT_EQ(GetCursor(), cross);
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 10);
  // A cursor loaded by number is named by '#' and that number, unlike the system cursors, which
  // carry their constant's name.
  HCURSOR own = LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(130));
  EXPECT_EQ(compat::CursorName(own), "#130");
  DestroyWindow(window);
}

TEST_F(InputTest, ClipCursorKeepsThePointerInside) {
  RECT clip{100, 100, 200, 200};
  ClipCursor(&clip);
  SetCursorPos(500, 50);
  POINT at{};
  GetCursorPos(&at);
  // The right and bottom edges of the clip rectangle are exclusive: x 500 is pulled back to 199,
  // not 200, while y 50 is raised to the top edge, which is inside.
  EXPECT_EQ(at.x, 199);
  EXPECT_EQ(at.y, 100);
  RECT recorded{};
  GetClipCursor(&recorded);
  EXPECT_EQ(recorded.right, 200);
  // Lifts the limit, which is not tied to a window; the same position is then reached unchanged.
  ClipCursor(nullptr);
  SetCursorPos(500, 50);
  GetCursorPos(&at);
  EXPECT_EQ(at.x, 500);
}

TEST_F(InputTest, TrackedWindowHearsThePointerLeave) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  // The pointer must be over the window before tracking starts, since a request made from outside
  // is answered with WM_MOUSELEAVE straight away.
  compat::input::MoveMouse(POINT{10, 10});
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  compat::input::MoveMouse(POINT{20, 20});
  compat::PumpPendingMessages();
  EXPECT_TRUE(Recorder::Instance().MessagesOf(window, {WM_MOUSELEAVE}).empty());
  compat::input::MoveMouse(POINT{300, 300});
  // A tracking request is used up by the first leave message. This second move outside must
  // therefore add none, and the check expects exactly one.
  compat::input::MoveMouse(POINT{301, 300});
  compat::PumpPendingMessages();
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, {WM_MOUSELEAVE}), (std::vector<UINT>{WM_MOUSELEAVE}));
}

TEST_F(InputTest, RightClickAsksForAContextMenuAndWheelGoesToTheFocus) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(window);
  compat::input::Click(POINT{5, 5}, VK_RBUTTON);
  compat::input::Wheel(POINT{5, 5}, -WHEEL_DELTA);
  compat::PumpPendingMessages();
  // The context menu request follows the release of the right button, because default handling of
  // WM_RBUTTONUP produces it. The window has the focus, so the wheel message reaches it too.
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, WM_MOUSEWHEEL}),
            (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, WM_MOUSEWHEEL}));
}

// A window that lets the mouse through (its hit test answers HTTRANSPARENT: a tip shown at the
// pointer, a picture's window laid over a view) hands every move, press, release, double click and
// wheel to the window the user sees under it, through a stack of such windows. A window that takes
// the mouse keeps it: then it gets the same input and the windows under it hear nothing.
TEST_F(InputTest, AWindowThatLetsTheMouseThroughHandsItToTheWindowUnderIt) {
  // The values index the windows array and also name the expected receiver.
  enum Window { kView, kPicture, kTip };
  const struct Case {
    const char* name;
    bool tipShown, tipPasses, picturePasses;
    Window receiver;
  } cases[] = {
      {"tip and picture pass", true, true, true, kView},
      {"the tip passes to the picture, which takes it", true, true, false, kPicture},
      {"the tip takes it", true, false, true, kTip},
      {"no tip, the picture passes", false, false, true, kView},
  };
  // Lies inside all three windows: the view (0 to 300), the picture (50 to 250) and the tip (100
  // to 200).
  const POINT at{150, 150};
  // The non-client messages appear here but not in the expected list, so a press or move wrongly
  // reported as non-client fails the test.
  const std::vector<UINT> mouse{WM_MOUSEMOVE,     WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                WM_RBUTTONUP,     WM_CONTEXTMENU, WM_MOUSEWHEEL,  WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN,
                                WM_NCMOUSEMOVE};
  const std::vector<UINT> expected{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                   WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU, WM_MOUSEWHEEL};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND windows[3];
    windows[kView] = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, nullptr, 0, true);
    windows[kPicture] = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{50, 50, 250, 250}, windows[kView], 1, true);
    // A hidden tip is still created, and the check at the end shows that it hears nothing.
    windows[kTip] = CreateRecorder(WS_POPUP | (c.tipShown ? WS_VISIBLE : 0), RECT{100, 100, 200, 200}, nullptr, 0, true);
    SetWindowPos(windows[kTip], HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Captures copies, not references, because the handler stays installed after this iteration's
    // locals are gone.
    Recorder::Instance().SetHandler(WM_NCHITTEST, [tip = windows[kTip], picture = windows[kPicture],
                                                   c](HWND window, WPARAM, LPARAM) -> LRESULT {
      const bool passes = (window == tip && c.tipPasses) || (window == picture && c.picturePasses);
      return passes ? HTTRANSPARENT : HTCLIENT;
    });
    // Each window keeps what it gets (a child's default handling would pass these to its parent).
    for (UINT kept : {WM_CONTEXTMENU, WM_MOUSEWHEEL}) {
      Recorder::Instance().SetHandler(kept, [](HWND, WPARAM, LPARAM) -> LRESULT { return 0; });
    }
    compat::PumpPendingMessages();
    Recorder::Instance().Take();
    compat::input::MoveMouse(at);
    compat::input::Click(at);
    compat::input::Click(at);
    compat::input::Click(at, VK_RBUTTON);
    // The wheel normally goes to the focus. With no window focused it goes by the pointer, which
    // is the path under test.
    SetFocus(nullptr);
    compat::input::Wheel(at, -WHEEL_DELTA);
    compat::PumpPendingMessages();
    for (Window w : {kView, kPicture, kTip}) {
      EXPECT_EQ(Recorder::Instance().MessagesOf(windows[w], mouse), w == c.receiver ? expected : std::vector<UINT>{})
          << "window " << w;
    }
    // The picture is a child of the view and goes with it; the tip has no parent and needs its own
    // call.
    DestroyWindow(windows[kTip]);
    DestroyWindow(windows[kView]);
    compat::PumpPendingMessages();
    compat::AdvanceMessageClock(1000);  // the next case's first click is no double click
  }
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(InputTest, ATestWaitsUntilAnotherUserInterfaceThreadHasHandledTheInput) {
  std::atomic<HWND> window{nullptr};
  std::atomic<DWORD> uiThread{0};
  std::thread ui([&] {
    // A window belongs to the thread that creates it. Creating it here puts its input into this
    // thread's queue, and only this thread may destroy it.
    HWND own = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, true);
    // Stored before the window handle on purpose: the test thread waits for the handle and then
    // reads the thread id, which must be valid by then.
    uiThread = GetCurrentThreadId();
    window = own;
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    DestroyWindow(own);
  });
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return window.load() != nullptr; }, kPatientWaitMs));
  ASSERT_TRUE(compat::WaitForInputIdle(uiThread, kPatientWaitMs));
  // Only after the thread is idle are its creation messages all recorded and can be dropped; taken
  // earlier, some could still arrive among the input.
  Recorder::Instance().Take();
  compat::input::DoubleClick(POINT{20, 20});
  // The other thread handles the clicks at its own pace, so reading the record without this wait
  // could show only part of them.
  ASSERT_TRUE(compat::WaitForInputIdle(uiThread, kPatientWaitMs));
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, kButtons),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // GetMessage returns 0 for WM_QUIT, which ends the loop; the thread then destroys its window,
  // and join waits for that.
  PostThreadMessage(uiThread, WM_QUIT, 0, 0);
  ui.join();
  EXPECT_FALSE(compat::WaitForInputIdle(uiThread, 10)) << "the thread has ended";
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(InputTest, TheCaretShowsWhenShownAsOftenAsHidden) {
  CWnd edit;
  ASSERT_TRUE(edit.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 20, nullptr, nullptr));
  edit.CreateSolidCaret(2, 16);
  // Starts as true so that the false checked below must have been written by CaretOwner.
  bool visible = true;
  EXPECT_EQ(compat::CaretOwner(&visible, nullptr), edit.m_hWnd);
  EXPECT_FALSE(visible) << "a new caret is hidden";
  edit.ShowCaret();
  CWnd::SetCaretPos(CPoint(7, 2));
  RECT rect{};
  compat::CaretOwner(&visible, &rect);
  EXPECT_TRUE(visible);
  EXPECT_EQ(rect.left, 7);
  // The caret's top is 2 and its height 16, so its bottom is 18.
  EXPECT_EQ(rect.bottom, 18);
  edit.HideCaret();
  edit.HideCaret();
  // Hiding is counted: two hides and one show leave one hide open, so the caret stays invisible.
  edit.ShowCaret();
  compat::CaretOwner(&visible, nullptr);
  EXPECT_FALSE(visible);
  EXPECT_FALSE(ShowCaret(GetDesktopWindow())) << "only the owner shows it";
  edit.DestroyWindow();
  // The caret does not outlive its owner: once the window is destroyed nobody owns one.
  EXPECT_EQ(compat::CaretOwner(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace wndtest
