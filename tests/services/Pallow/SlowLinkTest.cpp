// Host requests between two hosts joined by a slow or lossy line (SlowLink.h): an operator host
// "op-1" sends the big-screen host "wall" requests of the longest length, waiting 10 s for each as
// a sender may; every one arrives, once, also when a segment of it is lost and lost again when
// sent again, so that it comes only after TCP's time-out. A holder of the key that sends its
// header and then a byte a second loses its connection soon, long before the wait it claims.
#include <poll.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Cadwin.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PipeFixture.h"
#include "SlowLink.h"
#include "TestProcess.h"

namespace {

namespace wire = pallow::wire;
using Clock = std::chrono::steady_clock;
using pipe_test::FrameOptions;
using pipe_test::Peer;
using pipe_test::SlowLink;

constexpr const char* kWallIp = "10.144.0.2";  // the near host
constexpr const char* kOp1Ip = "10.144.0.1";   // the far host
constexpr int kLongestRequest = static_cast<int>(pallow::kMaxHostRequest);

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class PipeSlowLinkTest : public pipe_test::PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    root_.WriteFile("cfg/nethost.ini", "[全局定义]\n主机个数=2\n请求端口=" + std::to_string(requestPort_) +
                                           "\n[主机1]\n名称=op-1\n节点号=1\n地址=" + kOp1Ip +
                                           "\n角色=MMI\n[主机2]\n名称=wall\n节点号=2\n地址=" + kWallIp +
                                           "\n角色=MMI,BIGSCREEN\n");
    ShareKey(key_);
    link_ = std::make_unique<SlowLink>(kWallIp, kOp1Ip, SlowLink::Shape{48000, 0, 0, 0});
    if (!link_->Failure().empty()) GTEST_SKIP() << "the kernel refuses the two hosts' line: " << link_->Failure();
    link_->InNear([&] { StartWall(wall_); });
  }

  // Sends count requests of the longest length from op-1, each waiting 10 s: every one is taken,
  // and arrives once. The shortest time one of them took.
  std::int64_t SendLongest(int count, const std::string& what) {
    CPipeOpt sender;
    std::int64_t shortest = -1;
    for (int i = 0; i < count; ++i) {
      const std::string text(kLongestRequest - 1, static_cast<char>('a' + i));
      int sent = 0;
      const auto start = Clock::now();
      link_->InFar([&] { sent = sender.CRequestHost("op-1", text.c_str(), kLongestRequest, "wall", 10000); });
      const std::int64_t took = MsSince(start);
      shortest = shortest < 0 ? took : std::min(shortest, took);
      EXPECT_EQ(1, sent) << what << " " << i << ": failed after " << took << " ms";
      PIPE_LABLE source{};
      const std::string got = Take(wall_, &source);
      EXPECT_TRUE(got == text + '\0') << what << " " << i << ": " << got.size() << " bytes taken";
      EXPECT_STREQ("op-1", source.HostName) << what << " " << i;
      EXPECT_EQ("", Take(wall_)) << what << " " << i << " arrived twice";
    }
    return shortest;
  }

  const wire::Key key_ = pipe_test::TestKey(44);
  std::unique_ptr<SlowLink> link_;
  CPipeOpt wall_;
};

