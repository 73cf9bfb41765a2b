// The record of the real-time table "ats" (one per train slot) and how a train item fills it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Wimbrel/TrainItem.h"

struct AtsTableRecord {
  char key[24];  // train index as "%02d"
  std::int32_t TrainID;
  std::uint8_t Dir;
  std::uint8_t unused1[3];
  std::int32_t ParentEdge;
  float Offset;  // metres
  std::uint8_t State;
  std::uint8_t HeadCode;
  std::uint8_t unused2[2];
  std::int32_t TDN;
  char text[256];  // the fields as "name=value" lines
};

static_assert(sizeof(AtsTableRecord) == 304, "ats record is 304 bytes");
static_assert(offsetof(AtsTableRecord, TrainID) == 24 && offsetof(AtsTableRecord, Dir) == 28 &&
                  offsetof(AtsTableRecord, ParentEdge) == 32 && offsetof(AtsTableRecord, Offset) == 36 &&
                  offsetof(AtsTableRecord, State) == 40 && offsetof(AtsTableRecord, HeadCode) == 41 &&
                  offsetof(AtsTableRecord, TDN) == 44 && offsetof(AtsTableRecord, text) == 48,
              "ats record field offsets");

// The bytes that recordings keep of a record: key to TDN, without the text.
constexpr std::size_t kAtsRecordedBytes = offsetof(AtsTableRecord, text);

// The record key of a train index: "%02d".
void FormatAtsKey(int trainIndex, char (&key)[24]);

// Writes a train item into a record. A direction of 0 first clears the whole record and writes its
// key; otherwise the key already held by the record stays.
void ApplyTrainItem(AtsTableRecord& record, const S_TRAIN& item, long trainBaseId);
