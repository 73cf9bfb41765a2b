// Xlib's names clash with the test framework's and compat's: they stay in this file.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <string>

#include "x_client.h"

namespace x11test {

// A failed connection leaves m_display null, so check Connected() before using the other methods.
// The member is a void pointer to keep Xlib's types out of the header.
XClient::XClient(const std::string& display) : m_display(XOpenDisplay(display.c_str())) {}

XClient::~XClient() {
  if (m_display) XCloseDisplay(static_cast<::Display*>(m_display));
}

std::string XClient::CursorName() {
  XFixesCursorImage* image = XFixesGetCursorImage(static_cast<::Display*>(m_display));
  std::string name = image && image->name ? image->name : "";
  // The name and pixels lie in the same allocation as the structure, so this one call frees them
  // all; the name has to be copied first.
  if (image) XFree(image);
  return name;
}

XClient::CursorImage XClient::Cursor() {
  CursorImage shape;
  XFixesCursorImage* image = XFixesGetCursorImage(static_cast<::Display*>(m_display));
  // Without an answer the caller gets an empty shape of size 0 by 0.
  if (image == nullptr) return shape;
  shape.name = image->name ? image->name : "";
  shape.width = image->width;
  shape.height = image->height;
  shape.hotX = image->xhot;
  shape.hotY = image->yhot;
  // XFixes hands out each 32-bit pixel in an unsigned long, which is 64 bits wide on 64-bit Linux,
  // so the values are narrowed one at a time instead of copied as a block.
  for (int i = 0; i < image->width * image->height; ++i) shape.argb.push_back(static_cast<std::uint32_t>(image->pixels[i]));
  XFree(image);
  return shape;
}

// Looks only at the root's direct children and takes the first whose name matches exactly. True
// means the request was sent, not that the window has closed: its program decides that.
bool XClient::RequestClose(const std::string& title) {
  auto* display = static_cast<::Display*>(m_display);
  ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return false;
  ::Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  if (found == 0) return false;
  // This is the standard window manager message: type WM_PROTOCOLS, with WM_DELETE_WINDOW as the
  // first data item and a timestamp as the second.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = found;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(display, found, False, NoEventMask, &event);
  XSync(display, False);
  return true;
}

void XClient::CoverAndUncover(int x, int y, int width, int height) {
  auto* display = static_cast<::Display*>(m_display);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from moving or decorating the cover, so it lies exactly where asked.
  attributes.override_redirect = True;
  attributes.background_pixel = 0x00FF00FF;
  ::Window cover = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  // Removing the cover exposes what was beneath, which the owning program may have to draw again.
  // The XSync after it returns once the server has carried this out.
  XDestroyWindow(display, cover);
  XSync(display, False);
}

bool XClient::MapKeysyms(const std::vector<unsigned long>& keysyms) {
  auto* display = static_cast<::Display*>(m_display);
  int first = 0, last = 0;
  XDisplayKeycodes(display, &first, &last);
  int perKey = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
  if (map == nullptr) return false;
  size_t next = 0;
  // Goes down from the highest keycode and stops when each keysym has a key. On a false return the
  // keysyms already placed stay mapped.
  for (int code = last; code >= first && next < keysyms.size(); --code) {
    // The table holds perKey entries for each keycode, starting at first: with keycodes from 8 and
    // 7 entries each, code 255 begins at 247 * 7 = 1729.
    const KeySym* entries = map + static_cast<size_t>(code - first) * perKey;
    bool free = true;
    for (int i = 0; i < perKey; ++i) free = free && entries[i] == NoSymbol;
    if (!free) continue;
    KeySym symbol = keysyms[next++];
    XChangeKeyboardMapping(display, code, 1, &symbol, 1);
  }
  XFree(map);
  XSync(display, False);
  return next == keysyms.size();
}

POINT XClient::Pointer() {
  auto* display = static_cast<::Display*>(m_display);
  ::Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
  return POINT{x, y};
}

// The right and bottom edges are exclusive. The rectangle must lie wholly on the screen, as
// XGetImage otherwise raises an X error, which ends the program under Xlib's default handler.
bool XClient::ReadArea(const RECT& area, std::vector<std::uint32_t>& pixels) {
  auto* display = static_cast<::Display*>(m_display);
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (display == nullptr || width <= 0 || height <= 0) return false;
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.left, area.top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++s;
    return s;
  };
  const int shifts[3] = {shift(image->red_mask), shift(image->green_mask), shift(image->blue_mask)};
  pixels.resize(static_cast<std::size_t>(width) * height);
  if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
      image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
    // The usual layout: each row copied as it is, the byte above the colour cleared.
    for (int y = 0; y < height; ++y) {
      // Rows are bytes_per_line apart, which can exceed width * 4.
      const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
      std::uint32_t* out = &pixels[static_cast<std::size_t>(y) * width];
      for (int x = 0; x < width; ++x) out[x] = row[x] & 0xFFFFFF;
    }
    XDestroyImage(image);
    return true;
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The general path lets XGetPixel deal with depth and byte order, then sorts the channels by
      // mask: with red in the low byte, 0x332211 becomes 0x112233.
      const unsigned long p = XGetPixel(image, x, y);
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint32_t>(((p & image->red_mask) >> shifts[0]) << 16 |
                                     ((p & image->green_mask) >> shifts[1]) << 8 | ((p & image->blue_mask) >> shifts[2]));
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace x11test
