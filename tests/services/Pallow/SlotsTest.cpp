// The receiver's connections under load: a peer without the key cannot hold them for the wait
// its headers claim, a holder of the key cannot keep every place from the station and other
// hosts, and a request whose sender gave up is never delivered afterwards.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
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
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedPeers() == 2u * 64; }));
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
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == static_cast<std::uint64_t>(greeted); }));
  ASSERT_EQ(1, sender.CRequestHost("rtu-host", "SVM=Y;", 7, "wall", 1000));
  PIPE_LABLE source{};
  EXPECT_EQ(std::string("SVM=Y;", 7), Take(wall, &source));
  EXPECT_STREQ("rtu-host", source.HostName);
}

// A holder of the key on several listed hosts' addresses, keeping 16 connections from each whose
// sealed header is good and whose data never comes: it opens a new one for each the receiver
// closes.
class StalledHeaders {
 public:
  StalledHeaders(int port, const wire::Key& key, int addresses) : port_(port), key_(key), addresses_(addresses) {
    thread_ = std::thread([this] { Hold(); });
  }
  ~StalledHeaders() {
    stop_ = true;
    thread_.join();
  }
  StalledHeaders(const StalledHeaders&) = delete;
  StalledHeaders& operator=(const StalledHeaders&) = delete;

  // Connections open with their header sent, as last seen; and those the receiver closed.
  int Held() const { return held_; }
  int ClosedByReceiver() const { return closed_; }

 private:
  void Hold() {
    FrameOptions stalled;
    stalled.key = &key_;
    stalled.waitMs = 10000;
    std::vector<std::unique_ptr<Peer>> peers(static_cast<size_t>(16 * addresses_));
    while (!stop_) {
      int held = 0;
      std::vector<pollfd> open;
      for (size_t i = 0; i < peers.size(); ++i) {
        if (peers[i] != nullptr && !peers[i]->StillOpen()) {
          peers[i].reset();
          ++closed_;
        }
        if (peers[i] == nullptr) {
          const int n = 11 + static_cast<int>(i) % addresses_;
          peers[i] = std::make_unique<Peer>(("127.0.0." + std::to_string(n)).c_str(), port_);
          const std::string frame =
              Frame(1, "h-" + std::to_string(n), "wall", std::string(10, 's'), peers[i]->Nonce(), stalled);
          if (!peers[i]->Greeted() || !peers[i]->Write(frame.substr(0, wire::kSealedHeaderSize))) continue;
        }
        ++held;
      }
      held_ = held;
      // Until the receiver closes one of them, or a while.
      for (const auto& peer : peers) open.push_back({peer->Fd(), POLLIN, 0});
      poll(open.data(), open.size(), 50);
    }
  }

  const int port_;
  const wire::Key key_;
  const int addresses_;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0}, closed_{0};
  std::thread thread_;
};

TEST_F(PipeSlotTest, AKeyHolderOnSeveralAddressesCannotKeepTheStationAndAnotherHostOut) {
  // The station, op-1, and eight hosts h-11 to h-18 at 127.0.0.11 to 127.0.0.18 for the holder.
  std::string table = "[全局定义]\n主机个数=10\n请求端口=" + std::to_string(requestPort_) +
                      "\n[主机1]\n名称=op-1\n节点号=1\n地址=127.0.0.1\n角色=MMI\n"
                      "[主机2]\n名称=wall\n节点号=2\n地址=127.0.0.2\n角色=MMI,BIGSCREEN\n";
  for (int n = 11; n <= 18; ++n) {
    table += "[主机" + std::to_string(n - 8) + "]\n名称=h-" + std::to_string(n) + "\n节点号=" + std::to_string(n) +
             "\n地址=127.0.0." + std::to_string(n) + "\n角色=RTU\n";
  }
  root_.WriteFile("cfg/nethost.ini", table);
  for (int addresses : {4, 8}) {
    CPipeOpt wall;
    StartWall(wall);
    StalledHeaders holder(requestPort_, key_, addresses);
    // Control: the holder holds as many connections as the receiver serves at once, and more
    // than it keeps, so it refused or dropped some.
    ASSERT_TRUE(WaitUntil([&] { return holder.Held() >= 64 && holder.ClosedByReceiver() > 0; }))
        << addresses << ": " << holder.Held() << " held, " << holder.ClosedByReceiver() << " closed";

    CPipeOpt sender;
    for (const char* from : {"wall", "op-1", "wall", "op-1"}) {
      EXPECT_EQ(1, sender.CRequestHost(from, "SVM=X;", 7, "wall", 1000)) << addresses << " " << from;
      PIPE_LABLE source{};
      EXPECT_EQ(std::string("SVM=X;", 7), Take(wall, &source)) << addresses << " " << from;
      EXPECT_STREQ(from, source.HostName) << addresses;
    }
  }
}

TEST_F(PipeSlotTest, ASendReportedFailedIsNeverDelivered) {
  CPipeOpt wall;
  StartWall(wall);
  // Every connection the receiver serves at once held by a signed header whose data does not
  // come, as many from each host as it may hold: the headers are good, so each holds its
  // connection until its data is due.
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
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() >= 64; }));
  ASSERT_EQ(1, sender.CRequestHost("op-1", "NOW", 4, "wall", 2000));
  EXPECT_EQ(std::string("NOW", 4), Take(wall));
  EXPECT_EQ("", Take(wall));
}

}  // namespace
