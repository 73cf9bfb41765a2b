/*
 * Keeps received bytes in a ring over a fixed vector: head_ is the oldest byte and count_ the
 * number in use. Append writes behind the newest byte, Peek copies from the front without
 * consuming, and Remove drops what the reader has used. The mutex covers each call by itself, not
 * a Peek together with the Remove after it.
 */
#include "RecvBuffer.h"

#include <algorithm>
#include <cstring>

namespace gastrel {

// At least one byte, because the positions are taken modulo storage_.size().
CRecvBuffer::CRecvBuffer(size_t capacity) : storage_(std::max<size_t>(capacity, 1)) {}

int CRecvBuffer::Peek(BYTE* buffer, int max, int /*mode*/) {
  if (buffer == nullptr || max <= 0) return 0;
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = std::min(count_, static_cast<size_t>(max));
  // The run up to the end of the storage; the rest wraps to its start. With 8 bytes of storage,
  // head_ 6 and n 5, first is 2 and the second copy takes 3.
  size_t first = std::min(n, storage_.size() - head_);
  std::memcpy(buffer, storage_.data() + head_, first);
  std::memcpy(buffer + first, storage_.data(), n - first);
  return static_cast<int>(n);
}

void CRecvBuffer::Remove(int n) {
  if (n <= 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  size_t drop = std::min(count_, static_cast<size_t>(n));
  head_ = (head_ + drop) % storage_.size();
  count_ -= drop;
}

UINT CRecvBuffer::GetCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<UINT>(count_);
}

size_t CRecvBuffer::Append(const BYTE* bytes, size_t length) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = std::min(length, storage_.size() - count_);
  if (n == 0 || bytes == nullptr) return 0;
  size_t tail = (head_ + count_) % storage_.size();
  size_t first = std::min(n, storage_.size() - tail);
  std::memcpy(storage_.data() + tail, bytes, first);
  std::memcpy(storage_.data(), bytes + first, n - first);
  count_ += n;
  return n;
}

size_t CRecvBuffer::FreeSpace() {
  std::lock_guard<std::mutex> lock(mutex_);
  return storage_.size() - count_;
}

void CRecvBuffer::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  head_ = 0;
  count_ = 0;
}

}  // namespace gastrel
