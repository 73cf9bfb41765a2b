// A receiver flooded with connections from several listed hosts' addresses by processes without
// the key, each within what one address may hold: the connections that have proved nothing yet
// are given up by the flooding addresses, so the station's own sends and an unflooded host's are
// all taken; and a sender whose connection a receiver drops asks again after a pause.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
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

// The flooders' addresses: each a host of the table, none of them a sender of the tests.
const char* const kFloodAddresses[] = {"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
// What one address may hold of connections that have proved nothing yet, as the receiver counts.
constexpr int kUnprovenPerAddress = 8;

class PipeFloodTest : public pipe_test::PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    requestPort_ = FreeStationPort();
    ASSERT_GT(requestPort_, 0);
    // The station "wall", another operator host "op-1" that nobody floods, and five hosts whose
    // addresses the flooders share.
    std::string table = "[全局定义]\n主机个数=7\n请求端口=" + std::to_string(requestPort_) +
                        "\n[主机1]\n名称=op-1\n节点号=1\n地址=127.0.0.1\n角色=MMI\n"
                        "[主机2]\n名称=wall\n节点号=2\n地址=127.0.0.2\n角色=MMI,BIGSCREEN\n";
    for (int i = 0; i < 5; ++i) {
      const std::string n = std::to_string(i + 3);
      table += "[主机" + n + "]\n名称=rtu-" + n + "\n节点号=" + n + "\n地址=" + kFloodAddresses[i] +
               "\n角色=RTU\n";
    }
    root_.WriteFile("cfg/nethost.ini", table);
    ShareKey(key_);
  }

  // A port free on the station's address too: its own sends leave ports of that address waiting
  // out their close, which a port free on 127.0.0.1 alone may be.
  static int FreeStationPort() {
    for (int tries = 0; tries < 20; ++tries) {
      const int port = FreeLoopbackPort();
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      int one = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<std::uint16_t>(port));
      inet_pton(AF_INET, "127.0.0.2", &at.sin_addr);
      const bool free = bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
      close(fd);
      if (free) return port;
    }
    return -1;
  }

  // Starts one flooder for each of flooderFrom (FROM_IP[+COUNT]), each keeping hold connections
  // from each of its addresses, and once the flood is at full strength sends 12 requests in turn
  // from the station and from op-1, an unflooded host, each with the shortest bound a sender may
  // give: every one must be taken. Control: every flooder saw the receiver close some of its
  // connections (a flooder opens a connection only for one the receiver closed), so the room was
  // full all along.
  void FloodAndSendTwelve(const std::vector<std::string>& flooderFrom, int hold) {
    CPipeOpt wall;
    StartWall(wall);
    const std::string port = std::to_string(requestPort_);
    // Bounded in time themselves, and stopped by the test once its sends are done.
    std::vector<std::unique_ptr<TestProcess>> flooders;
    for (const std::string& from : flooderFrom) {
      flooders.push_back(std::make_unique<TestProcess>(
          std::vector<std::string>{PALLOW_FLOODER, from, "127.0.0.2", port, std::to_string(hold), "60"}));
      ASSERT_TRUE(flooders.back()->Started());
    }
    for (auto& flooder : flooders) {
      std::string line;
      ASSERT_TRUE(flooder->ReadLine(&line));
      ASSERT_EQ("flooding", line);
    }
    // The flood is at full strength: the receiver has closed many of its connections already.
    ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() >= 500; })) << wall.RefusedMessages();

    CPipeOpt sender;
    std::vector<std::string> failed;
    for (int i = 0; i < 12; ++i) {
      const char* from = i % 2 == 0 ? "wall" : "op-1";
      const std::string text = "SVM=" + std::to_string(i) + ";";
      if (sender.CRequestHost(from, text.c_str(), static_cast<int>(text.size() + 1), "wall", 1000) != 1)
        failed.push_back(text);
    }

    std::string dropsByFlooder;
    for (size_t i = 0; i < flooders.size(); ++i) {
      flooders[i]->Stop();
      long made = 0, dropped = 0;
      const std::string counts = flooders[i]->ReadRest();
      ASSERT_EQ(2, std::sscanf(counts.c_str(), "made %ld dropped %ld", &made, &dropped)) << counts;
      EXPECT_GT(dropped, 0) << flooderFrom[i];
      dropsByFlooder += " " + flooderFrom[i] + ": " + std::to_string(dropped) + " of " + std::to_string(made) + ";";
    }
    EXPECT_TRUE(failed.empty()) << failed.size() << " of 12 failed, the first " << failed.front() << "; dropped"
                                << dropsByFlooder;
    for (int i = 0; i < 12; ++i) {
      PIPE_LABLE source{};
      EXPECT_EQ("SVM=" + std::to_string(i) + ";" + '\0', Take(wall, &source)) << i;
      EXPECT_STREQ(i % 2 == 0 ? "wall" : "op-1", source.HostName) << i;
    }
  }

  // n listed hosts more, far-1 to far-n at 127.0.1.1 to 127.0.1.n.
  void ListFarHosts(int n) {
    std::string table = root_.ReadFile("cfg/nethost.ini");
    const std::string count = "主机个数=7";
    table.replace(table.find(count), count.size(), "主机个数=" + std::to_string(7 + n));
    for (int i = 1; i <= n; ++i) {
      const std::string section = std::to_string(i + 7);
      table += "[主机" + section + "]\n名称=far-" + std::to_string(i) + "\n节点号=" + section + "\n地址=" + FarAddress(i) +
               "\n角色=RTU\n";
    }
    root_.WriteFile("cfg/nethost.ini", table);
  }
  static std::string FarAddress(int i) { return "127.0.1." + std::to_string(i); }

  const wire::Key key_ = pipe_test::TestKey(23);
};

