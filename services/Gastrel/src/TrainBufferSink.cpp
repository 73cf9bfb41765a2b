/*
 * Cuts train records into items for the shared buffer, and reports a channel once it has delivered
 * some.
 */
#include "TrainBufferSink.h"

namespace gastrel {

int CTrainBufferSink::PutData(ProtocolDataRecord record) {
  if (record.kind != kProtocolDataTrain) {
    ++recordsRefused_;
    return 0;
  }
  if (record.count % wimbrel::kTrainItemSize != 0) ++recordsRefused_;
  // Rounds down to whole items: if an item took 10 bytes, 25 bytes would give 2.
  int items = record.count / static_cast<int>(wimbrel::kTrainItemSize);
  for (int i = 0; i < items; ++i) {
    buffer_->PutAtsTrain(wimbrel::DecodeTrain(record.data + i * wimbrel::kTrainItemSize));
  }
  itemsPut_ += static_cast<unsigned long>(items);
  return items;
}

int ChannelTrainSink::PutData(ProtocolDataRecord record) {
  const int items = shared_->PutData(record);
  // With concurrent callers, exchange returns false to just one.
  if (items > 0 && carriesTrains_ && !said_.exchange(true)) carriesTrains_(channelNo_);
  return items;
}

}  // namespace gastrel
