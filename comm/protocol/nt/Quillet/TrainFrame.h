// The train-position link: frames in (0xEB 0x90, big-endian header, S_TRAIN items) and the
// 11-byte replies out.
#pragma once

#include <cstddef>

#include "compat/wintypes.h"

namespace quillet {

constexpr BYTE kSync0 = 0xEB;
constexpr BYTE kSync1 = 0x90;
constexpr size_t kFrameHeaderSize = 9;   // sync, sequence, L, 2 unread bytes, n
constexpr size_t kFrameLengthBias = 6;   // a frame is L + 6 bytes
constexpr size_t kMaxFrameSize = 10500;  // the most a pass looks at
constexpr size_t kReplySize = 11;

inline unsigned FrameSequence(const BYTE* frame) { return (frame[2] << 8) | frame[3]; }
// Whole frame size from the header's L.
inline size_t FrameSize(const BYTE* frame) {
  return ((static_cast<size_t>(frame[4]) << 8) | frame[5]) + kFrameLengthBias;
}
inline size_t FrameDataCount(const BYTE* frame) { return frame[8]; }

// The reply to a frame: the reply counter twice (bytes 0-1 and 9-10), the 16-bit value 1 and the
// channel's unit address.
inline void BuildReply(unsigned counter, BYTE unitAddress, BYTE* reply) {
  BYTE high = static_cast<BYTE>((counter >> 8) & 0xFF);
  BYTE low = static_cast<BYTE>(counter & 0xFF);
  const BYTE bytes[kReplySize] = {high, low, 0x00, 0x00, 0x00, 0x01, unitAddress, 0x00, 0x02, high, low};
  for (size_t i = 0; i < kReplySize; ++i) reply[i] = bytes[i];
}

}  // namespace quillet
