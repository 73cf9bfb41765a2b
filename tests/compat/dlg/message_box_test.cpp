// Message boxes as windows: the buttons of each type, the default button, Esc, timers meanwhile.
#include <algorithm>
#include <vector>

#include "compat/wnd/input_script.h"
#include "dlg_test_support.h"

namespace dlgtest {
namespace {

class MessageBoxTest : public DialogTest {};

// The buttons stand in the order that MB_DEFBUTTON1 and MB_DEFBUTTON2 count them, since the test
// picks the expected result by index.
struct TypeCase {
  UINT type;
  std::vector<int> buttons;
};

TEST_F(MessageBoxTest, EachTypeShowsItsButtonsAndEnterTakesTheDefault) {
  const TypeCase cases[] = {
      {MB_OK, {IDOK}},
      {MB_OKCANCEL, {IDOK, IDCANCEL}},
      {MB_YESNO, {IDYES, IDNO}},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}},
  };
  for (const TypeCase& c : cases) {
    for (UINT defButton : {MB_DEFBUTTON1, MB_DEFBUTTON2}) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " default " + std::to_string(defButton));
      std::vector<int> present;
      bool ownerDisabled = false, hasIcon = false;
      std::string text;
      // MessageBox does not return until the box closes, so the box is inspected from a queued
      // action that runs while it is open. The locals captured by reference are still alive then,
      // and the Enter at the end closes the box.
      compat::modal::QueueAction([&](HWND box) {
        for (int id : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
          if (GetDlgItem(box, id) != nullptr) present.push_back(id);
        ownerDisabled = !IsWindowEnabled(owner_);
        hasIcon = GetDlgItem(box, 20) != nullptr;
        char buffer[64] = {};
        GetWindowText(GetDlgItem(box, 0xFFFF), buffer, sizeof buffer);
        text = buffer;
        compat::input::PressKey(VK_RETURN);
      });
      int result = MessageBox(owner_, "要删除吗？", "提示", c.type | defButton | MB_ICONQUESTION);
      // The action finds buttons in its own probing order, so both lists are sorted before
      // comparing. MB_YESNO, for instance, is probed as IDYES then IDNO, but MB_YESNOCANCEL finds
      // IDCANCEL first.
      std::vector<int> expected = c.buttons;
      std::sort(expected.begin(), expected.end());
      std::sort(present.begin(), present.end());
      EXPECT_EQ(present, expected);
      // A second default needs a second button: MB_OK stays at index 0, while MB_ABORTRETRYIGNORE
      // moves to index 1 and expects IDRETRY.
      size_t index = defButton == MB_DEFBUTTON2 && c.buttons.size() > 1 ? 1 : 0;
      EXPECT_EQ(result, c.buttons[index]);
      EXPECT_TRUE(ownerDisabled);
      EXPECT_TRUE(hasIcon);
      EXPECT_EQ(text, "要删除吗？");
      EXPECT_TRUE(IsWindowEnabled(owner_));
    }
  }
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.back().fromQueue);
  EXPECT_EQ(shown.back().caption, "提示");
}

// An input script's "modal key 0 RETURN" is Enter where the box put the focus: the default button.
TEST_F(MessageBoxTest, AScriptsEnterOnTheBoxTakesTheDefault) {
  for (UINT defButton : {MB_DEFBUTTON1, MB_DEFBUTTON2}) {
    SCOPED_TRACE(defButton);
    std::string error;
    ASSERT_TRUE(compat::input::RunScript(u8"modal key 0 RETURN\n", &error)) << error;
    EXPECT_EQ(MessageBox(owner_, "?", "t", MB_OKCANCEL | defButton), defButton == MB_DEFBUTTON1 ? IDOK : IDCANCEL);
  }
}

