// The application object: its message loop, idle work, thread messages and the main window.
#include "wnd_test_support.h"

namespace wndtest {
namespace {

constexpr UINT kThreadNote = WM_APP + 9;

class MainWindow : public CWnd {
 public:
  static int idleUpdates;
  static int closes;

 protected:
  // The user closes the window once the application has settled.
  afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    if (++idleUpdates == 1) PostMessage(WM_CLOSE);
    return 0;
  }
  afx_msg void OnClose() {
    ++closes;
    CWnd::OnClose();
  }
  void PostNcDestroy() override { delete this; }  // the main window owns itself
  DECLARE_MESSAGE_MAP()
};

int MainWindow::idleUpdates = 0;
int MainWindow::closes = 0;

BEGIN_MESSAGE_MAP(MainWindow, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_WM_CLOSE()
END_MESSAGE_MAP()

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("测试程序") {}
  std::vector<WPARAM> notes;

  BOOL InitInstance() override {
    auto* main = new MainWindow;
    if (!main->CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr)) {
      delete main;
      return FALSE;
    }
    m_pMainWnd = main;
    PostThreadMessage(GetCurrentThreadId(), kThreadNote, 17, 0);
    return TRUE;
  }

 protected:
  afx_msg void OnThreadNote(WPARAM wParam, LPARAM) { notes.push_back(wParam); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_THREAD_MESSAGE(kThreadNote, OnThreadNote)
END_MESSAGE_MAP()

class AppTest : public WindowTest {};

TEST_F(AppTest, RunsUntilTheMainWindowCloses) {
  MainWindow::idleUpdates = 0;
  MainWindow::closes = 0;
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), "测试程序");
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOW), 0);
  EXPECT_EQ(MainWindow::closes, 1);
  EXPECT_GE(MainWindow::idleUpdates, 1) << "idle time updates the main window's command UI";
  EXPECT_EQ(app.notes, (std::vector<WPARAM>{17}));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(AppTest, AfxMessageBoxIsCaptionedWithTheApplicationsName) {
  TestApp app;
  compat::modal::QueueAnswer(IDOK);
  EXPECT_EQ(AfxMessageBox("完成", MB_OKCANCEL), IDOK);
  auto shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "测试程序");
  EXPECT_EQ(AfxMessageBox(1234u, MB_OK), IDOK);
  EXPECT_EQ(compat::modal::ShownMessageBoxes().back().text, "#1234");
}

}  // namespace
}  // namespace wndtest
