// Message maps: handlers with their usual signatures, commands, command UI, notifications with
// reflection, pre-translation and routing of OnCmdMsg.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

constexpr UINT kCustom = WM_USER + 500;
// Notification codes are negative by convention but NMHDR stores them unsigned, hence the cast.
constexpr UINT kNotifyCode = static_cast<UINT>(-120);
// The system assigns this number at run time, so it cannot be a constexpr like the others and
// needs its own kind of map entry.
const UINT kRegistered = RegisterWindowMessage("wnd-test-registered");

// A control that handles its own notification (reflection) for one code.
class ReflectingControl : public CWnd {
 public:
  std::vector<std::string> log;
  BOOL passOn = FALSE;

 protected:
  // The value written to result becomes the return value of the WM_NOTIFY that was sent to the
  // parent.
  afx_msg void OnReflectedNotify(NMHDR*, LRESULT* result) {
    log.push_back("reflected");
    *result = 5;
  }
  afx_msg void OnReflectedClick() { log.push_back("reflected click"); }
  DECLARE_MESSAGE_MAP()
};

// Reflected entries name only a code and no control id, since the control handles its own
// notifications. The parent's map is not asked for a code that is taken here.
BEGIN_MESSAGE_MAP(ReflectingControl, CWnd)
ON_NOTIFY_REFLECT(NM_CLICK, OnReflectedNotify)
ON_CONTROL_REFLECT(2, OnReflectedClick)
END_MESSAGE_MAP()

class Canvas : public CWnd {
 public:
  std::vector<std::string> log;
  bool saveEnabled = true;

  // TRUE means the message is used up and the caller must not dispatch it, so Escape never reaches
  // OnKeyDown. Everything else is left to the base class.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      log.push_back("pretranslated escape");
      return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
  }

 protected:
  // The result decides whether the window comes into being: -1 would make CreateEx fail, so the
  // base class's answer is passed on.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    log.push_back(std::string("create ") + cs->lpszName);
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnSize(UINT, int cx, int cy) { log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  afx_msg void OnLButtonDown(UINT flags, CPoint point) {
    log.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y) +
                  ((flags & MK_LBUTTON) ? " L" : ""));
  }
  afx_msg void OnTimer(UINT_PTR id) { log.push_back("timer " + std::to_string(id)); }
  afx_msg void OnKeyDown(UINT key, UINT, UINT) { log.push_back("key " + std::to_string(key)); }
  afx_msg LRESULT OnCustom(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam * 100 + lParam); }
  afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { return 77; }
  afx_msg void OnSave() { log.push_back("save"); }
  // This does more than grey a menu item: when it disables the command, a WM_COMMAND with the same
  // id is not carried out either.
  afx_msg void OnUpdateSave(CCmdUI* ui) { ui->Enable(saveEnabled); }
  // One handler serves the ids 1200 to 1209 and learns from its argument which one was chosen.
  afx_msg void OnTool(UINT id) { log.push_back("tool " + std::to_string(id)); }
  afx_msg void OnUpdateTool(CCmdUI* ui) { ui->SetCheck(ui->m_nID == 1202 ? 1 : 0); }
  // Serves two map entries, control 7 with NM_CLICK and control 8 with kNotifyCode; the logged id
  // tells them apart.
  afx_msg void OnChildClicked(NMHDR* header, LRESULT* result) {
    log.push_back("notify from " + std::to_string(header->idFrom));
    *result = 9;
  }
  afx_msg void OnChildChanged() { log.push_back("control changed"); }
  afx_msg void OnDestroy() {
    log.push_back("destroy");
    CWnd::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Canvas, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_DESTROY()
ON_MESSAGE(kCustom, OnCustom)
ON_REGISTERED_MESSAGE(kRegistered, OnRegistered)
ON_COMMAND(1100, OnSave)
ON_UPDATE_COMMAND_UI(1100, OnUpdateSave)
ON_COMMAND_RANGE(1200, 1209, OnTool)
ON_UPDATE_COMMAND_UI_RANGE(1200, 1209, OnUpdateTool)
ON_NOTIFY(NM_CLICK, 7, OnChildClicked)
ON_NOTIFY(kNotifyCode, 8, OnChildClicked)
ON_CONTROL(3, 8, OnChildChanged)
END_MESSAGE_MAP()

// A view that sends what it does not handle on to another target, as frames and views do.
class RoutingWnd : public CWnd {
 public:
  CCmdTarget* next = nullptr;
  // Its own map comes first and the next target is asked only if that finds nothing. A null next
  // ends the route with FALSE, which tells the caller that nobody handled the command.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return next != nullptr && next->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
};

class MessageMapTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(canvas.CreateEx(0, nullptr, "canvas", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
  }
  void TearDown() override {
    // A test may have destroyed the window already, which clears m_hWnd. The window has to go
    // before the base class tears down.
    if (canvas.m_hWnd) canvas.DestroyWindow();
    WindowTest::TearDown();
  }
  Canvas canvas;
};

TEST_F(MessageMapTest, HandlersGetTheirArgumentsInTheirOwnForm) {
  // These two entries come from SetUp: creation is logged before the first size, and the
  // borderless popup has a client area of its full 300 by 200.
  EXPECT_EQ(canvas.log.front(), "create canvas");
  EXPECT_EQ(canvas.log[1], "size 300x200");
  EXPECT_EQ(CWnd::FromHandlePermanent(canvas.m_hWnd), &canvas);
  // The handler returns wParam * 100 + lParam, so 4 and 2 give 402; swapped arguments would give
  // 204.
  EXPECT_EQ(canvas.SendMessage(kCustom, 4, 2), 402);
  EXPECT_EQ(canvas.SendMessage(kRegistered), 77);
  canvas.log.clear();
  compat::input::PressButton(VK_LBUTTON, POINT{30, 40});
  canvas.SetTimer(5, 100, nullptr);
  // Exactly the timer's interval, so it is due once when the messages are pumped, after the press
  // that was queued before it.
  compat::AdvanceMessageClock(100);
  compat::PumpPendingMessages();
  compat::input::ReleaseButton(VK_LBUTTON, POINT{30, 40});
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"down 30,40 L", "timer 5"}));
  canvas.KillTimer(5);
}

