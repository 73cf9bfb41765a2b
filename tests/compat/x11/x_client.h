// The test's own connection to the X server, kept apart from Xlib's names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compat/wintypes.h"

namespace x11test {

// A connection of the test's own to the server (closed before the server goes): what the
// pointer shows and where it is.
class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  bool Connected() const { return m_display != nullptr; }
  // The name the current cursor was given (XFixes), empty when it has none.
  std::string CursorName();
  // The cursor's image: ARGB pixels, rows top-down.
  struct CursorImage {
    std::string name;
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<std::uint32_t> argb;
  };
  CursorImage Cursor();
  POINT Pointer();
  // The root window's pixels of a rectangle as 0x00RRGGBB, rows top-down (cheaper than xwd for a
  // test that reads the screen often); false when the server gave none.
  bool ReadArea(const RECT& area, std::vector<std::uint32_t>& pixels);
  // Asks the top-level window of that title to close, as a window manager's close button does;
  // false when there is no such window.
  bool RequestClose(const std::string& title);
  // Lays a window of another colour over that part of the screen, then takes it away again.
  void CoverAndUncover(int x, int y, int width, int height);
  // Gives each keysym a key of its own among those that have none, as a keyboard layout holding
  // them does: xdotool then types those characters with their keys, instead of binding a spare key
  // for each and unbinding it at once (a program that reads the key late finds it unbound). False
  // when there are not enough free keys.
  bool MapKeysyms(const std::vector<unsigned long>& keysyms);

 private:
  void* m_display;
};

}  // namespace x11test
