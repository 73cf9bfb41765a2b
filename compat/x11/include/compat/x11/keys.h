// The keyboard of an X server in the terms of the input driver.
#pragma once

#include <string>

namespace compat::x11 {

// The virtual key of an X keysym (letters, digits, F1-F24, navigation, keypad, modifiers, and
// punctuation as the VK_OEM_ codes of a US keyboard); 0 for a keysym that has none (text only).
// The keysym already reflects the keyboard layout, so the table needs no layout of its own.
int VirtualKeyFromKeysym(unsigned long keysym);

// Typed text (UTF-8) as the GBK bytes that go to the focus window as WM_CHAR. Characters without
// a GBK form, and DEL, are dropped (each with a log line); malformed UTF-8 is dropped too.
std::string TypedTextToGbk(const std::string& utf8);

}  // namespace compat::x11
