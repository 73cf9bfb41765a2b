/*
 * Drives a serial device from its caller's loop: WaitFds and TimerMs say what to wait for, Step
 * opens the device when an attempt is due and then reads once, and Send writes while it is open.
 * fd_ is the whole connection state, and nextAttemptMs_ matters only while fd_ is negative.
 */
#include "SerialLink.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "LinkIo.h"
#include "TcpLinks.h"

namespace gastrel {

namespace {
constexpr int kReopenDelayMs = 2000;

speed_t SpeedFor(int baud) {
  static const struct {
    int baud;
    speed_t speed;
  } kSpeeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
                 {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
                 {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& s : kSpeeds) {
    if (s.baud == baud) return s.speed;
  }
  // B0 marks a speed outside the table; Open then fails before it touches the device, and Step
  // tries again after the usual delay.
  return B0;
}
}  // namespace

bool SerialLink::Open() {
  speed_t speed = SpeedFor(baud_);
  if (speed == B0) return false;
  // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_NONBLOCK
  // keeps open from waiting for a carrier.
  int fd = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) {
    close(fd);
    return false;
  }
  cfmakeraw(&tio);
  // CLOCAL ignores the modem control lines and CREAD turns the receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

std::vector<int> SerialLink::WaitFds() const {
  if (fd_ >= 0) return {fd_};
  return {};
}

int SerialLink::TimerMs() const {
  if (fd_ >= 0) return -1;
  long long left = nextAttemptMs_ - MonotonicMs();
  return left <= 0 ? 0 : static_cast<int>(left);
}

LinkStep SerialLink::Step(BYTE* buffer, size_t max) {
  LinkStep step;
  if (fd_ < 0) {
    if (MonotonicMs() < nextAttemptMs_) return step;
    if (!Open()) {
      nextAttemptMs_ = MonotonicMs() + kReopenDelayMs;
      return step;
    }
    step.connected = true;
  }
  ReadResult r = ReadSome(fd_, buffer, max);
  step.received = r.bytes;
  if (r.closed) {
    Close();
    nextAttemptMs_ = MonotonicMs() + kReopenDelayMs;
    step.dropped = true;
  }
  return step;
}

int SerialLink::Send(const BYTE* bytes, size_t length) {
  if (fd_ < 0) return -1;
  return WriteAll(fd_, bytes, length) ? static_cast<int>(length) : -1;
}

void SerialLink::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace gastrel
