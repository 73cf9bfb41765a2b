#include "compat/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gbk {

size_t CharLength(const char* s, size_t len) {
  if (len >= 2 && IsLeadByte(static_cast<unsigned char>(s[0]))) return 2;
  return len == 0 ? 0 : 1;
}

size_t FitLength(const char* s, size_t len, size_t maxBytes) {
  size_t pos = 0;
  while (pos < len) {
    size_t n = CharLength(s + pos, len - pos);
    if (pos + n > maxBytes) break;
    pos += n;
  }
  return pos;
}

size_t CopyToField(char* field, size_t fieldSize, std::string_view src) {
  if (field == nullptr || fieldSize == 0) return 0;
  size_t textLen = src.size();
  if (textLen == 0) {  // an empty view may have no data at all
    std::memset(field, 0, fieldSize);
    return 0;
  }
  const void* nul = std::memchr(src.data(), '\0', textLen);
  if (nul != nullptr) textLen = static_cast<const char*>(nul) - src.data();
  size_t n = FitLength(src.data(), textLen, fieldSize - 1);
  std::memmove(field, src.data(), n);
  std::memset(field + n, 0, fieldSize - n);
  return n;
}

size_t FieldLength(const char* field, size_t fieldSize) {
  if (field == nullptr) return 0;
  const void* nul = std::memchr(field, '\0', fieldSize);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

std::string FieldText(const char* field, size_t fieldSize) {
  return std::string(field, FieldLength(field, fieldSize));
}

std::vector<std::string_view> SplitCharacters(std::string_view s) {
  std::vector<std::string_view> chars;
  for (size_t pos = 0; pos < s.size();) {
    size_t n = CharLength(s.data() + pos, s.size() - pos);
    chars.push_back(s.substr(pos, n));
    pos += n;
  }
  return chars;
}

std::string Reverse(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto chars = SplitCharacters(s);
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out.append(it->data(), it->size());
  return out;
}

long Find(std::string_view hay, std::string_view needle, size_t start) {
  if (start > hay.size()) return -1;
  for (size_t pos = start; pos + needle.size() <= hay.size();) {
    if (hay.compare(pos, needle.size(), needle) == 0) return static_cast<long>(pos);
    if (pos >= hay.size()) break;
    pos += CharLength(hay.data() + pos, hay.size() - pos);
  }
  return -1;
}

long ReverseFindChar(std::string_view s, char c) {
  long found = -1;
  for (size_t pos = 0; pos < s.size();) {
    size_t n = CharLength(s.data() + pos, s.size() - pos);
    if (n == 1 && s[pos] == c) found = static_cast<long>(pos);
    pos += n;
  }
  return found;
}

std::vector<std::string> SplitBackslash(std::string_view s) {
  std::vector<std::string> parts(1);
  for (size_t pos = 0; pos < s.size();) {
    size_t n = CharLength(s.data() + pos, s.size() - pos);
    if (n == 1 && s[pos] == '\\') {
      parts.emplace_back();
    } else {
      parts.back().append(s.data() + pos, n);
    }
    pos += n;
  }
  return parts;
}

namespace {
template <typename Fold>
void FoldAscii(char* s, size_t len, Fold fold) {
  for (size_t pos = 0; pos < len;) {
    size_t n = CharLength(s + pos, len - pos);
    if (n == 1) s[pos] = fold(s[pos]);
    pos += n;
  }
}
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void MakeUpper(char* s, size_t len) { FoldAscii(s, len, AsciiUpper); }
void MakeLower(char* s, size_t len) { FoldAscii(s, len, AsciiLower); }

std::string ToUpper(std::string_view s) {
  std::string out(s);
  MakeUpper(out.data(), out.size());
  return out;
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  MakeLower(out.data(), out.size());
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t pos = 0; pos < a.size();) {
    const size_t n = CharLength(a.data() + pos, a.size() - pos);
    // A double-byte character matches only itself; its lead byte then starts one in b too.
    if (n == 1 ? AsciiLower(a[pos]) != AsciiLower(b[pos]) : a.compare(pos, n, b, pos, n) != 0) return false;
    pos += n;
  }
  return true;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  std::string la = ToLower(a), lb = ToLower(b);
  int r = std::memcmp(la.data(), lb.data(), std::min(la.size(), lb.size()));
  if (r != 0) return r < 0 ? -1 : 1;
  if (la.size() == lb.size()) return 0;
  return la.size() < lb.size() ? -1 : 1;
}

namespace {

// The two directions' iconv descriptors of this thread, opened at its first conversion and kept:
// opening one costs more than converting most texts. A descriptor serves one conversion at a
// time, hence one set per thread.
class Converters {
 public:
  // Left as never opened: a static's destructor that converts text runs after this, and then
  // opens them again rather than using closed ones.
  ~Converters() {
    for (iconv_t* cd : {&m_toUtf8, &m_fromUtf8}) {
      if (*cd != None()) iconv_close(*cd);
      *cd = None();
    }
  }
  // The descriptor from CP936 to UTF-8 (toUtf8) or back, in its initial state; None() when it
  // cannot be opened.
  iconv_t Get(bool toUtf8) {
    iconv_t& cd = toUtf8 ? m_toUtf8 : m_fromUtf8;
    if (cd == None()) cd = toUtf8 ? iconv_open("UTF-8", "CP936") : iconv_open("CP936", "UTF-8");
    // A conversion that stopped at bad input may have left a shift state behind.
    if (cd != None()) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
  }

  // What iconv_open gives on failure. A function rather than a constant, which would be set only
  // when this file's statics are, perhaps after another file's statics have converted text.
  static iconv_t None() { return reinterpret_cast<iconv_t>(-1); }

 private:
  iconv_t m_toUtf8 = None();
  iconv_t m_fromUtf8 = None();
};

// One conversion with iconv; false on any invalid or unconvertible input.
bool Convert(bool toUtf8, std::string_view in, std::string& out) {
  static thread_local Converters converters;
  iconv_t cd = converters.Get(toUtf8);
  if (cd == Converters::None()) return false;
  std::string result;
  result.resize(in.size() * 2 + 8);
  char* inPtr = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  size_t used = 0;
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = result.data() + used;
    size_t outLeft = result.size() - used;
    size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    used = result.size() - outLeft;
    if (rc == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        result.resize(result.size() * 2);
        continue;
      }
      ok = false;  // EILSEQ or EINVAL: invalid or cut-off input
      break;
    }
  }
  if (!ok) return false;
  result.resize(used);
  out.swap(result);
  return true;
}

}  // namespace

// CP936 rather than plain GBK: it also maps the single byte 0x80 (euro sign) as Windows does. ASCII
// text is copied as it is (most names, codes and numbers are ASCII, and a converter costs more to
// open than most texts take to convert).
bool ToUtf8(std::string_view gbkText, std::string& out) {
  if (IsAscii(gbkText)) {
    out.assign(gbkText);
    return true;
  }
  return Convert(true, gbkText, out);
}

bool FromUtf8(std::string_view utf8Text, std::string& out) {
  if (IsAscii(utf8Text)) {
    out.assign(utf8Text);
    return true;
  }
  return Convert(false, utf8Text, out);
}

std::string ToUtf8Lossy(std::string_view gbkText) {
  std::string out;
  if (ToUtf8(gbkText, out)) return out;
  out.clear();
  for (size_t pos = 0; pos < gbkText.size();) {
    size_t n = CharLength(gbkText.data() + pos, gbkText.size() - pos);
    std::string piece;
    if (ToUtf8(gbkText.substr(pos, n), piece)) {
      out += piece;
    } else {
      out += '?';
    }
    pos += n;
  }
  return out;
}

}  // namespace gbk
