// The splash and progress window and the about box, headless.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Brumid.h"
#include "afxdlg.h"
#include "compat/gdi/surface.h"
#include "compat/sys/library.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"
#include "WaitBound.h"

namespace {

compat::PixelSurface Capture(HWND window) {
  compat::PixelSurface pixels(1, 1);
  EXPECT_TRUE(compat::CaptureWindow(window, pixels));
  return pixels;
}

bool Same(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    }
  }
  return true;
}

std::string DialogText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

TEST(Splash, ShowTextTwiceShowsOnlyTheSecondText) {
  CBrumid reference;
  ASSERT_TRUE(reference.Create());
  reference.ShowText("初始化窗口参数 ...");
  compat::PixelSurface second = Capture(reference.GetSafeHwnd());
  reference.ShowText("");
  compat::PixelSurface blank = Capture(reference.GetSafeHwnd());
  reference.Close(nullptr);
  EXPECT_FALSE(Same(second, blank));

  CBrumid splash;
  ASSERT_TRUE(splash.Create());
  splash.ShowText("加载设备模型与实时数据列表, 请稍候 ..........");
  EXPECT_FALSE(Same(Capture(splash.GetSafeHwnd()), second));
  splash.ShowText("初始化窗口参数 ...");
  // The picture is what a window that was only ever given the second text shows.
  EXPECT_TRUE(Same(Capture(splash.GetSafeHwnd()), second));
  EXPECT_EQ("初始化窗口参数 ...", splash.GetText());
  std::string path = compat::ProgramFolder() + "/brumid_splash.png";
  EXPECT_TRUE(compat::SaveWindowPng(splash.GetSafeHwnd(), path.c_str()));
  HWND window = splash.GetSafeHwnd();
  splash.Close(nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(nullptr, splash.GetSafeHwnd());
}

TEST(Splash, TheDestructorClosesAnOpenWindow) {
  HWND window = nullptr;
  {
    CBrumid splash;
    ASSERT_TRUE(splash.Create());
    window = splash.GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(window));
  }
  EXPECT_FALSE(IsWindow(window));
}

// The editor's project loading: a worker thread owns the progress window from start to end.
TEST(Progress, MadeUpdatedAndClosedOnAWorkerThread) {
  std::atomic<bool> opened{false}, allShown{true}, closed{false};
  std::thread worker([&] {
    auto* progress = new CBrumid;
    opened = progress->Create() && IsWindow(progress->GetSafeHwnd());
    compat::PixelSurface last(1, 1);
    for (const char* name : {"SS01.SVM", "SS02.SVM", "一号线总图.SVM"}) {
      progress->ShowText(name);
      compat::PixelSurface now = Capture(progress->GetSafeHwnd());
      if (progress->GetText() != name || Same(now, last)) allShown = false;
      last = now;
    }
    HWND window = progress->GetSafeHwnd();
    progress->Close(nullptr);
    delete progress;
    closed = !IsWindow(window);
  });
  worker.join();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(allShown);
  EXPECT_TRUE(closed);
}

// The editor opens a project on its main thread, which reads no messages meanwhile, while the
// progress window's thread shows the file being read: that thread must not wait on the main one
// when its window takes the activation and the focus from the main window, or when it goes.
TEST(Progress, ShownAndClosedWhileTheMainWindowsThreadIsBusy) {
  CBrumid mainWindow;
  ASSERT_TRUE(mainWindow.Create());
  ASSERT_EQ(mainWindow.GetSafeHwnd(), GetActiveWindow());
  ASSERT_EQ(mainWindow.GetSafeHwnd(), GetFocus());
  std::mutex lock;
  std::condition_variable changed;
  bool done = false, shown = false;
  std::thread worker([&] {
    CBrumid progress;
    bool made = progress.Create();
    progress.ShowText("SS01.SVM");
    made = made && GetActiveWindow() == progress.GetSafeHwnd() && progress.GetText() == "SS01.SVM";
    progress.Close(nullptr);
    std::lock_guard<std::mutex> hold(lock);
    shown = made;
    done = true;
    changed.notify_all();
  });
  bool finishedAlone = false;
  {
    // This thread reads no messages here, as the editor's does while it reads the displays.
    std::unique_lock<std::mutex> hold(lock);
    finishedAlone = changed.wait_for(hold, std::chrono::milliseconds(kPatientWaitMs), [&] { return done; });
  }
  // Whatever happened, the worker gets what it may be waiting for before it is joined.
  compat::PumpMessagesUntil([&] {
    std::lock_guard<std::mutex> hold(lock);
    return done;
  }, kPatientWaitMs);
  worker.join();
  EXPECT_TRUE(finishedAlone) << "the progress window's thread waited for the busy main thread";
  EXPECT_TRUE(shown);
}

// A window of this thread, its text changed and the window closed from a worker.
TEST(Progress, TextAndCloseFromAnotherThreadReachTheOwner) {
  CBrumid splash;
  ASSERT_TRUE(splash.Create());
  HWND window = splash.GetSafeHwnd();
  compat::PixelSurface before = Capture(window);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    splash.ShowText("打开画面 SS01.SVM");
    splash.Close(nullptr);
    done = true;
  });
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return done.load(); }, kPatientWaitMs));
  worker.join();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ("打开画面 SS01.SVM", splash.GetText());
}

TEST(About, ShowsNameAndVersionAndTakesTheQueuedAnswer) {
  compat::modal::ClearAnswers();
  std::string caption, name, version, notice;
  compat::modal::QueueAction([&](HWND dialog) {
    char text[128] = {};
    GetWindowText(dialog, text, sizeof text);
    caption = text;
    name = DialogText(dialog, 1001);
    version = DialogText(dialog, 1002);
    notice = DialogText(dialog, 1003);
    std::string path = compat::ProgramFolder() + "/brumid_about.png";
    UpdateWindow(dialog);
    EXPECT_TRUE(compat::SaveWindowPng(dialog, path.c_str()));
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  CBrumid about;
  EXPECT_EQ(IDOK, about.About(0, nullptr, nullptr, nullptr));
  EXPECT_EQ("brumid_tests", CBrumid::ProgramName());
  EXPECT_EQ("关于 brumid_tests", caption);
  EXPECT_EQ("brumid_tests", name);
  EXPECT_EQ("版本 " + CBrumid::BuildVersion(), version);
  EXPECT_FALSE(notice.empty());
  EXPECT_EQ(0u, compat::modal::PendingAnswers());

  // Names given by the caller are shown as given; an empty queue ends the box at once.
  compat::modal::QueueAction([&](HWND dialog) {
    name = DialogText(dialog, 1001);
    EndDialog(dialog, IDOK);
  });
  EXPECT_EQ(IDOK, about.About(0, "Drafton", "2.5", nullptr));
  EXPECT_EQ("Drafton", name);
  EXPECT_EQ(IDOK, about.About(0, nullptr, nullptr, nullptr));
}

}  // namespace
