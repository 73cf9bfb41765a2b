// CQMMalloc: one zeroed memory block of a size fixed at construction, freed with the object.
#pragma once

#include <cstddef>

class CQMMalloc {
 public:
  // Blocks above this size are refused rather than asked of the system.
  static constexpr size_t kMaxBytes = static_cast<size_t>(1) << 31;

  // size below 1 or above kMaxBytes, or memory that cannot be had, leaves the object without a
  // block.
  explicit CQMMalloc(long size);
  virtual ~CQMMalloc();
  CQMMalloc(const CQMMalloc&) = delete;
  CQMMalloc& operator=(const CQMMalloc&) = delete;

  // The block, or null when it could not be allocated.
  void* GetMemPtr() const { return m_Block; }
  // The block's size in bytes; 0 without a block.
  size_t GetMemSize() const { return m_Block ? m_Size : 0; }

 private:
  void* m_Block = nullptr;
  size_t m_Size = 0;
};
