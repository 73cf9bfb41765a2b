// Diagnostics: TRACE to the process's trace sink (standard error in UTF-8 until a log library
// installs itself), and ASSERT, active only in diagnostic builds (_DEBUG defined).
#pragma once

#include <cstdarg>

namespace compat {

// Receives each trace text converted to UTF-8. Null restores the default (standard error).
using TraceSink = void (*)(const char* utf8Text);
void SetTraceSink(TraceSink sink);

void TraceV(const char* format, std::va_list args);
[[noreturn]] void AssertFailed(const char* expression, const char* file, int line);

}  // namespace compat

void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define TRACE AfxTrace
#define TRACE0(text) AfxTrace("%s", text)
#define TRACE1(format, a) AfxTrace(format, a)
#define TRACE2(format, a, b) AfxTrace(format, a, b)
#define TRACE3(format, a, b, c) AfxTrace(format, a, b, c)

#ifdef _DEBUG
#define ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : compat::AssertFailed(#expression, __FILE__, __LINE__))
#define VERIFY(expression) ASSERT(expression)
#else
#define ASSERT(expression) static_cast<void>(0)
#define VERIFY(expression) static_cast<void>(expression)
#endif
#define ASSERT_VALID(object) ASSERT((object) != nullptr)
