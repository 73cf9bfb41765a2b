// A raw loop's side of the display benchmark, kept apart from Xlib's names.
#pragma once

#include <string>

namespace x11bench {

// A window of that size on the display with a shared-memory image of the same size.
class RawPutter {
 public:
  RawPutter(const std::string& display, int width, int height);
  ~RawPutter();
  RawPutter(const RawPutter&) = delete;
  RawPutter& operator=(const RawPutter&) = delete;
  bool Ready() const { return m_ready; }
  // Changes the image, puts all of it and waits for the server (XSync).
  void PutWhole(unsigned colour);

 private:
  struct Parts;
  Parts* m_parts;
  bool m_ready = false;
};

}  // namespace x11bench
