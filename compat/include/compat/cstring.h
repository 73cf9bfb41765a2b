// CString: a GBK byte string with the MFC interface. Lengths and indexes count bytes; every search,
// case fold, trim and reversal walks the text character by character, so the trail byte of a
// double-byte character (which may equal '\\' or an ASCII letter) is never taken for a character
// of its own. Null `const char*` arguments count as empty texts.
#pragma once

#include <cstdarg>
#include <string>
#include <type_traits>

#include "compat/wintypes.h"

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char* text);  // NOLINT: implicit like MFC
  CString(const unsigned char* text);  // NOLINT
  CString(char ch, int repeat = 1);
  CString(const char* text, int length);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text);
  CString& operator=(const unsigned char* text);
  CString& operator=(char ch);

  CString& operator+=(const CString& text);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  // The text as a NUL-terminated C string, valid until the next change.
  operator LPCTSTR() const { return m_text.c_str(); }

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
  void Empty() { m_text.clear(); }

  // Byte access; the index must be within the text.
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  // A template so that any integer index picks this operator rather than the built-in one on the
  // converted pointer (which would make long and size_t indexes ambiguous).
  template <typename Index, typename = std::enable_if_t<std::is_integral<Index>::value>>
  char operator[](Index index) const {
    return GetAt(static_cast<int>(index));
  }

  // printf-style formatting of any length; the arguments may refer to this string itself.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, std::va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Byte counts out of range are clamped to the text as MFC does.
  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  // Byte offset of the match, or -1. A single-byte character never matches a trail byte, and
  // a substring only matches where a character starts.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  // First character of the text that is one of the characters of set.
  int FindOneOf(const char* set) const;

  // ASCII letters only; double-byte characters are left as they are.
  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  // <0, 0, >0 like strcmp (bytes compared unsigned).
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;

  // Without argument: blanks (space, tab, CR, LF, VT, FF). Otherwise one character or any
  // character of a set.
  void TrimLeft();
  void TrimLeft(char target);
  void TrimLeft(const char* targets);
  void TrimRight();
  void TrimRight(char target);
  void TrimRight(const char* targets);
  void Trim();
  void Trim(char target);
  void Trim(const char* targets);

  // Return the number of replacements / removals made.
  int Replace(char oldChar, char newChar);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  // Return the new length. Indexes out of range are clamped.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // Leading run of characters that are (Including) or are not (Excluding) in set.
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Direct writing: GetBuffer gives room for at least minLength bytes plus the terminator,
  // keeping the current text; ReleaseBuffer sets the length (-1: up to the first NUL).
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// Comparisons are byte-wise up to the terminator, as strcmp.
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
