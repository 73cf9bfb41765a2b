// A channel's receive buffer: a bounded byte queue that the link fills and the plug-in reads.
#pragma once

#include <mutex>
#include <vector>

#include "Gastrel/FrontEndInterfaces.h"

namespace gastrel {

class CRecvBuffer final : public IRecvBuffer {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;
  explicit CRecvBuffer(size_t capacity = kDefaultCapacity);

  int Peek(BYTE* buffer, int max, int mode) override;
  void Remove(int n) override;
  UINT GetCount() override;

  // Appends as many of the bytes as fit; returns how many were taken.
  size_t Append(const BYTE* bytes, size_t length);
  size_t FreeSpace();
  size_t Capacity() const { return storage_.size(); }
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<BYTE> storage_;
  size_t head_ = 0;  // oldest byte
  size_t count_ = 0;
};

}  // namespace gastrel
