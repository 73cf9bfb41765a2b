/*
 * Implements CString as a layer over the std::string m_text. Lengths and positions are byte
 * counts, while trimming, spans and single-character replacement step through whole GBK
 * characters, so that half of a two-byte character is not taken for a character of its own. Null
 * text counts as empty, and the slicing and editing methods clamp positions and counts into the
 * text. Small predicates on one character drive LeadingRun and TrailingRunStart, which the trim,
 * span and FindOneOf methods share. Code that writes through GetBuffer must call ReleaseBuffer
 * afterwards to set the length again.
 */
#include "compat/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "compat/diag.h"
#include "compat/gbk.h"

namespace {

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Clamps a byte count or offset into [0, limit].
size_t Clamp(long long value, size_t limit) {
  if (value < 0) return 0;
  return static_cast<size_t>(std::min<long long>(value, static_cast<long long>(limit)));
}

// True when the character ch (one or two bytes) is one of the characters of set.
bool SetHasCharacter(std::string_view set, std::string_view ch) {
  for (size_t pos = 0; pos < set.size();) {
    // Stepping by characters keeps a single byte from matching the second half of a two-byte
    // member of set.
    size_t n = gbk::CharLength(set.data() + pos, set.size() - pos);
    if (set.substr(pos, n) == ch) return true;
    pos += n;
  }
  return false;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Length of the leading run of characters for which keep(character) holds.
template <typename Keep>
size_t LeadingRun(std::string_view text, Keep keep) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t n = gbk::CharLength(text.data() + pos, text.size() - pos);
    if (!keep(text.substr(pos, n))) break;
    pos += n;
  }
  return pos;
}

// Start of the trailing run of characters for which keep(character) holds. Walks forward, since
// a character boundary can only be known from the start of the text.
template <typename Keep>
size_t TrailingRunStart(std::string_view text, Keep keep) {
  size_t runStart = 0;
  bool inRun = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t n = gbk::CharLength(text.data() + pos, text.size() - pos);
    if (keep(text.substr(pos, n))) {
      // Only the first character of a run sets the start, and any other character ends the run. In
      // "a b  " a run opens at 1, ends at b, and reopens at 3, which is returned.
      if (!inRun) runStart = pos;
      inRun = true;
    } else {
      inRun = false;
    }
    pos += n;
  }
  // Without a trailing run the result is the text's size, so the erase in TrimRight removes
  // nothing.
  return inRun ? runStart : text.size();
}

auto IsBlankCharacter = [](std::string_view ch) { return ch.size() == 1 && IsBlank(ch[0]); };

auto IsCharacter(char target) {
  return [target](std::string_view ch) { return ch.size() == 1 && ch[0] == target; };
}

auto InSet(const char* set) {
  // The predicate keeps a view, not a copy, so set must outlive it. A null or empty set matches no
  // character.
  std::string_view targets = View(set);
  return [targets](std::string_view ch) { return SetHasCharacter(targets, ch); };
}

}  // namespace

CString::CString(const char* text) : m_text(View(text)) {}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}

// A negative repeat gives an empty text instead of a huge size_t.
CString::CString(char ch, int repeat) : m_text(static_cast<size_t>(std::max(repeat, 0)), ch) {}

CString::CString(const char* text, int length) {
  // Exactly length bytes are copied with no stop at a NUL, so that many must be readable at text.
  if (text != nullptr && length > 0) m_text.assign(text, static_cast<size_t>(length));
}

CString& CString::operator=(const char* text) {
  m_text.assign(View(text));
  return *this;
}

CString& CString::operator=(const unsigned char* text) { return *this = reinterpret_cast<const char*>(text); }

CString& CString::operator=(char ch) {
  m_text.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  m_text += text.m_text;
  return *this;
}

CString& CString::operator+=(const char* text) {
  m_text.append(View(text));
  return *this;
}

