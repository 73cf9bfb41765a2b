// What compat's trace receives while a capture lives; the default sink (standard error) comes back
// when it ends. One capture at a time.
#pragma once

#include <mutex>
#include <string>

#include "compat/diag.h"

class TraceCapture {
 public:
  TraceCapture() {
    Clear();
    compat::SetTraceSink(&Keep);
  }
  ~TraceCapture() { compat::SetTraceSink(nullptr); }
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;

  // Everything traced so far (UTF-8).
  std::string Text() const {
    std::lock_guard<std::mutex> lock(Mutex());
    return Kept();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(Mutex());
    Kept().clear();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::string& Kept() {
    static std::string kept;
    return kept;
  }
  static void Keep(const char* utf8Text) {
    std::lock_guard<std::mutex> lock(Mutex());
    Kept() += utf8Text;
  }
};
