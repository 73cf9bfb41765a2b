// The receiver's connections under load: a peer without the key cannot hold them for the wait
// its headers claim, and a request whose sender gave up is never delivered afterwards.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PipeFixture.h"
#include "TestProcess.h"

namespace {

namespace wire = pallow::wire;
using pipe_test::Frame;
using pipe_test::FrameOptions;
using pipe_test::Peer;

class PipeSlotTest : public pipe_test::PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    ShareKey(key_);
  }
  const wire::Key key_ = pipe_test::TestKey(9);
};

TEST_F(PipeSlotTest, BareHeadersWithoutTheKeyDoNotMakeALegitimateSendFail) {
  CPipeOpt wall;
  StartWall(wall);
  // From rtu-host's address, by a peer without the key: twice as many headers alone, claiming a
  // 4 s wait, as the receiver serves connections at once.
  FrameOptions claim;
  claim.waitMs = 4000;
  std::vector<std::unique_ptr<Peer>> held;
  for (int i = 0; i < 2 * 64; ++i) {
    held.push_back(std::make_unique<Peer>("127.0.0.3", requestPort_));
    const std::string frame = Frame(1, "rtu-host", "wall", std::string(100, 'x'), held.back()->Nonce(), claim);
    held.back()->Write(frame.substr(0, sizeof(wire::Header)));
  }

  CPipeOpt sender;
  ASSERT_EQ(1, sender.CRequestHost("op-1", "SVM=X;", 7, "wall", 1000));
  PIPE_LABLE source{};
  EXPECT_EQ(std::string("SVM=X;", 7), Take(wall, &source));
  EXPECT_STREQ("op-1", source.HostName);
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() == 2u * 64; }, 20000));
  EXPECT_EQ("", Take(wall));
}

TEST_F(PipeSlotTest, OneAddressHoldsAFewConnectionsAndNotTheReceiver) {
  CPipeOpt wall;
  StartWall(wall);
  // More connections from rtu-host's address that send nothing than the receiver serves at once,
  // made well within the second the receiver gives a header: it holds a few of them, the newest,
  // and has closed the others.
  std::vector<std::unique_ptr<Peer>> silent;
  int greeted = 0;
  for (int i = 0; i < 64 + 8; ++i) {
    silent.push_back(std::make_unique<Peer>("127.0.0.3", requestPort_));
    greeted += silent.back()->Greeted() ? 1 : 0;
  }
  int held = 0;
  for (const auto& peer : silent) held += peer->StillOpen() ? 1 : 0;
  EXPECT_LE(held, 8);
  EXPECT_TRUE(silent.back()->StillOpen());
  CPipeOpt sender;
  ASSERT_EQ(1, sender.CRequestHost("op-1", "SVM=X;", 7, "wall", 1000));
  EXPECT_EQ(std::string("SVM=X;", 7), Take(wall));

  // Once those are dropped, the address is heard again.
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == static_cast<std::uint64_t>(greeted); }, 20000));
  ASSERT_EQ(1, sender.CRequestHost("rtu-host", "SVM=Y;", 7, "wall", 1000));
  PIPE_LABLE source{};
  EXPECT_EQ(std::string("SVM=Y;", 7), Take(wall, &source));
  EXPECT_STREQ("rtu-host", source.HostName);
}

TEST_F(PipeSlotTest, ASendReportedFailedIsNeverDelivered) {
  CPipeOpt wall;
  StartWall(wall);
  // Every connection the receiver serves at once held by a signed header whose data does not
  // come, as many from each host as it may hold: the headers are good, so each holds its
  // connection for the 2 s it claims.
  const struct {
    const char* ip;
    const char* host;
  } hosts[] = {{"127.0.0.1", "op-1"}, {"127.0.0.2", "wall"}, {"127.0.0.3", "rtu-host"}, {"127.0.0.4", "op-2"}};
  FrameOptions stalled;
  stalled.key = &key_;
  stalled.waitMs = 2000;
  std::vector<std::unique_ptr<Peer>> held;
  for (int i = 0; i < 64; ++i) {
    const auto& from = hosts[i % 4];
    held.push_back(std::make_unique<Peer>(from.ip, requestPort_));
    ASSERT_TRUE(held.back()->Greeted()) << i;
    const std::string frame = Frame(1, from.host, "wall", std::string(10, 's'), held.back()->Nonce(), stalled);
    ASSERT_TRUE(held.back()->Write(frame.substr(0, wire::kSealedHeaderSize))) << i;
  }

  // A sender that waits a second is not served in time: it reports failure.
  CPipeOpt sender;
  EXPECT_EQ(0, sender.CRequestHost("op-1", "LATE", 5, "wall", 1000));
  // Once the held connections are dropped, the receiver serves again; the request reported
  // failed never arrives, before or after a later one.
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() >= 64; }, 20000));
  ASSERT_EQ(1, sender.CRequestHost("op-1", "NOW", 4, "wall", 2000));
  EXPECT_EQ(std::string("NOW", 4), Take(wall));
  EXPECT_EQ("", Take(wall));
}

}  // namespace
