// The train sink: the S_TRAIN items of every record a plug-in hands on go to the shared train
// buffer, in order.
#pragma once

#include <atomic>
#include <functional>

#include "Gastrel/FrontEndInterfaces.h"
#include "Wimbrel/Wimbrel.h"

namespace gastrel {

class CTrainBufferSink final : public ITrainSink {
 public:
  explicit CTrainBufferSink(CDataWrapperFT* buffer) : buffer_(buffer) {}

  // Records of another kind are not train data and are left out, as are trailing bytes that do
  // not make a whole item; either counts as refused.
  int PutData(ProtocolDataRecord record) override;

  unsigned long ItemsPut() const { return itemsPut_.load(); }
  unsigned long RecordsRefused() const { return recordsRefused_.load(); }

 private:
  CDataWrapperFT* buffer_;
  std::atomic<unsigned long> itemsPut_{0};
  std::atomic<unsigned long> recordsRefused_{0};
};

// One channel's way into the shared sink: says once, on the channel's first train item, that the
// channel carries trains (so that they can be reset should the front end die).
class ChannelTrainSink final : public ITrainSink {
 public:
  using CarriesTrains = std::function<void(int channelNo)>;
  ChannelTrainSink(ITrainSink* shared, int channelNo, CarriesTrains carriesTrains)
      : shared_(shared), channelNo_(channelNo), carriesTrains_(std::move(carriesTrains)) {}

  int PutData(ProtocolDataRecord record) override;

 private:
  ITrainSink* shared_;
  int channelNo_;
  CarriesTrains carriesTrains_;
  std::atomic<bool> said_{false};
};

}  // namespace gastrel
