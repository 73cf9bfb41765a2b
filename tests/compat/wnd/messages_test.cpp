// Sending and posting: order, threads, quitting, nested loops, windows that are gone.
#include <atomic>
#include <condition_variable>

#include "wnd_test_support.h"
#include "WaitBound.h"

namespace wndtest {
namespace {

// Exercises the message queue of the wnd layer from both ends: what a send returns, in which order
// posts come out, and what happens to windows that are gone. The tests make windows with
// CreateRecorder, which logs what they receive, and hook single messages through the shared
// Recorder's SetHandler. Control then reaches a handler directly from SendMessage, or from a loop
// the test runs itself. Tests with a worker thread share their results through atomics and keep
// the window's own thread pumping while the other side waits, since a send across threads needs
// the receiver to take part. Both message numbers lie above WM_APP, the range left to
// applications.
constexpr UINT kAsk = WM_APP + 1;
constexpr UINT kAskBack = WM_APP + 2;

class MessagesTest : public WindowTest {};

TEST_F(MessagesTest, SendReturnsTheHandlersResultAtOnce) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  ASSERT_NE(window, nullptr);
  bool handled = false;
  Recorder::Instance().SetHandler(kAsk, [&](HWND, WPARAM wParam, LPARAM lParam) -> LRESULT {
    handled = true;
    return static_cast<LRESULT>(wParam + lParam);
  });
  // The sum 40 + 2 = 42 uses both parameters, so a lost or swapped-out argument would show. No
  // loop runs here: on the window's own thread the send calls the handler directly.
  EXPECT_EQ(SendMessage(window, kAsk, 40, 2), 42);
  EXPECT_TRUE(handled);
}

TEST_F(MessagesTest, PostedMessagesArriveInOrder) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  // Discards what the window's creation logged, so that the count of 0 below speaks of the posts
  // alone.
  Recorder::Instance().Take();
  for (WPARAM i = 0; i < 5; ++i) ASSERT_TRUE(PostMessage(window, kAsk, i, 0));
  // A thread message has no window. It shares the queue with the window's posts and so must come
  // out last, as 99.
  PostThreadMessage(GetCurrentThreadId(), kAskBack, 99, 0);
  EXPECT_EQ(Recorder::Instance().Take().size(), 0u) << "nothing runs before the loop asks";
  std::vector<WPARAM> order;
  MSG msg{};
  // PeekMessage returns FALSE on an empty queue, which ends the loop; GetMessage would block
  // there. The null window filter lets the thread message through too.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == kAsk || msg.message == kAskBack) order.push_back(msg.wParam);
    // The order is read from msg, not from the recorder, because dispatching the message without a
    // window reaches no window procedure.
    DispatchMessage(&msg);
  }
  EXPECT_EQ(order, (std::vector<WPARAM>{0, 1, 2, 3, 4, 99}));
}

TEST_F(MessagesTest, SendFromAWorkerIsHandledOnTheWindowsThread) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  std::atomic<DWORD> handlerThread{0};
  Recorder::Instance().SetHandler(kAsk, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    handlerThread = GetCurrentThreadId();
    return 7;
  });
  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Blocks the worker until the main thread has run the handler. The answer is stored before
    // done is set, so whoever sees done also sees the answer.
    answer = SendMessage(window, kAsk, 0, 0);
    done = true;
  });
  // The main thread has to pump here. Going straight to join would leave the worker waiting in its
  // send and this thread waiting for the worker.
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return done.load(); }, kPatientWaitMs));
  worker.join();
  EXPECT_EQ(answer.load(), 7);
  EXPECT_EQ(handlerThread.load(), GetCurrentThreadId());
}

// Two threads, each with a window, each sending to the other's window while the other does too.
TEST_F(MessagesTest, ThreadsSendingToEachOthersWindowsDoNotDeadlock) {
  HWND mine = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> workerDone{false};
  std::atomic<bool> mainDone{false};
  std::atomic<LRESULT> workerAnswer{0};
  // The main window's handler sends on to the worker's window: a send back while the worker waits.
  Recorder::Instance().SetHandler(kAsk, [&](HWND window, WPARAM wParam, LPARAM) -> LRESULT {
    // With the worker's 4 this sends 5 on, gets 5 * 10 = 50 back and returns 51. The worker has to
    // answer while it is still blocked in its own send.
    if (window == mine) return SendMessage(theirs.load(), kAskBack, wParam + 1, 0) + 1;
    return 0;
  });
  Recorder::Instance().SetHandler(kAskBack, [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    return static_cast<LRESULT>(wParam * 10);
  });
  std::thread worker([&] {
    HWND own = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 50, 50});
    // Stored before the send, because the handler for kAsk reads it to find where to send back.
    theirs = own;
    // Sent to the main thread's window, whose handler sends back to this thread's window.
    workerAnswer = SendMessage(mine, kAsk, 4, 0);
    // Keeps this thread answering until the main thread's own send has returned. The window is
    // destroyed after that, on the thread that made it.
    compat::PumpMessagesUntil([&] { return mainDone.load(); }, kPatientWaitMs);
    DestroyWindow(own);
    workerDone = true;
  });
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return theirs.load() != nullptr; }, kPatientWaitMs));
  // And at the same time the main thread sends to the worker's window.
  LRESULT mainAnswer = SendMessage(theirs.load(), kAskBack, 3, 0);
  mainDone = true;
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return workerDone.load(); }, kPatientWaitMs));
  worker.join();
  EXPECT_EQ(workerAnswer.load(), 51);
  EXPECT_EQ(mainAnswer, 30);
}

