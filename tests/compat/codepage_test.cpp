// GBK and UTF-8 to and from UTF-16 with the Win32 sizes and failures.
#include <gtest/gtest.h>

#include <string>

#include "compat/codepage.h"
#include "compat/sys/lasterror.h"

namespace {

// Converts in two calls: the first, with no buffer, asks for the number of UTF-16 units, and the
// second fills a string of just that size. The explicit length keeps a terminating NUL out of the
// result. A failed sizing call returns 0 and gives an empty string, so the failure checks call the
// API directly.
std::u16string Wide(UINT page, const std::string& text, DWORD flags = 0) {
  int needed = MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  if (needed > 0) MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), out.data(), needed);
  return out;
}

// The same two steps the other way. usedDefault goes to both calls, so the caller sees what the
// last one stored.
std::string Narrow(UINT page, const std::u16string& text, BOOL* usedDefault = nullptr) {
  int needed = WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, usedDefault);
  std::string out(static_cast<size_t>(needed), '\0');
  if (needed > 0) {
    WideCharToMultiByte(page, 0, text.data(), static_cast<int>(text.size()), out.data(), needed, nullptr, usedDefault);
  }
  return out;
}

TEST(CodePageTest, RoundTripsTable) {
  struct Case {
    std::string gbk;
    std::u16string wide;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"提示", u"提示"},
      {"\xCC\xE1\xCA\xBE", u"\u63D0\u793A"},
      {"A\x80Z", u"A\u20ACZ"},  // the euro sign of code page 936
      {"\xD5\x5C", std::u16string(1, static_cast<char16_t>(0x8AA0))},  // trail byte 0x5C
      {"", u""},
  };
  for (const Case& c : cases) {
    // The empty row is skipped in both directions, so this table never passes a length of 0.
    if (!c.gbk.empty()) {
      EXPECT_EQ(Wide(CP_ACP, c.gbk), c.wide);
      EXPECT_EQ(Wide(936, c.gbk), c.wide);
    }
    if (!c.wide.empty()) {
      EXPECT_EQ(Narrow(CP_ACP, c.wide), c.gbk);
    }
  }
  // The 4-byte sequence becomes a surrogate pair: 7 bytes in, 3 UTF-16 units out.
  EXPECT_EQ(Wide(CP_UTF8, "\xE6\x8F\x90\xF0\x9F\x98\x80"), u"\u63D0\U0001F600");
  EXPECT_EQ(Narrow(CP_UTF8, u"\u63D0\U0001F600"), "\xE6\x8F\x90\xF0\x9F\x98\x80");
}

TEST(CodePageTest, SizesNulAndFailures) {
  // -1 counts the NUL too.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "提示", -1, nullptr, 0), 3);
  // Two characters and the NUL need 3 units, so this buffer is one short and the call must return
  // 0, not a partial count.
  WCHAR small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "提示", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  WCHAR fits[3];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "提示", -1, fits, 3), 3);
  EXPECT_EQ(fits[2], 0);
  // Two double-byte characters and the NUL make 5 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, fits, -1, nullptr, 0, nullptr, nullptr), 5);

  // Bytes that are not GBK: replaced, or refused when asked.
  EXPECT_EQ(Wide(CP_ACP, "a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xFF", 2, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(Wide(CP_ACP, "\xB1"), u"\uFFFD");  // a lead byte cut off at the end

  // Characters without a GBK form take the default character.
  BOOL used = FALSE;
  // The surrogate pair counts as one character and gives one '?', not two.
  EXPECT_EQ(Narrow(CP_ACP, u"a\U0001F600b", &used), "a?b");
  EXPECT_TRUE(used);
  std::u16string lone(1, static_cast<char16_t>(0xD800));
  EXPECT_EQ(Narrow(CP_ACP, lone, &used), "?");
  char out[8] = {};
  // The caller's "#" takes the place of the usual '?' for a character GBK lacks.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\uAC00", 1, out, sizeof out, "#", &used), 1);
  EXPECT_EQ(out[0], '#');

  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 1, nullptr, 0), 0);  // only GBK and UTF-8 here
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Win32 accepts no used-default pointer with CP_UTF8, so this fails although the buffer is large
  // enough.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, out, sizeof out, nullptr, &used), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, 1, nullptr, 0), 0);
}

}  // namespace
