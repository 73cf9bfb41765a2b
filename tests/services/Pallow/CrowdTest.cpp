// A receiver among many connections and requests: refused connections for seconds on end do not
// flush its log, a process without the key holding connections from a host's address does not
// cut that host off, and a host that fills its memory of request ids is refused alone.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "OtherUser.h"
#include "PipeFixture.h"
#include "PipeNet.h"
#include "TestProcess.h"

namespace {

namespace wire = pallow::wire;
using pipe_test::Ask;
using pipe_test::Connect;
using pipe_test::Frame;
using pipe_test::FrameOptions;
using pipe_test::Peer;

size_t CountOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class PipeCrowdTest : public pipe_test::PipeTest {
 protected:
  void TearDown() override {
    pallow::pipe::Hooks().clockAheadMs = 0;
    pallow::pipe::Hooks().idRoomPerHost = 0;
    PipeTest::TearDown();
  }
  // Moves the receivers' clock on, as that much time passing would.
  static void Pass(std::int64_t ms) { pallow::pipe::Hooks().clockAheadMs += ms; }

  const wire::Key key_ = pipe_test::TestKey(11);
};

TEST_F(PipeCrowdTest, FourSecondsOfRefusedConnectionsWriteAFewLinesAndTheOlderLinesStay) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const int perSecond = 100;
  const int port = requestPort_;
  // A process of another user on this host opening and closing connections as fast as it can.
  OtherUserProcess flooder(stranger, {[port] {
                             int made = 0;
                             for (int i = 0; i < perSecond; ++i) {
                               int fd = Connect("127.0.0.1", port);
                               if (fd >= 0) {
                                 ++made;
                                 char c;
                                 (void)!recv(fd, &c, 1, 0);  // until the receiver closes it
                                 close(fd);
                               }
                             }
                             return made == perSecond ? 0 : 1;
                           }});
  // A small log that keeps few older files: what a flood of lines would rotate away.
  root_.WriteFile("cfg/log.ini", "[log]\nMaxBytes=4096\nKeepFiles=1\n");
  InitLog("pallow_crowd");
  kprintf(0, 0, 0, "an earlier line of the link's audit trail");
  CPipeOpt wall;
  StartWall(wall);

  // Each second: the stranger's connections, connections from an address no host has, and
  // connections from a listed host's address that close before sending anything.
  for (int second = 0; second < 4; ++second) {
    ASSERT_EQ(0, flooder.Run(0)) << second;
    for (int i = 0; i < perSecond; ++i) {
      int fd = Connect("127.0.0.9", requestPort_);
      if (fd >= 0) close(fd);
      Peer closing("127.0.0.3", requestPort_);
      ASSERT_TRUE(closing.Greeted());
    }
    const std::uint64_t refusals = static_cast<std::uint64_t>(3 * perSecond * (second + 1));
    ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() + wall.RefusedMessages() == refusals; }))
        << wall.RefusedPeers() << " " << wall.RefusedMessages();
    Pass(1000);
  }
  ExitLog();

  // Control: the refusals were there, 1,200 of them, far more lines than the log keeps.
  EXPECT_EQ(static_cast<std::uint64_t>(8 * perSecond), wall.RefusedPeers());
  EXPECT_EQ(static_cast<std::uint64_t>(4 * perSecond), wall.RefusedMessages());
  const std::string log = root_.ReadFile("log/pallow_crowd.log") + root_.ReadFile("log/pallow_crowd.log.1");
  // At most one line of each of the three kinds a second, and the count of the others told.
  EXPECT_LE(CountOf(log, "Pallow: "), 1u + 3u * 4u + 3u) << log;  // with the line of its start
  EXPECT_GE(CountOf(log, "Pallow: "), 3u * 4u) << log;
  EXPECT_NE(std::string::npos, log.find(" more like it not logged)")) << log;
  EXPECT_NE(std::string::npos, log.find("not of this receiver's user")) << log;
  EXPECT_NE(std::string::npos, log.find("no host of the host table has that address")) << log;
  EXPECT_NE(std::string::npos, log.find("was cut short")) << log;
  const std::string newest = root_.ReadFile("log/pallow_crowd.log");
  EXPECT_NE(std::string::npos, newest.find("an earlier line of the link's audit trail"));
}

