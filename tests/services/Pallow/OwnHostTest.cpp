// The station's own requests to its own receiver, while another OS user of the station's machine
// opens and at once closes connections to that receiver as fast as four processes can: those
// connections are refused before they are greeted, and the station's sends go by a way the
// stranger cannot reach, so every one is taken.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Pallow/PipeOpt.h"
#include "OtherUser.h"
#include "PipeFixture.h"
#include "TestProcess.h"

namespace {

class PipeOwnHostTest : public pipe_test::PipeTest {
 protected:
  void SetUp() override {
    PipeTest::SetUp();
    // With the key, a connection taken for another host's would be greeted and given a place.
    ShareKey(pipe_test::TestKey(31));
  }
};

// True once fd has something to read (the stop asked of the stranger's processes).
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Tries the receiver's local socket: 0 when the stranger is kept out of its folder.
int TryLocalSocket(const std::string& path) {
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  path.copy(at.sun_path, sizeof at.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  const int error = errno;
  close(fd);
  return connected ? 1 : error == EACCES ? 0 : 2;
}

// Opens connections to the receiver and closes each the moment it is made, many under way at
// once, until stop is readable; true when it made a hundred at least, which it says on hundred.
bool OpenAndCloseUntilStopped(int port, int stop, int hundred) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
  constexpr size_t kUnderWay = 32;
  std::vector<pollfd> connecting;
  long made = 0;
  while (!Readable(stop)) {
    while (connecting.size() < kUnderWay) {
      const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) break;
      if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        close(fd);
        break;
      }
      connecting.push_back({fd, POLLOUT, 0});
    }
    if (poll(connecting.data(), connecting.size(), 100) <= 0) continue;
    for (size_t i = connecting.size(); i-- > 0;) {
      if (connecting[i].revents == 0) continue;
      made += (connecting[i].revents & POLLOUT) != 0 ? 1 : 0;
      if (made == 100 && (connecting[i].revents & POLLOUT) != 0) (void)!write(hundred, "h", 1);
      close(connecting[i].fd);
      connecting.erase(connecting.begin() + static_cast<long>(i));
    }
  }
  for (const pollfd& p : connecting) close(p.fd);
  return made >= 100;
}

// The stranger's flood: `processes` processes of its own doing OpenAndCloseUntilStopped; 0 when
// every one made its hundred.
int FloodUntilStopped(int processes, int port, int stop, int hundred) {
  std::vector<pid_t> children;
  for (int i = 0; i < processes; ++i) {
    const pid_t child = fork();
    if (child == 0) _exit(OpenAndCloseUntilStopped(port, stop, hundred) ? 0 : 1);
    if (child > 0) children.push_back(child);
  }
  int failed = processes - static_cast<int>(children.size());
  for (pid_t child : children) {
    int status = 0;
    failed += waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
  }
  return failed;
}

// A pipe between the test and the stranger's processes: the test raises the stop they watch; each
// of them says on another when it has made its hundred connections.
class SignalPipe {
 public:
  SignalPipe() { (void)!pipe2(fds_, O_CLOEXEC); }
  ~SignalPipe() {
    for (int fd : fds_) close(fd);
  }
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  int ReadFd() const { return fds_[0]; }
  int WriteFd() const { return fds_[1]; }
  void Raise() { (void)!write(fds_[1], "s", 1); }
  // True once `wanted` signals came, waiting up to ms in all.
  bool Await(int wanted, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int got = 0; got < wanted;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fds_[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
      char taken[8];
      const ssize_t n = read(fds_[0], taken, std::min<size_t>(sizeof taken, static_cast<size_t>(wanted - got)));
      if (n <= 0) return false;
      got += static_cast<int>(n);
    }
    return true;
  }

 private:
  int fds_[2] = {-1, -1};
};

