// The front end's interfaces that a protocol plug-in receives in Init. The plug-in only calls
// them; the front end owns the objects and outlives the protocol object.
#pragma once

#include "Gastrel/ProtocolData.h"
#include "compat/wintypes.h"

// Takes the records a plug-in hands on.
class ITrainSink {
 public:
  virtual int PutData(ProtocolDataRecord record) = 0;

 protected:
  ~ITrainSink() = default;
};

// The channel's received bytes, oldest first.
class IRecvBuffer {
 public:
  // Copies up to max of the oldest bytes into buffer without removing them; returns how many.
  // mode is kept for plug-ins that pass one (2: look without removing, the only form offered).
  virtual int Peek(BYTE* buffer, int max, int mode) = 0;
  // Drops the oldest n bytes (all of them when fewer wait).
  virtual void Remove(int n) = 0;
  // Bytes waiting.
  virtual UINT GetCount() = 0;

 protected:
  ~IRecvBuffer() = default;
};

// Transmits on the channel's link.
class ISender {
 public:
  // Returns the bytes handed to the link, or -1 when the link is down.
  virtual int Send(const BYTE* bytes, int length) = 0;

 protected:
  ~ISender() = default;
};

// The front end's table of channels.
class IChannelTable {
 public:
  // The unit address configured for a channel (0 for an unknown channel).
  virtual BYTE GetUnitAddress(int channelNo) = 0;

 protected:
  ~IChannelTable() = default;
};

constexpr int kLinkStatusDown = 0;
constexpr int kLinkStatusConnected = 2;  // GetLinkStatus while the link is up
constexpr int kLinkEventConnected = 1;   // OnLinkEvent when a link comes up
constexpr int kLinkEventDropped = 2;     // OnLinkEvent when a link goes down

constexpr int kChannelStateTimedOut = 3;  // SetState: no data within the plug-in's time limit
constexpr int kReportTimedOut = 1;        // ReportStatus(1, -1): a silent link was declared
constexpr int kReportFrameAnswered = 2;   // ReportStatus(2, -1): a frame was answered

// One channel of the front end, as its plug-in sees it.
class IChannel {
 public:
  virtual int GetChannelNo() = 0;
  virtual void SetState(int state) = 0;
  virtual void ReportStatus(int what, int detail) = 0;
  virtual int GetLinkStatus() = 0;

 protected:
  ~IChannel() = default;
};

// The eight interface pointers handed to CProtocolBase::Init, in their order. Slots 3, 6 and 7
// are reserved and null.
struct ProtocolInterfaces {
  ITrainSink* trainSink;
  IRecvBuffer* recvBuffer;
  ISender* sender;
  void* reserved3;
  IChannelTable* channelTable;
  IChannel* channel;
  void* reserved6;
  void* reserved7;
};
static_assert(sizeof(ProtocolInterfaces) == 8 * sizeof(void*), "eight interface pointers");
