/*
 * Fills a shared-memory image with one colour and has the X server copy it to a window, one whole
 * frame per call. The constructor returns early when a checked step fails, so the ready flag is
 * set only at its end; PutWhole uses the image unchecked and needs that flag true.
 */
#include "raw_put.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>

namespace x11bench {

struct RawPutter::Parts {
  Display* display = nullptr;
  ::Window window = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  int width = 0, height = 0;
};

RawPutter::RawPutter(const std::string& display, int width, int height) : m_parts(new Parts) {
  Parts& p = *m_parts;
  p.width = width;
  p.height = height;
  p.display = XOpenDisplay(display.c_str());
  if (p.display == nullptr || !XShmQueryExtension(p.display)) return;
  int screen = DefaultScreen(p.display);
  p.window = XCreateSimpleWindow(p.display, RootWindow(p.display, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, 0, 0);
  XMapRaised(p.display, p.window);
  p.image = XShmCreateImage(p.display, DefaultVisual(p.display, screen), static_cast<unsigned>(DefaultDepth(p.display, screen)),
                            ZPixmap, nullptr, &p.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (p.image == nullptr) return;
  // Sized by the image's own stride: at 32 bits a pixel, 1920 by 1080 takes 7680 * 1080 =
  // 8,294,400 bytes.
  p.shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(p.image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (p.shm.shmid < 0) return;
  p.shm.shmaddr = p.image->data = static_cast<char*>(shmat(p.shm.shmid, nullptr, 0));
  p.shm.readOnly = False;
  XShmAttach(p.display, &p.shm);
  XSync(p.display, False);
  // The sync above lets the server handle the attach first; once marked, the segment goes with its
  // last detach, even if the process dies.
  shmctl(p.shm.shmid, IPC_RMID, nullptr);
  m_ready = true;
}

RawPutter::~RawPutter() {
  Parts& p = *m_parts;
  if (p.display != nullptr) {
    if (m_ready) XShmDetach(p.display, &p.shm);
    if (p.image != nullptr) {
      // The pixels belong to the segment, which shmdt releases below.
      p.image->data = nullptr;
      XDestroyImage(p.image);
    }
    if (p.shm.shmaddr != nullptr) shmdt(p.shm.shmaddr);
    XCloseDisplay(p.display);
  }
  delete m_parts;
}

void RawPutter::PutWhole(unsigned colour) {
  Parts& p = *m_parts;
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(p.image->data + static_cast<std::ptrdiff_t>(y) * p.image->bytes_per_line);
    for (int x = 0; x < p.width; ++x) row[x] = colour;
  }
  XShmPutImage(p.display, p.window, DefaultGC(p.display, DefaultScreen(p.display)), p.image, 0, 0, 0, 0,
               static_cast<unsigned>(p.width), static_cast<unsigned>(p.height), False);
  // Without this wait the next fill could overwrite pixels the server is still reading.
  XSync(p.display, False);
}

}  // namespace x11bench
