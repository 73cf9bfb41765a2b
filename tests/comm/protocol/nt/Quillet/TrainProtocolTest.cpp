/*
 * Runs the train protocol against a real receive buffer and channel table, with recording fakes
 * for the sink, sender and channel. A test feeds raw bytes into the buffer and calls RecvProc;
 * complete frames come out as records in the sink and as replies in the sender. The first pass
 * also emits 99 reset records, so many tests get it out of the way with RunResetPass. Clock and
 * log are globals shared by the whole suite, which SetUp puts back before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Channel.h"
#include "RecvBuffer.h"
#include "TrainFrameBuilder.h"
#include "TrainFrame.h"
#include "TrainProtocol.h"

using namespace testframes;

namespace {

// The protocol's clock and log, under the test's control.
DWORD g_now = 1000000;
std::vector<std::pair<int, std::string>> g_log;  // level, GBK text

// The hooks are passed as plain function addresses and carry no state of their own, hence the
// globals behind them. One unit of this clock is a second.
DWORD TestNow() { return g_now; }
void TestLog(int /*channelNo*/, int level, const char* text) { g_log.emplace_back(level, text); }

class RecordingSink : public ITrainSink {
 public:
  int PutData(ProtocolDataRecord record) override {
    records.push_back(record);
    return 1;
  }
  std::vector<ProtocolDataRecord> records;
};

class RecordingSender : public ISender {
 public:
  // Copies the bytes, so a reply stays readable after the call, and returns the full length as a
  // complete send would.
  int Send(const BYTE* bytes, int length) override {
    replies.emplace_back(bytes, bytes + length);
    return length;
  }
  std::vector<Bytes> replies;
};

class TestChannel : public IChannel {
 public:
  // Must equal the number given to table.Add in SetUp, under which the protocol's unit byte is
  // registered.
  int GetChannelNo() override { return 7; }
  void SetState(int s) override { states.push_back(s); }
  void ReportStatus(int a, int b) override { reports.emplace_back(a, b); }
  int GetLinkStatus() override { return linkStatus; }
  // Connected by default, so the silence time-out is active unless a test changes the status.
  int linkStatus = kLinkStatusConnected;
  std::vector<int> states;
  std::vector<std::pair<int, int>> reports;
};

// Expected again as byte 6 of a reply.
constexpr BYTE kUnit = 0x21;

class TrainProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_now = 1000000;
    g_log.clear();
    table.Add(7, kUnit);
    ProtocolInterfaces interfaces{&sink, &buffer, &sender, nullptr, &table, &channel, nullptr, nullptr};
    protocol.Init(&interfaces);
  }

  // The assertion catches a buffer that took only part of the bytes. It ends this helper only, not
  // the test that called it.
  void Feed(const Bytes& bytes) { ASSERT_EQ(buffer.Append(bytes.data(), bytes.size()), bytes.size()); }

  // Runs the first pass (the train reset) on an empty buffer and forgets what it produced.
  void RunResetPass() {
    ASSERT_EQ(protocol.RecvProc(), 1);
    ASSERT_EQ(sink.records.size(), 99u);
    sink.records.clear();
    g_log.clear();
  }

  std::vector<std::string> LogLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& entry : g_log) {
      // An entry shorter than the prefix compares unequal, so no length check is needed.
      if (entry.second.compare(0, prefix.size(), prefix) == 0) lines.push_back(entry.second);
    }
    return lines;
  }

  RecordingSink sink;
  gastrel::CRecvBuffer buffer;
  RecordingSender sender;
  gastrel::CChannelTable table;
  TestChannel channel;
  // Declared last, so it is destroyed before the fakes whose addresses Init received.
  quillet::CTrainProtocol protocol{quillet::ProtocolHooks{&TestNow, &TestLog}};
};

// Checks 99 consecutive records from position first on. Each holds one 12-byte item with the slot
// number in byte 0 and zeros in the other eleven, so slot 1 is at first and slot 99 at first + 98.
void ExpectResetRecords(const std::vector<ProtocolDataRecord>& records, size_t first) {
  ASSERT_GE(records.size(), first + 99);
  for (int index = 1; index <= 99; ++index) {
    const ProtocolDataRecord& r = records[first + index - 1];
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.count, 12);
    EXPECT_EQ(r.data[0], index);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(r.data[i], 0) << "slot " << index << " byte " << i;
  }
}

// Decodes only the item at offset 0; a second item in the same record starts at data + 12.
S_TRAIN FirstItem(const ProtocolDataRecord& r) { return wimbrel::DecodeTrain(r.data); }

