// Memory that held a password or a key is wiped before it is given back, through the crypto
// library's own wipe (a store the compiler cannot drop as dead). Every holder of a secret uses
// this one helper.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace compat {

// Overwrites size bytes at memory with zeros.
void WipeMemory(void* memory, std::size_t size);
// Overwrites the whole buffer of text (also the bytes past its end that an earlier, longer
// content left) and empties it.
void WipeText(std::string& text);

// Reads one line (a password typed or piped in) into text, without its "\n" or "\r\n", into a
// buffer made large enough first, so that no copy of a part of it is left behind as it grows.
// False at the end of the input with nothing read.
bool ReadSecretLine(std::istream& in, std::string& text);
// Reads the line from standard input (std::cin) as ReadSecretLine does. When standard input is a
// terminal, prompt goes to standard error first and what is typed is not echoed, so the secret is
// never shown: input typed before the prompt is thrown away, and echo comes back afterwards.
bool ReadSecretLineFromStandardInput(std::string& text, const char* prompt = "password: ");

// A text that holds a secret: wiped when it goes. It is a std::string, so it can be handed to
// whatever fills or reads one; a copy made from it is the copier's to wipe.
class SecretText : public std::string {
 public:
  using std::string::string;
  SecretText() = default;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { WipeText(*this); }
};

}  // namespace compat
