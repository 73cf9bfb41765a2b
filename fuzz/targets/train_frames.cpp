// Train frames on the link: the bytes as the channel's receive buffer, taken by the train protocol
// pass after pass (a second of its clock each), with the link dropped and back halfway.
#include "TrainProtocol.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

DWORD g_now = 1000000;
DWORD Now() { return g_now; }
void Quiet(int, int, const char*) {}

class Buffer : public IRecvBuffer {
 public:
  Buffer(const std::uint8_t* data, std::size_t size) : m_bytes(data, data + size) {}
  int Peek(BYTE* out, int max, int) override {
    int n = std::min<int>(max, static_cast<int>(m_bytes.size() - m_at));
    if (n > 0) std::copy(m_bytes.begin() + static_cast<long>(m_at), m_bytes.begin() + static_cast<long>(m_at) + n, out);
    return std::max(n, 0);
  }
  void Remove(int n) override { m_at = std::min(m_bytes.size(), m_at + static_cast<std::size_t>(std::max(n, 0))); }
  UINT GetCount() override { return static_cast<UINT>(m_bytes.size() - m_at); }

 private:
  std::vector<BYTE> m_bytes;
  std::size_t m_at = 0;
};

class Sink : public ITrainSink {
 public:
  int PutData(ProtocolDataRecord) override { return 1; }
};
class Sender : public ISender {
 public:
  int Send(const BYTE*, int length) override { return length; }
};
class Table : public IChannelTable {
 public:
  BYTE GetUnitAddress(int) override { return 0x21; }
};
class Channel : public IChannel {
 public:
  int GetChannelNo() override { return 1; }
  void SetState(int) override {}
  void ReportStatus(int, int) override {}
  int GetLinkStatus() override { return kLinkStatusConnected; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Buffer buffer(data, size);
  Sink sink;
  Sender sender;
  Table table;
  Channel channel;
  quillet::CTrainProtocol protocol(quillet::ProtocolHooks{&Now, &Quiet});
  ProtocolInterfaces interfaces{&sink, &buffer, &sender, nullptr, &table, &channel, nullptr, nullptr};
  protocol.Init(&interfaces);
  // Passes until the buffer stops shrinking, and a bounded number at most.
  UINT left = buffer.GetCount() + 1;
  for (int pass = 0; pass < 4096 && buffer.GetCount() < left; ++pass) {
    left = buffer.GetCount();
    if (pass == 8) {
      protocol.OnLinkEvent(kLinkEventDropped);
      protocol.OnLinkEvent(kLinkEventConnected);
    }
    protocol.RecvProc();
    ++g_now;
  }
  return 0;
}
