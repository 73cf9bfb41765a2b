// The training files under KVROOT\data\training: the run state and the per-run records.
#pragma once

#include <string>
#include <vector>

namespace tessaly {

struct RunState {
  int started = 0;     // 1 while a run is going
  int lastRun = 0;     // number of the latest run (0: none yet)
  long beginTime = 0;  // seconds since the epoch when the latest run began
  std::string trainee; // GBK name of the current trainee, may be empty
};

// Reads the state; a missing file is a fresh state. False for a damaged file (state left fresh):
// a line that is no key=value, a number that is not plain digits or out of range, or a run far
// beyond the highest run that has a record.
bool LoadState(RunState& state);
bool SaveState(const RunState& state);

// Appends one event line ("<time> <event> <text>") to the record of run number.
bool AppendEvent(int run, const std::string& event, const std::string& text);
// The runs that have a record, ascending, from one listing of the folder.
std::vector<int> RecordedRuns();
// The lines of the record of run number; empty when it has none.
std::vector<std::string> ReadRecord(int run);
// Writes a file of the training folder whole.
bool WriteTrainingFile(const std::string& name, const std::string& bytes);

std::string TimeText(long secondsSinceEpoch);

}  // namespace tessaly
