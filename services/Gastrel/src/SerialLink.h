// A serial device in raw mode at the configured speed; reopened after an error.
#pragma once

#include "Link.h"

namespace gastrel {

class SerialLink final : public Link {
 public:
  SerialLink(std::string device, int baud) : device_(std::move(device)), baud_(baud) {}
  ~SerialLink() override { Close(); }

  std::vector<int> WaitFds() const override;
  int TimerMs() const override;
  LinkStep Step(BYTE* buffer, size_t max) override;
  bool IsUp() const override { return fd_ >= 0; }
  int Send(const BYTE* bytes, size_t length) override;
  void Close() override;
  std::string Describe() const override { return "serial " + device_ + " " + std::to_string(baud_); }

 private:
  bool Open();
  std::string device_;  // UTF-8 path
  int baud_;
  int fd_ = -1;
  long long nextAttemptMs_ = 0;
};

}  // namespace gastrel
