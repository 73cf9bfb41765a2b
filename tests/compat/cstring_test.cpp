/*
 * Checks the string class byte by byte, with GBK text as the main hazard. The second byte of a
 * double-byte character can equal an ASCII character such as a backslash or a letter, so
 * searching, trimming, case folding, replacing and reversing have to step by whole characters,
 * while positions and lengths still count bytes. Most results pass through Bytes, which turns a
 * string into a std::string for comparison. Other tests cover clamped positions and counts,
 * arguments that point into the string itself, and direct writing through GetBuffer followed by
 * ReleaseBuffer.
 */
#include "compat/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// "\x95\x5C" is one double-byte character whose trail byte is '\\'; "\x81\x61" one whose trail
// byte is 'a'; "\xCC\xE1" is the character the build makes of "提".
const char kTrailBackslash[] = "\x95\x5C";
const char kTrailLowerA[] = "\x81\x61";

// Takes the length from GetLength rather than from the first NUL, so a wrong stored length shows
// up as a mismatch.
std::string Bytes(const CString& s) { return std::string(static_cast<LPCTSTR>(s), s.GetLength()); }

TEST(CStringTest, ConstructsFromTextsCharactersAndCounts) {
  EXPECT_EQ(Bytes(CString("abc")), "abc");
  EXPECT_EQ(Bytes(CString(static_cast<const char*>(nullptr))), "");
  EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
  EXPECT_EQ(Bytes(CString('x', -2)), "");
  EXPECT_EQ(Bytes(CString("abcdef", 4)), "abcd");
  EXPECT_EQ(Bytes(CString("abc", 0)), "");
  // Literals are GBK bytes: two characters, four bytes.
  CString hint("提示");
  EXPECT_EQ(hint.GetLength(), 4);
  EXPECT_EQ(Bytes(hint), "\xCC\xE1\xCA\xBE");
}

TEST(CStringTest, AssignsAppendsAndConcatenates) {
  CString s;
  EXPECT_TRUE(s.IsEmpty());
  s = "ab";
  s += 'c';
  s += CString("de");
  s += "f";
  EXPECT_EQ(Bytes(s), "abcdef");
  // The appended text is the string's own, so growing must not lose the source before it is
  // copied.
  s += s;
  EXPECT_EQ(Bytes(s), "abcdefabcdef");
  s = 'z';
  EXPECT_EQ(Bytes(s), "z");
  // Evaluation runs left to right, so each + has a CString on at least one side; two bare literals
  // could not be added.
  EXPECT_EQ(Bytes("<" + CString("a") + '-' + "b" + CString("c") + '>'), "<a-bc>");
  EXPECT_EQ(Bytes('[' + CString("x")), "[x");
  s.Empty();
  EXPECT_EQ(s.GetLength(), 0);
}

TEST(CStringTest, ComparesBytewiseWithTextsAndStrings) {
  CString abc("abc");
  EXPECT_TRUE(abc == "abc");
  EXPECT_TRUE("abc" == abc);
  EXPECT_TRUE(abc == CString("abc"));
  EXPECT_TRUE(abc != "abd");
  EXPECT_TRUE(abc < "abd");
  EXPECT_TRUE("abb" < abc);
  EXPECT_TRUE(abc < CString("b"));
  // GBK lead bytes sort after ASCII: bytes compare unsigned.
  EXPECT_TRUE(abc < CString("\xCC\xE1"));
  EXPECT_LT(abc.Compare("abd"), 0);
  EXPECT_EQ(abc.Compare("abc"), 0);
  EXPECT_GT(abc.Compare(nullptr), 0);
  EXPECT_EQ(CString("HeLLo").CompareNoCase("hello"), 0);
  // The bytes 41 and 61 are 'A' and 'a' only on their own. Here they are trail bytes of two
  // different characters, so ignoring case must not make them equal.
  EXPECT_NE(CString("\x81\x41").CompareNoCase(kTrailLowerA), 0);
  // Implicit conversion for C functions.
  EXPECT_EQ(std::strlen(abc), 3u);
}

