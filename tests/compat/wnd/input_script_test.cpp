// Input scripts for headless runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "wnd_test_support.h"

namespace wndtest {
namespace {

class InputScriptTest : public WindowTest {};

TEST_F(InputScriptTest, StepsReachTheWindowsAsUserInput) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(window);
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  std::string error;
  // Script files are UTF-8 (u8: the build makes other literals GBK).
  ASSERT_TRUE(compat::input::RunScript(u8"# a comment\n"
                                       u8"click 10 10\n"
                                       u8"\n"
                                       u8"key RETURN\n"
                                       u8"type 中A\n"
                                       u8"answer 6\n"
                                       u8"wait 100\n",
                                       &error))
      << error;
  EXPECT_EQ(Recorder::Instance().MessagesOf(window, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_CHAR, WM_CHAR}));
  EXPECT_EQ(compat::modal::PendingAnswers(), 1u);
}

TEST_F(InputScriptTest, AnswersCarryATextAndModalStepsActOnTheModalWindowsControls) {
  HWND dialog = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND field = CreateRecorder(WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, dialog, 1098);
  ASSERT_NE(field, nullptr);
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  std::string error;
  ASSERT_TRUE(compat::input::RunScript(u8"answer 1 /kv\\graph\\甲.Prj\n"
                                       u8"modal set 1098 窗口 1\n"
                                       u8"modal press 4321\n"
                                       u8"modal key 1098 PRIOR\n",
                                       &error))
      << error;
  ASSERT_EQ(compat::modal::PendingAnswers(), 4u);
  compat::modal::Answer answer;
  ASSERT_TRUE(compat::modal::TakeAnswer(answer));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.text, "/kv\\graph\\甲.Prj");
  ASSERT_TRUE(compat::modal::TakeAnswer(answer));
  answer.action(dialog);
  char text[32] = {};
  GetWindowText(field, text, sizeof text);
  EXPECT_STREQ(text, "窗口 1");
  // A button the window lacks still reaches it as its command.
  ASSERT_TRUE(compat::modal::TakeAnswer(answer));
  answer.action(dialog);
  EXPECT_EQ(Recorder::Instance().MessagesOf(dialog, {WM_COMMAND}), std::vector<UINT>{WM_COMMAND});
  // A key goes to the control, as it takes keys with the focus.
  Recorder::Instance().Take();
  ASSERT_TRUE(compat::modal::TakeAnswer(answer));
  answer.action(dialog);
  EXPECT_EQ(GetFocus(), field);
  EXPECT_EQ(Recorder::Instance().MessagesOf(field, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_TRUE(Recorder::Instance().MessagesOf(dialog, {WM_KEYDOWN}).empty());
}

// A monitor's shot is its part of the screen: a window on the second monitor shows at its own
// place there, and a monitor outside the layout writes nothing.
TEST_F(InputScriptTest, AMonitorShotHoldsThatMonitorsPartOfTheScreen) {
  compat::SetMonitorLayout({RECT{0, 0, 200, 100}, RECT{200, 0, 360, 120}});
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{220, 10, 260, 40});
  HDC dc = GetDC(window);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(window, dc);
  const std::string second = ::testing::TempDir() + "wnd_monitor_1.png";
  const std::string outside = ::testing::TempDir() + "wnd_monitor_2.png";
  std::remove(outside.c_str());
  std::string error;
  ASSERT_TRUE(compat::input::RunScript("monitorshot 1 " + second + "\nmonitorshot 2 " + outside + "\n", &error)) << error;
  // The same picture taken by the next modal run, which the action leaves running.
  const std::string duringModal = ::testing::TempDir() + "wnd_monitor_1_modal.png";
  std::remove(duringModal.c_str());
  ASSERT_TRUE(compat::input::RunScript("modal shot 1 " + duringModal + "\n", &error)) << error;
  compat::modal::Answer answer;
  ASSERT_TRUE(compat::modal::TakeAnswer(answer));
  ASSERT_TRUE(answer.action);
  EXPECT_FALSE(std::ifstream(duringModal).good()) << "taken only when the modal run asks";
  answer.action(nullptr);
  compat::PixelSurface during(0, 0);
  ASSERT_TRUE(during.ReadPng(duringModal));
  EXPECT_EQ(during.Width(), 160);
  EXPECT_EQ(during.Height(), 120);
  compat::SetMonitorLayout({});
  compat::PixelSurface shot(0, 0);
  ASSERT_TRUE(shot.ReadPng(second));
  EXPECT_EQ(shot.Width(), 160);
  EXPECT_EQ(shot.Height(), 120);
  EXPECT_EQ(shot.ReadRow(10)[20], 0xFF0000u) << "the window's corner at its place on the monitor";
  EXPECT_NE(shot.ReadRow(9)[19], 0xFF0000u);
  EXPECT_FALSE(std::ifstream(outside).good());
  DestroyWindow(window);
}

struct BadScript {
  const char* text;
  const char* error;
};

void PrintTo(const BadScript& c, std::ostream* out) { *out << c.error; }

class BadScripts : public InputScriptTest, public ::testing::WithParamInterface<BadScript> {};

