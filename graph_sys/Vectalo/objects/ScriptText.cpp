/*
 * Allocates, resizes, reads and writes script buffers owned through a raw pointer and a separate
 * length. The functions change the pointer and length by reference, so the owner's members stay in
 * step.
 */
#include "objects/ScriptText.h"

#include <cstring>
#include <new>
#include <vector>

namespace vectalo {

char* NewScriptCopy(const char* text, UINT length) {
  if (length == 0 || !text) return nullptr;
  char* copy = new char[static_cast<std::size_t>(length) + 1]();
  // Copying stops at the first NUL: "ab" with length 5 gives a 6-byte buffer whose last four bytes
  // are zero.
  std::memcpy(copy, text, strnlen(text, length));
  return copy;
}

void ClearScript(char*& text, UINT& length) {
  delete[] text;
  text = nullptr;
  length = 0;
}

void ResizeScript(char*& text, UINT& length, int newLength) {
  if (newLength <= 0) {
    ClearScript(text, length);
    return;
  }
  const UINT size = static_cast<UINT>(newLength);
  // The new buffer is made before the old one is freed, so if the allocation throws, the old text
  // and length remain. Growing from 3 to 5 copies 3 bytes, shrinking from 5 to 2 copies 2.
  char* resized = new char[static_cast<std::size_t>(size) + 1]();
  if (text) std::memcpy(resized, text, length < size ? length : size);
  delete[] text;
  text = resized;
  length = size;
}

void AssignScript(char*& text, UINT length, const char* source) {
  if (!source || length == 0) return;
  // Copied before the delete, so source may point into the old text.
  char* copy = NewScriptCopy(source, length);
  delete[] text;
  text = copy;
}

bool ReadScript(RecordReader& reader, char*& text, UINT& length, const char* what) {
  // On entry length is the recorded size, not that of a buffer. It is saved because ClearScript
  // zeroes it, and it is set again only after a full read.
  const UINT wanted = length;
  ClearScript(text, length);
  if (wanted == 0) return true;
  if (!reader.CheckLength(wanted, kMaxStoredTextBytes, what)) return false;
  char* buffer = new (std::nothrow) char[static_cast<std::size_t>(wanted) + 1]();
  if (!buffer) return SetRecordFault(RecordFault::kNoMemory, what);
  if (!reader.Read(buffer, wanted, what)) {
    delete[] buffer;
    return false;
  }
  text = buffer;
  length = wanted;
  return true;
}

bool WriteScript(FILE* file, const char* text, UINT length) {
  if (length == 0) return true;
  if (text) return std::fwrite(text, 1, length, file) == length;
  const std::vector<char> zeros(length, 0);
  return std::fwrite(zeros.data(), 1, zeros.size(), file) == zeros.size();
}

}  // namespace vectalo
