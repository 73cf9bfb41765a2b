/*
 * Starts threads through both forms of KV_CreateThread and times the two sleep functions. Started
 * threads report through the one global g_report under its mutex, and its run count is not reset
 * between steps, so the test waits for a total of 1 and then of 2.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "KvThread.h"

namespace {

// What a started thread reports back to the test.
struct Report {
  std::mutex mutex;
  std::condition_variable changed;
  int runs = 0;
  void* argumentSeen = nullptr;

  bool WaitForRuns(int count) {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is tested under the lock before any waiting, so a run recorded earlier is not
    // missed. After 30 seconds the result is false instead of a hang.
    return changed.wait_for(lock, std::chrono::seconds(30), [&] { return runs >= count; });
  }
};

Report g_report;

void Record(void* argument) {
  std::lock_guard<std::mutex> lock(g_report.mutex);
  ++g_report.runs;
  g_report.argumentSeen = argument;
  g_report.changed.notify_all();
}

void* RecordThread(void* argument) {
  Record(argument);
  return nullptr;
}

void RecordProc(void* argument) { Record(argument); }

TEST(KvThread, RunsTheFunctionWithItsArgument) {
  int marker = 0;
  unsigned long first = KV_CreateThread(RecordThread, &marker, 100);
  EXPECT_NE(first, 0u);
  ASSERT_TRUE(g_report.WaitForRuns(1));
  {
    std::lock_guard<std::mutex> lock(g_report.mutex);
    EXPECT_EQ(g_report.argumentSeen, &marker);
  }
  unsigned long second = KV_CreateThread(RecordProc, nullptr, 100);
  EXPECT_NE(second, 0u);
  EXPECT_NE(second, first);
  ASSERT_TRUE(g_report.WaitForRuns(2));
  std::lock_guard<std::mutex> lock(g_report.mutex);
  EXPECT_EQ(g_report.argumentSeen, nullptr);
}

TEST(KvThread, NoFunctionStartsNoThread) {
  // The casts choose between the two overloads, since a bare nullptr would fit both.
  EXPECT_EQ(KV_CreateThread(static_cast<KV_THREAD_FUNC>(nullptr), nullptr, 100), 0u);
  EXPECT_EQ(KV_CreateThread(static_cast<KV_THREAD_PROC>(nullptr), nullptr, 100), 0u);
}

TEST(KvThread, SleepsLastAtLeastTheGivenTime) {
  auto start = std::chrono::steady_clock::now();
  KvMicroSleep(3000);
  auto afterMicro = std::chrono::steady_clock::now();
  KvSleep(3);
  auto afterMilli = std::chrono::steady_clock::now();
  EXPECT_GE(afterMicro - start, std::chrono::microseconds(3000));
  EXPECT_GE(afterMilli - afterMicro, std::chrono::milliseconds(3));
  // Zero and negative times have no expected length; these calls only have to return.
  KvMicroSleep(0);
  KvMicroSleep(-5);
  KvSleep(-1);
}

}  // namespace
