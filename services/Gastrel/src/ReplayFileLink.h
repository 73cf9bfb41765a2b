// A recorded byte file replayed once, as if a peer had sent it. The link comes up when the file
// opens and stays up after its end, like a peer that has gone quiet; replies are counted, not
// written anywhere.
#pragma once

#include "Link.h"

namespace gastrel {

class ReplayFileLink final : public Link {
 public:
  explicit ReplayFileLink(std::string path) : path_(std::move(path)) {}
  ~ReplayFileLink() override { Close(); }

  std::vector<int> WaitFds() const override { return {}; }
  int TimerMs() const override { return finished_ ? -1 : 0; }
  LinkStep Step(BYTE* buffer, size_t max) override;
  bool IsUp() const override { return up_; }
  int Send(const BYTE* bytes, size_t length) override;
  void Close() override;
  std::string Describe() const override { return "file " + path_; }

  bool Finished() const { return finished_; }
  size_t RepliesSent() const { return replies_; }

 private:
  std::string path_;  // UTF-8 path
  int fd_ = -1;
  bool up_ = false;
  bool finished_ = false;
  size_t replies_ = 0;
};

}  // namespace gastrel
