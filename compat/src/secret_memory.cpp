#include "compat/secret_memory.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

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

bool ReadSecretLineFromStandardInput(std::string& text, const char* prompt) {
  termios saved {};
  const bool terminal = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs(prompt, stderr);
    std::fflush(stderr);
  }
  const bool got = ReadSecretLine(std::cin, text);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
  }
  return got;
}

}  // namespace compat
