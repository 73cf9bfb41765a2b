/*
 * Runs a channel over each kind of link, a replay file, a serial device, a TCP server and a TCP
 * client, with the protocol plug-in loaded from a module. A test hands its link to the runner and,
 * except for the replay, plays the peer itself through a socket or pseudo-terminal. Frames it
 * sends come back as 11-byte replies on the link and as train items in the shared buffer. The
 * runner puts 99 reset items there when it starts and again when a server link drops, so tests
 * that count trains must allow for them.
 */
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "ChannelRunner.h"
#include "ReplayFileLink.h"
#include "SerialLink.h"
#include "TcpLinks.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "TrainBufferSink.h"
#include "TrainFrameBuilder.h"

using namespace testframes;

namespace {

constexpr BYTE kUnit = 0x42;
constexpr int kChannelNo = 2;

// Taking an item removes it, so a later call returns only what was put since.
std::vector<S_TRAIN> TakeAll(CDataWrapperFT* buffer) {
  std::vector<S_TRAIN> items;
  S_TRAIN t{};
  while (buffer->GetAtsTrain(&t)) items.push_back(t);
  return items;
}

bool IsReset(const S_TRAIN& t) { return t.direction == 0 && t.parentEdge == 0 && t.offset == 0; }

// Reads exactly n bytes within timeoutMs.
Bytes ReadExactly(int fd, size_t n, int timeoutMs = 20000) {
  Bytes bytes;
  bool ok = WaitUntil(
      [&] {
        // The poll does not wait, so read is called only when it cannot block and the time limit
        // stays with WaitUntil.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0) {
          BYTE chunk[256];
          // Asks for no more than is still missing, so bytes of a later reply stay in the socket:
          // with 4 of 11 bytes read, it asks for 7.
          ssize_t got = read(fd, chunk, std::min(sizeof chunk, n - bytes.size()));
          if (got > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes.size() >= n;
      },
      timeoutMs);
  // A partial read is thrown away, so after a time-out the caller compares against an empty
  // result.
  if (!ok) bytes.clear();
  return bytes;
}

// True when the peer closes the connection within timeoutMs.
bool ClosedByPeer(int fd, int timeoutMs = 20000) {
  return WaitUntil(
      [&] {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        BYTE chunk[64];
        // Only end of stream counts. Data still waiting is read and dropped, up to 64 bytes a
        // round, until the end is reached.
        return read(fd, chunk, sizeof chunk) == 0;
      },
      timeoutMs);
}

void WriteAllBytes(int fd, const Bytes& bytes) {
  // A short write fails too. The assertion leaves only this helper, so the calling test goes on.
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The answer expected to the channel's counter-th valid frame, with the counter at both ends: 3
// gives 00 03 00 00 00 01 42 00 02 00 03. The count is the channel's own, not the number in the
// frame, and it runs on over reconnects.
Bytes Reply(unsigned counter) {
  BYTE h = static_cast<BYTE>(counter >> 8), l = static_cast<BYTE>(counter & 0xFF);
  return {h, l, 0, 0, 0, 1, kUnit, 0, 2, h, l};
}

class ChannelRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer = CDataWrapperFT::CreateInstance(1024);
    ASSERT_NE(buffer, nullptr);
    sink = std::make_unique<gastrel::CTrainBufferSink>(buffer);
    table.Add(kChannelNo, kUnit);
    std::string error;
    plugin = gastrel::ProtocolPlugin::Load(QUILLET_MODULE_PATH, &error);
    ASSERT_NE(plugin, nullptr) << error;
  }
  void TearDown() override {
    // The runner goes first, because it puts trains through the sink into the buffer released
    // next.
    runner.reset();
    CDataWrapperFT::ReleaseInstance();
  }

  // Takes the link over, so a test that needs its port or a pointer to it must get that before the
  // call. The sink and the table are passed as plain pointers and must outlive the runner.
  void Run(std::unique_ptr<gastrel::Link> link) {
    runner = std::make_unique<gastrel::ChannelRunner>(kChannelNo, plugin, plugin->Create(), std::move(link),
                                                      sink.get(), &table);
    ASSERT_TRUE(runner->Start());
  }

  // Waits until the buffer has received count items in all and returns them.
  std::vector<S_TRAIN> Collect(size_t count) {
    std::vector<S_TRAIN> items;
    // The result of the wait is not passed on: after a time-out the caller gets fewer items and
    // must check the size. It can also get more than count, since each round empties the buffer.
    WaitUntil([&] {
      std::vector<S_TRAIN> more = TakeAll(buffer);
      items.insert(items.end(), more.begin(), more.end());
      return items.size() >= count;
    });
    return items;
  }

  TempRoot root;
  CDataWrapperFT* buffer = nullptr;
  std::unique_ptr<gastrel::CTrainBufferSink> sink;
  gastrel::CChannelTable table;
  std::shared_ptr<gastrel::ProtocolPlugin> plugin;
  std::unique_ptr<gastrel::ChannelRunner> runner;
};

TEST_F(ChannelRunnerTest, AReplayedFileBringsItsTrainsAfterTheResetAndEveryFrameIsAnswered) {
  root.WriteFile("data/link.bin",
                 [] {
                   // The two leading bytes belong to no frame; the channel has to skip them to
                   // find the first one.
                   Bytes all = Concat({{0x00, 0x13},
                                       Frame(1, {Train(1, 1, 10, 100), Train(2, 2, 20, 200)}),
                                       Frame(2, {Train(1, 1, 10, 300)}),
                                       Frame(3, {Train(3, 1, 30, 400)})});
                   return std::string(all.begin(), all.end());
                 }());
  auto link = std::make_unique<gastrel::ReplayFileLink>(root.Join("data/link.bin"));
  // Stays valid after the move, since the runner owns the link and lives until TearDown.
  gastrel::ReplayFileLink* replay = link.get();
  Run(std::move(link));

  // 99 resets, then 2 + 1 + 1 trains from the three frames.
  std::vector<S_TRAIN> items = Collect(99 + 4);
  ASSERT_EQ(items.size(), 103u);
  for (size_t i = 0; i < 99; ++i) EXPECT_TRUE(IsReset(items[i]) && items[i].index == i + 1) << i;
  EXPECT_EQ(items[99].offset, 100u);
  EXPECT_EQ(items[100].index, 2);
  EXPECT_EQ(items[101].offset, 300u);
  EXPECT_EQ(items[102].parentEdge, 30);
  // The last train can be in the buffer before its frame is counted as answered, so the count is
  // waited for before the runner is stopped.
  ASSERT_TRUE(WaitUntil([&] { return runner->Channel().FramesAnswered() == 3; }));
  runner->Stop();
  EXPECT_EQ(replay->RepliesSent(), 3u);
}

TEST_F(ChannelRunnerTest, ASerialDeviceCarriesFramesAndReplies) {
  // The test holds the master side of a pseudo-terminal and the channel opens the other side as
  // its serial device. O_NOCTTY keeps it from becoming the test's controlling terminal.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string device = ptsname(master);
  Run(std::make_unique<gastrel::SerialLink>(device, 9600));
  // A new pseudo-terminal starts with line processing on, so nothing may be written before the
  // channel has opened the device and set it up.
  ASSERT_TRUE(WaitUntil([&] { return runner->Channel().GetLinkStatus() == kLinkStatusConnected; }));

  // 0x0D and 0x11 would be changed or swallowed by a terminal that is not raw.
  WriteAllBytes(master, Frame(0x0D11, {Train(4, 1, 0x0D0D, 0x1311)}));
  EXPECT_EQ(ReadExactly(master, 11), Reply(1));
  std::vector<S_TRAIN> items = Collect(100);
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(items[99].parentEdge, 0x0D0D);
  EXPECT_EQ(items[99].offset, 0x1311u);
  runner->Stop();
  close(master);
}

// Connects from the loopback address from (host order) to 127.0.0.1:port.
int ConnectTo(int port, in_addr_t from = INADDR_LOOPBACK) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  source.sin_addr.s_addr = htonl(from);
  // Binding first fixes the address the server sees. The port is left 0, so the system picks one.
  if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
    close(fd);
    return -1;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

constexpr in_addr_t kStranger = 0x7F000009;  // 127.0.0.9, not among the peers

TEST_F(ChannelRunnerTest, ATcpServerChannelKeepsItsLivePeerAndRefusesOthersAndStrangers) {
  // Port 0 lets the system choose, so the real port is known only after Listen. The time-out is
  // 600 times that of the next test, to keep silence from dropping the peer here.
  auto link = std::make_unique<gastrel::TcpServerLink>("127.0.0.1", 0, std::vector<std::string>{"127.0.0.1"}, 600000);
  ASSERT_TRUE(link->Listen());
  int port = link->BoundPort();
  Run(std::move(link));
  ASSERT_EQ(Collect(99).size(), 99u);

  int peer = ConnectTo(port);
  ASSERT_GE(peer, 0);
  WriteAllBytes(peer, Frame(1, {Train(1, 1, 1, 1)}));
  EXPECT_EQ(ReadExactly(peer, 11), Reply(1));
  EXPECT_EQ(Collect(1).size(), 1u);

  // A second connection, even from a listed address, cannot cut the live peer off.
  int second = ConnectTo(port);
  ASSERT_GE(second, 0);
  // The connect succeeds even for a refused peer, because the system completes the handshake; the
  // refusal shows only as a close.
  EXPECT_TRUE(ClosedByPeer(second));
  int stranger = ConnectTo(port, kStranger);
  ASSERT_GE(stranger, 0);
  EXPECT_TRUE(ClosedByPeer(stranger));
  WriteAllBytes(peer, Frame(2, {Train(1, 1, 1, 2)}));
  EXPECT_EQ(ReadExactly(peer, 11), Reply(2));
  std::vector<S_TRAIN> after = Collect(1);
  // A dropped link would have put 99 resets ahead of this train.
  ASSERT_EQ(after.size(), 1u) << "no reset: the link never dropped";
  EXPECT_EQ(after[0].offset, 2u);
  EXPECT_EQ(runner->Channel().GetLinkStatus(), kLinkStatusConnected);
  close(second);
  close(stranger);
  close(peer);
}

TEST_F(ChannelRunnerTest, ATcpServerChannelAnswersItsPeerAndResetsTheTrainsWhenThePeerGoes) {
  // A short time-out, so that a silent peer is dropped soon.
  auto link = std::make_unique<gastrel::TcpServerLink>("127.0.0.1", 0, std::vector<std::string>{"127.0.0.1"}, 1000);
  ASSERT_TRUE(link->Listen());
  int port = link->BoundPort();
  Run(std::move(link));
  ASSERT_EQ(Collect(99).size(), 99u);

  int peer = ConnectTo(port);
  ASSERT_GE(peer, 0);
  // Both frames go out in one write, so the channel has to split them and answer each: 2 x 11 = 22
  // bytes.
  WriteAllBytes(peer, Concat({Frame(1, {Train(1, 1, 1, 1)}), Frame(2, {Train(1, 1, 1, 2)})}));
  EXPECT_EQ(ReadExactly(peer, 22), Concat({Reply(1), Reply(2)}));
  EXPECT_EQ(Collect(2).size(), 2u);
  EXPECT_EQ(runner->Channel().GetLinkStatus(), kLinkStatusConnected);

  // The silent peer is closed; the dropped link resets the trains, and a new peer is taken.
  EXPECT_TRUE(ClosedByPeer(peer));
  int next = ConnectTo(port);
  ASSERT_GE(next, 0);
  std::vector<S_TRAIN> reset = Collect(99);
  ASSERT_EQ(reset.size(), 99u);
  EXPECT_TRUE(IsReset(reset[0]) && IsReset(reset[98]));
  WriteAllBytes(next, Frame(3, {Train(2, 2, 2, 2)}));
  // The reply counter goes on at 3 over the new connection.
  EXPECT_EQ(ReadExactly(next, 11), Reply(3));
  close(peer);

  close(next);
  ASSERT_TRUE(WaitUntil([&] { return runner->Channel().GetLinkStatus() == kLinkStatusDown; }));
  EXPECT_GE(Collect(100).size(), 100u) << "the last train, then the reset after the drop";
}

TEST_F(ChannelRunnerTest, APeerSendingNoValidFrameLosesTheLinkToTheRealPeer) {
  const struct {
    const char* what;
    Bytes bytes;  // sent over and over by the holder
  } holders[] = {
      {"idle zero bytes", {0x00}},
      {"garbage", {0xFF, 0x55, 0xAA, 0x00, 0x13}},
      {"frame too long to take", RawFrame(1, 0xFFFF, 0, {})},
      {"frame whose data overruns it", RawFrame(1, 3, 12, {})},
  };
  auto link = std::make_unique<gastrel::TcpServerLink>("127.0.0.1", 0, std::vector<std::string>{"127.0.0.1"}, 500);
  ASSERT_TRUE(link->Listen());
  int port = link->BoundPort();
  Run(std::move(link));
  ASSERT_EQ(Collect(99).size(), 99u);

  unsigned counter = 0;
  for (const auto& h : holders) {
    int holder = ConnectTo(port);
    ASSERT_GE(holder, 0) << h.what;
    // The holder keeps sending until the channel closes it.
    bool closed = WaitUntil([&] {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
      // would end the test. MSG_DONTWAIT keeps a full send buffer from blocking; that gives
      // EAGAIN, which does not mean closed.
      if (send(holder, h.bytes.data(), h.bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
        return true;
      }
      pollfd p{holder, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return false;
      BYTE chunk[64];
      // An error counts as closed as well, because closing a socket with unread data resets the
      // connection.
      return read(holder, chunk, sizeof chunk) <= 0;
    });
    EXPECT_TRUE(closed) << h.what;
    close(holder);

    // The real peer is taken and answered.
    int peer = ConnectTo(port);
    ASSERT_GE(peer, 0) << h.what;
    // Counts the real peers only, so a reply given to a holder would upset the numbers expected
    // here and the total of 4 at the end.
    ++counter;
    WriteAllBytes(peer, Frame(static_cast<WORD>(counter), {Train(1, 1, 1, counter)}));
    EXPECT_EQ(ReadExactly(peer, 11), Reply(counter)) << h.what;
    close(peer);
    // Until the link is down this peer still holds it, and the next holder would be refused as a
    // second connection.
    ASSERT_TRUE(WaitUntil([&] { return runner->Channel().GetLinkStatus() == kLinkStatusDown; })) << h.what;
  }
  EXPECT_EQ(runner->Channel().FramesAnswered(), counter);
}

TEST_F(ChannelRunnerTest, ATcpClientChannelConnectsAndReconnectsAfterThePeerDrops) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 2), 0);
  // The port was bound as 0; this reads back the one chosen, for the client link to connect to.
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  Run(std::make_unique<gastrel::TcpClientLink>("127.0.0.1", ntohs(address.sin_port)));

  auto acceptPeer = [&] {
    pollfd p{listener, POLLIN, 0};
    // Waits at most 20 seconds, so a channel that never connects fails the test instead of hanging
    // it in accept.
    return poll(&p, 1, 20000) == 1 ? accept(listener, nullptr, nullptr) : -1;
  };
  int first = acceptPeer();
  ASSERT_GE(first, 0);
  // An accepted connection shows only that the handshake is done; the channel may not have noted
  // it yet.
  ASSERT_TRUE(WaitUntil([&] { return runner->Channel().GetLinkStatus() == kLinkStatusConnected; }));
  WriteAllBytes(first, Frame(1, {Train(1, 1, 1, 1)}));
  EXPECT_EQ(ReadExactly(first, 11), Reply(1));
  close(first);

  int second = acceptPeer();
  ASSERT_GE(second, 0) << "the channel connects again";
  ASSERT_TRUE(WaitUntil([&] { return runner->Channel().GetLinkStatus() == kLinkStatusConnected; }));
  WriteAllBytes(second, Frame(2, {Train(1, 1, 1, 2)}));
  EXPECT_EQ(ReadExactly(second, 11), Reply(2));
  close(second);
  close(listener);
}

}  // namespace