TEST_P(BadScripts, AreRefusedWholeWithTheLine) {
  HWND window = CreateRecorder(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  compat::PumpPendingMessages();
  Recorder::Instance().Take();
  std::string error;
  EXPECT_FALSE(compat::input::RunScript(GetParam().text, &error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_TRUE(Recorder::Instance().MessagesOf(window, {WM_LBUTTONDOWN}).empty()) << "nothing ran";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScripts,
                         ::testing::Values(BadScript{"click 1 1\nclick 5\n", "line 2: \"click\" expects 2 numbers"},
                                           BadScript{"click 1 1\nkey NOSUCHKEY\n", "line 2: \"key\" names no key"},
                                           BadScript{"fly 1 2\n", "line 1: \"fly\" is not a known step"},
                                           BadScript{"click 1 2 3\n", "line 1: \"click\" has more than 2 numbers"},
                                           BadScript{"wait -5\n", "line 1: \"wait\" expects a number"},
                                           BadScript{"modal tap 5\n", "line 1: \"modal\" expects set, press, select, key or shot"},
                                           BadScript{"modal key 5 NOSUCHKEY\n", "line 1: \"modal\" names no key"},
                                           BadScript{"modal shot 0\n", "line 1: \"modal\" has no file"},
                                           BadScript{"modal shot x.png\n", "line 1: \"modal\" expects a monitor number"},
                                           BadScript{"modal select 5 x\n", "line 1: \"modal\" expects an item number"},
                                           BadScript{"modal press\n", "line 1: \"modal\" expects a control number"},
                                           BadScript{"monitorshot 1\n", "line 1: \"monitorshot\" expects a monitor number and a file"},
                                           BadScript{"monitorshot x.png\n", "line 1: \"monitorshot\" expects a monitor number and a file"}),
                         [](const ::testing::TestParamInfo<BadScript>& info) {
                           return "case" + std::to_string(info.index);
                         });

class ScriptedWindow : public CWnd {
 public:
  static int clicks;

 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) { ++clicks; }
  void PostNcDestroy() override { delete this; }
  DECLARE_MESSAGE_MAP()
};
int ScriptedWindow::clicks = 0;

BEGIN_MESSAGE_MAP(ScriptedWindow, CWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class ScriptedApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    auto* main = new ScriptedWindow;
    main->CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr);
    m_pMainWnd = main;
    return TRUE;
  }
  // The clicks seen by each idle pass: the idle work runs between steps, as between a user's inputs.
  BOOL OnIdle(LONG count) override {
    clicksAtIdle.push_back(ScriptedWindow::clicks);
    return CWinApp::OnIdle(count);
  }
  std::vector<int> clicksAtIdle;
};

TEST_F(InputScriptTest, AHeadlessRunFollowsTheScriptNamedInTheEnvironment) {
  std::string path = ::testing::TempDir() + "wnd_input_script.txt";
  std::string shot = ::testing::TempDir() + "wnd_script_screen.png";
  {
    std::ofstream script(path);
    script << "click 50 50\nclick 60 60\nscreenshot " << shot << "\nquit 4\n";
  }
  ScriptedWindow::clicks = 0;
  setenv("COMPAT_INPUT_SCRIPT", path.c_str(), 1);
  ScriptedApp app;
  int code = AfxWinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOW);
  unsetenv("COMPAT_INPUT_SCRIPT");
  EXPECT_EQ(code, 4);
  EXPECT_EQ(ScriptedWindow::clicks, 2);
  EXPECT_NE(std::find(app.clicksAtIdle.begin(), app.clicksAtIdle.end(), 1), app.clicksAtIdle.end())
      << "idle work between the two clicks";
  compat::PixelSurface picture(0, 0);
  EXPECT_TRUE(picture.ReadPng(shot));
  if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
}

// Scripted keys reach the application's PreTranslateMessage before the window, as a user's keys
// do in its message loop (a frame's accelerators act there); without the application they go
// straight to the window.
class KeyWindow : public CWnd {
 public:
  static int keys;

 protected:
  afx_msg void OnKeyDown(UINT, UINT, UINT) { ++keys; }
  DECLARE_MESSAGE_MAP()
};
int KeyWindow::keys = 0;

BEGIN_MESSAGE_MAP(KeyWindow, CWnd)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class KeyFilterApp : public CWinApp {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == 'Z') {
      ++taken;
      return TRUE;
    }
    return CWinApp::PreTranslateMessage(msg);
  }
  int taken = 0;
};

TEST_F(InputScriptTest, ScriptedKeysPassThroughTheApplicationsPreTranslation) {
  KeyWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
  window.SetFocus();
  KeyWindow::keys = 0;
  std::string error;
  ASSERT_TRUE(compat::input::RunScript("key Z\nkey A\n", &error)) << error;
  EXPECT_EQ(KeyWindow::keys, 2) << "no application: every key reaches the window";
  {
    KeyFilterApp app;
    KeyWindow::keys = 0;
    ASSERT_TRUE(compat::input::RunScript("key Z\nkey A\n", &error)) << error;
    EXPECT_EQ(app.taken, 1);
    EXPECT_EQ(KeyWindow::keys, 1);
  }
  window.DestroyWindow();
}

}  // namespace
}  // namespace wndtest
