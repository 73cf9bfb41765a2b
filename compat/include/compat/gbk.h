// Byte-level work on GBK (code page 936) texts, and conversion to and from UTF-8 at the edges.
// A byte 0x81-0xFE starts a two-byte character whose second byte may be 0x40-0xFE, so it may equal
// '\\' or an ASCII letter: every search, split and cut here walks the text character by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gbk {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// Whether every byte is ASCII: such a text reads the same in GBK and UTF-8.
inline bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Bytes of the character that starts at s[0] within len remaining bytes: 2 for a whole double-byte
// character, 1 otherwise (also for a lead byte with no trail byte left).
size_t CharLength(const char* s, size_t len);

// Longest prefix of s[0..len) of at most maxBytes bytes that ends on a character boundary.
size_t FitLength(const char* s, size_t len, size_t maxBytes);

// Copies src into a fixed field of fieldSize bytes: at most fieldSize - 1 bytes, never half a
// character, always NUL-terminated (when fieldSize > 0). The rest of the field is zeroed so that
// stored records are deterministic. Returns the bytes copied.
size_t CopyToField(char* field, size_t fieldSize, std::string_view src);
inline size_t CopyToField(char* field, size_t fieldSize, const char* src) {
  return CopyToField(field, fieldSize, src ? std::string_view(src) : std::string_view());
}

// Length of a text stored in a fixed field: up to the first NUL or the field end.
size_t FieldLength(const char* field, size_t fieldSize);
// The text of a fixed field, which need not be NUL-terminated.
std::string FieldText(const char* field, size_t fieldSize);

// Splits a text into its characters (each one or two bytes).
std::vector<std::string_view> SplitCharacters(std::string_view s);

// The text with its characters in reverse order; double-byte characters stay whole.
std::string Reverse(std::string_view s);

// Byte offset of the first occurrence of needle at or after start that begins on a character
// boundary, or -1. start must itself be a character boundary.
long Find(std::string_view hay, std::string_view needle, size_t start = 0);
// Byte offset of the last single-byte character c, or -1 (never matches a trail byte).
long ReverseFindChar(std::string_view s, char c);

// Splits at every single-byte '\\' (a trail byte 0x5C is not a separator). Empty parts are kept.
std::vector<std::string> SplitBackslash(std::string_view s);

// ASCII-only case folding; double-byte characters are left untouched even when their trail byte
// is an ASCII letter.
void MakeUpper(char* s, size_t len);
void MakeLower(char* s, size_t len);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
// Compares with ASCII letters folded; <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
// Whether a and b are equal with ASCII letters folded, without copying either.
bool EqualsNoCase(std::string_view a, std::string_view b);

// GBK -> UTF-8. Returns false (and leaves out unchanged) when the text holds bytes that are not GBK.
bool ToUtf8(std::string_view gbkText, std::string& out);
// UTF-8 -> GBK. Returns false when the text is not valid UTF-8 or has no GBK form.
bool FromUtf8(std::string_view utf8Text, std::string& out);
// For logs and the terminal: invalid bytes become '?', so nothing is lost silently or thrown.
std::string ToUtf8Lossy(std::string_view gbkText);

}  // namespace gbk
