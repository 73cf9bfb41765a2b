// Windows: creation and destruction order, relations, geometry, text, z-order.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

// Checks the window functions by creating real windows and comparing what they report and which
// messages they get. Most tests build windows with CreateRecorder, act on them, then read handles,
// rectangles or the Recorder's list; some use CWnd objects for the calls that class adds. The
// Recorder keeps collecting from creation on, so a test that cares about one step empties it just
// before with Take or Clear. Creation order matters throughout, because a later visible top-level
// window starts above the earlier ones and becomes the active one.
class WindowsTest : public WindowTest {};

TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
  HWND window = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{10, 20, 110, 220});
  ASSERT_NE(window, nullptr);
  std::vector<UINT> order = Recorder::Instance().MessagesOf(
      window, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS});
  EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                      WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(GetFocus(), window);
}

TEST_F(WindowsTest, RefusedCreationLeavesNoWindow) {
  // Answering WM_CREATE with -1 refuses the window: it is destroyed again and the creating call
  // returns null.
  Recorder::Instance().SetHandler(WM_CREATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; });
  EXPECT_EQ(CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10}), nullptr);
  // The caller never receives the handle of the refused window, so the lookup is made with null in
  // place of a window.
  EXPECT_EQ(Recorder::Instance().MessagesOf(nullptr, {WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(FindWindow("Recorder", nullptr), nullptr);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowsTest, DestroyingAParentDestroysItsChildrenFirst) {
  HWND parent = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, parent, 1);
  HWND grandChild = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, child, 2);
  HWND owned = CreateRecorder(WS_POPUP, RECT{0, 0, 10, 10}, parent);
  Recorder::Instance().Take();
  bool childAliveAtParentsDestroy = false;
  bool childGoneAtParentsNcDestroy = false;
  // The handlers sample IsWindow while the messages are being delivered, since after DestroyWindow
  // returns all four handles are dead and the order could not be seen.
  Recorder::Instance().SetHandler(WM_DESTROY, [&](HWND window, WPARAM, LPARAM) -> LRESULT {
    if (window == parent) childAliveAtParentsDestroy = IsWindow(child) && IsWindow(grandChild);
    return 0;
  });
  Recorder::Instance().SetHandler(WM_NCDESTROY, [&](HWND window, WPARAM, LPARAM) -> LRESULT {
    if (window == parent) childGoneAtParentsNcDestroy = !IsWindow(child) && !IsWindow(grandChild);
    return 0;
  });
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Received& r : Recorder::Instance().Take()) {
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.emplace_back(r.window, r.message);
  }
  // The owned window goes completely before the parent hears anything. Then WM_DESTROY runs from
  // the parent down to the grandchild, and WM_NCDESTROY runs back up, so a parent can still reach
  // its children in WM_DESTROY but not in WM_NCDESTROY.
  std::vector<std::pair<HWND, UINT>> expected{
      {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {parent, WM_DESTROY},
      {child, WM_DESTROY},      {grandChild, WM_DESTROY},   {grandChild, WM_NCDESTROY},
      {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(childAliveAtParentsDestroy);
  EXPECT_TRUE(childGoneAtParentsNcDestroy);
  for (HWND window : {parent, child, grandChild, owned}) EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowsTest, RelationsAndIds) {
  HWND parent = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 200, 200});
  HWND first = CreateRecorder(WS_CHILD, RECT{0, 0, 10, 10}, parent, 101);
  HWND second = CreateRecorder(WS_CHILD, RECT{0, 0, 10, 10}, parent, 102);
  EXPECT_EQ(GetParent(first), parent);
  EXPECT_EQ(GetDlgItem(parent, 102), second);
  EXPECT_EQ(GetDlgItem(parent, 103), nullptr);
  EXPECT_EQ(GetDlgCtrlID(first), 101);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first) << "children keep creation order from the top";
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_TRUE(IsChild(parent, second));
  // GA_ROOT climbs the chain of parents to the top-level window, here a single step.
  EXPECT_EQ(GetAncestor(second, GA_ROOT), parent);
  HWND popup = CreateRecorder(WS_POPUP, RECT{0, 0, 10, 10}, first);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), parent) << "the owner of a pop-up is the top-level window";
}

