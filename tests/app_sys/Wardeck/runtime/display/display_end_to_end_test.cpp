// The view opens a child display and a pop-up display from a temporary KVROOT; the composed
// screen shows both; the child's close script runs, while its window is still live, when it closes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "Cadwin.h"
#include "DisplayFixture.h"
#include "compat/gbk.h"
#include "WaitBound.h"

using namespace display_test;

namespace {

// The screen point showing a world point of a display window.
CPoint ScreenPointOf(CGWnd* wnd, double x, double y) {
  CFPoint world(x, y);
  CPoint point;
  wnd->GetGraphGUI()->MapToClient(&world, &point);
  wnd->ClientToScreen(&point);
  return point;
}

// Waits for a condition another thread makes true, up to the patient bound.
bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  std::mutex mutex;
  std::condition_variable never;
  std::unique_lock<std::mutex> lock(mutex);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    never.wait_for(lock, std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

TEST_F(DisplayTest, ViewShowsAChildAndAPopupAndRunsTheCloseScript) {
  InitLog("wardeck_display_tests");
  DisplaySpec main;
  main.client = CRect(0, 0, 400, 300);
  main.boxes = {{40, 40, 120, 120, kRed, "甲"}};
  // An error in the close script is logged with the name of its display: the name is only known
  // while the window is live. "--async" does not defer a close script.
  main.closeScript = "--async\nlocal closing = GWnd ~= nil\nerror('收尾 ' .. tostring(closing))";
  DisplaySpec popup;
  popup.style = 2;
  popup.client = CRect(500, 100, 700, 300);
  popup.boxes = {{60, 60, 140, 140, kBlue, "乙"}};
  popup.loadScript = "error('载入')";
  Display("MAIN.SVM", main);
  Display("POP.SVM", popup);

  ASSERT_EQ(view_->OpenDisplay("MAIN", 0, 0, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(view_->OpenDisplay("POP", 0, 0, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(view_->GetDisplayWndCount(), 2);
  CGWnd* child = view_->FindDisplayWnd("MAIN", 1);
  CGWnd* hosted = view_->FindDisplayWnd("POP", 1);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(hosted, nullptr);
  EXPECT_EQ(view_->GetBaseWnd(), child);
  EXPECT_EQ(child->GetWndType(), 0);
  EXPECT_EQ(hosted->GetWndType(), 2);
  EXPECT_NE(hosted->GetParent(), view_);

  const std::string png = root_.Join("log/screen.png");
  compat::PumpPendingMessages();
  ASSERT_TRUE(compat::SaveScreenPng(png.c_str()));
  compat::PixelSurface screen(1, 1);
  ASSERT_TRUE(screen.ReadPng(png));
  const CPoint red = ScreenPointOf(child, 80, 80);
  const CPoint blue = ScreenPointOf(hosted, 100, 100);
  EXPECT_EQ(ColourAt(screen, red.x, red.y), kRed);
  EXPECT_EQ(ColourAt(screen, blue.x, blue.y), kBlue);
  CRect popupRect;
  hosted->GetWindowRect(&popupRect);
  EXPECT_TRUE(popupRect.PtInRect(blue));
  EXPECT_FALSE(popupRect.PtInRect(red));

  // The pop-up's load script was queued: the worker runs it while the window is live.
  std::string loaded;
  ASSERT_TRUE(gbk::ToUtf8("[POP]", loaded));
  EXPECT_TRUE(WaitFor([&] { return root_.ReadFile("log/wardeck_display_tests.log").find(loaded) != std::string::npos; }));

  const std::string before = root_.ReadFile("log/wardeck_display_tests.log");
  child->DestroyWindow();
  // Run at once, during the close: no wait needed.
  const std::string after = root_.ReadFile("log/wardeck_display_tests.log");
  ASSERT_GT(after.size(), before.size());
  const std::string added = after.substr(before.size());
  EXPECT_NE(added.find("[MAIN]"), std::string::npos) << added;
  std::string text;
  ASSERT_TRUE(gbk::ToUtf8("收尾 true", text));
  EXPECT_NE(added.find(text), std::string::npos) << added;
  EXPECT_EQ(view_->GetDisplayWndCount(), 1);
  EXPECT_EQ(view_->GetBaseWnd(), nullptr);
}
