/*
 * Converts text between GBK or UTF-8 bytes and UTF-16, with the arguments and error codes of the
 * Win32 calls. Both functions check their arguments, walk the input one character at a time and
 * collect the output in a string, which Deliver then measures or copies out. UTF-8 is coded by
 * hand, while GBK beyond ASCII goes through an iconv descriptor opened for the call. Working by
 * single characters lets a bad one be replaced without losing the place in the text. Failures
 * return 0 and set the last error.
 */
#include "compat/codepage.h"

#include <iconv.h>

#include <cstring>
#include <string>

#include "compat/gbk.h"
#include "compat/sys/lasterror.h"

namespace {

// Stands in for undecodable input, and for lone surrogates when writing UTF-8.
constexpr char32_t kReplacement = 0xFFFD;

// The system code pages always mean GBK here, whatever the locale is.
bool IsGbkPage(UINT codePage) { return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_GBK; }

// One iconv descriptor for a whole call.
class Converter {
 public:
  Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Converter() {
    if (Ok()) iconv_close(m_cd);
  }
  // A copy would close the same descriptor a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Converts one whole character; false when it has no form on the other side.
  bool Run(const void* in, size_t inLength, char* out, size_t outSize, size_t* written) {
    // Resets the conversion state, so a character that failed before cannot affect this one.
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = static_cast<char*>(const_cast<void*>(in));
    char* outPtr = out;
    size_t outLeft = outSize;
    // Input left over counts as failure too; written is then left untouched.
    if (iconv(m_cd, &inPtr, &inLength, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLength != 0) return false;
    *written = outSize - outLeft;
    return true;
  }

 private:
  iconv_t m_cd;
};

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// D83D and DE00.
void PutCodePoint(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

// Bytes of one UTF-8 sequence at text[0..length) and its code point; 0 when it is not valid.
size_t DecodeUtf8(const unsigned char* text, size_t length, char32_t* c) {
  unsigned char first = text[0];
  // The leading bits give the length: 110 is two bytes, 1110 three and 11110 four. A continuation
  // byte in first place gives 0.
  size_t size = first < 0x80 ? 1 : (first >> 5) == 6 ? 2 : (first >> 4) == 14 ? 3 : (first >> 3) == 30 ? 4 : 0;
  if (size == 0 || size > length) return 0;
  // The mask keeps the lead byte's payload: for size 3 it is 0x0F, so E4 contributes 4.
  char32_t value = size == 1 ? first : first & (0x7F >> size);
  for (size_t i = 1; i < size; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (text[i] & 0x3F);
  }
  // The least value that needs each length. It rejects overlong forms such as C0 80, which decodes
  // to 0 but takes two bytes.
  static const char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[size] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *c = value;
  return size;
}

// Expects a valid code point; the caller has already replaced lone surrogates.
void EncodeUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

template <typename Unit>
int Deliver(const std::basic_string<Unit>& made, Unit* target, int targetCount) {
  if (made.size() > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A count of 0 asks for the size needed, and target is not touched.
  if (targetCount == 0) return static_cast<int>(made.size());
  // Text that does not fit is not copied in part. No terminator is added here: there is one only
  // if the input included it.
  if (made.size() > static_cast<size_t>(targetCount)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(target, made.data(), made.size() * sizeof(Unit));
  return static_cast<int>(made.size());
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount) {
  if (multiByte == nullptr || multiByteCount == 0 || multiByteCount < -1 || wideCount < 0 ||
      (wideCount > 0 && wide == nullptr) || (!IsGbkPage(codePage) && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminator is converted as well, so the result is terminated and its length counts
  // it.
  size_t length = multiByteCount == -1 ? std::strlen(multiByte) + 1 : static_cast<size_t>(multiByteCount);
  const auto* bytes = reinterpret_cast<const unsigned char*>(multiByte);
  bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  std::u16string made;
  Converter gbkToWide("UTF-16LE", "CP936");
  for (size_t at = 0; at < length;) {
    char32_t c = kReplacement;
    size_t step = 1;
    bool valid = true;
    if (bytes[at] < 0x80) {
      c = bytes[at];
    } else if (codePage == CP_UTF8) {
      step = DecodeUtf8(bytes + at, length - at, &c);
      if (step == 0) {
        valid = false;
        // Skips just the bad byte, so decoding can pick up again at the next one.
        step = 1;
      }
    } else {
      step = gbk::CharLength(multiByte + at, length - at);
      char16_t unit[2] = {};
      size_t written = 0;
      // Only a character that becomes exactly one UTF-16 unit, two bytes, is accepted.
      valid = gbkToWide.Ok() && gbkToWide.Run(bytes + at, step, reinterpret_cast<char*>(unit), sizeof unit, &written) &&
              written == 2;
      if (valid) c = unit[0];
    }
    if (!valid) {
      // In strict mode one bad character fails the whole call and nothing is written to the
      // caller's buffer.
      if (strict) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      c = kReplacement;
    }
    PutCodePoint(made, c);
    at += step;
  }
  return Deliver(made, wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideCount, LPSTR multiByte, int multiByteCount,
                        LPCSTR defaultChar, BOOL* usedDefaultChar) {
  bool utf8 = codePage == CP_UTF8;
  if (wide == nullptr || wideCount == 0 || wideCount < -1 || multiByteCount < 0 ||
      (multiByteCount > 0 && multiByte == nullptr) || (!IsGbkPage(codePage) && !utf8) ||
      (utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t length = 0;
  if (wideCount == -1) {
    while (wide[length] != 0) ++length;
    ++length;
  } else {
    length = static_cast<size_t>(wideCount);
  }
  if (usedDefaultChar) *usedDefaultChar = FALSE;
  // Only the first character of defaultChar is used, which may be two bytes long.
  std::string fallback = defaultChar && *defaultChar ? std::string(defaultChar, gbk::CharLength(defaultChar, std::strlen(defaultChar)))
                                                     : std::string("?");
  std::string made;
  // UTF-32 lets a joined surrogate pair go to iconv as one four-byte unit, directly from c.
  Converter wideToGbk("CP936", "UTF-32LE");
  for (size_t at = 0; at < length; ++at) {
    char32_t c = wide[at];
    bool paired = true;
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < length && wide[at + 1] >= 0xDC00 && wide[at + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[at + 1] - 0xDC00);
      ++at;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      paired = false;
    }
    if (utf8) {
      EncodeUtf8(made, paired ? c : kReplacement);
      continue;
    }
    if (c < 0x80) {
      made += static_cast<char>(c);
      continue;
    }
    char bytes[8] = {};
    size_t written = 0;
    if (paired && wideToGbk.Ok() && wideToGbk.Run(&c, sizeof c, bytes, sizeof bytes, &written) && written > 0) {
      made.append(bytes, written);
    } else {
      // Reached for lone surrogates as well as for characters GBK lacks; the flag tells the caller
      // that text was lost.
      made += fallback;
      if (usedDefaultChar) *usedDefaultChar = TRUE;
    }
  }
  return Deliver(made, multiByte, multiByteCount);
}
