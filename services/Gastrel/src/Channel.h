// One channel of the front end as its plug-in sees it (IChannel and ISender), and the table of
// the channels' unit addresses.
#pragma once

#include <atomic>
#include <map>

#include "ChannelConfig.h"
#include "Gastrel/FrontEndInterfaces.h"
#include "Link.h"

namespace gastrel {

class CChannel final : public IChannel, public ISender {
 public:
  CChannel(int channelNo, Link* link) : channelNo_(channelNo), link_(link) {}

  int GetChannelNo() override { return channelNo_; }
  void SetState(int state) override;
  void ReportStatus(int what, int detail) override;
  int GetLinkStatus() override { return linkStatus_.load(); }
  int Send(const BYTE* bytes, int length) override;

  void SetLinkStatus(int status) { linkStatus_.store(status); }

  // What the plug-in reported, for the front end's log and for tests (safe from any thread).
  int State() const { return state_.load(); }
  unsigned long FramesAnswered() const { return framesAnswered_.load(); }
  unsigned long TimeOuts() const { return timeOuts_.load(); }
  unsigned long BytesSent() const { return bytesSent_.load(); }

 private:
  int channelNo_;
  Link* link_;
  std::atomic<int> linkStatus_{kLinkStatusDown};
  std::atomic<int> state_{0};
  std::atomic<unsigned long> framesAnswered_{0};
  std::atomic<unsigned long> timeOuts_{0};
  std::atomic<unsigned long> bytesSent_{0};
};

// Filled before the channels start, read-only afterwards.
class CChannelTable final : public IChannelTable {
 public:
  void Add(int channelNo, BYTE unitAddress) { units_[channelNo] = unitAddress; }
  BYTE GetUnitAddress(int channelNo) override;

 private:
  std::map<int, BYTE> units_;
};

}  // namespace gastrel