CString& CString::operator+=(char ch) {
  m_text += ch;
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, const char* b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const char* a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, char b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(char a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

char CString::GetAt(int index) const {
  // Reading the terminator is allowed, as code walks texts up to their NUL.
  if (index < 0 || static_cast<size_t>(index) > m_text.size()) {
    TRACE("CString::GetAt: index %d outside a text of %d bytes\n", index, GetLength());
    return '\0';
  }
  return m_text.c_str()[index];
}

void CString::SetAt(int index, char ch) {
  // Unlike GetAt, the index equal to the length is refused: the terminator may be read but not
  // overwritten.
  if (index < 0 || static_cast<size_t>(index) >= m_text.size()) {
    TRACE("CString::SetAt: index %d outside a text of %d bytes\n", index, GetLength());
    return;
  }
  m_text[static_cast<size_t>(index)] = ch;
}

void CString::Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, std::va_list args) {
  // Formatted into a separate buffer first: the arguments may point into this string.
  char small[512];
  std::va_list again;
  // vsnprintf uses up the list it is given, so the second pass for long results needs its own
  // copy, taken before the first.
  va_copy(again, args);
  int needed = std::vsnprintf(small, sizeof small, format ? format : "", args);
  if (needed < 0) {
    TRACE("CString::FormatV: bad format \"%s\"\n", format ? format : "");
    va_end(again);
    m_text.clear();
    return;
  }
  // needed excludes the terminator: 511 bytes still fit in small, while 512 need the second pass
  // with a buffer of 513.
  if (static_cast<size_t>(needed) < sizeof small) {
    m_text.assign(small, static_cast<size_t>(needed));
  } else {
    std::vector<char> large(static_cast<size_t>(needed) + 1);
    std::vsnprintf(large.data(), large.size(), format, again);
    m_text.assign(large.data(), static_cast<size_t>(needed));
  }
  va_end(again);
}

void CString::AppendFormat(const char* format, ...) {
  // The piece is built apart from m_text, so arguments may point into this string while it is
  // being formatted.
  CString piece;
  std::va_list args;
  va_start(args, format);
  piece.FormatV(format, args);
  va_end(args);
  m_text += piece.m_text;
}

CString CString::Left(int count) const {
  return CString(m_text.data(), static_cast<int>(Clamp(count, m_text.size())));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  size_t start = Clamp(first, m_text.size());
  // The count is limited to what remains after start: on a 5-byte text Mid(3, 10) takes 2 bytes. A
  // negative first counts as 0 and does not shorten count.
  size_t n = Clamp(count, m_text.size() - start);
  return CString(m_text.data() + start, static_cast<int>(n));
}

CString CString::Right(int count) const {
  // A count above the length yields the whole text, which also keeps the subtraction below from
  // wrapping.
  size_t n = Clamp(count, m_text.size());
  return CString(m_text.data() + (m_text.size() - n), static_cast<int>(n));
}

int CString::Find(char ch, int start) const {
  // The terminator is not part of the text, so searching for it reports not found.
  if (ch == '\0') return -1;
  if (start < 0) start = 0;
  // A start equal to the length is still passed on; only one beyond it is rejected here.
  if (static_cast<size_t>(start) > m_text.size()) return -1;
  return static_cast<int>(gbk::Find(m_text, std::string_view(&ch, 1), static_cast<size_t>(start)));
}

int CString::Find(const char* sub, int start) const {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) > m_text.size()) return -1;
  return static_cast<int>(gbk::Find(m_text, View(sub), static_cast<size_t>(start)));
}

int CString::ReverseFind(char ch) const { return static_cast<int>(gbk::ReverseFindChar(m_text, ch)); }

int CString::FindOneOf(const char* set) const {
  auto notInSet = [inSet = InSet(set)](std::string_view ch) { return !inSet(ch); };
  // The run of characters outside the set stops at the first member, so its length is the position
  // sought. A run covering the whole text means there is none.
  size_t pos = LeadingRun(m_text, notInSet);
  return pos < m_text.size() ? static_cast<int>(pos) : -1;
}

void CString::MakeUpper() { gbk::MakeUpper(m_text.data(), m_text.size()); }

void CString::MakeLower() { gbk::MakeLower(m_text.data(), m_text.size()); }

void CString::MakeReverse() { m_text = gbk::Reverse(m_text); }