// A message is posted while the window lives, then the window goes. Later calls on the handle must
// report failure, and the waiting post must not reach the recorder.
TEST_F(MessagesTest, MessagesToADestroyedWindowFailCleanly) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  ASSERT_TRUE(PostMessage(window, kAsk, 1, 0));
  ASSERT_TRUE(IsWindow(window));  // this thread has just seen it alive
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(IsWindow(window));
  Recorder::Instance().Take();
  // Clears the error first, so that the code read below can come from the send and not from an
  // earlier call.
  SetLastError(0);
  EXPECT_EQ(SendMessage(window, kAsk, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessage(window, kAsk, 0, 0));
  EXPECT_FALSE(DestroyWindow(window));
  compat::PumpPendingMessages();  // the message posted before is dropped
  EXPECT_TRUE(Recorder::Instance().Take().empty());
}

// The worker makes a window and ends without destroying it. It never pumps, so IsWindow has to
// answer without that thread's help, and the send after join must return 0 rather than wait for a
// thread that is gone.
TEST_F(MessagesTest, SendToAWindowOfAnEndedThreadDoesNotBlock) {
  std::atomic<HWND> orphan{nullptr};
  std::atomic<bool> seen{false};
  std::thread worker([&] {
    orphan = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
    while (!seen) std::this_thread::yield();
  });
  while (orphan.load() == nullptr) std::this_thread::yield();
  EXPECT_TRUE(IsWindow(orphan));  // alive while its thread runs
  seen = true;
  worker.join();
  EXPECT_EQ(SendMessage(orphan, kAsk, 0, 0), 0);
  EXPECT_FALSE(IsWindow(orphan));
}

TEST_F(MessagesTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  // Quit is asked for before the post, yet the post comes out first: WM_QUIT is handed over when
  // no posted message is left.
  PostQuitMessage(3);
  PostMessage(window, kAsk, 1, 0);
  MSG msg{};
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, kAsk);
  // GetMessage returns FALSE for WM_QUIT, which is what ends an ordinary loop; wParam carries the
  // exit code 3.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessagesTest, GetMessageWakesForAPostFromAnotherThread) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  std::thread poster([&] { PostMessage(window, kAsk, 5, 0); });
  MSG msg{};
  // The post may come before or after GetMessage starts to wait, and both must work. Other
  // messages are passed over without dispatch.
  do {
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  } while (msg.message != kAsk);
  poster.join();
  EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(MessagesTest, NestedLoopInsideAHandlerRunsAndReturns) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 100, 100});
  std::vector<int> seen;
  Recorder::Instance().SetHandler(kAskBack, [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    seen.push_back(static_cast<int>(wParam));
    return 0;
  });
  Recorder::Instance().SetHandler(kAsk, [&](HWND handle, WPARAM, LPARAM) -> LRESULT {
    // A press loop: runs until its own message says stop.
    PostMessage(handle, kAskBack, 1, 0);
    PostMessage(handle, kAskBack, 2, 0);
    PostMessage(handle, WM_APP + 3, 0, 0);
    MSG msg{};
    // The outer pump is still inside the dispatch of kAsk while this loop takes messages from the
    // same queue. It dispatches 1 and 2 to the other handler, leaves on the stop message, and then
    // adds 100, so 100 has to be last.
    while (GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_APP + 3) break;
      DispatchMessage(&msg);
    }
    seen.push_back(100);
    return 0;
  });
  PostMessage(window, kAsk, 0, 0);
  compat::PumpPendingMessages();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 100}));
}

TEST_F(MessagesTest, BroadcastsReachEveryTopLevelWindow) {
  HWND first = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
  HWND second = CreateRecorder(WS_POPUP, RECT{0, 0, 10, 10});
  HWND child = CreateRecorder(WS_CHILD, RECT{0, 0, 5, 5}, first, 1);
  UINT note = RegisterWindowMessage("wnd-test-broadcast");
  ASSERT_TRUE(PostMessage(HWND_BROADCAST, note, 1, 0));
  // The sent copy carries 2 and is delivered during the call, while the posted copy waits for the
  // pump. Each top-level window therefore logs two, and the child none, as broadcasts go to
  // top-level windows.
  SendMessage(HWND_BROADCAST, note, 2, 0);
  compat::PumpPendingMessages();
  for (HWND window : {first, second}) {
    EXPECT_EQ(Recorder::Instance().MessagesOf(window, {note}).size(), 2u);
  }
  EXPECT_TRUE(Recorder::Instance().MessagesOf(child, {note}).empty());
}

TEST_F(MessagesTest, RegisteredMessagesAreStablePerName) {
  UINT first = RegisterWindowMessage("compat-test-message");
  EXPECT_GE(first, 0xC000u);
  // Names are compared without regard to case, and the numbers start at 0xC000, above the range of
  // WM_APP messages.
  EXPECT_EQ(RegisterWindowMessage("COMPAT-TEST-MESSAGE"), first);
  EXPECT_NE(RegisterWindowMessage("compat-other-message"), first);
}

}  // namespace
}  // namespace wndtest
