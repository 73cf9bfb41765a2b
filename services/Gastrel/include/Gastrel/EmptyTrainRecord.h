// The record that empties one train slot: what the train plug-in hands on for every slot when its
// link drops, and what the front end's guard hands on for it when the front end itself has died, so
// that a train nobody reports any more is shown with no position rather than frozen as if live.
#pragma once

#include <cstring>

#include "Gastrel/ProtocolData.h"
#include "Wimbrel/TrainItem.h"

inline ProtocolDataRecord EmptyTrainRecord(int slot) {
  ProtocolDataRecord record;
  std::memset(&record, 0, sizeof record);
  record.kind = kProtocolDataTrain;
  record.count = static_cast<BYTE>(wimbrel::kTrainItemSize);
  S_TRAIN empty{};
  empty.index = static_cast<BYTE>(slot);
  wimbrel::EncodeTrain(empty, record.data);
  return record;
}