int CString::Compare(const char* text) const {
  // Bytes are compared up to the first NUL, and the result is narrowed to -1, 0 or 1 because
  // strcmp promises only a sign.
  int r = std::strcmp(m_text.c_str(), text ? text : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* text) const {
  // Up to the terminator, as Compare.
  return gbk::CompareNoCase(View(m_text.c_str()), View(text));
}

// The run is measured in whole characters, so erasing it leaves the rest starting on a character
// boundary.
void CString::TrimLeft() { m_text.erase(0, LeadingRun(m_text, IsBlankCharacter)); }
void CString::TrimLeft(char target) { m_text.erase(0, LeadingRun(m_text, IsCharacter(target))); }
void CString::TrimLeft(const char* targets) { m_text.erase(0, LeadingRun(m_text, InSet(targets))); }
void CString::TrimRight() { m_text.erase(TrailingRunStart(m_text, IsBlankCharacter)); }
void CString::TrimRight(char target) { m_text.erase(TrailingRunStart(m_text, IsCharacter(target))); }
void CString::TrimRight(const char* targets) { m_text.erase(TrailingRunStart(m_text, InSet(targets))); }

void CString::Trim() {
  // With the right end cut first, the erase at the front has fewer bytes to move.
  TrimRight();
  TrimLeft();
}

void CString::Trim(char target) {
  TrimRight(target);
  TrimLeft(target);
}

void CString::Trim(const char* targets) {
  TrimRight(targets);
  TrimLeft(targets);
}

int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  for (size_t pos = 0; pos < m_text.size();) {
    size_t n = gbk::CharLength(m_text.data() + pos, m_text.size() - pos);
    // Only one-byte characters are candidates; a two-byte character containing oldChar's value is
    // passed over unchanged.
    if (n == 1 && m_text[pos] == oldChar) {
      m_text[pos] = newChar;
      ++count;
    }
    pos += n;
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  std::string_view from = View(oldText);
  // An empty search text would match at each position without advancing, so it replaces nothing.
  if (from.empty()) return 0;
  std::string_view to = View(newText);
  // m_text stays unchanged until the final swap, so both arguments may point into it. Inserted
  // text is not searched again: replacing a with aa in "aba" gives "aabaa" and a count of 2.
  std::string result;
  int count = 0;
  size_t copied = 0;
  for (long at = gbk::Find(m_text, from, 0); at >= 0;) {
    size_t pos = static_cast<size_t>(at);
    result.append(m_text, copied, pos - copied);
    result.append(to);
    // copied marks the end of the source already dealt with; the next search starts there, so
    // matches do not overlap.
    copied = pos + from.size();
    ++count;
    at = copied <= m_text.size() ? gbk::Find(m_text, from, copied) : -1;
  }
  if (count > 0) {
    result.append(m_text, copied, std::string::npos);
    m_text.swap(result);
  }
  return count;
}

int CString::Remove(char ch) {
  std::string result;
  result.reserve(m_text.size());
  int count = 0;
  for (size_t pos = 0; pos < m_text.size();) {
    size_t n = gbk::CharLength(m_text.data() + pos, m_text.size() - pos);
    if (n == 1 && m_text[pos] == ch) {
      ++count;
    } else {
      // The character is copied with all its bytes, so a two-byte one survives even if a byte in
      // it equals ch.
      result.append(m_text, pos, n);
    }
    pos += n;
  }
  m_text.swap(result);
  return count;
}

int CString::Insert(int index, char ch) {
  // A negative index inserts at the front and one past the end appends. The result is the new
  // length in bytes.
  m_text.insert(Clamp(index, m_text.size()), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  // Copied first: text may point into this string.
  std::string piece(View(text));
  m_text.insert(Clamp(index, m_text.size()), piece);
  return GetLength();
}

int CString::Delete(int index, int count) {
  size_t start = Clamp(index, m_text.size());
  // The count is limited to the bytes after start, so an oversized count deletes to the end and a
  // negative one deletes nothing.
  m_text.erase(start, Clamp(count, m_text.size() - start));
  return GetLength();
}

CString CString::SpanIncluding(const char* set) const {
  return Left(static_cast<int>(LeadingRun(m_text, InSet(set))));
}

CString CString::SpanExcluding(const char* set) const {
  auto notInSet = [inSet = InSet(set)](std::string_view ch) { return !inSet(ch); };
  return Left(static_cast<int>(LeadingRun(m_text, notInSet)));
}

char* CString::GetBuffer(int minLength) {
  // The text is resized, not merely reserved, so the caller may write minLength bytes; until
  // ReleaseBuffer the length includes the padding. A smaller minLength does not shorten the text.
  if (minLength > 0 && static_cast<size_t>(minLength) > m_text.size()) m_text.resize(static_cast<size_t>(minLength));
  return m_text.data();
}

char* CString::GetBufferSetLength(int length) {
  // Sets the length exactly: a longer text is cut, a shorter one is filled up with NUL bytes.
  m_text.resize(static_cast<size_t>(std::max(length, 0)));
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  // The buffer handed out holds m_text.size() bytes; a length beyond it cannot have been written.
  size_t length = newLength < 0 ? std::strlen(m_text.c_str()) : Clamp(newLength, m_text.size());
  m_text.resize(length);
}