TEST_F(PipeCrowdTest, AKeylessHolderOfConnectionsDoesNotCutItsHostOff) {
  ShareKey(key_);
  CPipeOpt wall;
  StartWall(wall);
  // A process on op-1's host without the key keeps 16 connections open from op-1's address,
  // sending nothing, and opens new ones for those the receiver closes, every 50 ms.
  std::atomic<bool> stop{false};
  std::atomic<int> held{0}, closedByReceiver{0};
  std::thread holder([&] {
    std::vector<int> fds(16, -1);
    while (!stop) {
      int open = 0;
      for (int& fd : fds) {
        if (fd >= 0) {
          pollfd p{fd, POLLIN, 0};
          char bytes[sizeof(wire::Challenge)];
          if (poll(&p, 1, 0) == 1 && recv(fd, bytes, sizeof bytes, MSG_DONTWAIT) == 0) {
            close(fd);
            fd = -1;
            ++closedByReceiver;
          }
        }
        if (fd < 0) fd = Connect("127.0.0.1", requestPort_);
        open += fd >= 0 ? 1 : 0;
      }
      held = open;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int fd : fds)
      if (fd >= 0) close(fd);
  });
  // Control: the holder's connections fill the places of op-1's address, so the receiver closes
  // some of them.
  ASSERT_TRUE(WaitUntil([&] { return held == 16 && closedByReceiver > 0; }));

  CPipeOpt sender;
  int sent = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string text = "SVM=" + std::to_string(i) + ";";
    sent += sender.CRequestHost("op-1", text.c_str(), static_cast<int>(text.size() + 1), "wall", 1000);
  }
  const int closedMeanwhile = closedByReceiver;
  stop = true;
  holder.join();
  EXPECT_EQ(3, sent);
  for (int i = 0; i < 3; ++i) {
    PIPE_LABLE source{};
    EXPECT_EQ("SVM=" + std::to_string(i) + ";" + '\0', Take(wall, &source)) << i;
    EXPECT_STREQ("op-1", source.HostName);
  }
  EXPECT_GT(closedMeanwhile, 0);
}

TEST_F(PipeCrowdTest, AHostThatFillsItsRoomForIdsIsRefusedAlone) {
  ShareKey(key_);
  const std::size_t room = 20;  // a receiver's room for one host's ids, lowered to reach it at once
  pallow::pipe::Hooks().idRoomPerHost = room;
  CPipeOpt wall;
  StartWall(wall);
  FrameOptions signedFrame;
  signedFrame.key = &key_;
  // A key holder on rtu-host sends good requests until its room is full.
  std::uint64_t firstId = 0;
  for (std::size_t i = 0; i < room; ++i) {
    FrameOptions options = signedFrame;
    options.id = 1000 + i;
    if (i == 0) firstId = options.id;
    ASSERT_EQ(1, Ask("127.0.0.3", requestPort_,
                     [&](const wire::Nonce& n) { return Frame(1, "rtu-host", "wall", "flood", n, options); }))
        << i;
    ASSERT_EQ(std::string("flood"), Take(wall)) << i;
  }
  auto fromRtuHost = [&](const wire::Nonce& n) { return Frame(1, "rtu-host", "wall", "more", n, signedFrame); };
  // Control: its next request is refused, its room being full.
  EXPECT_EQ(0, Ask("127.0.0.3", requestPort_, fromRtuHost));
  EXPECT_EQ("", Take(wall));

  // The station's own request, and another host's, are taken.
  CPipeOpt sender;
  EXPECT_EQ(1, sender.CRequestHost("op-1", "SVM=X;", 7, "wall", 2000));
  PIPE_LABLE source{};
  EXPECT_EQ(std::string("SVM=X;", 7), Take(wall, &source));
  EXPECT_STREQ("op-1", source.HostName);
  EXPECT_EQ(1, Ask("127.0.0.4", requestPort_,
                   [&](const wire::Nonce& n) { return Frame(1, "op-2", "wall", "op-2", n, signedFrame); }));
  EXPECT_EQ("op-2", Take(wall));
  // A retry of rtu-host's first request is still known as taken, and not delivered again.
  FrameOptions retry = signedFrame;
  retry.id = firstId;
  EXPECT_EQ(1, Ask("127.0.0.3", requestPort_,
                   [&](const wire::Nonce& n) { return Frame(1, "rtu-host", "wall", "flood", n, retry); }));
  EXPECT_EQ("", Take(wall));

  // Once its ids have left their window, rtu-host is heard again.
  Pass(pallow::pipe::kRequestIdWindowMs);
  EXPECT_EQ(1, Ask("127.0.0.3", requestPort_, fromRtuHost));
  EXPECT_EQ("more", Take(wall));
}

}  // namespace