// A step of the stranger's process that runs in the background until stop is raised, however
// the test ends.
class BackgroundStep {
 public:
  BackgroundStep(OtherUserProcess& stranger, size_t step, SignalPipe& stop)
      : stop_(stop), thread_([this, &stranger, step] { result_ = stranger.Run(step); }) {}
  ~BackgroundStep() { Finish(); }
  BackgroundStep(const BackgroundStep&) = delete;
  BackgroundStep& operator=(const BackgroundStep&) = delete;

  // What the step returned.
  int Finish() {
    if (thread_.joinable()) {
      stop_.Raise();
      thread_.join();
    }
    return result_;
  }

 private:
  SignalPipe& stop_;
  int result_ = -1;
  std::thread thread_;
};

TEST_F(PipeOwnHostTest, AStrangersClosedConnectionsPushNoneOfTheStationsOwnSendsOut) {
  OtherUser other;
  SKIP_WITHOUT_OTHER_USER(other);
  SignalPipe stopFlood, hundredsMade;
  const int port = requestPort_;
  const int stop = stopFlood.ReadFd();
  const int hundred = hundredsMade.WriteFd();
  // The wall's local socket: node 2, its request port.
  const std::string localSocket = root_.Join("data/shm/pallow-2-" + std::to_string(port));
  OtherUserProcess stranger(other, {[port, stop, hundred] { return FloodUntilStopped(4, port, stop, hundred); },
                                    [localSocket] { return TryLocalSocket(localSocket); }});
  InitLog("pallow_own_host");
  CPipeOpt wall;
  StartWall(wall);
  ASSERT_TRUE(OpenToOtherUsers(root_.Path())) << "the stranger reaches the folders above the local socket";
  ASSERT_EQ(0, stranger.Run(1)) << "the stranger cannot reach the local socket";
  BackgroundStep flood(stranger, 0, stopFlood);
  // The flood is at full strength: thousands of the stranger's connections refused already.
  const auto refusals = [&] { return wall.RefusedPeers() + wall.RefusedMessages(); };
  ASSERT_TRUE(WaitUntil([&] { return refusals() >= 4000; })) << refusals();
  // Every one of its processes is at it (on two cores one may start late).
  ASSERT_TRUE(hundredsMade.Await(4, 30000)) << "each of the stranger's processes made its hundred connections";

  // The station's own sends, from the runtime's process and from kvpipe, each with the shortest
  // bound its sender gives.
  const std::uint64_t refusedBefore = refusals();
  CPipeOpt sender;
  std::vector<std::string> failed;
  for (int i = 0; i < 6; ++i) {
    const std::string text = "SVM=" + std::to_string(i) + ";";
    if (sender.CRequestHost("wall", text.c_str(), static_cast<int>(text.size() + 1), "wall", 1000) != 1)
      failed.push_back(text);
  }
  for (int i = 6; i < 8; ++i) {
    const std::string text = "SVM=" + std::to_string(i) + ";";
    TestProcess send({PALLOW_PROGRAM_DIR "/kvpipe", "send", "wall", text});
    ASSERT_TRUE(send.Started());
    if (send.ReadRest() != "sent\n" || send.WaitExit() != 0) failed.push_back(text);
  }
  const std::uint64_t refusedMeanwhile = refusals() - refusedBefore;
  const int flooded = flood.Finish();
  EXPECT_TRUE(failed.empty()) << failed.size() << " of 8 failed, the first " << failed.front();
  for (int i = 0; i < 8; ++i) {
    PIPE_LABLE source{};
    EXPECT_EQ("SVM=" + std::to_string(i) + ";" + '\0', Take(wall, &source)) << i;
    EXPECT_STREQ("wall", source.HostName) << i;
  }
  // Control: the flood went on through the sends, every process of the stranger's took part, and
  // its connections were of the kind the receiver cannot name a user for.
  EXPECT_GE(refusedMeanwhile, 100u);
  EXPECT_EQ(0, flooded);
  EXPECT_NE(std::string::npos, root_.ReadFile("log/pallow_own_host.log").find("cannot be named"));
}

}  // namespace
