// The training files: a small key=value state and append-only event records, each saved whole.
#include "TrainingStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "compat/gbk.h"
#include "compat/paths.h"

namespace tessaly {
namespace {

constexpr size_t kMaxStateBytes = 4096;
constexpr size_t kMaxNameBytes = 64;
constexpr long kMaxRun = 999999;
// How far the state's run may lie beyond the highest run that has a record (records removed by
// hand) before the state is taken for damaged.
constexpr long kRunSlack = 1000;

std::string Folder() { return compat::KvPath("data\\training"); }
std::string FileOf(const std::string& name) { return Folder() + "\\" + name; }
std::string RecordName(int run) {
  char name[32];
  std::snprintf(name, sizeof name, "run%04d.txt", run);
  return name;
}

// A decimal number of digits only, to the end of the text, within [low, high].
bool ParseNumber(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 18) return false;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// The run a record's file name stands for ("run0042.txt", letters in any case), or 0.
int RunOfName(const std::string& name) {
  const std::string prefix = "run", suffix = ".txt";
  if (name.size() <= prefix.size() + suffix.size()) return 0;
  if (gbk::CompareNoCase(name.substr(0, prefix.size()), prefix) != 0 ||
      gbk::CompareNoCase(name.substr(name.size() - suffix.size()), suffix) != 0)
    return 0;
  long run = 0;
  if (!ParseNumber(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), 1, kMaxRun, run))
    return 0;
  // Only the name the store itself gives the run: "run01.txt" is not run 1's record.
  return gbk::CompareNoCase(name, RecordName(static_cast<int>(run))) == 0 ? static_cast<int>(run) : 0;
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
      if (!ParseNumber(value, 0, kMaxRun, number)) return false;
      read.lastRun = static_cast<int>(number);
    } else if (key == "begin") {
      if (!ParseNumber(value, 0, 0x7fffffffffffL, number)) return false;
      read.beginTime = number;
    } else if (key == "trainee") {
      if (value.size() > kMaxNameBytes) return false;
      read.trainee = value;
    }
  }
  // A run far beyond every record cannot come from the store's own writes (a run's record is
  // written before the state that names it).
  if (read.lastRun > kRunSlack) {
    std::vector<int> runs = RecordedRuns();
    if (read.lastRun > (runs.empty() ? 0 : runs.back()) + kRunSlack) return false;
  }
  state = read;
  return true;
}

std::vector<int> RecordedRuns() {
  std::vector<int> runs;
  for (const std::string& name : compat::ListDirectory(Folder())) {
    if (int run = RunOfName(name)) runs.push_back(run);
  }
  std::sort(runs.begin(), runs.end());
  runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
  return runs;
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