TEST_F(WindowsTest, GeometryOfFramedWindowsAndChildren) {
  HWND frame = CreateRecorder(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, RECT{100, 50, 500, 350});
  RECT client{};
  GetClientRect(frame, &client);
  int border = GetSystemMetrics(SM_CXFRAME);
  int caption = GetSystemMetrics(SM_CYCAPTION);
  // The frame is 400 x 300 outside. The border is taken off on both sides, the caption at the top
  // alone.
  EXPECT_EQ(client.right, 400 - 2 * border);
  EXPECT_EQ(client.bottom, 300 - 2 * border - caption);
  // A child's rectangle is in the client coordinates of its parent, so on the screen its left edge
  // is 100 + border + 10, and its top also has the caption above it.
  HWND child = CreateRecorder(WS_CHILD | WS_BORDER, RECT{10, 20, 60, 70}, frame, 1);
  RECT childRect{};
  GetWindowRect(child, &childRect);
  EXPECT_EQ(childRect.left, 100 + border + 10);
  EXPECT_EQ(childRect.top, 50 + border + caption + 20);
  POINT point{0, 0};
  ClientToScreen(child, &point);
  // WS_BORDER is one pixel wide, so the child's client origin lies one pixel inside its rectangle.
  // Seen from the frame's client area that is 10 + 1 = 11 and 20 + 1 = 21.
  EXPECT_EQ(point.x, childRect.left + 1);
  ScreenToClient(frame, &point);
  EXPECT_EQ(point.x, 11);
  EXPECT_EQ(point.y, 21);
  RECT adjusted{0, 0, 100, 100};
  AdjustWindowRectEx(&adjusted, WS_CAPTION | WS_THICKFRAME, FALSE, 0);
  // The given rectangle is taken as the client area and grows outwards, so its top goes from 0 to
  // a negative value.
  EXPECT_EQ(adjusted.top, -(border + caption));
}

TEST_F(WindowsTest, MovingAndSizingTellTheWindow) {
  HWND window = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  Recorder::Instance().Take();
  ASSERT_TRUE(MoveWindow(window, 5, 6, 70, 80, TRUE));
  // Take also empties the record, which the last check relies on: it must see the messages of the
  // z-order change alone.
  std::vector<Received> got = Recorder::Instance().Take();
  std::vector<UINT> order;
  LPARAM sizeParam = 0, moveParam = 0;
  for (const Received& r : got) {
    if (r.message == WM_WINDOWPOSCHANGING || r.message == WM_WINDOWPOSCHANGED || r.message == WM_SIZE ||
        r.message == WM_MOVE) {
      order.push_back(r.message);
    }
    if (r.message == WM_SIZE) sizeParam = r.lParam;
    if (r.message == WM_MOVE) moveParam = r.lParam;
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  // This window has no frame, so the client size in WM_SIZE equals the 70 x 80 asked for and
  // WM_MOVE carries the same 5, 6.
  EXPECT_EQ(LOWORD(sizeParam), 70);
  EXPECT_EQ(HIWORD(sizeParam), 80);
  EXPECT_EQ(LOWORD(moveParam), 5);
  EXPECT_EQ(HIWORD(moveParam), 6);
  // Only the z-order changes: no WM_SIZE, no WM_MOVE.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(Recorder::Instance().MessagesOf(window, {WM_SIZE, WM_MOVE}).empty());
}

TEST_F(WindowsTest, TextIsKeptAsGbkBytesAndCutOnlyBetweenCharacters) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
  ASSERT_TRUE(SetWindowText(window, "提示A"));
  // Lengths count bytes: two for each of the two Chinese characters and one for the A, 5 in all
  // without the terminator.
  EXPECT_EQ(GetWindowTextLength(window), 5);
  char text[16] = {};
  EXPECT_EQ(GetWindowText(window, text, sizeof text), 5);
  EXPECT_STREQ(text, "提示A");
  // Four bytes leave three for text after the terminator. The first character takes two, and the
  // one byte left over stays unused, as half a character would be garbage.
  char small[4] = {};
  GetWindowText(window, small, sizeof small);
  EXPECT_STREQ(small, "提") << "the second character does not fit whole";
}

TEST_F(WindowsTest, WindowFromPointFollowsZOrderAndSkipsHiddenWindows) {
  HWND below = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND above = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 150});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, below, 1);
  // The two pop-ups overlap in 50..100, so the point 60,60 tells which is on top. The points 10,10
  // and 30,30 are covered by the lower one alone, once inside its child and once beside it.
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), above);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), child);
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), below);
  SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), below);
  ShowWindow(below, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), above);
  EXPECT_EQ(WindowFromPoint(POINT{500, 500}), nullptr);
}