TEST_F(MessageMapTest, CommandsAndTheirUpdateHandlers) {
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(1100, 0), 0);
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(1205, 0), 0);
  EXPECT_EQ(canvas.log.back(), "tool 1205");
  canvas.saveEnabled = false;
  canvas.log.clear();
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(1100, 0), 0);
  EXPECT_TRUE(canvas.log.empty()) << "a disabled menu command is not carried out";
  CCmdUI ui;
  ui.m_nID = 1100;
  EXPECT_TRUE(ui.DoUpdate(&canvas, TRUE));
  EXPECT_FALSE(ui.m_bEnabled);
  ui.m_nID = 1202;
  ui.DoUpdate(&canvas, TRUE);
  EXPECT_EQ(ui.m_nCheck, 1);
  ui.m_nID = 1300;
  // The earlier update for 1100 left this FALSE. Setting it again ensures that the check below
  // sees the work of this DoUpdate, whose TRUE argument asks to disable a command without a
  // handler.
  ui.m_bEnabled = TRUE;
  EXPECT_FALSE(ui.DoUpdate(&canvas, TRUE));
  EXPECT_FALSE(ui.m_bEnabled) << "nobody handles it: disabled";
  // Passing the handler info asks who handles the command; the target comes back in pTarget.
  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(canvas.OnCmdMsg(1100, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &canvas);
}

TEST_F(MessageMapTest, NotificationsGoToTheParentUnlessTheControlTakesThem) {
  ReflectingControl control;
  ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &canvas, 7));
  NMHDR header{control.m_hWnd, 7, NM_CLICK};
  // The canvas has an entry for this code and id that would return 9. The 5 shows that the
  // control's reflected handler answered first.
  EXPECT_EQ(canvas.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 5);
  EXPECT_EQ(control.log, (std::vector<std::string>{"reflected"}));
  // The empty check comes first because back() must not be called on an empty log.
  EXPECT_TRUE(canvas.log.empty() || canvas.log.back() != "notify from 7");
  // A code the control leaves alone reaches the parent's map.
  CWnd plain;
  ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &canvas, 8));
  NMHDR other{plain.m_hWnd, 8, kNotifyCode};
  EXPECT_EQ(canvas.SendMessage(WM_NOTIFY, 8, reinterpret_cast<LPARAM>(&other)), 9);
  EXPECT_EQ(canvas.log.back(), "notify from 8");
  // The low word is the control's id, the high word its code, and the window in lParam marks this
  // as coming from a control and not a menu. It matches ON_CONTROL(3, 8).
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(8, 3), reinterpret_cast<LPARAM>(plain.m_hWnd));
  EXPECT_EQ(canvas.log.back(), "control changed");
  canvas.SendMessage(WM_COMMAND, MAKEWPARAM(7, 2), reinterpret_cast<LPARAM>(control.m_hWnd));
  EXPECT_EQ(control.log.back(), "reflected click");
}

TEST_F(MessageMapTest, PreTranslateSeesMessagesBeforeTheWindow) {
  canvas.SetFocus();
  canvas.log.clear();
  compat::input::PressKey(VK_ESCAPE);
  compat::input::PressKey(VK_RETURN);
  MSG msg{};
  // Pumps by hand so that each message passes through WalkPreTranslateTree before it is
  // dispatched. Return, key 13, gets through to OnKeyDown; Escape is stopped.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!CWnd::WalkPreTranslateTree(canvas.m_hWnd, &msg)) DispatchMessage(&msg);
  }
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"pretranslated escape", "key 13"}));
}

