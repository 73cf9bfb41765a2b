// Two hosts on one machine: two network namespaces of this test process, "near" and "far", each
// with a TUN device, and a thread that carries the IP packets between the two devices as a slow
// line would: at a rate, after a delay, losing a share of them. The kernels' TCP on either side
// sees a real slow, lossy line (sent again, paced, acknowledged), and no host sees the other's
// sockets, so each is another host to the other.
//
// Code runs in a namespace on a thread of its own that enters it (InNear, InFar); a socket keeps
// the namespace it was made in, and a thread keeps the namespace of the thread that started it, so
// a receiver started in the near namespace listens there. Namespaces need root: Failure() says why
// the kernel refused, for the test to skip.
#pragma once

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace pipe_test {

class SlowLink {
 public:
  struct Shape {
    long bitsPerSecond;
    int delayMs;          // one way
    int lossEvery;        // one packet of every lossEvery is lost (0: none), both ways counted
    int firstLost;        // the first lost, counted from 0 since the shape was set: losses fall
                          // where a test wants them, run after run
    // One TCP segment with data toward the near host lost besides, counted from 0 since the shape
    // was set (-1: none), and lost again each of the first resendsLost times it is sent again:
    // TCP then backs off, each time-out twice the one before.
    int nearDataLost = -1;
    int resendsLost = 0;
  };

  // nearIp and farIp: the hosts' addresses, in one /24.
  SlowLink(const std::string& nearIp, const std::string& farIp, Shape shape) : shape_(shape) {
    if (!MakeHost(nearIp, &near_) || !MakeHost(farIp, &far_)) return;
    if (pipe2(stop_, O_CLOEXEC) != 0) {
      failure_ = std::string("pipe: ") + std::strerror(errno);
      return;
    }
    carrier_ = std::thread([this] { Carry(); });
  }
  ~SlowLink() {
    if (carrier_.joinable()) {
      char c = 1;
      ssize_t ignored = write(stop_[1], &c, 1);
      (void)ignored;
      carrier_.join();
    }
    for (int fd : {near_.ns, near_.tun, far_.ns, far_.tun, stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  // Empty when the link carries; else why the kernel refused it.
  const std::string& Failure() const { return failure_; }

  void SetShape(Shape shape) {
    std::lock_guard<std::mutex> hold(mutex_);
    shape_ = shape;
    carried_ = 0;
    nearData_ = 0;
    resent_.clear();
    lost_ = 0;
    heldMs_ = -1;
  }
  // Packets lost since the shape was set.
  std::uint64_t Lost() const { return lost_; }
  // How long the segment lost besides (Shape::nearDataLost) was held back: from its first send to
  // the send of it that came through; -1 until one came through.
  std::int64_t HeldMs() const { return heldMs_; }

  // Runs run on a thread of its own in the near (far) namespace, and waits for it.
  void InNear(const std::function<void()>& run) { In(near_.ns, run); }
  void InFar(const std::function<void()>& run) { In(far_.ns, run); }

 private:
  struct Host {
    int ns = -1;   // the namespace, held open
    int tun = -1;  // its end of the line
  };
  struct Packet {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  // What one direction holds on the line, and when its last packet is through the line's rate.
  struct Direction {
    std::deque<Packet> packets;
    std::chrono::steady_clock::time_point free;
  };

  static void In(int ns, const std::function<void()>& run) {
    std::thread([&] {
      if (setns(ns, CLONE_NEWNET) == 0) run();
    }).join();
  }

  // A new namespace with lo up and a TUN device "slow0" at ip/24, made on a thread of its own.
  bool MakeHost(const std::string& ip, Host* host) {
    std::thread([&] {
      if (unshare(CLONE_NEWNET) != 0) {
        failure_ = std::string("a new network namespace: ") + std::strerror(errno);
        return;
      }
      host->ns = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
      host->tun = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (host->ns < 0 || host->tun < 0) {
        failure_ = std::string("/dev/net/tun: ") + std::strerror(errno);
        return;
      }
      ifreq device{};
      std::strncpy(device.ifr_name, "slow0", IFNAMSIZ - 1);
      device.ifr_flags = IFF_TUN | IFF_NO_PI;
      if (ioctl(host->tun, TUNSETIFF, &device) != 0) {
        failure_ = std::string("a TUN device: ") + std::strerror(errno);
        return;
      }
      const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      const bool up = s >= 0 && Up(s, "lo") && SetAddress(s, "slow0", SIOCSIFADDR, ip.c_str()) &&
                      SetAddress(s, "slow0", SIOCSIFNETMASK, "255.255.255.0") && Up(s, "slow0");
      if (!up) failure_ = std::string("the devices' addresses: ") + std::strerror(errno);
      if (s >= 0) close(s);
    }).join();
    return failure_.empty();
  }
  static bool SetAddress(int s, const char* name, unsigned long request, const char* ip) {
    ifreq r{};
    std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, ip, &address.sin_addr);
    std::memcpy(&r.ifr_addr, &address, sizeof address);
    return ioctl(s, request, &r) == 0;
  }
  static bool Up(int s, const char* name) {
    ifreq r{};
    std::strncpy(r.ifr_name, name, IFNAMSIZ - 1);
    if (ioctl(s, SIOCGIFFLAGS, &r) != 0) return false;
    r.ifr_flags = static_cast<short>(r.ifr_flags | IFF_UP | IFF_RUNNING);
    return ioctl(s, SIOCSIFFLAGS, &r) == 0;
  }

  // Takes the packets each device sends and hands them to the other when the line has them through.
  void Carry() {
    using Clock = std::chrono::steady_clock;
    Direction toNear, toFar;
    toNear.free = toFar.free = Clock::now();
    toNear_ = &toNear;
    for (;;) {
      const auto now = Clock::now();
      for (auto [line, out] : {std::pair<Direction*, int>{&toNear, near_.tun}, {&toFar, far_.tun}}) {
        while (!line->packets.empty() && line->packets.front().due <= now) {
          ssize_t ignored = write(out, line->packets.front().bytes.data(), line->packets.front().bytes.size());
          (void)ignored;
          line->packets.pop_front();
        }
      }
      int timeout = -1;
      for (const Direction* line : {&toNear, &toFar}) {
        if (line->packets.empty()) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(line->packets.front().due - now);
        const int ms = static_cast<int>(std::max<std::int64_t>(left.count() + 1, 0));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
      }
      pollfd fds[] = {{stop_[0], POLLIN, 0}, {near_.tun, POLLIN, 0}, {far_.tun, POLLIN, 0}};
      if (poll(fds, 3, timeout) < 0 && errno != EINTR) return;
      if (fds[0].revents != 0) return;
      if (fds[1].revents & POLLIN) Take(near_.tun, toFar);
      if (fds[2].revents & POLLIN) Take(far_.tun, toNear);
    }
  }

  void Take(int from, Direction& line) {
    using Clock = std::chrono::steady_clock;
    char packet[65536];
    for (;;) {
      const ssize_t n = read(from, packet, sizeof packet);
      if (n <= 0) return;
      // IPv4 only: the kernels' own IPv6 chatter, at times of their own, would move the losses.
      if ((static_cast<unsigned char>(packet[0]) >> 4) != 4) continue;
      Shape shape;
      bool lose = false;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        shape = shape_;
        lose = shape.lossEvery > 0 && carried_ >= shape.firstLost && (carried_ - shape.firstLost) % shape.lossEvery == 0;
        ++carried_;
        const std::string segment = &line == toNear_ ? SegmentOf(packet, n) : std::string();
        if (!segment.empty()) {
          auto again = resent_.find(segment);
          if (again != resent_.end()) {
            lose = again->second-- > 0;
            if (!lose && heldMs_ < 0)
              heldMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - firstLostAt_).count();
          } else if (nearData_++ == shape.nearDataLost) {
            lose = true;
            resent_[segment] = shape.resendsLost;
            firstLostAt_ = Clock::now();
          }
        }
      }
      if (lose || line.packets.size() >= 1000) {
        ++lost_;
        continue;
      }
      const auto now = Clock::now();
      const auto through = std::chrono::microseconds(n * 8 * 1000000L / std::max(shape.bitsPerSecond, 1L));
      line.free = std::max(line.free, now) + through;
      line.packets.push_back({line.free + std::chrono::milliseconds(shape.delayMs), std::string(packet, n)});
    }
  }

  // What names a TCP segment that carries data, sent again or not: its ports and sequence number;
  // empty for any other packet.
  static std::string SegmentOf(const char* packet, ssize_t n) {
    if (n < 20 || packet[9] != 6) return std::string();  // TCP
    const size_t ip = (static_cast<unsigned char>(packet[0]) & 0x0F) * 4u;
    if (static_cast<size_t>(n) < ip + 20) return std::string();
    const size_t tcp = (static_cast<unsigned char>(packet[ip + 12]) >> 4) * 4u;
    const size_t total = (static_cast<unsigned char>(packet[2]) << 8) | static_cast<unsigned char>(packet[3]);
    if (total <= ip + tcp) return std::string();  // no data
    return std::string(packet + ip, 8);           // source and target port, sequence number
  }

  Shape shape_;
  std::int64_t nearData_ = 0;          // segments with data toward the near host, since the shape was set
  std::map<std::string, int> resent_;  // the lost one, with how many more of its resends to lose
  std::chrono::steady_clock::time_point firstLostAt_;
  const void* toNear_ = nullptr;       // the direction toward the near host
  std::mutex mutex_;
  Host near_, far_;
  int stop_[2] = {-1, -1};
  std::string failure_;
  std::thread carrier_;
  std::int64_t carried_ = 0;  // packets, since the shape was set
  std::atomic<std::uint64_t> lost_{0};
  std::atomic<std::int64_t> heldMs_{-1};
};

}  // namespace pipe_test