TEST_F(WindowsTest, MaximizeFillsTheMonitorAndRestoreGoesBack) {
  HWND window = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{10, 10, 110, 110});
  ShowWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(window));
  RECT client{};
  GetClientRect(window, &client);
  // Without a frame the client area is as wide as the monitor itself.
  EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(window, SW_RESTORE);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.right, 110);
}

TEST_F(WindowsTest, ClosingAnActiveOwnedWindowActivatesItsOwner) {
  HWND owner = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  // Created after the owner and so above it: closing the dialog must follow the ownership, as
  // going by z-order would pick this window.
  HWND other = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND dialog = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 50, 50}, owner);
  EXPECT_EQ(GetActiveWindow(), dialog);
  // The default answer to WM_CLOSE destroys the window.
  SendMessage(dialog, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
  DestroyWindow(owner);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(WindowsTest, OwnedWindowsStayAboveTheirRaisedOwner) {
  HWND owner = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND floating = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{10, 10, 50, 50}, owner);
  HWND other = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), other);
  // The point 20,20 lies in all three windows, 80,80 in the owner and the other but outside the
  // floating one. The first shows that the floating window stays on top, the second that the owner
  // itself was raised above the other. The owner comes up twice, so it is also raised when it
  // already lies just below its floating window.
  for (HWND raised : {owner, floating, owner}) {
    SetWindowPos(raised, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(WindowFromPoint(POINT{20, 20}), floating);
    EXPECT_EQ(WindowFromPoint(POINT{80, 80}), owner);
  }
  SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{20, 20}), other);
}

TEST_F(WindowsTest, DisabledWindowsLoseTheFocus) {
  HWND parent = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, parent, 1);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EnableWindow(child, FALSE);
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(GetFocus(), nullptr);
  // SetFocus returns the window that had the focus before. That is null here, and the disabled
  // child does not get the focus.
  EXPECT_EQ(SetFocus(child), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(WindowsTest, ChildrenByIdCarryTextAndNumbers) {
  HWND dialog = CreateRecorder(WS_POPUP, RECT{0, 0, 100, 100});
  CreateRecorder(WS_CHILD, RECT{0, 0, 10, 10}, dialog, 11);
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL translated;
    UINT value;
  };
  // Spaces around a number are accepted, a minus sign only when a signed value is asked for.
  // Trailing letters, empty text and a number too large for 32 bits fail and give 0.
  for (Case c : {Case{"42", TRUE, TRUE, 42}, Case{" -7 ", TRUE, TRUE, static_cast<UINT>(-7)}, Case{"-7", FALSE, FALSE, 0},
                 Case{"12a", TRUE, FALSE, 0}, Case{"", TRUE, FALSE, 0}, Case{"99999999999", TRUE, FALSE, 0}}) {
    SetDlgItemText(dialog, 11, c.text);
    // Starts as the opposite of the expected flag, so the check fails if the call leaves it
    // unwritten.
    BOOL translated = !c.translated;
    EXPECT_EQ(GetDlgItemInt(dialog, 11, &translated, c.isSigned), c.value) << c.text;
    EXPECT_EQ(translated, c.translated) << c.text;
  }
  // The value is passed as an unsigned 4294967293; the TRUE has it written as the signed -3.
  SetDlgItemInt(dialog, 11, static_cast<UINT>(-3), TRUE);
  char text[8] = {};
  GetDlgItemText(dialog, 11, text, sizeof text);
  EXPECT_STREQ(text, "-3");
  // An id with no child returns 0 and empties the buffer, which still held "-3" from the call
  // before.
  EXPECT_EQ(GetDlgItemText(dialog, 99, text, sizeof text), 0u);
  EXPECT_STREQ(text, "");
}

