// The acquisition front end: the shared train buffer, one running channel per configured
// channel with its protocol plug-in, the programs it starts, and the set points that operators
// write to virtual status points.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Channel.h"
#include "ChannelConfig.h"
#include "ChannelRunner.h"
#include "ChildProcesses.h"
#include "SetPointWriter.h"
#include "TrainBufferSink.h"

namespace gastrel {

class FrontEnd {
 public:
  ~FrontEnd() { Stop(); }

  // Creates the train buffer, starts every channel whose plug-in loads and then the programs.
  // A channel or program that cannot start is logged and left out. False only when the train
  // buffer cannot be created.
  // carriesTrains, when given, is told (from the channel's thread) each channel whose plug-in
  // first hands on trains.
  bool Start(const FrontEndConfig& config, const std::string& programDir,
             ChannelTrainSink::CarriesTrains carriesTrains = nullptr);
  // Ends the programs, then the channels, then lets go of the train buffer.
  void Stop();

  // Channels that work: started, and a server among them listening.
  size_t RunningChannels();
  // Configured channels that do not work: not started, or a server that cannot listen (yet: it
  // keeps trying), in the configuration's order.
  std::vector<int> DownChannels();
  ChannelRunner* Runner(int channelNo);
  std::vector<pid_t> ChildPids() const { return children_.Pids(); }

 private:
  bool StartChannel(const ChannelConfig& config, const std::string& programDir);

  bool started_ = false;
  CChannelTable table_;
  std::unique_ptr<CTrainBufferSink> sink_;
  ChannelTrainSink::CarriesTrains carriesTrains_;
  std::vector<std::unique_ptr<ChannelTrainSink>> channelSinks_;  // outlive the runners
  SetPointWriter setPoints_;
  std::vector<std::unique_ptr<ChannelRunner>> runners_;
  std::vector<int> configured_;  // the channels' numbers
  ChildProcesses children_;
};

// The folder of the running program (UTF-8).
std::string ProgramFolder();

}  // namespace gastrel