TEST(CStringTest, IndexesBytesAndReadsTheTerminator) {
  CString s("abc");
  EXPECT_EQ(s[0], 'a');
  // CString also converts to a const char pointer, so an index that is not an int could be
  // ambiguous with built-in pointer indexing. The size_t and long indexes here must keep
  // compiling.
  EXPECT_EQ(s[static_cast<size_t>(1)], 'b');
  EXPECT_EQ(s[2L], 'c');
  EXPECT_EQ(s[3], '\0');
  EXPECT_EQ(s.GetAt(-1), '\0');
  s.SetAt(1, 'X');
  s.SetAt(9, 'Y');  // outside: ignored
  EXPECT_EQ(Bytes(s), "aXc");
}

// One row of the clamping table; name is printed when the row fails.
struct CutCase {
  const char* name;
  std::function<CString(const CString&)> cut;
  const char* expected;
};

TEST(CStringTest, LeftMidRightClampCounts) {
  const CString s("abcdef");
  // A negative start becomes 0 without shortening the count, so Mid(-2,3) gives "abc", not "a".
  // For Mid(1,INT_MAX), start plus count would overflow an int, so the count has to be limited to
  // the 5 bytes left.
  const CutCase cases[] = {
      {"Left(2)", [](const CString& t) { return t.Left(2); }, "ab"},
      {"Left(0)", [](const CString& t) { return t.Left(0); }, ""},
      {"Left(-1)", [](const CString& t) { return t.Left(-1); }, ""},
      {"Left(99)", [](const CString& t) { return t.Left(99); }, "abcdef"},
      {"Right(2)", [](const CString& t) { return t.Right(2); }, "ef"},
      {"Right(-3)", [](const CString& t) { return t.Right(-3); }, ""},
      {"Right(99)", [](const CString& t) { return t.Right(99); }, "abcdef"},
      {"Mid(2)", [](const CString& t) { return t.Mid(2); }, "cdef"},
      {"Mid(-5)", [](const CString& t) { return t.Mid(-5); }, "abcdef"},
      {"Mid(6)", [](const CString& t) { return t.Mid(6); }, ""},
      {"Mid(40)", [](const CString& t) { return t.Mid(40); }, ""},
      {"Mid(1,3)", [](const CString& t) { return t.Mid(1, 3); }, "bcd"},
      {"Mid(4,99)", [](const CString& t) { return t.Mid(4, 99); }, "ef"},
      {"Mid(-2,3)", [](const CString& t) { return t.Mid(-2, 3); }, "abc"},
      {"Mid(2,-1)", [](const CString& t) { return t.Mid(2, -1); }, ""},
      {"Mid(1,INT_MAX)", [](const CString& t) { return t.Mid(1, 0x7FFFFFFF); }, "bcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(c.cut(s)), c.expected) << c.name;
}

TEST(CStringTest, FindNeverMatchesATrailByte) {
  // a, then the character 95 5C, then b: the only '\\' byte is a trail byte.
  CString path = CString("a") + kTrailBackslash + "b";
  EXPECT_EQ(path.Find('\\'), -1);
  EXPECT_EQ(path.ReverseFind('\\'), -1);
  EXPECT_EQ(path.Find("\\b"), -1);
  EXPECT_EQ(path.FindOneOf("\\/"), -1);
  EXPECT_EQ(path.Find(kTrailBackslash), 1);

  CString dir = CString("c:") + kTrailBackslash + "\\x" + kTrailBackslash + "\\y";
  // bytes: c : 95 5C \ x 95 5C \ y
  EXPECT_EQ(dir.Find('\\'), 4);
  // The search starts at 5, past the match at 4, yet the result still counts from the start of the
  // string.
  EXPECT_EQ(dir.Find('\\', 5), 8);
  EXPECT_EQ(dir.ReverseFind('\\'), 8);
  EXPECT_EQ(dir.FindOneOf("\\"), 4);
  EXPECT_EQ(dir.Find("\\y"), 8);
  EXPECT_EQ(dir.Find('y', 99), -1);
  EXPECT_EQ(dir.Find('c', -3), 0);

  CString word = CString(kTrailLowerA) + "a";
  EXPECT_EQ(word.Find('a'), 2);
  EXPECT_EQ(word.Find(""), 0);
  // The set holds one double-byte character, not two bytes, so it matches at 0 as a whole.
  EXPECT_EQ(word.FindOneOf(kTrailLowerA), 0);
}

TEST(CStringTest, CaseFoldingLeavesDoubleByteCharactersAlone) {
  // Each case change has a trap: 81 61 ends in a byte that looks lower case, 81 41 in one that
  // looks upper case.
  CString s = CString(kTrailLowerA) + "abc\x81\x41Z";
  s.MakeUpper();
  // The literal is split because a hex escape takes every hex digit that follows, and 'A' would be
  // read as part of it.
  EXPECT_EQ(Bytes(s), "\x81\x61" "ABC\x81\x41Z");
  s.MakeLower();
  EXPECT_EQ(Bytes(s), "\x81\x61" "abc\x81\x41z");
}

TEST(CStringTest, ReverseKeepsDoubleByteCharactersWhole) {
  CString s("ab\xCC\xE1" "c");
  s.MakeReverse();
  // Turning round single bytes would give E1 CC; the pair has to keep its order while its place
  // changes.
  EXPECT_EQ(Bytes(s), "c\xCC\xE1" "ba");
}

TEST(CStringTest, FormatsOutputOfAnyLength) {
  CString s;
  s.Format("%d-%s-%.2f", 42, "x", 1.5);
  EXPECT_EQ(Bytes(s), "42-x-1.50");

  // Far longer than a small fixed buffer would hold: 5000 characters, two brackets and one digit
  // make 5003.
  std::string longText(5000, 'q');
  s.Format("[%s]%d", longText.c_str(), 7);
  EXPECT_EQ(s.GetLength(), 5003);
  EXPECT_EQ(Bytes(s), "[" + longText + "]7");

  // The string itself as an argument.
  s = "abc";
  // Both arguments point into the buffer of s, so the result must be complete before the old text
  // is replaced. The casts pass a plain pointer through the variable arguments instead of an
  // object.
  s.Format("%s%s", static_cast<LPCTSTR>(s), static_cast<LPCTSTR>(s));
  EXPECT_EQ(Bytes(s), "abcabc");
  s.AppendFormat("/%05d/%s", 12, longText.c_str());
  EXPECT_EQ(Bytes(s), "abcabc/00012/" + longText);
}

TEST(CStringTest, TrimsBlanksCharactersAndSets) {
  CString s(" \t\r\nab c \n");
  s.TrimLeft();
  EXPECT_EQ(Bytes(s), "ab c \n");
  s.TrimRight();
  EXPECT_EQ(Bytes(s), "ab c");

  // A trail byte equal to the trimmed character is part of its character and stays.
  CString path = CString("\\\\") + kTrailBackslash + "\\\\";
  // The bytes are 5C 5C 95 5C 5C 5C. Two go from the right, then trimming stops, as the next 5C
  // belongs to 95 5C.
  path.TrimRight('\\');
  EXPECT_EQ(Bytes(path), "\\\\\x95\x5C");
  path.TrimLeft('\\');
  EXPECT_EQ(Bytes(path), "\x95\x5C");

  CString word = CString("xa") + kTrailLowerA + "ax";
  // The argument is a set, so "xa" in front and "ax" behind both go, whatever their order.
  word.Trim("ax");
  EXPECT_EQ(Bytes(word), "\x81\x61");

  CString both("--a--");
  both.Trim('-');
  EXPECT_EQ(Bytes(both), "a");
  CString blanks("  a b  ");
  blanks.Trim();
  EXPECT_EQ(Bytes(blanks), "a b");
  CString all("aaa");
  all.TrimRight('a');
  EXPECT_TRUE(all.IsEmpty());
}

TEST(CStringTest, ReplaceAndRemoveCountAndSkipTrailBytes) {
  CString path = CString("a\\") + kTrailBackslash + "\\b";
  EXPECT_EQ(path.Replace('\\', '/'), 2);
  EXPECT_EQ(Bytes(path), "a/\x95\x5C/b");

  CString text("one two one two one");
  EXPECT_EQ(text.Replace("one", "three"), 3);
  EXPECT_EQ(Bytes(text), "three two three two three");
  // Replacing with an empty text deletes, and the result is the number of matches, not the new
  // length.
  EXPECT_EQ(text.Replace("two ", ""), 2);
  EXPECT_EQ(Bytes(text), "three three three");
  // An empty search text matches nothing here, although Find reports one at 0.
  EXPECT_EQ(text.Replace("", "x"), 0);
  EXPECT_EQ(text.Replace("absent", "x"), 0);

  // "\x5C" alone must not match inside the character 95 5C.
  CString g = CString(kTrailBackslash) + "\\";
  EXPECT_EQ(g.Replace("\\", "/"), 1);
  EXPECT_EQ(Bytes(g), "\x95\x5C/");

  CString r = CString(kTrailLowerA) + "banana";
  // Only the three letters of "banana" count; the 61 after 81 stays.
  EXPECT_EQ(r.Remove('a'), 3);
  EXPECT_EQ(Bytes(r), "\x81\x61" "bnn");
}

TEST(CStringTest, InsertAndDeleteClampPositions) {
  CString s("abc");
  // Insert returns the new length. Later calls show a position past the end appending and a
  // negative one inserting at the front.
  EXPECT_EQ(s.Insert(1, 'X'), 4);
  EXPECT_EQ(Bytes(s), "aXbc");
  EXPECT_EQ(s.Insert(99, "<>"), 6);
  EXPECT_EQ(Bytes(s), "aXbc<>");
  EXPECT_EQ(s.Insert(-4, "["), 7);
  EXPECT_EQ(Bytes(s), "[aXbc<>");
  // The inserted text is the string itself, so moving the tail must not spoil the source: 7 + 7 =
  // 14.
  EXPECT_EQ(s.Insert(0, static_cast<LPCTSTR>(s)), 14);
  EXPECT_EQ(Bytes(s), "[aXbc<>[aXbc<>");
  // Only 7 bytes follow position 7, so the count of 99 is cut to 7, and the result is the length
  // left.
  EXPECT_EQ(s.Delete(7, 99), 7);
  EXPECT_EQ(Bytes(s), "[aXbc<>");
  EXPECT_EQ(s.Delete(2), 6);
  EXPECT_EQ(Bytes(s), "[abc<>");
  EXPECT_EQ(s.Delete(-1, 1), 5);
  EXPECT_EQ(Bytes(s), "abc<>");
  EXPECT_EQ(s.Delete(40, 2), 5);
}

TEST(CStringTest, SpansWalkCharacters) {
  CString s("0123abc");
  EXPECT_EQ(Bytes(s.SpanIncluding("0123456789")), "0123");
  // The argument is a set of characters, not a word: the span ends at 'b', the first byte found in
  // it.
  EXPECT_EQ(Bytes(s.SpanExcluding("cb")), "0123a");
  EXPECT_EQ(Bytes(s.SpanExcluding("")), "0123abc");
  CString g = CString(kTrailBackslash) + "\\x";
  // The bytes are 95 5C 5C 78, and the span ends at offset 2, the first real backslash.
  EXPECT_EQ(Bytes(g.SpanExcluding("\\")), "\x95\x5C");
  EXPECT_EQ(Bytes(g.SpanIncluding("\\")), "");
}

TEST(CStringTest, GetBufferAndReleaseBufferSetTheLength) {
  CString s("old");
  char* buffer = s.GetBuffer(64);
  EXPECT_EQ(std::string(buffer, 3), "old");
  // Writing through the pointer does not update the stored length. ReleaseBuffer has to follow
  // and, without an argument, takes the length up to the NUL.
  std::strcpy(buffer, "a longer text");
  s.ReleaseBuffer();
  EXPECT_EQ(Bytes(s), "a longer text");

  // A minimum of 0 still gives access to the existing text, so it can be edited in place.
  buffer = s.GetBuffer(0);
  buffer[1] = '_';
  s.ReleaseBuffer(5);
  EXPECT_EQ(Bytes(s), "a_lon");

  buffer = s.GetBufferSetLength(3);
  EXPECT_EQ(s.GetLength(), 3);
  buffer[2] = 'X';
  s.ReleaseBuffer(99);  // never beyond the buffer handed out
  EXPECT_EQ(Bytes(s), "a_X");

  // Six bytes are copied, with a NUL in the middle. A length of -1 means up to the first NUL, so
  // "cd" is dropped.
  std::memcpy(s.GetBuffer(10), "ab\0cd", 6);
  s.ReleaseBuffer(-1);
  EXPECT_EQ(Bytes(s), "ab");
}

}  // namespace
