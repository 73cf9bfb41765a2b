// Frames recorded on the network and played again: from the host that sent them, from another
// host of the table, after the receiver restarted, and a retry of a request after thousands of
// others. A frame is delivered at most once, wherever and whenever it comes again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PipeFixture.h"

namespace {

namespace wire = pallow::wire;
using pipe_test::Ask;
using pipe_test::Frame;
using pipe_test::FrameOptions;
using pipe_test::Peer;

class PipeReplayTest : public pipe_test::PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    ShareKey(key_);
    signed_.key = &key_;
  }

  // A request of op-1 that wall took and delivered, as it went over the network.
  std::string RecordTakenRequest(CPipeOpt& wall, const std::string& text) {
    Peer peer("127.0.0.1", requestPort_);
    const std::string frame = Frame(1, "op-1", "wall", text, peer.Nonce(), signed_);
    EXPECT_EQ(1, peer.Send(frame));
    PIPE_LABLE source{};
    EXPECT_EQ(text, Take(wall, &source));
    EXPECT_STREQ("op-1", source.HostName);
    return frame;
  }

  // The options that sign a frame of the same request as a recorded one (its sender's retry).
  FrameOptions SameRequest(const std::string& recorded) const {
    wire::Header header{};
    EXPECT_TRUE(wire::OpenHeader(key_, recorded.data(), &header));
    FrameOptions options = signed_;
    options.id = header.requestId;
    return options;
  }

  const wire::Key key_ = pipe_test::TestKey(5);
  FrameOptions signed_;
};

TEST_F(PipeReplayTest, ARecordedFrameIsNotDeliveredAgainFromAnyHost) {
  CPipeOpt wall;
  StartWall(wall);
  const std::string recorded = RecordTakenRequest(wall, "SVM=X;");
  const FrameOptions sameRequest = SameRequest(recorded);

  const struct {
    const char* what;
    const char* fromIp;
    bool madeAgain;  // signed anew for the new challenge, as only a holder of the key can
    const char* sender;
    int answer;
    const char* deliveredFrom;  // empty: not delivered
  } cases[] = {
      {"played again from its host", "127.0.0.1", false, "op-1", 0, ""},
      {"played again from another listed host", "127.0.0.3", false, "op-1", 0, ""},
      {"made again for a new challenge at another host's address", "127.0.0.3", true, "op-1", 0, ""},
      // Another host's request that happens to carry the same id is a request of its own.
      {"made again by the host it comes from", "127.0.0.3", true, "rtu-host", 1, "rtu-host"},
  };
  for (const auto& c : cases) {
    Peer peer(c.fromIp, requestPort_);
    ASSERT_TRUE(peer.Greeted()) << c.what;
    const std::string frame = c.madeAgain ? Frame(1, c.sender, "wall", "SVM=X;", peer.Nonce(), sameRequest) : recorded;
    EXPECT_EQ(c.answer, peer.Send(frame)) << c.what;
    PIPE_LABLE source{};
    EXPECT_EQ(*c.deliveredFrom != 0 ? "SVM=X;" : "", Take(wall, &source)) << c.what;
    if (*c.deliveredFrom != 0) {
      EXPECT_STREQ(c.deliveredFrom, source.HostName) << c.what;
    }
  }
  EXPECT_EQ(2u, wall.RefusedMessages());  // the recorded frame, twice
  EXPECT_EQ(1u, wall.RefusedPeers());     // op-1 named at rtu-host's address
}

TEST_F(PipeReplayTest, ARecordedFrameIsNotDeliveredAgainAfterTheReceiverRestarts) {
  std::string recorded;
  {
    CPipeOpt wall;
    StartWall(wall);
    recorded = RecordTakenRequest(wall, "SVM=Y;");
  }
  CPipeOpt restarted;
  StartWall(restarted);
  Peer peer("127.0.0.1", requestPort_);
  ASSERT_TRUE(peer.Greeted());
  EXPECT_EQ(0, peer.Send(recorded));
  EXPECT_EQ("", Take(restarted));
  EXPECT_EQ(1u, restarted.RefusedMessages());
  // The restarted receiver takes new requests.
  CPipeOpt sender;
  EXPECT_EQ(1, sender.CRequestHost("op-1", "SVM=Z;", 7, "wall", 2000));
  EXPECT_EQ(std::string("SVM=Z;", 7), Take(restarted));
}

TEST_F(PipeReplayTest, ARequestComingAgainAfterFiveThousandOthersIsNotDeliveredAgain) {
  CPipeOpt wall;
  StartWall(wall);
  const std::string recorded = RecordTakenRequest(wall, "first");

  const int fresh = 5000;
  int delivered = 0;
  for (int i = 0; i < fresh; ++i) {
    const std::string text = "fresh " + std::to_string(i);
    ASSERT_EQ(1, Ask("127.0.0.1", requestPort_,
                     [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", text, n, signed_); }))
        << i;
    delivered += Take(wall) == text ? 1 : 0;
  }
  EXPECT_EQ(fresh, delivered);

  // As recorded, it answers a challenge long gone; made again for a new challenge with the same
  // id (a sender's retry), it is answered as taken and not delivered.
  EXPECT_EQ(0, Ask("127.0.0.1", requestPort_, [&](const wire::Nonce&) { return recorded; }));
  const FrameOptions retry = SameRequest(recorded);
  EXPECT_EQ(1, Ask("127.0.0.1", requestPort_,
                   [&](const wire::Nonce& n) { return Frame(1, "op-1", "wall", "first", n, retry); }));
  EXPECT_EQ("", Take(wall));
}

}  // namespace
