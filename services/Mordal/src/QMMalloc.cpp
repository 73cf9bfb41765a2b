/*
 * Owns one zero-filled heap block for the object's lifetime; sizes out of range allocate none.
 */
#include "QMMalloc.h"

#include <cstdlib>

CQMMalloc::CQMMalloc(long size) {
  if (size < 1 || static_cast<unsigned long>(size) > kMaxBytes) return;
  m_Size = static_cast<size_t>(size);
  m_Block = std::calloc(m_Size, 1);
}

CQMMalloc::~CQMMalloc() { std::free(m_Block); }