TEST_F(PipeFloodTest, FiveKeylessFloodersOnOtherHostsCostTheStationAndAnotherHostNoSend) {
  FloodAndSendTwelve(std::vector<std::string>(std::begin(kFloodAddresses), std::end(kFloodAddresses)),
                     kUnprovenPerAddress);
}

TEST_F(PipeFloodTest, KeylessFloodersOnManyListedAddressesCostTheStationAndAnotherHostNoSend) {
  // Three flooders keeping two connections from each of 198 listed addresses: far more addresses
  // than the receiver has places for connections that have proved nothing, each holding no more
  // of them than a sender does.
  ListFarHosts(198);
  FloodAndSendTwelve({"127.0.1.1+66", "127.0.1.67+66", "127.0.1.133+66"}, 2);
}

TEST_F(PipeFloodTest, WhenEveryPlaceIsTakenTheAddressHoldingTheMostGivesOneUp) {
  // A sender's connection, greeted and its frame not sent yet, is the oldest of all when the
  // flood comes: from the station's own address and from another host's.
  const struct {
    const char* ip;
    const char* host;
  } senders[] = {{"127.0.0.2", "wall"}, {"127.0.0.1", "op-1"}};
  for (const auto& from : senders) {
    CPipeOpt wall;
    StartWall(wall);
    Peer waiting(from.ip, requestPort_);
    ASSERT_TRUE(waiting.Greeted()) << from.host;
    // Each flooding address up to its own limit, one after another: 40 connections for the 31
    // places left.
    std::map<std::string, std::vector<std::unique_ptr<Peer>>> flood;
    for (const char* address : kFloodAddresses) {
      for (int i = 0; i < kUnprovenPerAddress; ++i) {
        flood[address].push_back(std::make_unique<Peer>(address, requestPort_));
        ASSERT_TRUE(flood[address].back()->Greeted()) << address << " " << i;
      }
    }
    // Control: nine of the flood's connections gave their places up, none more than three from
    // one address, and the newest of each address holds its own.
    int givenUp = 0;
    for (const auto& [address, peers] : flood) {
      int fromAddress = 0;
      for (const auto& peer : peers) fromAddress += peer->StillOpen() ? 0 : 1;
      EXPECT_LE(fromAddress, 3) << address;
      EXPECT_TRUE(peers.back()->StillOpen()) << address;
      givenUp += fromAddress;
    }
    EXPECT_EQ(5 * kUnprovenPerAddress + 1 - 32, givenUp) << from.host;

    // The sender's connection kept its place: its frame is taken.
    ASSERT_TRUE(waiting.StillOpen()) << from.host;
    FrameOptions sealed;
    sealed.key = &key_;
    EXPECT_EQ(1, waiting.Send(Frame(1, from.host, "wall", "kept", waiting.Nonce(), sealed))) << from.host;
    PIPE_LABLE source{};
    EXPECT_EQ("kept", Take(wall, &source)) << from.host;
    EXPECT_STREQ(from.host, source.HostName);
  }
}

TEST_F(PipeFloodTest, AmongAddressesHoldingOneEachTheNewestGivesWayAndAClearAddressIsHeard) {
  ListFarHosts(34);
  CPipeOpt wall;
  StartWall(wall);
  // far-1 to far-31 and far-33 each had a connection leave without a frame (a flooder's); far-32
  // and far-34 never did (senders').
  for (int i = 1; i <= 33; ++i) {
    if (i == 32) continue;
    Peer left(FarAddress(i).c_str(), requestPort_);
    ASSERT_TRUE(left.Greeted()) << i;
  }
  ASSERT_TRUE(WaitUntil([&] { return wall.RefusedMessages() == 32; })) << wall.RefusedMessages();
  // Every place held, one by each of far-1 to far-32.
  std::vector<std::unique_ptr<Peer>> held;
  for (int i = 1; i <= 32; ++i) {
    held.push_back(std::make_unique<Peer>(FarAddress(i).c_str(), requestPort_));
    ASSERT_TRUE(held.back()->Greeted()) << i;
  }

  const struct {
    int from;
    bool greeted;
    int givesWay;  // the far host whose connection gave its place up; 0: none
  } cases[] = {
      {33, false, 0},   // its address ties with the others and is the newest: it gives way itself
      {34, true, 31},   // a clear address ties with those whose connections left idle: the newest
                        // of those gives way, never far-32's, clear as well
  };
  for (const auto& c : cases) {
    Peer newcomer(FarAddress(c.from).c_str(), requestPort_);
    EXPECT_EQ(c.greeted, newcomer.Greeted()) << c.from;
    // The receiver has dealt with the newcomer: it greeted it or closed it.
    ASSERT_TRUE(newcomer.Greeted() || !newcomer.StillOpen()) << c.from;
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(i != c.givesWay, held[i - 1]->StillOpen()) << c.from << ": far-" << i;
  }
  // Control: far-32's connection, never given up, is a sender's: its frame is taken.
  FrameOptions sealed;
  sealed.key = &key_;
  EXPECT_EQ(1, held[31]->Send(Frame(1, "far-32", "wall", "kept", held[31]->Nonce(), sealed)));
  EXPECT_EQ("kept", Take(wall));
}

