#include "compat/gbk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// 0x95 0x5C is a whole GBK character whose trail byte equals '\\'.
const std::string kGbkTrailBackslash = "\x95\x5C";

TEST(GbkTest, LiteralsCompileToGbkBytes) {
  const char* tip = "提示";
  ASSERT_EQ(std::strlen(tip), 4u);
  EXPECT_EQ(std::string(tip), std::string("\xCC\xE1\xCA\xBE"));
}

TEST(GbkTest, CopyToFieldNeverCutsACharacter) {
  struct Case {
    std::string src;
    size_t fieldSize;
    std::string expected;
  } cases[] = {
      {"ab提示", 5, "ab\xCC\xE1"},       // room for 4 bytes: the second character does not fit
      {"ab提示", 4, "ab"},               // 3 bytes of room would cut the first character
      {"ab提示", 7, "ab提示"},           // exactly fits with its NUL
      {"abc", 1, ""},                    // only the NUL
      {std::string("a\0b", 3), 8, "a"},  // stops at an embedded NUL
      {"\xCC", 4, "\xCC"},               // a lone lead byte at the end is kept as one byte
  };
  for (const Case& c : cases) {
    char field[16];
    std::memset(field, 'X', sizeof field);
    size_t n = gbk::CopyToField(field, c.fieldSize, c.src);
    EXPECT_EQ(std::string(field), c.expected) << "field size " << c.fieldSize;
    EXPECT_EQ(n, c.expected.size());
    for (size_t i = n; i < c.fieldSize; ++i) EXPECT_EQ(field[i], '\0');  // rest zeroed
    EXPECT_EQ(field[c.fieldSize], 'X');                                  // nothing past the field
  }
}

TEST(GbkTest, FieldTextStopsAtFieldEndWithoutNul) {
  char field[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(gbk::FieldText(field, sizeof field), "abcd");
  EXPECT_EQ(gbk::FieldLength("ab\0cd", 5), 2u);
}

TEST(GbkTest, ReverseKeepsDoubleByteCharactersWhole) {
  EXPECT_EQ(gbk::Reverse("AB\xD6\xD0"), "\xD6\xD0" "BA");
  EXPECT_EQ(gbk::Reverse("a" + kGbkTrailBackslash + "b"), "b" + kGbkTrailBackslash + "a");
  EXPECT_EQ(gbk::Reverse("\xD6\x41" "B"), "B\xD6\x41");  // trail byte below 0x80
  EXPECT_EQ(gbk::Reverse(""), "");
}

TEST(GbkTest, SplitBackslashIgnoresTrailBytes) {
  auto parts = gbk::SplitBackslash("bmp\\" + kGbkTrailBackslash + "x\\a.bmp");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "bmp");
  EXPECT_EQ(parts[1], kGbkTrailBackslash + "x");
  EXPECT_EQ(parts[2], "a.bmp");
  EXPECT_EQ(gbk::SplitBackslash("a\\\\b").size(), 3u);  // empty parts are kept
}

TEST(GbkTest, SearchMatchesOnlyAtCharacterBoundaries) {
  std::string text = kGbkTrailBackslash + "\\";
  EXPECT_EQ(gbk::Find(text, "\\"), 2);
  EXPECT_EQ(gbk::ReverseFindChar(kGbkTrailBackslash, '\\'), -1);
  EXPECT_EQ(gbk::ReverseFindChar(text, '\\'), 2);
  // "\xB0\xA1" contains no "A" even though 0xA1 follows 0xB0: search for the trail of one and lead of next.
  EXPECT_EQ(gbk::Find("\xB0\xA1\xB0\xA1", "\xA1\xB0"), -1);
  EXPECT_EQ(gbk::Find("abcabc", "c", 3), 5);
}

TEST(GbkTest, CaseFoldingIsAsciiOnly) {
  std::string text = "ab\x81" "a" "Z";  // 0x81 0x61 is one character whose trail byte is 'a'
  EXPECT_EQ(gbk::ToUpper(text), "AB\x81" "a" "Z");
  EXPECT_EQ(gbk::ToLower(text), "ab\x81" "a" "z");
  EXPECT_EQ(gbk::CompareNoCase("Bmp", "bMP"), 0);
  EXPECT_LT(gbk::CompareNoCase("abc", "ABD"), 0);
  EXPECT_NE(gbk::CompareNoCase("\x81" "a", "\x81" "A"), 0);
  EXPECT_TRUE(gbk::EqualsNoCase("Bmp", "bMP"));
  EXPECT_FALSE(gbk::EqualsNoCase("abc", "ABD"));
  EXPECT_FALSE(gbk::EqualsNoCase("abc", "ab"));
  EXPECT_FALSE(gbk::EqualsNoCase("\x81" "a", "\x81" "A")) << "a trail byte is not a letter";
  EXPECT_TRUE(gbk::EqualsNoCase("提示.BMP", "提示.bmp"));
}

TEST(GbkTest, Utf8ConversionRoundTripsAndRefusesInvalidBytes) {
  std::string utf8;
  ASSERT_TRUE(gbk::ToUtf8("提示", utf8));
  EXPECT_EQ(utf8, "\xE6\x8F\x90\xE7\xA4\xBA");
  std::string back;
  ASSERT_TRUE(gbk::FromUtf8(utf8, back));
  EXPECT_EQ(back, "提示");

  std::string untouched = "keep";
  EXPECT_FALSE(gbk::ToUtf8("\xCC", untouched));      // lead byte without trail
  EXPECT_FALSE(gbk::ToUtf8("\xFF\xFF", untouched));  // not GBK
  EXPECT_EQ(untouched, "keep");
  EXPECT_FALSE(gbk::FromUtf8("\xC3", untouched));  // cut-off UTF-8
  EXPECT_EQ(gbk::ToUtf8Lossy("a\xFF" "提"), "a?\xE6\x8F\x90");
}

// The converters are kept between calls: a conversion that failed half-way must leave nothing
// behind for the next, and threads converting at once must not share one.
TEST(GbkTest, ConvertersKeptBetweenCallsStartEachConversionClean) {
  std::string out;
  for (const char* bad : {"\xCC", "\xB0\xA1\xFF", "\xB0"}) {
    EXPECT_FALSE(gbk::ToUtf8(bad, out)) << bad;
    ASSERT_TRUE(gbk::ToUtf8("提示", out));
    EXPECT_EQ(out, "\xE6\x8F\x90\xE7\xA4\xBA");
  }
  EXPECT_FALSE(gbk::FromUtf8("\xE6\x8F", out));
  ASSERT_TRUE(gbk::FromUtf8("\xE7\xA4\xBA", out));
  EXPECT_EQ(out, "示");

  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      const std::string text = t % 2 == 0 ? "提示" : "主接线图";
      for (int i = 0; i < 2000; ++i) {
        std::string utf8, back;
        if (!gbk::ToUtf8(text, utf8) || !gbk::FromUtf8(utf8, back) || back != text) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
