#include "Cadwin.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/timeutil.h"

namespace {

std::mutex g_logMutex;
std::FILE* g_logFile = nullptr;

std::string Timestamp() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds);
  return text;
}

// Writes one finished UTF-8 line to the log file and standard error.
void WriteLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile != nullptr) {
    std::fputs(line.c_str(), g_logFile);
    std::fflush(g_logFile);
  }
  std::fputs(line.c_str(), stderr);
}

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void TraceToLog(const char* utf8Text) { WriteLine(Timestamp() + " [trace] " + WithoutLineEnd(utf8Text) + "\n"); }

}  // namespace

int InitLog(const char* programName) {
  if (programName == nullptr || !compat::IsBareName(programName)) return 0;
  std::string root = compat::KvRoot();
  if (root.empty()) return 0;
  std::string folder = compat::KvPath("log");
  if (!compat::MakeDirectories(folder)) return 0;
  std::FILE* file = compat::OpenFile(compat::JoinBareName(folder, std::string(programName) + ".log"), "ab");
  if (file == nullptr) return 0;
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile != nullptr) std::fclose(g_logFile);
    g_logFile = file;
  }
  compat::SetTraceSink(TraceToLog);
  return 1;
}

void ExitLog() {
  compat::SetTraceSink(nullptr);
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile != nullptr) std::fclose(g_logFile);
  g_logFile = nullptr;
}

void kprintf(int module, int channel, int level, const char* format, ...) {
  if (format == nullptr) return;
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
  }
  va_end(args);
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, " [%d.%d.%d] ", module, channel, level);
  WriteLine(Timestamp() + prefix + WithoutLineEnd(gbk::ToUtf8Lossy(text)) + "\n");
}