TEST_F(WindowsTest, PlacementRemembersTheNormalPlaceOfAMaximizedWindow) {
  HWND window = CreateRecorder(WS_OVERLAPPED | WS_VISIBLE, RECT{30, 40, 230, 240});
  ShowWindow(window, SW_SHOWMAXIMIZED);
  WINDOWPLACEMENT placement{};
  ASSERT_TRUE(GetWindowPlacement(window, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // While maximized the window fills the monitor, but the placement still gives the left edge of
  // 30 from before.
  EXPECT_EQ(placement.rcNormalPosition.left, 30);
  placement.showCmd = SW_SHOWNORMAL;
  placement.rcNormalPosition = RECT{5, 5, 55, 65};
  // One call both leaves the maximized state and applies the new normal rectangle, so the right
  // edge is 55 and not the old 230.
  ASSERT_TRUE(SetWindowPlacement(window, &placement));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right, 55);
  EXPECT_FALSE(IsZoomed(window));
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

TEST_F(WindowsTest, TopmostWindowsStayAboveTheOthers) {
  CWnd below, above;
  ASSERT_TRUE(below.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  ASSERT_TRUE(above.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  // Both windows cover the same area, so the window found at 10,10 is always the upper one of the
  // two.
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), above.m_hWnd);
  // wndTopMost and its siblings are marker objects that stand for special positions, not windows
  // to be placed behind.
  below.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), below.m_hWnd);
  above.BringWindowToTop();
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), below.m_hWnd) << "an ordinary window stays below a topmost one";
  // Until this call the topmost state outranks any raising of the other window; once it is gone,
  // wndTop and wndBottom decide the order again.
  below.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  above.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), above.m_hWnd);
  above.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{10, 10}), below.m_hWnd);
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

// Answers IsFrameWnd with TRUE, which is what the search for a parent frame goes by, so a plain
// CWnd can play a frame without being a CFrameWnd.
class FrameLike : public CWnd {
 public:
  BOOL IsFrameWnd() const override { return TRUE; }
};

TEST_F(WindowsTest, ParentFrameIsTheNearestFrameAbove) {
  FrameLike outer;
  ASSERT_TRUE(outer.CreateEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr));
  FrameLike inner;
  ASSERT_TRUE(inner.Create(nullptr, "", WS_CHILD, CRect(0, 0, 100, 100), &outer, 1));
  CWnd view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD, CRect(0, 0, 50, 50), &inner, 2));
  // The cast serves to compare addresses. The object found is a FrameLike and not a CFrameWnd, so
  // nothing may be called through the returned pointer type.
  EXPECT_EQ(reinterpret_cast<CWnd*>(view.GetParentFrame()), &inner);
  EXPECT_EQ(reinterpret_cast<CWnd*>(view.GetTopLevelFrame()), &outer);
  // The search begins at the parent, so a top-level frame does not find itself.
  EXPECT_EQ(reinterpret_cast<CWnd*>(outer.GetParentFrame()), nullptr);
  EXPECT_EQ(view.GetTopLevelParent(), &outer);
}

TEST_F(WindowsTest, APressActivatesTheTopLevelWindowUnlessItDeclines) {
  HWND first = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND second = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  EXPECT_EQ(GetActiveWindow(), second);
  compat::input::Click(POINT{50, 50});
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);
  // Installed after the first click, which therefore activated in the default way. This answer
  // refuses the activation and also drops the press; the release is a message of its own and still
  // arrives.
  Recorder::Instance().SetHandler(WM_MOUSEACTIVATE, [](HWND, WPARAM, LPARAM) -> LRESULT { return MA_NOACTIVATEANDEAT; });
  Recorder::Instance().Take();
  compat::input::Click(POINT{250, 50});
  compat::PumpPendingMessages();
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_TRUE(Recorder::Instance().MessagesOf(second, {WM_LBUTTONDOWN}).empty()) << "the press was eaten";
  EXPECT_EQ(Recorder::Instance().MessagesOf(second, {WM_LBUTTONUP}).size(), 1u);
}

TEST_F(WindowsTest, DestroyingTheFocusWindowTellsItFirst) {
  HWND top = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 100}, top, 5);
  HWND inner = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{1, 1, 50, 50}, child, 6);
  SetFocus(inner);
  // Drops the messages of creation and of the focus change above, so that the order checked below
  // belongs to the destruction.
  Recorder::Instance().Clear();
  // Destroying an ancestor of the focus window reaches the focus window too.
  DestroyWindow(child);
  // The window must lose the focus while it still exists, so WM_KILLFOCUS comes before its
  // WM_DESTROY.
  std::vector<UINT> got = Recorder::Instance().MessagesOf(inner, {WM_KILLFOCUS, WM_DESTROY});
  EXPECT_EQ(got, (std::vector<UINT>{WM_KILLFOCUS, WM_DESTROY}));
  // The focus is not handed on to the surviving top-level window.
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(top);
}

}  // namespace
}  // namespace wndtest
