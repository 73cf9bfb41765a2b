// Frames parsed per second by CTrainProtocol::RecvProc from a receive buffer of back-to-back
// frames, each carrying 1 to 21 trains.
#include <benchmark/benchmark.h>

#include <vector>

#include "Channel.h"
#include "RecvBuffer.h"
#include "TrainProtocol.h"
#include "Wimbrel/TrainItem.h"

namespace {

// The clock stands still, so any interval the protocol works out from it is zero on every run.
DWORD FixedNow() { return 1000; }
void NoLog(int, int, const char*) {}

class CountingSink : public ITrainSink {
 public:
  int PutData(ProtocolDataRecord record) override {
    items += record.count / 12;
    return 1;
  }
  long items = 0;
};

class CountingSender : public ISender {
 public:
  // Returning the full length reports a complete send; the count of calls is what the benchmark
  // later checks against the frames fed in.
  int Send(const BYTE*, int length) override {
    ++replies;
    return length;
  }
  long replies = 0;
};

class UpChannel : public IChannel {
 public:
  int GetChannelNo() override { return 1; }
  void SetState(int) override {}
  void ReportStatus(int, int) override {}
  int GetLinkStatus() override { return kLinkStatusConnected; }
};

// Builds a nine-byte header followed by 12 bytes per train. The length fields are single bytes,
// which caps a frame at 21 trains: n is 252 and n + 3 is 255, while 22 trains would wrap.
std::vector<BYTE> Frame(unsigned sequence, int trains) {
  size_t n = static_cast<size_t>(trains) * 12;
  std::vector<BYTE> frame{0xEB, 0x90, static_cast<BYTE>(sequence >> 8), static_cast<BYTE>(sequence), 0,
                          static_cast<BYTE>(n + 3), 0, 0, static_cast<BYTE>(n)};
  frame.resize(9 + n);
  for (int i = 0; i < trains; ++i) {
    S_TRAIN t{};
    t.index = static_cast<BYTE>(i + 1);
    t.direction = 1;
    t.parentEdge = static_cast<WORD>(100 + i);
    t.offset = 1000u * i;
    wimbrel::EncodeTrain(t, frame.data() + 9 + 12 * i);
  }
  return frame;
}

void BM_RecvProcFrames(benchmark::State& state) {
  const int trains = static_cast<int>(state.range(0));
  constexpr size_t kBufferBytes = 1 << 20;
  std::vector<BYTE> stream;
  // Stops while the largest frame (261 bytes) would still fit, so the stream stays below the
  // buffer size for any train count. With one train, 49920 frames of 21 bytes result, so the
  // 16-bit sequence does not wrap within a fill.
  for (unsigned seq = 0; stream.size() + 9 + 12 * 21 < kBufferBytes; ++seq) {
    std::vector<BYTE> f = Frame(seq, trains);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  const long framesPerFill = static_cast<long>(stream.size() / (9 + 12 * static_cast<size_t>(trains)));

  CountingSink sink;
  CountingSender sender;
  UpChannel channel;
  gastrel::CChannelTable table;
  gastrel::CRecvBuffer buffer(kBufferBytes);
  quillet::CTrainProtocol protocol{quillet::ProtocolHooks{&FixedNow, &NoLog}};
  ProtocolInterfaces interfaces{&sink, &buffer, &sender, nullptr, &table, &channel, nullptr, nullptr};
  protocol.Init(&interfaces);
  protocol.RecvProc();  // the train reset of the first pass

  long frames = 0;
  for (auto _ : state) {
    // Filling the buffer is kept out of the timing. One RecvProc call must then answer the whole
    // fill, or the reply check after the loop fails.
    state.PauseTiming();
    buffer.Append(stream.data(), stream.size());
    state.ResumeTiming();
    protocol.RecvProc();
    frames += framesPerFill;
  }
  // This also relies on the untimed first pass sending nothing, since its replies would be counted
  // but not its frames.
  if (sender.replies != frames) state.SkipWithError("not every frame was answered");
  state.SetItemsProcessed(frames);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecvProcFrames)->Arg(1)->Arg(5)->Arg(21)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
