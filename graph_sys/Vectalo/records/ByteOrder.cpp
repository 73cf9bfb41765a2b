// Conversion between the little-endian file order and the host's order; nothing to do on the
// little-endian hosts the system runs on, but records stay readable on any host.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graph/ColRecord.h"

bool IsBigEndianHost() {
  const std::uint32_t one = 1;
  unsigned char first = 0;
  std::memcpy(&first, &one, 1);
  return first != 1;
}

void ReverseBytes(void* value, int size) {
  auto* bytes = static_cast<unsigned char*>(value);
  std::reverse(bytes, bytes + size);
}

void SwapBytes2(void* value) {
  if (IsBigEndianHost()) ReverseBytes(value, 2);
}
void SwapShort(short* value) { SwapBytes2(value); }
void SwapBytes4(void* value) {
  if (IsBigEndianHost()) ReverseBytes(value, 4);
}
void SwapInt(int* value) { SwapBytes4(value); }
void SwapUInt(unsigned int* value) { SwapBytes4(value); }
void SwapFloat(void* value) {
  if (IsBigEndianHost()) ReverseBytes(value, 4);
}
void SwapLong(LONG* value) { SwapFloat(value); }
void SwapDouble(double* value) {
  if (IsBigEndianHost()) ReverseBytes(value, 8);
}
void SwapChar(char*) {}
void SwapUChar(unsigned char*) {}
void SwapFRect(FRECT* value) {
  SwapDouble(&value->left);
  SwapDouble(&value->top);
  SwapDouble(&value->right);
  SwapDouble(&value->bottom);
}
void SwapRect(RECT* value) {
  SwapLong(&value->left);
  SwapLong(&value->top);
  SwapLong(&value->right);
  SwapLong(&value->bottom);
}
void SwapFPoint(FPOINT* value) {
  SwapDouble(&value->x);
  SwapDouble(&value->y);
}
void SwapFSize(FSIZE* value) {
  SwapDouble(&value->cx);
  SwapDouble(&value->cy);
}
