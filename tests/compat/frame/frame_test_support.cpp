// The framework tests' fixture.
#include "frame_test_support.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace frametest {

// Gives each framework test a fresh application object and clears the process-wide state around
// it. SetUp resets queued answers, input and the message clock before the application is made;
// TearDown destroys the remaining windows while the application still exists, and drops the
// temporary root last. Pump works on the same application object.
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

void FrameTest::SetUp() {
  root_ = std::make_unique<TempRoot>();
  compat::modal::ClearAnswers();
  compat::modal::ClearShownMessageBoxes();
  compat::input::Reset();
  compat::UseManualMessageClock();
  app_ = std::make_unique<TestApp>();
  ASSERT_EQ(AfxGetApp(), app_.get());
}

void FrameTest::TearDown() {
  // Handles are collected first and destroyed afterwards, so the enumeration does not run over a
  // changing window list.
  std::vector<HWND> left;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  for (HWND window : left) {
    // Destroying an owner also destroys the windows it owns, so a collected handle may already be
    // gone.
    if (IsWindow(window)) DestroyWindow(window);
  }
  compat::PumpPendingMessages();
  MSG quit{};
  // A WM_QUIT left in the queue would stop the next test's Pump at once.
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  app_.reset();
  compat::SetMonitorLayout({});
  compat::modal::ClearAnswers();
  compat::input::Reset();
  root_.reset();
}

void FrameTest::Pump() {
  MSG msg{};
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    // The message was only peeked at, so WM_QUIT stays queued.
    if (msg.message == WM_QUIT) break;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (!app_->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  compat::PumpPendingMessages();
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace frametest
