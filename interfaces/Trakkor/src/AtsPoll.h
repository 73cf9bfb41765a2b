// The worker of Trakkor: every 15 ms it moves the train items waiting in the front end's train
// buffer into the real-time table "ats" (mode 0 and 1), records them (mode 1), or replays a
// recording into the table (mode 2).
#pragma once

#include <memory>

#include "AtsFile.h"
#include "AtsReplay.h"
#include "Kestane/RdbTable.h"

class CDataWrapperFT;

enum TrakkorMode { kModeLive = 0, kModeRecord = 1, kModeReplay = 2, kModeDump = 3 };

class AtsPoll {
 public:
  explicit AtsPoll(int mode) : mode_(mode) {}

  // Reads the train base, opens the recording and the table. Returns 1, or 0 after logging when the
  // database login or the table fails.
  int Start();
  // One pass of the mode's work with the front end's wrapper.
  void Pass(CDataWrapperFT& wrapper);
  long TrainBaseId() const { return trainBaseId_; }

 private:
  void LivePass(CDataWrapperFT& wrapper);
  void ReplayPass();
  void ApplyRecorded(const AtsFileRecord& recorded);

  int mode_;
  long trainBaseId_ = 1300;
  CRdbKeyTable table_;
  AtsRecorder recorder_;
  AtsReader reader_;
  std::unique_ptr<AtsReplay> replay_;
};