TEST_F(MessageMapTest, OnCmdMsgOverridesRouteCommandsOnward) {
  RoutingWnd view;
  view.next = &canvas;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &canvas, 20));
  // The view has no entry for 1203, so its OnCmdMsg hands the command to the canvas, whose range
  // handler logs it.
  view.SendMessage(WM_COMMAND, MAKEWPARAM(1203, 0), 0);
  EXPECT_EQ(canvas.log.back(), "tool 1203");
}

TEST_F(MessageMapTest, DestroyingTheWindowLeavesTheObjectDetached) {
  CWnd* temporary = CWnd::FromHandle(canvas.m_hWnd);
  EXPECT_EQ(temporary, &canvas);
  // A copy is needed because DestroyWindow clears the member, and the old handle is checked
  // afterwards.
  HWND handle = canvas.m_hWnd;
  canvas.DestroyWindow();
  EXPECT_EQ(canvas.log.back(), "destroy");
  EXPECT_EQ(canvas.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(CWnd::FromHandle(handle), nullptr);
}

TEST_F(MessageMapTest, AWindowWithoutAnObjectGetsATemporaryWrapper) {
  HWND raw = CreateRecorder(WS_CHILD, RECT{0, 0, 5, 5}, canvas.m_hWnd, 3);
  CWnd* wrapper = CWnd::FromHandle(raw);
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->m_hWnd, raw);
  // Only a wrapper made on demand exists, so the permanent lookup finds nothing. Further lookups
  // of the same handle, also through GetDlgItem, return that same wrapper.
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  EXPECT_EQ(CWnd::FromHandle(raw), wrapper);
  EXPECT_EQ(canvas.GetDlgItem(3), wrapper);
  CString text;
  wrapper->SetWindowText("abc");
  wrapper->GetWindowText(text);
  EXPECT_STREQ(static_cast<LPCSTR>(text), "abc");
}

TEST_F(MessageMapTest, AnObjectDeletedFirstTakesItsWindowAlong) {
  HWND handle = nullptr;
  {
    // The object's scope ends without a call to DestroyWindow, so its destructor has to destroy
    // the window.
    Canvas shortLived;
    ASSERT_TRUE(shortLived.CreateEx(0, nullptr, "short", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    handle = shortLived.m_hWnd;
  }
  EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
}  // namespace wndtest

namespace wndtest {
namespace {

class OwnerDrawnControl : public CWnd {
 public:
  // Adds up item ids, so one call with item 4 gives 4, while a second, unwanted call would show as
  // 8.
  int drawn = 0;
  // Starts at a value that differs from CTLCOLOR_STATIC, so the check proves that CtlColor ran.
  UINT colourKind = 99;
  CBrush brush{RGB(1, 2, 3)};

  void DrawItem(LPDRAWITEMSTRUCT item) { drawn += static_cast<int>(item->itemID); }
  // The brush stays owned by the control. Only its handle is returned, and it is valid as long as
  // the control lives.
  HBRUSH CtlColor(CDC*, UINT kind) {
    colourKind = kind;
    return static_cast<HBRUSH>(brush.GetSafeHandle());
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerDrawnControl, CWnd)
ON_WM_DRAWITEM_REFLECT()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(MessageMapTest, OwnerDrawingAndColoursGoBackToTheControl) {
  OwnerDrawnControl control;
  ASSERT_TRUE(control.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &canvas, 30));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = 30;
  item.itemID = 4;
  // Names the control the parent reflects the drawing to; the 1 returned by SendMessage says that
  // the item was handled.
  item.hwndItem = control.m_hWnd;
  EXPECT_EQ(canvas.SendMessage(WM_DRAWITEM, 30, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_EQ(control.drawn, 4);
  HDC dc = GetDC(control.m_hWnd);
  LRESULT brush = canvas.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(control.m_hWnd));
  ReleaseDC(control.m_hWnd, dc);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(control.brush.GetSafeHandle()));
  // The message number sent to the parent reaches the control translated into a CTLCOLOR_ kind.
  EXPECT_EQ(control.colourKind, static_cast<UINT>(CTLCOLOR_STATIC));
  // A control without its own colours gets the system's.
  CWnd plain;
  ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &canvas, 31));
  dc = GetDC(plain.m_hWnd);
  brush = canvas.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(plain.m_hWnd));
  ReleaseDC(plain.m_hWnd, dc);
  // With no colour handler in the control or the canvas, default handling answers with the button
  // face brush.
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace
}  // namespace wndtest
