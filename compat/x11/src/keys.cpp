// Keysyms to virtual keys, and typed text to the GBK bytes programs take.
#include "compat/x11/keys.h"

#include <X11/keysym.h>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/wnd/virtual_keys.h"

namespace compat::x11 {

namespace {

// Translates keyboard input in two independent ways: a keysym to a virtual key number, and typed
// UTF-8 to GBK bytes. VirtualKeyFromKeysym computes the contiguous ranges by offset and searches
// the table for the rest. TypedTextToGbk steps through the text with NextCodePoint, which measures
// one character at a time, and converts each on its own, so that one bad or unconvertible
// character costs nothing but itself. Neither path keeps state between calls.
struct KeyName {
  unsigned long keysym;
  int virtualKey;
};

// The keys whose keysym is not a letter, digit or function key.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN}, {XK_Pause, VK_PAUSE}, {XK_Scroll_Lock, VK_SCROLL}, {XK_Sys_Req, VK_SNAPSHOT},
    {XK_Print, VK_SNAPSHOT}, {XK_Escape, VK_ESCAPE}, {XK_Delete, VK_DELETE}, {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN}, {XK_Page_Up, VK_PRIOR},
    {XK_Page_Down, VK_NEXT}, {XK_End, VK_END}, {XK_Begin, VK_CLEAR}, {XK_Select, VK_SELECT},
    {XK_Insert, VK_INSERT}, {XK_Menu, VK_APPS}, {XK_Help, VK_HELP}, {XK_Break, VK_CANCEL},
    {XK_Num_Lock, VK_NUMLOCK}, {XK_Caps_Lock, VK_CAPITAL}, {XK_space, VK_SPACE},
    // Keypad: digits with Num Lock, navigation without.
    {XK_KP_Space, VK_SPACE}, {XK_KP_Tab, VK_TAB}, {XK_KP_Enter, VK_RETURN}, {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT}, {XK_KP_Up, VK_UP}, {XK_KP_Right, VK_RIGHT}, {XK_KP_Down, VK_DOWN},
    {XK_KP_Page_Up, VK_PRIOR}, {XK_KP_Page_Down, VK_NEXT}, {XK_KP_End, VK_END}, {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE}, {XK_KP_Equal, VK_OEM_PLUS},
    // Modifiers: programs see the general key, as the hardware's messages give it.
    {XK_Shift_L, VK_SHIFT}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL}, {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU}, {XK_Alt_R, VK_MENU}, {XK_Meta_L, VK_MENU}, {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU}, {XK_Super_L, VK_LWIN}, {XK_Super_R, VK_RWIN},
    // Punctuation by the key it lies on, shifted or not.
    {XK_semicolon, VK_OEM_1}, {XK_colon, VK_OEM_1}, {XK_equal, VK_OEM_PLUS}, {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA}, {XK_less, VK_OEM_COMMA}, {XK_minus, VK_OEM_MINUS}, {XK_underscore, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD}, {XK_greater, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2}, {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_asciitilde, VK_OEM_3}, {XK_bracketleft, VK_OEM_4}, {XK_braceleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5}, {XK_bar, VK_OEM_5}, {XK_bracketright, VK_OEM_6}, {XK_braceright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7}, {XK_quotedbl, VK_OEM_7},
    // Shifted digits of a US keyboard lie on the digit keys.
    {XK_exclam, '1'}, {XK_at, '2'}, {XK_numbersign, '3'}, {XK_dollar, '4'}, {XK_percent, '5'},
    {XK_asciicircum, '6'}, {XK_ampersand, '7'}, {XK_asterisk, '8'}, {XK_parenleft, '9'}, {XK_parenright, '0'},
};

// The next code point of UTF-8 text; false (one byte skipped) for a malformed sequence.
bool NextCodePoint(const std::string& text, std::size_t& at, std::size_t& length) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4.
  // A stray continuation byte gives 0 and is refused, as is a sequence cut off by the end of the
  // text.
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) {
    length = 1;
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Skipping a single byte lets the text resume at the next good character: in E4 B8 41 the
    // first two bytes are dropped one by one and the A survives.
    if ((byte(at + i) & 0xC0) != 0x80) {
      length = 1;
      return false;
    }
  }
  return true;
}

}  // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
  // Virtual keys of letters are the capital's ASCII code, so a and A both give 'A'; Shift is
  // reported as a key of its own.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(keysym - XK_a + 'A');
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
  // Both number ranges run without gaps, so F5 is VK_F1 + 4. The keypad ranges below work the same
  // way.
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int>(VK_F1 + (keysym - XK_F1));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (keysym - XK_KP_0));
  if (keysym >= XK_KP_F1 && keysym <= XK_KP_F4) return static_cast<int>(VK_F1 + (keysym - XK_KP_F1));
  for (const KeyName& key : kKeys) {
    if (key.keysym == keysym) return key.virtualKey;
  }
  return 0;
}

std::string TypedTextToGbk(const std::string& utf8) {
  std::string out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 0;
    if (!NextCodePoint(utf8, at, length)) {
      AfxTrace("keyboard: dropped a malformed byte of typed text\n");
      // NextCodePoint sets length to 1 on failure, so the loop moves forward on malformed text
      // too.
      at += length;
      continue;
    }
    std::string character = utf8.substr(at, length);
    at += length;
    if (character == "\x7F") continue;  // Delete is a key, not a character
    std::string gbk;
    // A single byte is ASCII here, which GBK encodes identically, so it needs no conversion.
    if (length == 1) {
      out += character;
    } else if (gbk::FromUtf8(character, gbk) && !gbk.empty()) {
      out += gbk;
    } else {
      // Rebuilds the code point for the log: the mask keeps the lead byte's payload bits, then
      // each further byte adds six. F0 9F 98 80 goes through 0, 0x1F and 0x7D8 to U+1F600.
      unsigned codePoint = static_cast<unsigned char>(character[0]) & (0xFF >> (length + 1));
      for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
      AfxTrace("keyboard: dropped a typed character without a GBK form (U+%04X)\n", codePoint);
    }
  }
  return out;
}

}  // namespace compat::x11