TEST_F(MessageBoxTest, EscapeCancelsOnlyWhereSomethingCan) {
  bool stillOpen = false;
  // Two actions serve the first box. Escape must leave a Yes/No box open, so the second action
  // still finds it visible and its Enter returns IDYES. In the later boxes Escape gives IDCANCEL
  // where that button exists, and IDOK where OK is alone.
  compat::modal::QueueAction([](HWND) { compat::input::PressKey(VK_ESCAPE); });
  compat::modal::QueueAction([&](HWND box) {
    stillOpen = IsWindowVisible(box);
    compat::input::PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner_, "继续？", "提示", MB_YESNO), IDYES);
  EXPECT_TRUE(stillOpen);
  compat::modal::QueueAction([](HWND) { compat::input::PressKey(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(owner_, "继续？", "提示", MB_YESNOCANCEL), IDCANCEL);
  compat::modal::QueueAction([](HWND) { compat::input::PressKey(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(owner_, "好", nullptr, MB_OK), IDOK);
  EXPECT_EQ(compat::modal::ShownMessageBoxes().back().caption, "");
}

TEST_F(MessageBoxTest, QueuedNumbersAndTheSafeAnswerStillWork) {
  // The queued number is used up by the first box, so the second one meets an empty queue and is
  // recorded with fromQueue false.
  compat::modal::QueueAnswer(IDRETRY);
  EXPECT_EQ(MessageBox(owner_, "重试？", "提示", MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(MessageBox(owner_, "删除？", "提示", MB_YESNO), IDNO);  // empty queue: the answer that does nothing
  EXPECT_FALSE(compat::modal::ShownMessageBoxes().back().fromQueue);
}

TEST_F(MessageBoxTest, LongTextWrapsInsideABoxOfBoundedWidth) {
  std::string text;
  // Forty copies make 600 characters without a line break, so any further line comes from
  // wrapping.
  for (int k = 0; k < 40; ++k) text += "遥控操作失败，请检查设备状态。";
  int lines = 0, width = 0;
  compat::modal::QueueAction([&](HWND box) {
    HWND label = GetDlgItem(box, 0xFFFF);
    RECT r{};
    GetClientRect(label, &r);
    HDC dc = GetDC(label);
    // The label's own font must be selected before measuring, or the metrics would describe the
    // device context's default font and the line count would be wrong. The old font goes back
    // before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(label, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    lines = metrics.tmHeight > 0 ? (r.bottom - r.top) / metrics.tmHeight : 0;
    RECT frame{};
    GetWindowRect(box, &frame);
    width = frame.right - frame.left;
    compat::input::PressKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner_, text.c_str(), "提示", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_GE(lines, 3);
  EXPECT_LE(width, GetSystemMetrics(SM_CXSCREEN) / 2);
}

int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// The fixture's message clock is manual, so the timer runs only when the test advances time. The
// first action moves the clock 350 ms past a 100 ms timer, the second notes whether a tick
// arrived, and the queued IDOK closes the box. One tick is enough, because WM_TIMER messages can
// merge while they wait.
TEST_F(MessageBoxTest, TimersAndPostedMessagesRunWhileABoxIsOpen) {
  g_ticks = 0;
  ASSERT_NE(SetTimer(owner_, 5, 100, CountTick), 0u);
  bool posted = false;
  static bool* flag = nullptr;
  // The second action captures nothing and reaches the local through this static pointer, so it
  // must be set before the box opens.
  flag = &posted;
  compat::modal::QueueAction([](HWND) {
    compat::AdvanceMessageClock(350);
  });
  compat::modal::QueueAction([](HWND) { *flag = g_ticks >= 1; });
  compat::modal::QueueAnswer(IDOK);
  EXPECT_EQ(MessageBox(owner_, "等待", "提示", MB_OK), IDOK);
  EXPECT_TRUE(posted) << "the owner's timer fired " << g_ticks << " times while the box was open";
  KillTimer(owner_, 5);
}

int g_cancelModeSeen = 0;
LRESULT CALLBACK CapturingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CANCELMODE) ++g_cancelModeSeen;
  return DefWindowProc(window, message, wParam, lParam);
}

// A window collecting clicks with the mouse captured and the cursor confined (a canvas between
// the points of a figure) gives both up as a box opens: it is told to cancel its mode, and a click
// on the box's button reaches the button.
TEST_F(MessageBoxTest, ABoxTakesTheMouseFromTheWindowHoldingTheCapture) {
  HWND collector = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, owner_, nullptr,
                                  nullptr, nullptr);
  ASSERT_NE(collector, nullptr);
  // This replaces the static control's procedure without chaining to it: messages are passed on to
  // DefWindowProc after the count.
  SetWindowLongPtr(collector, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CapturingProc));
  RECT confined{};
  GetWindowRect(collector, &confined);
  g_cancelModeSeen = 0;
  SetCapture(collector);
  ClipCursor(&confined);

  // Starts as the collector, so the null check below fails if the action never ran.
  HWND captureWhileOpen = collector;
  RECT clipWhileOpen{};
  bool closedByTheClick = true;
  compat::modal::QueueAction([&](HWND box) {
    captureWhileOpen = GetCapture();
    GetClipCursor(&clipWhileOpen);
    compat::input::Click(CenterOf(GetDlgItem(box, IDOK)));
  });
  compat::modal::QueueAction([&](HWND box) {  // reached only when the click left the box open
    closedByTheClick = false;
    EndDialog(box, IDCANCEL);
  });
  EXPECT_EQ(MessageBox(owner_, "小于3点不能组成多变形", "提示", MB_OK), IDOK);
  EXPECT_TRUE(closedByTheClick);
  EXPECT_EQ(g_cancelModeSeen, 1);
  EXPECT_EQ(captureWhileOpen, nullptr);
  EXPECT_FALSE(EqualRect(&clipWhileOpen, &confined)) << "the cursor stayed confined to the window";
  // When the click closes the box, the second action is still queued. It refers to this test's
  // locals and must not reach a later box.
  compat::modal::ClearAnswers();
  DestroyWindow(collector);
}

}  // namespace
}  // namespace dlgtest