TEST_F(PipeSlowLinkTest, At48KbitEveryLongestRequestArrivesOnceAndADribblerLosesItsPlace) {
  InitLog("pallow_slow_link");
  // On the same line meanwhile: a holder of the key at op-1's address sends a good header
  // claiming a 10 s wait, then a byte of its data a second, until the receiver closes it.
  std::atomic<std::int64_t> closedAfterMs{-1};
  std::atomic<int> dribbled{0};
  std::thread dribbler([&] {
    link_->InFar([&] {
      Peer peer(kOp1Ip, requestPort_, kWallIp);
      if (!peer.Greeted()) return;
      FrameOptions claim;
      claim.key = &key_;
      claim.waitMs = 10000;
      const std::string frame =
          pipe_test::Frame(1, "op-1", "wall", std::string(1000, 'd'), peer.Nonce(), claim);
      if (!peer.Write(frame.substr(0, wire::kSealedHeaderSize))) return;
      const auto headerSent = Clock::now();
      for (size_t next = wire::kSealedHeaderSize; MsSince(headerSent) < 12000; ++next) {
        pollfd p{peer.Fd(), POLLIN, 0};
        if (poll(&p, 1, 1000) == 1) {
          char answer = 0;
          if (recv(peer.Fd(), &answer, 1, 0) <= 0) closedAfterMs = MsSince(headerSent);
          return;
        }
        peer.Write(frame.substr(next, 1));
        ++dribbled;
      }
    });
  });

  // The requests once its header has come: the line is then busy with them, not with it.
  EXPECT_TRUE(WaitUntil([&] { return dribbled > 0 || closedAfterMs >= 0; }));
  // Control: each request takes longer on the line than the second a receiver once gave a
  // frame's data (8 KiB at 48 kbit/s is 1.4 s).
  EXPECT_GE(SendLongest(2, "48 kbit/s"), 1300);
  dribbler.join();
  ExitLog();
  ASSERT_GE(closedAfterMs, 0) << "the dribbler was answered, or never dropped; " << dribbled << " bytes dribbled";
  EXPECT_LT(closedAfterMs, 6000) << dribbled << " bytes dribbled";
  EXPECT_EQ(1u, wall_.RefusedMessages());
  EXPECT_NE(std::string::npos, root_.ReadFile("log/pallow_slow_link.log").find("its data stopped coming or came slower than"));
}

TEST_F(PipeSlowLinkTest, At256KbitWithDelayAndLossEveryLongestRequestArrivesOnce) {
  // 300 ms each way, one packet in fifty lost. The first lost is the end of the first request's
  // data: its packets (the 11th on the line after the handshake's three, the challenge and its
  // acknowledgment, and five full ones) are sent again only after the sender's probe, well over a
  // second after the header came.
  link_->SetShape({256000, 300, 50, 10});
  SendLongest(2, "256 kbit/s, 300 ms, 2 %");
  EXPECT_EQ(0u, wall_.RefusedMessages()) << "a frame was dropped while its sender still waited";
  EXPECT_GT(link_->Lost(), 0u) << "control: the line lost none of the packets";
}

// At 256 kbit/s a segment of a request is lost, and lost again when TCP first sends it again (soon,
// once the later segments' acknowledgments show the gap), so that it comes through only after TCP's
// time-out, three round trips or more. The header's segment, on a line of 300 ms each way, so comes
// long after the second from its challenge that a header once had. A segment of data comes after the
// header that the first segment brought; once, its data had two seconds and a second for each KiB
// that came (the first segment's 1268 bytes), which on a line of 300 ms each way would still cover
// TCP's time-out: on one of 450 ms each way it comes past them. Each is taken on its first send.
// Losing the segment a third time would add a time-out twice as long: the frame would come too near
// the end of its sender's 10 s wait to be sure of on a busy machine.
TEST_F(PipeSlowLinkTest, At256KbitWithDelayASegmentLostAgainIsWaitedFor) {
  const struct {
    const char* what;
    int delayMs;
    int segment;
    std::int64_t leastHeldMs;  // control: past the quick resend and what a receiver once gave
  } cases[] = {{"the header's segment, 300 ms each way", 300, 0, 2000},
               {"a segment of data, 450 ms each way", 450, 1, 3300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    link_->SetShape({256000, c.delayMs, 0, 0, c.segment, 1});
    SendLongest(1, c.what);
    EXPECT_EQ(2u, link_->Lost()) << "control: the losses fell as planned";
    EXPECT_GE(link_->HeldMs(), c.leastHeldMs) << "control: the segment came through too soon";
    EXPECT_EQ(0u, wall_.RefusedMessages()) << "a frame was dropped while its sender still waited";
  }
}

}  // namespace