TEST_F(TrainProtocolTest, FirstPassResetsTheNinetyNineSlotsBeforeReadingTheBuffer) {
  Feed(Frame(5, {Train(3, 1, 12, 3456)}));
  EXPECT_EQ(protocol.RecvProc(), 1);

  ASSERT_EQ(sink.records.size(), 100u);
  ExpectResetRecords(sink.records, 0);
  // Records 0 to 98 are the reset, so the frame that was already waiting comes out as number 99,
  // after all of them.
  EXPECT_EQ(FirstItem(sink.records[99]).index, 3);
  // At least, not exactly: the frame may add lines after the 99 of the reset.
  ASSERT_GE(g_log.size(), 99u);
  for (int index = 1; index <= 99; ++index) {
    EXPECT_EQ(g_log[index - 1].second, "初始化第" + std::to_string(index) + "辆列车数据");
    EXPECT_EQ(g_log[index - 1].first, 1);
  }

  // The next pass does not reset again.
  sink.records.clear();
  EXPECT_EQ(protocol.RecvProc(), 1);
  EXPECT_TRUE(sink.records.empty());
}

// Every event is answered with 1, so only the records of the following pass tell them apart. Event
// 2 brings one reset, not one at each pass from then on.
TEST_F(TrainProtocolTest, OnlyLinkEventTwoMakesTheNextPassResetAgain) {
  RunResetPass();
  for (int event : {0, 1, 3, -1}) {
    EXPECT_EQ(protocol.OnLinkEvent(event), 1) << event;
    EXPECT_EQ(protocol.RecvProc(), 1);
    EXPECT_TRUE(sink.records.empty()) << "event " << event;
  }
  EXPECT_EQ(protocol.OnLinkEvent(2), 1);
  EXPECT_EQ(protocol.RecvProc(), 1);
  ASSERT_EQ(sink.records.size(), 99u);
  ExpectResetRecords(sink.records, 0);
  sink.records.clear();
  EXPECT_EQ(protocol.RecvProc(), 1);
  EXPECT_TRUE(sink.records.empty());
}

TEST_F(TrainProtocolTest, JunkBeforeAFrameIsDroppedWithOneLineGivingItsLength) {
  RunResetPass();
  // The third junk byte is a first sync byte with a wrong successor. It must be dropped with the
  // rest, giving one line for 4 bytes rather than a line for each piece.
  Feed(Concat({{0x01, 0x02, quillet::kSync0, 0x03}, Frame(9, {Train(4, 2, 100, 2500)})}));
  EXPECT_EQ(protocol.RecvProc(), 1);

  std::vector<std::string> drops = LogLinesStartingWith("收到非列车数据");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], "收到非列车数据,移除数据长度4");
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(sink.records[0].count, 12);
  EXPECT_EQ(sender.replies.size(), 1u);
  EXPECT_EQ(buffer.GetCount(), 0u);
}

TEST_F(TrainProtocolTest, AFrameIsHandedOnLoggedAndAnswered) {
  RunResetPass();
  // Sequence 0x0102 is the 258 of the log line. Both trains travel in one record of 2 * 12 = 24
  // bytes, but the line describes only the first.
  Feed(Frame(0x0102, {Train(8, 1, 513, 12345, 17, 1, 4242), Train(9, 2, 7, 1, 3, 0, 77)}));
  EXPECT_EQ(protocol.RecvProc(), 1);

  ASSERT_EQ(sink.records.size(), 1u);
  const ProtocolDataRecord& r = sink.records[0];
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.count, 24);
  S_TRAIN second = wimbrel::DecodeTrain(r.data + 12);
  EXPECT_EQ(second.index, 9);
  EXPECT_EQ(second.tdn, 77);
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0].second,
            "收到列车数据序列号258:列车号:8,方向:1,边线号:513,偏移量:12345CM,终点站号:17,描述码4242,阻塞1");
  ASSERT_EQ(sender.replies.size(), 1u);
  // Eleven bytes: the counter, here 1, stands big-endian in bytes 0-1 and again in bytes 9-10,
  // with the unit in byte 6.
  EXPECT_EQ(sender.replies[0], (Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, kUnit, 0x00, 0x02, 0x00, 0x01}));
  // RunResetPass does not clear the reports, so this also shows that the pass on an empty buffer
  // reported nothing.
  EXPECT_EQ(channel.reports, (std::vector<std::pair<int, int>>{{2, -1}}));
}

