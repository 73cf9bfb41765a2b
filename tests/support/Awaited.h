// Bounded waits whose outcome a test asserts: a wait that runs out says what it waited for and how
// long, so that a case failing once on a busy machine can be read from its output alone:
//   ASSERT_TRUE(Awaits("the reply line", [&] { return ...; }));
//   -> Value of: Awaits(...)  Actual: false (waited 60000 ms for the reply line, in vain)
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "TestProcess.h"
#include "WaitBound.h"

// Milliseconds since start, for the words of a wait's outcome.
inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The outcome of a wait that has its own bounded wait (a condition variable, a pipe): met or not,
// with what was awaited since start. detail (what was seen instead) is added to a failure.
inline ::testing::AssertionResult AwaitedOutcome(bool met, const std::string& what,
                                                 std::chrono::steady_clock::time_point start,
                                                 const std::string& detail = std::string()) {
  if (met) return ::testing::AssertionSuccess() << what << " after " << MillisecondsSince(start) << " ms";
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "waited " << MillisecondsSince(start) << " ms for " << what << ", in vain";
  if (!detail.empty()) failure << " (" << detail << ")";
  return failure;
}

// WaitUntil with the words: checks condition every everyMs until it holds or timeoutMs passed.
template <typename Condition>
::testing::AssertionResult Awaits(const std::string& what, Condition condition, int timeoutMs = kPatientWaitMs,
                                  int everyMs = 5) {
  const auto start = std::chrono::steady_clock::now();
  const bool met = WaitUntil(condition, timeoutMs, everyMs);
  return AwaitedOutcome(met, what, start);
}
