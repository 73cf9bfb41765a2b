/*
 * Turns a train item into a table record: the number fields are set first, because the text is
 * then printed from them.
 */
#include "AtsRecord.h"

#include <cstdio>
#include <cstring>

void FormatAtsKey(int trainIndex, char (&key)[24]) {
  std::memset(key, 0, sizeof key);
  // Two digits are a minimum: 7 gives "07", 123 gives "123".
  std::snprintf(key, sizeof key, "%02d", trainIndex);
}

void ApplyTrainItem(AtsTableRecord& record, const S_TRAIN& item, long trainBaseId) {
  if (item.direction == 0) {
    std::memset(&record, 0, sizeof record);
    FormatAtsKey(item.index, record.key);
  }
  record.TrainID = static_cast<std::int32_t>(trainBaseId + item.index);
  record.Dir = item.direction;
  record.ParentEdge = item.parentEdge;
  // The item counts in hundredths of a metre: 12345 becomes 123.45.
  record.Offset = static_cast<float>(item.offset / 100.0);
  record.State = item.state;
  record.HeadCode = item.headCode;
  record.TDN = item.tdn;
  std::snprintf(record.text, sizeof record.text,
                "TrainID=%d\nDir=%d\nParentEdge=%d\nOffset=%0.3f\nState=%d\nHeadCode=%d\nTDN=%d\n", record.TrainID,
                record.Dir, record.ParentEdge, static_cast<double>(record.Offset), record.State, record.HeadCode,
                record.TDN);
}
