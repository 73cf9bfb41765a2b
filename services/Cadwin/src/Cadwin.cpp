#include "Cadwin.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "compat/diag.h"
#include "compat/escaped_text.h"
#include "compat/gbk.h"
#include "compat/log_files.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/timeutil.h"

namespace {

// Defaults of the cap: a noisy link must not fill the disk.
constexpr long kDefaultMaxBytes = 20L * 1024 * 1024;
constexpr int kDefaultKeptFiles = 3;
constexpr long kSmallestMaxBytes = 4096;
constexpr int kMostKeptFiles = 20;

std::mutex g_logMutex;
std::FILE* g_logFile = nullptr;
// The folder of the open log, checked once; like the file, never destroyed at exit, when other
// threads may still log.
compat::LogFolder* g_logFolder = nullptr;
std::string g_logName;  // GBK file name of the open log
long g_logBytes = 0;    // bytes in the open log
long g_maxBytes = kDefaultMaxBytes;
int g_keptFiles = kDefaultKeptFiles;

// KVROOT/cfg/log.ini, section "log": MaxBytes (per file) and KeepFiles (older files kept as
// <program>.log.1 ... .N, the newest first).
void ReadLimits(long& maxBytes, int& kept) {
  std::string settings = compat::KvPath("cfg\\log.ini");
  maxBytes = static_cast<long>(GetPrivateProfileInt("log", "MaxBytes", kDefaultMaxBytes, settings.c_str()));
  kept = static_cast<int>(GetPrivateProfileInt("log", "KeepFiles", kDefaultKeptFiles, settings.c_str()));
  if (maxBytes < kSmallestMaxBytes) maxBytes = kSmallestMaxBytes;
  kept = kept < 0 ? 0 : (kept > kMostKeptFiles ? kMostKeptFiles : kept);
}

// Opens a log of the folder for appending: no link followed, only a file of this user. Null
// with the reason in *why.
std::FILE* OpenLogIn(const compat::LogFolder& folder, const std::string& name, std::string* why) {
  int fd = folder.OpenForAppend(name, 0644, why);
  std::FILE* file = fd >= 0 ? fdopen(fd, "ab") : nullptr;
  if (file == nullptr && fd >= 0) {
    *why = std::strerror(errno);
    close(fd);
  }
  return file;
}

// Moves <log>.1 .. <log>.N-1 one up, the full log to <log>.1, and starts an empty log. Called
// with the log mutex held.
void RotateLocked() {
  std::fclose(g_logFile);
  g_logFile = nullptr;
  if (g_keptFiles == 0) {
    g_logFolder->Remove(g_logName);
  } else {
    for (int i = g_keptFiles - 1; i >= 1; --i) {
      g_logFolder->Rename(g_logName + "." + std::to_string(i), g_logName + "." + std::to_string(i + 1));
    }
    g_logFolder->Rename(g_logName, g_logName + ".1");
  }
  std::string why;
  g_logFile = OpenLogIn(*g_logFolder, g_logName, &why);
  if (g_logFile == nullptr) std::fprintf(stderr, "%s; lines go to standard error only\n", why.c_str());
  g_logBytes = 0;
}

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
  if (g_logFile != nullptr && g_logBytes > 0 && g_logBytes + static_cast<long>(line.size()) > g_maxBytes) {
    RotateLocked();
  }
  if (g_logFile != nullptr) {
    std::fputs(line.c_str(), g_logFile);
    std::fflush(g_logFile);
    g_logBytes += static_cast<long>(line.size());
  }
  std::fputs(line.c_str(), stderr);
}

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Each message is one line: what is left of its line breaks and control characters after the line
// end is dropped is written escaped (compat/escaped_text.h), so that no message can start a line of
// its own (with a time stamp of its choosing) nor make a terminal that shows it act.
void TraceToLog(const char* utf8Text) {
  WriteLine(Timestamp() + " [trace] " + compat::EscapeControlCharacters(WithoutLineEnd(utf8Text)) + "\n");
}

}  // namespace

int InitLog(const char* programName) {
  if (programName == nullptr || !compat::IsBareName(programName)) return 0;
  std::string root = compat::KvRoot();
  if (root.empty()) return 0;
  std::string why;
  std::unique_ptr<compat::LogFolder> folder = compat::LogFolder::Open(compat::KvPath("log"), &why);
  const std::string name = std::string(programName) + ".log";
  std::FILE* file = folder ? OpenLogIn(*folder, name, &why) : nullptr;
  if (file == nullptr) {
    // The program goes on without a log file; people must still learn why there is none.
    std::fprintf(stderr, "%s: cannot write the log: %s; lines go to standard error only\n",
                 gbk::ToUtf8Lossy(programName).c_str(), why.c_str());
    return 0;
  }
  long maxBytes = kDefaultMaxBytes;
  int kept = kDefaultKeptFiles;
  ReadLimits(maxBytes, kept);
  std::fseek(file, 0, SEEK_END);
  long size = std::ftell(file);
  {
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logFile != nullptr) std::fclose(g_logFile);
    g_logFile = file;
    delete g_logFolder;
    g_logFolder = folder.release();
    g_logName = name;
    g_logBytes = size < 0 ? 0 : size;
    g_maxBytes = maxBytes;
    g_keptFiles = kept;
  }
  compat::SetTraceSink(TraceToLog);
  return 1;
}

void ExitLog() {
  compat::SetTraceSink(nullptr);
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile != nullptr) std::fclose(g_logFile);
  g_logFile = nullptr;
  delete g_logFolder;
  g_logFolder = nullptr;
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
  WriteLine(Timestamp() + prefix + compat::EscapeControlCharacters(WithoutLineEnd(gbk::ToUtf8Lossy(text))) + "\n");
}
