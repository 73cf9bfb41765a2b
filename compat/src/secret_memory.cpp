#include "compat/secret_memory.h"

#include <sodium.h>

#include <istream>

namespace compat {

void WipeMemory(void* memory, std::size_t size) {
  if (memory != nullptr && size > 0) sodium_memzero(memory, size);
}

void WipeText(std::string& text) {
  // Growing to the capacity moves nothing: the bytes an earlier content left past the end are
  // then part of the text and are wiped with it.
  text.resize(text.capacity());
  WipeMemory(text.data(), text.size());
  text.clear();
}

bool ReadSecretLine(std::istream& in, std::string& text) {
  WipeText(text);
  text.reserve(1024);
  if (!std::getline(in, text)) return false;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

}  // namespace compat
