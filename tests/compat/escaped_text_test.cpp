// Control characters written out for logs and terminals: what a terminal would act on (C0, DEL, C1)
// never stays as it is, every other character does, and a field escaped with its backslashes reads
// back as it was, whatever it held.
#include <gtest/gtest.h>

#include <string>

#include "compat/escaped_text.h"
#include "compat/gbk.h"

namespace {

TEST(EscapedText, ControlsAreWrittenOutAndAFieldReadsBackAsItWas) {
  const struct Case {
    const char* what;
    std::string text;     // UTF-8
    std::string shown;    // EscapeControlCharacters
    std::string field;    // EscapeControlsAndBackslashes
  } cases[] = {
      {"line breaks and tabs", "a\tb\r\nc", "a\\tb\\r\\nc", "a\\tb\\r\\nc"},
      {"a terminal's sequences", "\x1B[2J\x1B]0;title\x07 \x7F", "\\x1B[2J\\x1B]0;title\\x07 \\x7F",
       "\\x1B[2J\\x1B]0;title\\x07 \\x7F"},
      {"C1 controls (CSI, NEL)", "\xC2\x9B" "31m \xC2\x85", "\\u009B31m \\u0085", "\\u009B31m \\u0085"},
      {"a backslash, and text that looks like an escape", "C:\\x1B \\n", "C:\\x1B \\n", "C:\\\\x1B \\\\n"},
      {"characters beside the controls", u8"\u00A0\u00E9\u5B6A\u751F \U0001F600", u8"\u00A0\u00E9\u5B6A\u751F \U0001F600",
       u8"\u00A0\u00E9\u5B6A\u751F \U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(compat::EscapeControlCharacters(c.text), c.shown);
    EXPECT_EQ(compat::EscapeControlsAndBackslashes(c.text), c.field);
    EXPECT_EQ(compat::ReadBackEscapedText(c.field), c.text);
  }
  // A double-byte GBK character whose trail byte is '\' (孿: 0x8C 0x5C) is one character once it
  // is UTF-8: nothing of it is taken for a backslash.
  const std::string twin = gbk::ToUtf8Lossy("\x8C\x5C\x1B");
  EXPECT_EQ(compat::EscapeControlsAndBackslashes(twin), u8"\u5B7F\\x1B");
  // Written before controls were escaped: a control as it is and a lone backslash stay as they are.
  EXPECT_EQ(compat::ReadBackEscapedText("old\x1B line \\q \\x4"), "old\x1B line \\q \\x4");
  // Only what the escaping writes reads back as a control: a printable byte's escape stays text.
  EXPECT_EQ(compat::ReadBackEscapedText("\\x41 \\u00A0"), "\\x41 \\u00A0");
}

}  // namespace