// A receiver of the test's own at the station's address: it greets every connection with a
// challenge that proves the key, drops the first connections once their frame has come (unread,
// as a receiver does that needs the place), and takes the frame of the one after them.
class DroppingReceiver {
 public:
  DroppingReceiver(int port, const wire::Key& key, int drops) : key_(key), drops_(drops) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.2", &at.sin_addr);
    listening_ = bind(listenFd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(listenFd_, 8) == 0;
    thread_ = std::thread([this] { Serve(); });
  }
  ~DroppingReceiver() {
    Finish();
    close(listenFd_);
  }
  DroppingReceiver(const DroppingReceiver&) = delete;
  DroppingReceiver& operator=(const DroppingReceiver&) = delete;

  bool Listening() const { return listening_; }
  // Stops listening (once the sender has returned); when each connection came.
  std::vector<std::chrono::steady_clock::time_point> Finish() {
    if (thread_.joinable()) {
      shutdown(listenFd_, SHUT_RDWR);
      thread_.join();
    }
    return arrivals_;
  }

 private:
  void Serve() {
    for (int n = 0;; ++n) {
      pollfd p{listenFd_, POLLIN, 0};
      if (poll(&p, 1, 10000) != 1) return;
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      arrivals_.push_back(std::chrono::steady_clock::now());
      const wire::Challenge challenge = wire::NewChallenge(&key_);
      send(fd, &challenge, sizeof challenge, MSG_NOSIGNAL);
      if (n < drops_) {
        pollfd frame{fd, POLLIN, 0};
        poll(&frame, 1, 5000);
      } else {
        Take(fd, challenge);
      }
      close(fd);
    }
  }
  void Take(int fd, const wire::Challenge& challenge) {
    char sealedHeader[wire::kSealedHeaderSize];
    wire::Header header{};
    if (recv(fd, sealedHeader, sizeof sealedHeader, MSG_WAITALL) != static_cast<ssize_t>(sizeof sealedHeader) ||
        !wire::OpenHeader(key_, sealedHeader, &header))
      return;
    std::string rest(header.length + wire::kSealedDataExtra, '\0');
    if (recv(fd, rest.data(), rest.size(), MSG_WAITALL) != static_cast<ssize_t>(rest.size())) return;
    std::uint8_t answer[wire::kKeyedAnswerSize] = {1};
    const wire::Mac mac = wire::AnswerMac(key_, challenge.nonce, header.senderNonce, 1);
    std::memcpy(answer + 1, mac.data(), mac.size());
    send(fd, answer, sizeof answer, MSG_NOSIGNAL);
  }

  const wire::Key key_;
  const int drops_;
  int listenFd_ = -1;
  bool listening_ = false;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;
  std::thread thread_;
};

TEST_F(PipeFloodTest, ASenderWhoseConnectionsAreDroppedAsksAgainAfterAPauseWithinItsAttempts) {
  using std::chrono::milliseconds;
  struct Case {
    int drops;
    int sent;         // what the sender reports
    size_t attempts;  // connections the receiver saw
  } cases[] = {
      {2, 1, 3},  // taken on the third attempt, after two pauses
      {5, 0, 3},  // every connection dropped: three attempts, then failed
  };
  for (const Case& c : cases) {
    DroppingReceiver receiver(requestPort_, key_, c.drops);
    ASSERT_TRUE(receiver.Listening());
    CPipeOpt sender;
    const int sent = sender.CRequestHost("op-1", "SVM=X;", 7, "wall", 1000);
    const std::vector<std::chrono::steady_clock::time_point> arrivals = receiver.Finish();
    EXPECT_EQ(c.sent, sent) << c.drops;
    ASSERT_EQ(c.attempts, arrivals.size()) << c.drops;
    // Each retry came after a pause, the second one longer.
    EXPECT_GE(arrivals[1] - arrivals[0], milliseconds(20)) << c.drops;
    EXPECT_GE(arrivals[2] - arrivals[1], milliseconds(40)) << c.drops;
  }
}

}  // namespace
