// Control characters written out and read back (compat/escaped_text.h).
#include "compat/escaped_text.h"

#include <cstdio>

namespace compat {
namespace {

std::string Escape(std::string_view utf8, bool backslashes) {
  std::string out;
  out.reserve(utf8.size());
  char escape[8];
  for (size_t at = 0; at < utf8.size(); ++at) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    // At the end next is 0, so a lone final 0xC2 is copied like any other byte.
    const auto next = at + 1 < utf8.size() ? static_cast<unsigned char>(utf8[at + 1]) : 0;
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04X", next);
      out += escape;
      ++at;
    } else if (byte == '\\' && backslashes) {
      out += "\\\\";
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

int HexValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    // Only uppercase digits count, as Escape writes them; anything else yields -1.
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

// Backslashes stay single here, so a literal backslash followed by n would read back as a line
// feed.
std::string EscapeControlCharacters(std::string_view utf8) { return Escape(utf8, false); }

// Doubling the backslashes keeps literal ones apart from escapes, which lets ReadBackEscapedText
// restore the text exactly.
std::string EscapeControlsAndBackslashes(std::string_view utf8) { return Escape(utf8, true); }

std::string ReadBackEscapedText(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t at = 0; at < escaped.size();) {
    const std::string_view rest = escaped.substr(at);
    const char kind = rest.size() >= 2 && rest[0] == '\\' ? rest[1] : '\0';
    // Needs all four characters of the escape; a cut one stays -1 and is copied as plain text.
    const int byte = kind == 'x' && rest.size() >= 4 ? HexValue(rest.substr(2, 2)) : -1;
    const int c1 = kind == 'u' && rest.size() >= 6 ? HexValue(rest.substr(2, 4)) : -1;
    if (kind == 'n' || kind == 'r' || kind == 't' || kind == '\\') {
      out += kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind == 't' ? '\t' : '\\';
      at += 2;
    } else if (byte >= 0 && (byte < 0x20 || byte == 0x7F)) {
      out += static_cast<char>(byte);
      at += 4;
    } else if (c1 >= 0x80 && c1 <= 0x9F) {
      out += static_cast<char>(0xC2);
      out += static_cast<char>(c1);
      at += 6;
    } else {
      // Escapes that Escape would not produce stay as written: \x41 remains four characters, since
      // 0x41 is no control character.
      out += escaped[at++];
    }
  }
  return out;
}

}  // namespace compat
