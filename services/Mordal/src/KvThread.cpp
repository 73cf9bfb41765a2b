/*
 * Starts detached threads for two function types and offers sleeps that return at once for zero or
 * negative times. Both KV_CreateThread overloads ignore the priority and wrap function and
 * argument in a closure for StartDetached, which returns a number from a process-wide counter, not
 * a system thread handle.
 */
#include "KvThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

namespace {

std::atomic<unsigned long> g_lastThreadId{0};

unsigned long StartDetached(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
  } catch (const std::system_error&) {
    return 0;
  }
  // The number is drawn after the start, so the body may already be running, or finished, before
  // the caller gets it.
  unsigned long id = ++g_lastThreadId;
  return id != 0 ? id : ++g_lastThreadId;  // 0 means failure, so a wrapped counter skips it
}

}  // namespace

unsigned long KV_CreateThread(KV_THREAD_FUNC function, void* argument, int /*priority*/) {
  if (function == nullptr) return 0;
  return StartDetached([function, argument] { function(argument); });
}

unsigned long KV_CreateThread(KV_THREAD_PROC function, void* argument, int /*priority*/) {
  if (function == nullptr) return 0;
  return StartDetached([function, argument] { function(argument); });
}

void KvMicroSleep(long microseconds) {
  // sleep_for resumes after signals and never returns early.
  if (microseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void KvSleep(long milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
