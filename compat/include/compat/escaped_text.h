// Texts for log lines and terminals with their control characters written out, so that no text can
// start a line of its own or make a terminal that shows it act (move the cursor, clear the screen,
// retitle the window). The texts are UTF-8, as gbk::ToUtf8Lossy makes them: a GBK double-byte
// character, whose trail byte may equal '\\' or an ASCII letter, is one UTF-8 character there and
// is never taken apart.
#pragma once

#include <string>
#include <string_view>

namespace compat {

// C0 controls and DEL as \n, \r, \t or \xHH, C1 controls (U+0080 to U+009F) as \u00HH; every other
// byte as it is. For lines read by people (the process log).
std::string EscapeControlCharacters(std::string_view utf8);
// The same, with a backslash written as \\ too: for fields that are read back
// (ReadBackEscapedText), where an escape must never be taken for text or text for an escape.
std::string EscapeControlsAndBackslashes(std::string_view utf8);
// The text EscapeControlsAndBackslashes wrote. A backslash that starts none of its escapes stays as
// it is, as do control characters found as they are (text written before they were escaped).
std::string ReadBackEscapedText(std::string_view escaped);

}  // namespace compat