TEST_F(TrainProtocolTest, TwoFramesInOnePassGetTwoRepliesWithConsecutiveCounters) {
  RunResetPass();
  Feed(Concat({Frame(1, {Train(1, 1, 1, 1)}), Frame(2, {Train(2, 1, 2, 2)})}));
  EXPECT_EQ(protocol.RecvProc(), 1);
  ASSERT_EQ(sink.records.size(), 2u);
  ASSERT_EQ(sender.replies.size(), 2u);
  unsigned first = (sender.replies[0][0] << 8) | sender.replies[0][1];
  unsigned second = (sender.replies[1][0] << 8) | sender.replies[1][1];
  EXPECT_EQ(second, first + 1);
}

TEST_F(TrainProtocolTest, APartialFrameIsLeftUntouchedUntilItsRestArrives) {
  const Bytes frame = Frame(3, {Train(5, 1, 50, 500), Train(6, 2, 60, 600)});
  // The frame has 9 + 24 = 33 bytes. The cuts fall after half the sync pair, after the whole pair,
  // between the two bytes of L, after the header, and one byte before the end.
  for (size_t arrived : {size_t{1}, size_t{2}, size_t{5}, size_t{9}, frame.size() - 1}) {
    SCOPED_TRACE(arrived);
    sink.records.clear();
    sender.replies.clear();
    buffer.Clear();
    Feed(Bytes(frame.begin(), frame.begin() + static_cast<long>(arrived)));
    EXPECT_EQ(protocol.RecvProc(), 1);
    if (arrived == 1) sink.records.clear();  // the first pass of the fixture also resets
    EXPECT_TRUE(sink.records.empty());
    EXPECT_TRUE(sender.replies.empty());
    // Nothing may be consumed while waiting, otherwise the rest could no longer complete the
    // frame.
    EXPECT_EQ(buffer.GetCount(), arrived);

    Feed(Bytes(frame.begin() + static_cast<long>(arrived), frame.end()));
    EXPECT_EQ(protocol.RecvProc(), 1);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].count, 24);
    EXPECT_EQ(sender.replies.size(), 1u);
    EXPECT_EQ(buffer.GetCount(), 0u);
  }
}

TEST_F(TrainProtocolTest, TheReplyCounterWrapsAfterFFFFAndAppearsTwiceInEveryReply) {
  RunResetPass();
  const Bytes frame = Frame(1, {Train(1, 1, 1, 1)});
  // 0x10001 frames are just enough to pass the wrap: reply i carries (i + 1) mod 0x10000, so i =
  // 0xFFFE gives FFFF, 0xFFFF gives 0 and 0x10000 gives 1.
  for (unsigned i = 0; i < 0x10001; ++i) {
    Feed(frame);
    protocol.RecvProc();
  }
  ASSERT_EQ(sender.replies.size(), 0x10001u);
  for (size_t i : {size_t{0}, size_t{0xFFFE}, size_t{0xFFFF}, size_t{0x10000}}) {
    const Bytes& reply = sender.replies[i];
    unsigned expected = static_cast<unsigned>((i + 1) % 0x10000);
    EXPECT_EQ((reply[0] << 8) | reply[1], static_cast<int>(expected)) << i;
    EXPECT_EQ(reply[0], reply[9]);
    EXPECT_EQ(reply[1], reply[10]);
  }
}

TEST_F(TrainProtocolTest, NoTimeOutWhileTheLinkStatusIsNotTwo) {
  RunResetPass();
  for (int status : {0, 1, 3}) {
    channel.linkStatus = status;
    g_now += 100000;
    EXPECT_EQ(protocol.RecvProc(), 1) << status;
  }
  EXPECT_TRUE(channel.states.empty());
  channel.linkStatus = kLinkStatusConnected;
  // The clock has not moved since the last pass, so the silence gathered under the other statuses
  // counts as soon as the link is connected.
  EXPECT_EQ(protocol.RecvProc(), -1);
}

TEST_F(TrainProtocolTest, TwentySilentSecondsOnAnUpLinkAreATimeOut) {
  RunResetPass();
  g_now += 19;
  EXPECT_EQ(protocol.RecvProc(), 1);
  // An incomplete header does not count as traffic: the time-out still comes at 19 + 1 = 20
  // seconds, and these three bytes are discarded with it.
  Feed({0xEB, 0x90, 0x00});
  g_now += 1;
  EXPECT_EQ(protocol.RecvProc(), -1);
  EXPECT_EQ(buffer.GetCount(), 0u);
  EXPECT_EQ(channel.states, std::vector<int>{3});
  EXPECT_EQ(channel.reports, (std::vector<std::pair<int, int>>{{1, -1}}));
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0], std::make_pair(2, std::string(" 数据超时\n")));
}

