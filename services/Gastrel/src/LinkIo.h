// Reading and writing a link's non-blocking descriptor.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

namespace gastrel {

struct ReadResult {
  size_t bytes = 0;     // bytes read into the buffer
  bool closed = false;  // the peer has gone (end of stream or an error)
};

// Reads what is there now, up to max bytes, without blocking.
ReadResult ReadSome(int fd, BYTE* buffer, size_t max);

}  // namespace gastrel
