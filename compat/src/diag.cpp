/*
 * Formats trace and assertion messages, converts them to UTF-8 and passes them to a replaceable
 * sink, or to stderr while none is set.
 */
#include "compat/diag.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/gbk.h"

namespace compat {
namespace {
std::atomic<TraceSink> g_traceSink{nullptr};

std::string FormatV(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  // This pass only measures, and works on a copy because args must stay intact for the second
  // pass.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // The extra byte takes the terminator vsnprintf writes; the resize below drops it.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}
}  // namespace

void SetTraceSink(TraceSink sink) { g_traceSink.store(sink); }

void TraceV(const char* format, std::va_list args) {
  if (format == nullptr) return;
  std::string utf8 = gbk::ToUtf8Lossy(FormatV(format, args));
  // Loading once ensures the pointer tested is the one called, even if another thread replaces the
  // sink.
  if (TraceSink sink = g_traceSink.load()) {
    sink(utf8.c_str());
  } else {
    std::fputs(utf8.c_str(), stderr);
  }
}

void AssertFailed(const char* expression, const char* file, int line) {
  // Through the trace sink, so the line reaches the process log; then a failing end (SIGABRT).
  AfxTrace("assertion failed: %s at %s:%d\n", expression, file, line);
  std::abort();
}

}  // namespace compat

void AfxTrace(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  compat::TraceV(format, args);
  va_end(args);
}