TEST_F(TrainProtocolTest, ALinkRecoversWhenFramesComeAgainAfterATimeOut) {
  RunResetPass();
  g_now += 60;
  EXPECT_EQ(protocol.RecvProc(), -1);
  // Frames come again a little later: they are parsed and answered.
  g_now += 1;
  Feed(Frame(1, {Train(1, 1, 10, 10)}));
  EXPECT_EQ(protocol.RecvProc(), 1);
  EXPECT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(sender.replies.size(), 1u);
  // A link that stays silent times out again after another 20 seconds, not at every pass.
  g_now += 19;
  // 20 seconds after the time-out but only 19 after the frame: the frame restarted the count.
  EXPECT_EQ(protocol.RecvProc(), 1);
  g_now += 1;
  EXPECT_EQ(protocol.RecvProc(), -1);
}

struct BadLengthCase {
  const char* name;
  unsigned lengthL;
  // Found by GoogleTest through argument-dependent lookup; without it a failing case would be
  // printed as raw bytes.
  friend void PrintTo(const BadLengthCase& c, std::ostream* os) { *os << c.name << " L=" << c.lengthL; }
};

class BadLengthTest : public TrainProtocolTest, public ::testing::WithParamInterface<BadLengthCase> {};

TEST_P(BadLengthTest, IsNotAFrameOneByteIsDroppedAndTheNextFrameFound) {
  RunResetPass();
  // The bad header's own bytes are dropped one by one; none of them starts a frame.
  Bytes bad = RawFrame(1, GetParam().lengthL, 12, ItemBytes({Train(1, 1, 1, 1)}));
  Feed(Concat({bad, Frame(2, {Train(2, 1, 2, 2)})}));
  EXPECT_EQ(protocol.RecvProc(), 1);
  std::vector<std::string> drops = LogLinesStartingWith("收到非列车数据");
  ASSERT_EQ(drops.size(), 1u);
  // The bad frame is 9 + 12 = 21 bytes. They are dropped singly but reported as one run, so the
  // single line says 21.
  EXPECT_EQ(drops[0], "收到非列车数据,移除数据长度" + std::to_string(bad.size()));
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(FirstItem(sink.records[0]).index, 2);
  EXPECT_EQ(sender.replies.size(), 1u);
  EXPECT_EQ(buffer.GetCount(), 0u);
}

