// The command log takes each line in one append (O_APPEND), so lines of several processes and
// threads never mix and no writer waits for another. It takes no lock: whoever may read the log
// could take a lock on it too, and a command must never wait for a reader. It is kept only where
// no other user can redirect it (compat/log_files.h).
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "compat/escaped_text.h"
#include "compat/gbk.h"
#include "compat/log_files.h"
#include "compat/paths.h"

namespace fennick {

namespace {

std::string Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return text;
}

std::string GbkOf(const std::string& utf8) {
  std::string gbkText;
  return gbk::FromUtf8(utf8, gbkText) ? gbkText : utf8;
}

std::string FromLog(const std::string& logged) { return GbkOf(compat::ReadBackEscapedText(logged)); }

}  // namespace

std::string CommandLogPath() { return compat::KvPath("log\\scada_commands.log"); }

std::string LoggedFieldText(const std::string& gbkText) {
  return compat::EscapeControlsAndBackslashes(gbk::ToUtf8Lossy(gbkText));
}

bool WriteCommandLog(const CommandLogEntry& entry) {
  const std::string time = entry.time.empty() ? Now() : LoggedFieldText(entry.time);
  std::string line = time + "\t" + LoggedFieldText(entry.user) + "\t" + LoggedFieldText(entry.command) + "\t" +
                     LoggedFieldText(entry.object) + "\t" + LoggedFieldText(entry.value) + "\t" +
                     LoggedFieldText(entry.outcome) + "\n";
  std::string why;
  std::unique_ptr<compat::LogFolder> folder = compat::LogFolder::Open(compat::KvPath("log"), &why);
  int fd = folder ? folder->OpenForAppend("scada_commands.log", 0640, &why) : -1;
  if (fd >= 0) {
    // One write: the kernel puts it whole at the end of the file, after every other writer's.
    const ssize_t written = write(fd, line.data(), line.size());
    const std::string log = "the log " + folder->Path() + "/scada_commands.log";
    if (written != static_cast<ssize_t>(line.size())) {
      why = log + " cannot be written: " + (written < 0 ? std::strerror(errno) : "only part of the line went in");
    }
    if (close(fd) != 0 && why.empty()) why = log + " cannot be written: " + std::strerror(errno);
    if (why.empty()) return true;
  }
  // The command itself goes on. The process log, which more people may read than the command
  // log, says which line is missing (its time and kind) and why, not what it held.
  kprintf(0, 0, 0, "Fennick: the command %s of %s is not recorded in the command log: %s", entry.command.c_str(),
          time.c_str(), GbkOf(why).c_str());
  return false;
}

bool ReadCommandLog(std::vector<CommandLogEntry>& entries) {
  entries.clear();
  std::string path = CommandLogPath();
  if (!compat::FileExists(path)) return true;
  std::string bytes;
  if (!compat::ReadWholeFile(path, bytes)) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields;
    size_t from = 0;
    for (;;) {
      size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields.size() != 6) continue;
    entries.push_back({compat::ReadBackEscapedText(fields[0]), FromLog(fields[1]), FromLog(fields[2]),
                       FromLog(fields[3]), FromLog(fields[4]), FromLog(fields[5])});
  }
  return true;
}

}  // namespace fennick
