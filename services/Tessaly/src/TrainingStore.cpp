// The training files: a small key=value state and append-only event records, each saved whole.
#include "TrainingStore.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "compat/paths.h"

namespace tessaly {
namespace {

constexpr size_t kMaxStateBytes = 4096;
constexpr size_t kMaxNameBytes = 64;

std::string Folder() { return compat::KvPath("data\\training"); }
std::string FileOf(const std::string& name) { return Folder() + "\\" + name; }
std::string RecordName(int run) {
  char name[32];
  std::snprintf(name, sizeof name, "run%04d.txt", run);
  return name;
}

// A strictly read decimal number within [low, high].
bool ParseNumber(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

std::string TimeText(long secondsSinceEpoch) {
  time_t t = static_cast<time_t>(secondsSinceEpoch);
  struct tm local {};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

bool WriteTrainingFile(const std::string& name, const std::string& bytes) {
  return compat::MakeDirectories(Folder()) && compat::WriteFileAtomically(FileOf(name), bytes);
}

bool LoadState(RunState& state) {
  state = RunState();
  std::string bytes;
  if (!compat::FileExists(FileOf("state.txt"))) return true;
  if (!compat::ReadWholeFile(FileOf("state.txt"), bytes) || bytes.size() > kMaxStateBytes) return false;
  RunState read;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return false;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    long number = 0;
    if (key == "started") {
      if (!ParseNumber(value, 0, 1, number)) return false;
      read.started = static_cast<int>(number);
    } else if (key == "run") {
      if (!ParseNumber(value, 0, 999999, number)) return false;
      read.lastRun = static_cast<int>(number);
    } else if (key == "begin") {
      if (!ParseNumber(value, 0, 0x7fffffffffffL, number)) return false;
      read.beginTime = number;
    } else if (key == "trainee") {
      if (value.size() > kMaxNameBytes) return false;
      read.trainee = value;
    }
  }
  state = read;
  return true;
}

bool SaveState(const RunState& state) {
  std::ostringstream out;
  out << "started=" << state.started << "\nrun=" << state.lastRun << "\nbegin=" << state.beginTime
      << "\ntrainee=" << state.trainee << "\n";
  return WriteTrainingFile("state.txt", out.str());
}

std::vector<std::string> ReadRecord(int run) {
  std::vector<std::string> result;
  std::string bytes;
  if (run <= 0 || !compat::ReadWholeFile(FileOf(RecordName(run)), bytes)) return result;
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) result.push_back(line);
  }
  return result;
}

bool AppendEvent(int run, const std::string& event, const std::string& text) {
  if (run <= 0) return false;
  std::string bytes;
  compat::ReadWholeFile(FileOf(RecordName(run)), bytes);
  bytes += TimeText(static_cast<long>(std::time(nullptr))) + " " + event;
  if (!text.empty()) bytes += " " + text;
  bytes += "\n";
  return WriteTrainingFile(RecordName(run), bytes);
}

}  // namespace tessaly