// A frame is L + 6 bytes long. 10495 gives 10501, one over the limit of 10500; 2 gives 8 and 0
// gives 6, both less than the 9-byte header.
INSTANTIATE_TEST_SUITE_P(Lengths, BadLengthTest,
                         ::testing::Values(BadLengthCase{"L6Over10500", 10495}, BadLengthCase{"LMax", 0xFFFF},
                                           BadLengthCase{"ShorterThanHeader", 2}, BadLengthCase{"Zero", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrainProtocolTest, AFrameOfExactlyTheLargestSizeIsTaken) {
  RunResetPass();
  Bytes filler(10500 - 9 - 12, 0);
  Bytes data = Concat({ItemBytes({Train(4, 1, 4, 4)}), filler});
  // 9 header bytes, 12 of the item and 10479 of filler make 10500, so L is 10494. The filler lies
  // outside n = 12 and does not spoil the frame.
  Feed(RawFrame(1, 10500 - 6, 12, data));
  EXPECT_EQ(protocol.RecvProc(), 1);
  EXPECT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(buffer.GetCount(), 0u);
}

TEST_F(TrainProtocolTest, AFrameWhoseNExceedsItIsDroppedWithALogLineAndNotAnswered) {
  RunResetPass();
  // L says 21 bytes (one item) but n claims two items: the second would lie beyond the frame.
  Bytes bad = RawFrame(1, 15, 24, ItemBytes({Train(1, 1, 1, 1)}));
  Feed(Concat({bad, Frame(2, {Train(2, 1, 2, 2)})}));
  EXPECT_EQ(protocol.RecvProc(), 1);
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(FirstItem(sink.records[0]).index, 2);
  EXPECT_EQ(sender.replies.size(), 1u);
  EXPECT_EQ(LogLinesStartingWith("列车数据长度24超出帧长21").size(), 1u);
  EXPECT_EQ(buffer.GetCount(), 0u);
}

TEST_F(TrainProtocolTest, OnlyWholeItemsOfAFrameAreHandedOn) {
  RunResetPass();
  // n = 30: two whole items and 6 stray bytes, all inside the frame.
  Bytes data = Concat({ItemBytes({Train(1, 1, 1, 1), Train(2, 2, 2, 2)}), Bytes(6, 0xAA)});
  // L = 33 makes a frame of 39 bytes, which holds all 30 data bytes. Only 30 / 12 = 2 items, 24
  // bytes, go on, and the frame is still answered.
  Feed(RawFrame(1, 33, 30, data));
  EXPECT_EQ(protocol.RecvProc(), 1);
  ASSERT_EQ(sink.records.size(), 1u);
  EXPECT_EQ(sink.records[0].count, 24);
  EXPECT_EQ(sender.replies.size(), 1u);
  EXPECT_EQ(LogLinesStartingWith("列车数据长度30不是12的整数倍").size(), 1u);
}

// A receive buffer that says bytes wait but gives none.
class EmptyPeekBuffer : public IRecvBuffer {
 public:
  explicit EmptyPeekBuffer(int result) : result_(result) {}
  int Peek(BYTE* buffer, int max, int) override {
    std::memset(buffer, 0xEB, static_cast<size_t>(max));  // stale bytes that must not be read
    return result_;
  }
  // Adds up what the protocol tries to remove, so that dropping bytes it never received would
  // show.
  void Remove(int n) override { removed += n; }
  UINT GetCount() override { return 5; }
  int removed = 0;

 private:
  int result_;
};

TEST_F(TrainProtocolTest, ANegativeOrZeroPeekIsNotReadAsData) {
  for (int result : {0, -1}) {
    EmptyPeekBuffer empty(result);
    // A new protocol for each result, as the buffer is fixed at Init. Its first pass therefore
    // brings the 99 reset records again.
    quillet::CTrainProtocol other{quillet::ProtocolHooks{&TestNow, &TestLog}};
    ProtocolInterfaces interfaces{&sink, &empty, &sender, nullptr, &table, &channel, nullptr, nullptr};
    other.Init(&interfaces);
    sink.records.clear();
    EXPECT_EQ(other.RecvProc(), 1);
    EXPECT_EQ(sink.records.size(), 99u) << "only the reset";
    EXPECT_EQ(empty.removed, 0);
    EXPECT_TRUE(sender.replies.empty());
  }
}

TEST_F(TrainProtocolTest, TenMegabytesOfGarbageGiveABoundedLogAndTheFramesAfterThemAreAnswered) {
  RunResetPass();
  // The fixed seed gives the same garbage in every run.
  std::mt19937 random(53);
  // Half the capacity always fits, provided each pass empties the buffer before the next chunk;
  // otherwise the assertion in Feed fails.
  Bytes chunk(gastrel::CRecvBuffer::kDefaultCapacity / 2);
  size_t fed = 0;
  int passes = 0;
  const DWORD start = g_now;
  while (fed < 10u * 1024 * 1024) {
    // Garbage in which no frame can start, so that nothing of it waits for the frames after it.
    for (BYTE& b : chunk) {
      BYTE value = static_cast<BYTE>(random());
      b = value == quillet::kSync0 ? 0 : value;
    }
    Feed(chunk);
    fed += chunk.size();
    ASSERT_EQ(protocol.RecvProc(), 1);
    if (++passes % 40 == 0) ++g_now;  // many passes a second, never a silent link
  }
  // Plus one, because the second in which the feeding started has its own share of log lines.
  DWORD seconds = g_now - start + 1;
  // The extra line per second leaves room for the one that counts what was left out.
  EXPECT_LE(g_log.size(), static_cast<size_t>(seconds) * (quillet::kInputLogLinesPerSecond + 1));
  EXPECT_FALSE(LogLinesStartingWith("略去").empty()) << "what was left out is counted";

  ++g_now;
  Feed(Concat({Frame(1, {Train(1, 1, 10, 100)}), Frame(2, {Train(2, 1, 11, 200)}), Frame(3, {Train(3, 1, 12, 300)})}));
  ASSERT_EQ(protocol.RecvProc(), 1);
  // Three records and three replies show that limiting the log loses no frames.
  EXPECT_EQ(sink.records.size(), 3u);
  EXPECT_EQ(sender.replies.size(), 3u);
}

}  // namespace
