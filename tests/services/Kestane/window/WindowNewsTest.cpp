// With the window layer linked, subscription news reach a real window as WM_USER+500 through
// the default sink, on the window's own thread.
#include <vector>

#include "../KestaneFixture.h"
#include "Awaited.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/styles.h"
#include "compat/wnd/window_api.h"

namespace {

// The window procedure appends here and the test reads; both run on the thread that created the
// window, while it pumps messages, so no lock is needed.
std::vector<WPARAM> newsIds;

// Only wParam, the id given to SetSubScibePara, is kept; the news message then goes on to
// DefWindowProc like the others.
LRESULT CALLBACK NewsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == RDB_NEWS_MESSAGE) newsIds.push_back(wParam);
  return DefWindowProc(window, message, wParam, lParam);
}

HWND CreateNewsWindow() {
  // A class name can be registered only once per process, so the flag makes later calls go
  // straight to CreateWindow. A failed registration leaves it false and is tried again.
  static bool registered = false;
  if (!registered) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = NewsWindowProc;
    windowClass.lpszClassName = "KestaneNewsWindow";
    registered = RegisterClass(&windowClass) != 0;
  }
  return CreateWindow("KestaneNewsWindow", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

using KestaneWindowNews = KestaneTest;

TEST_F(KestaneWindowNews, ArePostedToTheSubscribingWindowUntilCancelled) {
  // The vector is global and the counts awaited below, 1 and then 2, are totals, so it has to
  // start empty.
  newsIds.clear();
  HWND window = CreateNewsWindow();
  ASSERT_NE(nullptr, window);
  {
    CRdbSubScibe subscription;  // no sink of its own: the default posts to the window
    SRDB_PARAINFO units[] = {Unit("analog", "YC0002", "Value")};
    ASSERT_EQ(RDB_OK, subscription.SetSubScibePara(1, 1, units, 1042, window, 0));
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(AwaitedOutcome(compat::PumpMessagesUntil([] { return newsIds.size() >= 1; }, kPatientWaitMs),
                               "the message of the current value", since));
    EXPECT_EQ(1042u, newsIds[0]);
    // The value is not taken from the message: GetNews is called for the id after each message,
    // and GetFloatVal then reads unit 0 of that news.
    ASSERT_EQ(1, subscription.GetNews(1042));
    float value = 0;
    EXPECT_EQ(0, subscription.GetFloatVal(1042, 0, value));
    EXPECT_EQ(20.25f, value);

    CRdbCltAccess access;
    access.SetUserPwd("sa", kWriterPassword);
    access.UpdateInit();
    float changed = 7.5f;
    ASSERT_EQ(RDB_OK, access.UpdateData("analog", "YC0002", "Value", RDB_TYPE_FLOAT, &changed));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
    since = std::chrono::steady_clock::now();
    // The first message is still counted, so the change is the second one.
    ASSERT_TRUE(AwaitedOutcome(compat::PumpMessagesUntil([] { return newsIds.size() >= 2; }, kPatientWaitMs),
                               "the message of the change", since));
    ASSERT_EQ(1, subscription.GetNews(1042));
    EXPECT_EQ(0, subscription.GetFloatVal(1042, 0, value));
    EXPECT_EQ(7.5f, value);

    subscription.CancelSubScibe(1042);
    changed = 8.5f;
    access.UpdateInit();
    ASSERT_EQ(RDB_OK, access.UpdateData("analog", "YC0002", "Value", RDB_TYPE_FLOAT, &changed));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
    since = std::chrono::steady_clock::now();
    // Read after the write has returned. One scan may already be under way, so the wait is for two
    // more: from a count of 10 it lasts until 12.
    unsigned scans = subscription.GetScanCount();
    ASSERT_TRUE(AwaitedOutcome(subscription.WaitForScans(scans + 2, kPatientWaitMs),
                               "three more cycles of the watcher", since));
    // A message posted in spite of the cancel reaches newsIds only when it is dispatched, so the
    // queue is emptied before the count is checked.
    compat::PumpPendingMessages();
    EXPECT_EQ(2u, newsIds.size()) << "messages after the cancel";
  }
  // The inner block has ended by now, so the subscription is gone before the window it posted to.
  DestroyWindow(window);
}

}  // namespace
