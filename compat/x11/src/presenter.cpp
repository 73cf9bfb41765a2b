// The X presenter: one full-screen window per configured monitor showing its part of the composed
// screen through shared-memory images, and the server's mouse and keyboard fed to the input driver.
// Only the presenter's thread talks to the server; input is handed to a second thread, because the
// input driver waits for the windows' threads to answer and the display must not wait with it.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compat/diag.h"
#include "compat/paths.h"
#include "compat/res/resources.h"
#include "compat/wnd/cursor_api.h"
#include "compat/wnd/display.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/screen.h"
#include "compat/x11/cursor_image.h"
#include "compat/x11/keys.h"

namespace {

using Clock = std::chrono::steady_clock;

// Protocol errors are logged, never fatal; a failed shared-memory attach is noticed through it.
std::atomic<bool> g_protocolError{false};

// Replaces Xlib's default handler, which would end the process. Errors arrive after the request
// that caused them, so code that wants to learn of a failure clears g_protocolError, sends the
// request, calls XSync and then reads the flag, as CreateImage does.
int OnProtocolError(Display* display, XErrorEvent* error) {
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  AfxTrace("display: X error %s (request %d.%d)\n", text, error->request_code, error->minor_code);
  g_protocolError.store(true);
  return 0;
}

// Returning is enough here: Xlib then calls the display's exit handler, which Open sets to
// OnConnectionLost.
int OnConnectionError(Display* /*display*/) { return 0; }

// Xlib ends the process after a lost connection unless its exit handler returns: the presenter
// stops instead and the program goes on headless.
void OnConnectionLost(Display* /*display*/, void* presenter);

// One thing the user did, as the input driver takes it.
struct InputEvent {
  // The kind decides which fields count: Move uses point; Press, Release and Wheel use point and
  // code; KeyDown uses code and both flags; KeyUp uses code; Text uses text.
  enum Kind { Move, Press, Release, Wheel, KeyDown, KeyUp, Text } kind = Move;
  POINT point{};
  int code = 0;  // button or virtual key; wheel delta
  bool repeat = false;
  // Set when the same key press also queues a Text event right behind this KeyDown.
  bool textFollows = false;
  std::string text;  // GBK
};

// One window with its image and input context. After CreateImage succeeds, exactly one of view and
// staging is set. The pixel memory is either the shared segment or own, and the image merely
// points at it, so Close has to release the two separately.
struct Monitor {
  RECT area{};        // the part of the screen shown, screen coordinates
  RECT place{};       // the window on the X screen
  Window window = 0;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  bool shared = false;
  std::vector<std::uint32_t> own;                // pixels of a plain image
  compat::PixelSurface* view = nullptr;          // the image's pixels, when they are 0x00RRGGBB
  compat::PixelSurface* staging = nullptr;       // composed here first otherwise
  XIC inputContext = nullptr;
  std::vector<RECT> exposed;
};

// Maps system cursor names to names in the X cursor font. A name that is not listed here is taken
// by ApplyCursor for one of the program's own cursors and goes to ProgramCursor.
const char* const kCursorShapes[][2] = {
    {"IDC_ARROW", "left_ptr"}, {"IDC_IBEAM", "xterm"}, {"IDC_WAIT", "watch"}, {"IDC_CROSS", "crosshair"},
    {"IDC_UPARROW", "sb_up_arrow"}, {"IDC_SIZE", "fleur"}, {"IDC_SIZEALL", "fleur"},
    {"IDC_SIZENWSE", "bottom_right_corner"}, {"IDC_SIZENESW", "bottom_left_corner"},
    {"IDC_SIZEWE", "sb_h_double_arrow"}, {"IDC_SIZENS", "sb_v_double_arrow"}, {"IDC_NO", "pirate"},
    {"IDC_HAND", "hand2"}, {"IDC_APPSTARTING", "watch"}, {"IDC_HELP", "question_arrow"}, {"IDC_ICON", "icon"},
};

// A shape added to kCursorShapes needs an entry here as well, otherwise it silently shows as the
// arrow.
unsigned CursorFontShape(const std::string& name) {
  static const std::map<std::string, unsigned> shapes = {
      {"left_ptr", XC_left_ptr},     {"xterm", XC_xterm},
      {"watch", XC_watch},           {"crosshair", XC_crosshair},
      {"sb_up_arrow", XC_sb_up_arrow}, {"fleur", XC_fleur},
      {"bottom_right_corner", XC_bottom_right_corner}, {"bottom_left_corner", XC_bottom_left_corner},
      {"sb_h_double_arrow", XC_sb_h_double_arrow}, {"sb_v_double_arrow", XC_sb_v_double_arrow},
      {"pirate", XC_pirate},         {"hand2", XC_hand2},
      {"question_arrow", XC_question_arrow}, {"icon", XC_icon},
  };
  auto found = shapes.find(name);
  return found == shapes.end() ? XC_left_ptr : found->second;
}

// Right and bottom edges are outside, so with monitors at 0..1920 and 1920..3840 the point x =
// 1920 belongs to the second one alone.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The life cycle is Open, StartThreads, Shutdown. Once the threads run, the X connection, windows,
// images and frame counters belong to the display thread, and the m_heldBack group to the input
// thread. Other threads reach in through atomics, the warp request under m_requestMutex, and the
// queue under m_inputMutex, and then signal m_wake or m_inputReady.
class X11Presenter : public compat::display::Presenter {
 public:
  // Non-blocking matters twice: Signal cannot stall its caller, and the loop in RunDisplay that
  // empties the counter ends when nothing is left to read.
  X11Presenter() : m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~X11Presenter() override {
    if (m_wake >= 0) close(m_wake);
  }

  bool Open(std::string& error);
  // Call after Open has succeeded. From here on the caller must leave the connection to the
  // display thread.
  void StartThreads() {
    m_xThread = std::thread([this] { RunDisplay(); });
    m_inputThread = std::thread([this] { RunInput(); });
  }

  void Wake() override { Signal(); }
  void CursorChanged() override {
    // The flag is set before the signal so that the woken thread finds it. Several changes before
    // the thread gets round to it become a single ApplyCursor.
    m_cursorChanged.store(true);
    Signal();
  }
  // Keeps the newest target alone, so a later request replaces one not yet carried out. The input
  // thread calls this too, which is why the move is left to ApplyWarp on the display thread.
  void WarpPointer(POINT point) override {
    {
      std::lock_guard<std::mutex> lock(m_requestMutex);
      m_warp = point;
      m_warpPending = true;
    }
    Signal();
  }
  // The display thread goes first: it is the one that queues input, so after its join nothing new
  // arrives and the input thread can be told to stop. Input still waiting in the queue is dropped.
  void Shutdown() override {
    m_stop.store(true);
    Signal();
    if (m_xThread.joinable()) {
      m_xThread.join();  // the thread closes the connection
    } else {
      // No display thread was started, so this thread still owns the connection and closes it
      // itself.
      Close();
    }
    std::unique_lock<std::mutex> lock(m_inputMutex);
    // Set under the mutex, so the input thread cannot check its condition, miss the change and
    // then sleep through the notification.
    m_inputStop = true;
    m_inputReady.notify_all();
    if (!m_inputThread.joinable()) return;
    // The input thread may be waiting for a window's thread to answer, and that may be this one:
    // it is let go then, and ends by itself (the object is never freed once started).
    if (m_inputReady.wait_for(lock, std::chrono::seconds(2), [this] { return m_inputEnded; })) {
      lock.unlock();
      m_inputThread.join();
    } else {
      m_inputThread.detach();
    }
  }

  // Xlib calls this in the middle of whatever request noticed the loss, so it does no more than
  // set a flag; RunDisplay acts on it.
  void ConnectionLost() { m_lost.store(true); }

 private:
  // Adds 1 to the event counter, which makes poll in RunDisplay return. Signals sent before the
  // thread wakes add up and are consumed together. A failed write is ignored, because a full
  // counter already means a wake-up is waiting.
  void Signal() {
    std::uint64_t one = 1;
    if (m_wake >= 0) (void)!write(m_wake, &one, sizeof one);
  }

  bool ChooseVisual(std::string& error);
  void PlaceMonitors();
  bool CreateWindows(std::string& error);
  bool CreateImage(Monitor& monitor, std::string& error);
  void OpenInputMethod();
  void Close();

  void RunDisplay();
  void HandleEvent(XEvent& event);
  void HandleKey(XEvent& event, Monitor& monitor);
  void ReleaseAllKeys();
  void PresentFrame();
  void PutRect(Monitor& monitor, const RECT& rect);
  void ApplyCursor();
  // A cursor of the program's resources or a cursor file; 0 when it cannot be read.
  Cursor ProgramCursor(const std::string& name);
  void ApplyWarp();
  POINT UserPoint(POINT reported) const;
  static bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
  Monitor* MonitorOf(Window window);
  void Queue(InputEvent event);
  void RunInput();

  // Null before Open connects and after Close, which makes a second Close do nothing.
  Display* m_display = nullptr;
  int m_screen = 0;
  Visual* m_visual = nullptr;
  int m_depth = 0;
  bool m_useShm = false;
  int m_completionEvent = -1;
  Atom m_deleteWindow = 0;
  XIM m_inputMethod = nullptr;
  // Filled by PlaceMonitors and not resized afterwards. It must stay that way once images exist:
  // the shared-memory image keeps the address of its Monitor's shm, and a reallocation would leave
  // it dangling.
  std::vector<Monitor> m_monitors;
  int m_wake = -1;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_lost{false};
  std::thread m_xThread;

  // Frames.
  Clock::duration m_frameInterval{};
  // The earliest time for the next composed frame. Exposed areas are put again without waiting for
  // it.
  Clock::time_point m_nextFrame{};
  bool m_firstFrame = true;
  // The number of the last composed frame. RunDisplay compares it with DamageCount to see whether
  // anything changed since.
  std::uint64_t m_composedNumber = 0;
  int m_outstanding = 0;  // puts waiting for the server's completion
  // What to report to NotePresented once the last outstanding put has completed.
  std::uint64_t m_inflightNumber = 0;
  std::size_t m_inflightRects = 0;
  unsigned m_redShift = 16, m_greenShift = 8, m_blueShift = 0;

  // Requests from other threads.
  std::atomic<bool> m_cursorChanged{true};
  std::mutex m_requestMutex;
  POINT m_warp{};
  bool m_warpPending = false;
  std::map<std::string, Cursor> m_cursors;
  Cursor m_blankCursor = 0;
  bool m_cursorSet = false;  // until a program sets one, the arrow shows

  // The input thread's own: where the user last moved the pointer when a clip rectangle held it
  // back, and where the real pointer was brought back to (heldBack: no motion of the user since).
  bool m_heldBack = false;
  POINT m_heldBackTo{};
  POINT m_userPoint{};

  // Keys down: keycode -> virtual key (0 for a key that gave text only).
  std::map<unsigned, int> m_keysDown;

  // Input for the input thread.
  std::mutex m_inputMutex;
  // Serves two waits: the input thread's for work or a stop, and Shutdown's for m_inputEnded.
  // Shutdown waits after the display thread has ended, so a notify_one from Queue cannot wake the
  // wrong one.
  std::condition_variable m_inputReady;
  std::deque<InputEvent> m_input;
  bool m_inputStop = false;
  bool m_inputEnded = false;
  std::thread m_inputThread;
};

void OnConnectionLost(Display* /*display*/, void* presenter) { static_cast<X11Presenter*>(presenter)->ConnectionLost(); }

// Prepares everything on the calling thread, before the presenter's threads exist. The steps build
// on one another: the visual decides the image format, the monitors decide the windows, and the
// input contexts need the windows. A false return may leave the connection and some windows open;
// Shutdown releases them through Close.
bool X11Presenter::Open(std::string& error) {
  if (m_wake < 0) {
    error = "no event descriptor for the presenter";
    return false;
  }
  // The input method hands typed text over in the locale's encoding: UTF-8 is what it must be.
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    // Changes the character type locale for the whole process. It has to happen before
    // XSupportsLocale and XOpenIM, which work from the locale in force when they are called.
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) AfxTrace("display: no C.UTF-8 locale for typed text\n");
  }
  if (!XSupportsLocale()) AfxTrace("display: Xlib does not support the locale; typed text may be lost\n");
  XSetLocaleModifiers("");  // XMODIFIERS chooses the input method
  XSetErrorHandler(&OnProtocolError);
  XSetIOErrorHandler(&OnConnectionError);
  m_display = XOpenDisplay(nullptr);
  if (m_display == nullptr) {
    error = "no X server answers";
    return false;
  }
  XSetIOErrorExitHandler(m_display, &OnConnectionLost, this);
  m_screen = DefaultScreen(m_display);
  if (!ChooseVisual(error)) return false;
  // Frames per second: 60 gives an interval of about 16.7 ms, 0 removes the limit, and a negative
  // setting falls back to 60.
  int rate = 60;
  if (const char* setting = std::getenv("COMPAT_FRAME_RATE"); setting != nullptr && *setting != '\0') {
    rate = std::atoi(setting);
    if (rate < 0) rate = 60;
  }
  m_frameInterval = rate == 0 ? Clock::duration::zero()
                              : std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / rate;
  int major = 0, minor = 0;
  Bool pixmaps = False;
  // This tells that the server knows the extension, not that it can reach this process's memory;
  // CreateImage finds that out by attaching.
  m_useShm = XShmQueryVersion(m_display, &major, &minor, &pixmaps) != 0;
  // Extension events have no fixed number, so the completion event is the server's base plus the
  // offset.
  if (m_useShm) m_completionEvent = XShmGetEventBase(m_display) + ShmCompletion;
  Bool detectable = False;
  // With this a held key sends presses without releases in between. HandleKey still handles the
  // release and press pairs of a server that does not support it.
  XkbSetDetectableAutoRepeat(m_display, True, &detectable);
  m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
  PlaceMonitors();
  if (!CreateWindows(error)) return false;
  OpenInputMethod();
  XSync(m_display, False);
  return true;
}

// Examines the screen's default visual and no other. PutRect draws with the screen's default
// graphics context, which fits windows of the default depth, so another visual would need a
// context of its own.
bool X11Presenter::ChooseVisual(std::string& error) {
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(m_display, m_screen));
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(m_display, VisualIDMask, &wanted, &count);
  bool usable = found != nullptr && count > 0 && found[0].c_class == TrueColor &&
                (found[0].depth == 24 || found[0].depth == 32);
  if (usable) {
    m_visual = found[0].visual;
    m_depth = found[0].depth;
    // Counts the zero bits below a colour mask: 0xFF0000 gives 16, 0xFF00 gives 8 and 0xFF gives
    // 0. An empty mask gives 0 instead of looping forever.
    auto shiftOf = [](unsigned long mask) {
      unsigned shift = 0;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
      }
      return shift;
    };
    m_redShift = shiftOf(found[0].red_mask);
    m_greenShift = shiftOf(found[0].green_mask);
    m_blueShift = shiftOf(found[0].blue_mask);
  }
  if (found) XFree(found);
  if (!usable) error = "the X screen needs a 24- or 32-bit TrueColor visual";
  return usable;
}

// Fills m_monitors with the part of the screen each window shows and the place it takes on the
// server. The layout must hold at least one monitor, since its first entry starts the search for
// the top-left corner.
void X11Presenter::PlaceMonitors() {
  std::vector<RECT> layout = compat::MonitorLayout();
  RECT all = layout.front();
  for (const RECT& r : layout) {
    all.left = std::min(all.left, r.left);
    all.top = std::min(all.top, r.top);
  }
  std::vector<RECT> outputs;
  int count = 0;
  if (XRRMonitorInfo* monitors = XRRGetMonitors(m_display, RootWindow(m_display, m_screen), True, &count)) {
    for (int i = 0; i < count; ++i) {
      outputs.push_back(RECT{monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                             monitors[i].y + monitors[i].height});
    }
    XRRFreeMonitors(monitors);
  }
  // The layout's monitors are paired with the server's by index, so the server's are put in order
  // from left to right, then top to bottom.
  std::sort(outputs.begin(), outputs.end(),
            [](const RECT& a, const RECT& b) { return a.left != b.left ? a.left < b.left : a.top < b.top; });
  // With different counts no pairing is possible, and the layout itself is used, moved so that its
  // corner is at 0,0: monitors starting at -1920 and 0 go to 0 and 1920.
  bool oneEach = outputs.size() == layout.size();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    Monitor monitor;
    monitor.area = layout[i];
    RECT place = oneEach ? outputs[i]
                         : RECT{layout[i].left - all.left, layout[i].top - all.top, layout[i].right - all.left,
                                layout[i].bottom - all.top};
    int width = layout[i].right - layout[i].left, height = layout[i].bottom - layout[i].top;
    if (oneEach && (place.right - place.left != width || place.bottom - place.top != height)) {
      AfxTrace("display: monitor %zu is %ldx%ld on the server but %dx%d in the layout; shown from its top-left\n",
               i + 1, static_cast<long>(place.right - place.left), static_cast<long>(place.bottom - place.top), width,
               height);
    }
    // The window keeps the layout's size; where it sits comes from the server's monitor.
    monitor.place = RECT{place.left, place.top, place.left + width, place.top + height};
    m_monitors.push_back(std::move(monitor));
  }
}

// Creates, describes and maps one window per monitor. Properties are set before mapping, so a
// window manager finds them when it first handles the window.
bool X11Presenter::CreateWindows(std::string& error) {
  Window root = RootWindow(m_display, m_screen);
  // Asks for the atom without creating it. None means that no client ever used the name, hence no
  // window manager that announces itself this way.
  Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", True);
  bool managed = false;
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // An item in this property on the root window counts as a window manager being present. The
    // data has to be freed even when it holds no items.
    if (XGetWindowProperty(m_display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      managed = items > 0;
      XFree(data);
    }
  }
  // A TrueColor visual has fixed colours, and the server accepts no other allocation mode than
  // AllocNone for it.
  Colormap colormap = XCreateColormap(m_display, root, m_visual, AllocNone);
  for (std::size_t i = 0; i < m_monitors.size(); ++i) {
    Monitor& monitor = m_monitors[i];
    RECT place = monitor.place;
    int width = place.right - place.left, height = place.bottom - place.top;
    XSetWindowAttributes attributes{};
    // Without a background the server does not paint exposed areas itself, so they do not flash
    // before PutRect fills them.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // Without a window manager the window is placed as asked, above everything.
    attributes.override_redirect = False;
    monitor.window = XCreateWindow(m_display, root, place.left, place.top, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, m_depth, InputOutput, m_visual,
                                   CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    XSizeHints hints{};
    // Equal minimum and maximum sizes ask the window manager not to resize the window; the image
    // behind it has a fixed size.
    hints.flags = USPosition | USSize | PMinSize | PMaxSize;
    hints.x = place.left;
    hints.y = place.top;
    hints.width = hints.min_width = hints.max_width = width;
    hints.height = hints.min_height = hints.max_height = height;
    XSetWMNormalHints(m_display, monitor.window, &hints);
    std::string title = "monitor " + std::to_string(i + 1);
    XStoreName(m_display, monitor.window, title.c_str());
    // Makes a close request arrive as a ClientMessage, which HandleEvent ignores, instead of the
    // window manager cutting the connection.
    XSetWMProtocols(m_display, monitor.window, &m_deleteWindow, 1);
    // Writing the state property directly works because the window is not mapped yet; for a mapped
    // window the window manager expects a message instead.
    if (managed) {
      Atom state = XInternAtom(m_display, "_NET_WM_STATE", False);
      Atom fullScreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
      XChangeProperty(m_display, monitor.window, state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&fullScreen), 1);
    }
    // Comes before mapping, so a window appears after it has an image to show.
    if (!CreateImage(monitor, error)) return false;
    XMapRaised(m_display, monitor.window);
  }
  return true;
}

// Tries shared memory first and falls back to an image sent through the connection. Then it
// decides whether frames can be composed straight into the image or need converting in PutRect.
bool X11Presenter::CreateImage(Monitor& monitor, std::string& error) {
  unsigned width = static_cast<unsigned>(monitor.area.right - monitor.area.left);
  unsigned height = static_cast<unsigned>(monitor.area.bottom - monitor.area.top);
  if (m_useShm) {
    monitor.image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr,
                                    &monitor.shm, width, height);
    if (monitor.image != nullptr) {
      // Sized by the image's own row length, which may include padding, and not by width * 4. The
      // mode keeps the segment to this user.
      monitor.shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(monitor.image->bytes_per_line) * height,
                                 IPC_CREAT | 0600);
      void* memory = monitor.shm.shmid >= 0 ? shmat(monitor.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
      if (memory != reinterpret_cast<void*>(-1)) {
        monitor.shm.shmaddr = monitor.image->data = static_cast<char*>(memory);
        monitor.shm.readOnly = False;
        // The attach request has no reply, so its failure shows up as a protocol error alone.
        // XSync waits until the server has handled it, which makes the flag meaningful on the next
        // line.
        g_protocolError.store(false);
        XShmAttach(m_display, &monitor.shm);
        XSync(m_display, False);
        monitor.shared = !g_protocolError.load();
      }
      // Gone once both sides detach.
      if (monitor.shm.shmid >= 0) shmctl(monitor.shm.shmid, IPC_RMID, nullptr);
      if (!monitor.shared) {
        if (monitor.shm.shmaddr != nullptr) shmdt(monitor.shm.shmaddr);
        // The segment has just been detached, so the image must not go on pointing at it when it
        // is destroyed.
        monitor.image->data = nullptr;
        XDestroyImage(monitor.image);
        monitor.image = nullptr;
        monitor.shm = XShmSegmentInfo{};
        m_useShm = false;
        AfxTrace("display: no shared memory with the X server; images go through the connection\n");
      }
    }
  }
  if (monitor.image == nullptr) {
    // The server's depth decides the pixel size; rows are padded to 32 bits and Xlib works out
    // their length, so dividing it by 4 below leaves no remainder.
    monitor.image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr, width,
                                 height, 32, 0);
    if (monitor.image == nullptr) {
      error = "cannot make an image for the X screen";
      return false;
    }
    monitor.own.assign(static_cast<std::size_t>(monitor.image->bytes_per_line / 4) * height, 0);
    monitor.image->data = reinterpret_cast<char*>(monitor.own.data());
  }
  // A depth of 24 may also be packed in 3 bytes, while the surfaces and PutRect handle each pixel
  // as one 32-bit word.
  if (monitor.image->bits_per_pixel != 32) {
    error = "the X screen's images are not 32 bits a pixel";
    return false;
  }
  // Composing in place needs the image's words to be 0x00RRGGBB as this machine reads them: the
  // channel positions have to match, and so does the byte order.
  bool direct = m_redShift == 16 && m_greenShift == 8 && m_blueShift == 0 &&
                monitor.image->byte_order == (ImageByteOrder(m_display));
  const std::uint32_t probe = 1;
  // The first byte in memory of the number 1 is 1 on a little-endian machine and 0 on a big-endian
  // one.
  bool littleHost = *reinterpret_cast<const unsigned char*>(&probe) == 1;
  direct = direct && ((monitor.image->byte_order == LSBFirst) == littleHost);
  auto* first = reinterpret_cast<std::uint32_t*>(monitor.image->data);
  if (direct) {
    // The view uses the image's memory without a copy. Its row length is given in pixels, hence
    // the division: 7680 bytes are 1920 pixels.
    monitor.view = new compat::PixelSurface(static_cast<int>(width), static_cast<int>(height), first,
                                            monitor.image->bytes_per_line / 4);
  } else {
    monitor.staging = new compat::PixelSurface(static_cast<int>(width), static_cast<int>(height), 0);
  }
  return true;
}

// A missing input method or context is not an error for Open: inputContext stays null, and
// HandleKey then takes the plain lookup.
void X11Presenter::OpenInputMethod() {
  m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
  if (m_inputMethod == nullptr) {
    AfxTrace("display: no X input method; keys give their own text only\n");
    return;
  }
  for (Monitor& monitor : m_monitors) {
    // Pre-edit text shows in the input method's own window on the root.
    monitor.inputContext = XCreateIC(m_inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                     monitor.window, XNFocusWindow, monitor.window, nullptr);
    if (monitor.inputContext == nullptr) {
      AfxTrace("display: the input method gives no context; keys give their own text only\n");
    }
  }
}

// Runs on the display thread at the end of RunDisplay, or on the thread calling Shutdown when none
// was started. It first undoes what the server holds, then frees the local memory; after a lost
// connection the first part is skipped, since it would need the server.
void X11Presenter::Close() {
  if (m_display == nullptr) return;
  if (!m_lost.load()) {
    for (Monitor& monitor : m_monitors) {
      // Contexts go before the input method they were made from, and before the windows they refer
      // to.
      if (monitor.inputContext) XDestroyIC(monitor.inputContext);
      if (monitor.shared) XShmDetach(m_display, &monitor.shm);
      if (monitor.window) XDestroyWindow(m_display, monitor.window);
    }
    if (m_inputMethod) XCloseIM(m_inputMethod);
    for (auto& [name, cursor] : m_cursors) XFreeCursor(m_display, cursor);
    if (m_blankCursor) XFreeCursor(m_display, m_blankCursor);
    // Waits until the server has handled the detach requests before the memory is released on this
    // side.
    XSync(m_display, False);
  }
  for (Monitor& monitor : m_monitors) {
    if (monitor.image != nullptr) {
      if (monitor.shared) shmdt(monitor.shm.shmaddr);
      monitor.image->data = nullptr;  // the memory is not Xlib's
      XDestroyImage(monitor.image);
      monitor.image = nullptr;
    }
    delete monitor.view;
    monitor.view = nullptr;
    delete monitor.staging;
    monitor.staging = nullptr;
  }
  // A lost connection's display is left as it is: Xlib may not touch it again.
  if (!m_lost.load()) XCloseDisplay(m_display);
  m_display = nullptr;
}

Monitor* X11Presenter::MonitorOf(Window window) {
  for (Monitor& monitor : m_monitors) {
    if (monitor.window == window) return &monitor;
  }
  return nullptr;
}

// Hands an event from the display thread to the input thread. The lock is held just long enough to
// store it, so the display does not wait while the input driver works.
void X11Presenter::Queue(InputEvent event) {
  {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    // Motion between two other events counts once: only where the pointer ended matters.
    if (event.kind == InputEvent::Move && !m_input.empty() && m_input.back().kind == InputEvent::Move) {
      // Replacing looks at the last entry alone, so order is kept: Move A, Move B, Press, Move C
      // becomes Move B, Press, Move C.
      m_input.back() = event;
    } else {
      m_input.push_back(std::move(event));
    }
  }
  m_inputReady.notify_one();
}

// Takes events in order and delivers them one at a time. The lock ends with the inner block: the
// driver's calls may wait for a window's thread, and Queue must be able to add events meanwhile.
void X11Presenter::RunInput() {
  for (;;) {
    InputEvent event;
    {
      std::unique_lock<std::mutex> lock(m_inputMutex);
      m_inputReady.wait(lock, [this] { return m_inputStop || !m_input.empty(); });
      // Checked before the queue, so a stop takes effect even with events left. The flag for
      // Shutdown is set while the lock is held.
      if (m_inputStop) {
        m_inputEnded = true;
        m_inputReady.notify_all();
        return;
      }
      event = std::move(m_input.front());
      m_input.pop_front();
    }
    switch (event.kind) {
      case InputEvent::Move: {
        // The driver returns where the pointer ended up. Say the user moves to 150,20 and it
        // answers 99,20: both are remembered and the real pointer is warped to 99,20. The motion
        // this causes comes back as 99,20 and leaves m_heldBack set, while a later motion to 90,20
        // clears it.
        const POINT at = compat::input::MoveMouse(event.point);
        if (at.x != event.point.x || at.y != event.point.y) {
          // A clip rectangle held the pointer back: the real one follows.
          m_heldBack = true;
          m_heldBackTo = at;
          m_userPoint = event.point;
          WarpPointer(at);
        } else if (!SamePoint(event.point, m_heldBackTo)) {
          m_heldBack = false;  // a motion of the user's own, not the warp's
        }
        break;
      }
      case InputEvent::Press: compat::input::PressButton(event.code, UserPoint(event.point)); break;
      case InputEvent::Release: compat::input::ReleaseButton(event.code, UserPoint(event.point)); break;
      case InputEvent::Wheel: compat::input::Wheel(event.point, event.code); break;
      case InputEvent::KeyDown: compat::input::DeviceKeyDown(event.code, event.repeat, event.textFollows); break;
      case InputEvent::KeyUp: compat::input::KeyUp(event.code); break;
      case InputEvent::Text: compat::input::TypeText(event.text.c_str()); break;
    }
  }
}

// A button the user pressed where the clip's warp put the pointer back, while the rectangle still
// holds it, was pressed where the user had moved it (beyond the rectangle: on another window, the
// palette or a bar): the window holding the mouse gets the press there, outside its client area,
// as it would before the warp. Once the rectangle is gone the pointer is where the server says.
POINT X11Presenter::UserPoint(POINT reported) const {
  // Applies while the pointer is exactly where the warp put it; a report from elsewhere is taken
  // as it is.
  if (!m_heldBack || !SamePoint(reported, m_heldBackTo)) return reported;
  RECT clip{};
  ::GetClipCursor(&clip);
  // The clip is read anew at the press. If it now includes the remembered point, nothing holds the
  // pointer back any more and the server's position counts.
  const bool inside = m_userPoint.x >= clip.left && m_userPoint.x < clip.right && m_userPoint.y >= clip.top &&
                      m_userPoint.y < clip.bottom;
  return inside ? reported : m_userPoint;
}

// Each round handles the waiting events, then cursor and warp requests, then at most one frame,
// and sleeps in poll until the server, another thread or the frame timer has something. The loop
// ends on a stop or a lost connection, and the thread closes the connection itself.
void X11Presenter::RunDisplay() {
  int connection = ConnectionNumber(m_display);
  for (;;) {
    while (!m_lost.load() && XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      HandleEvent(event);
    }
    // Tested before the stop flag, so a lost connection is reported even if a shutdown was
    // requested at the same time.
    if (m_lost.load()) {
      compat::display::NotePresenterLost("the X server went away");
      break;
    }
    if (m_stop.load()) break;
    // The flag is cleared before the cursor is read, so a change during ApplyCursor sets it again
    // and is picked up in the next round.
    if (m_cursorChanged.exchange(false)) ApplyCursor();
    ApplyWarp();
    int timeout = -1;
    // While the server is still copying from shared memory, composing would change pixels under
    // it. The last completion event arrives on the connection and wakes the loop.
    if (m_outstanding == 0) {
      bool pending = false;
      for (const Monitor& monitor : m_monitors) pending = pending || !monitor.exposed.empty();
      bool changed = m_firstFrame || compat::display::DamageCount() > m_composedNumber;
      Clock::time_point now = Clock::now();
      if (pending || (changed && now >= m_nextFrame)) {
        PresentFrame();
      } else if (changed) {
        // The cast drops the fraction, so 16.6 ms would become 16 and the loop would wake early
        // and then spin with a timeout of 0. Adding 1 makes it wake after the frame is due.
        timeout = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(m_nextFrame - now).count() + 1);
      }
    }
    // Requests gather in Xlib's buffer, and poll does not send them; without the flush a finished
    // frame could sit there while the thread sleeps.
    XFlush(m_display);
    if (m_lost.load()) continue;
    // Xlib may already have read events into its own queue. The socket then looks empty to poll,
    // and they would wait for the next unrelated wake-up.
    if (XPending(m_display) > 0) continue;
    pollfd waits[2] = {{connection, POLLIN, 0}, {m_wake, POLLIN, 0}};
    // A signal sent after the checks above is not lost: the counter stays readable until it is
    // read, so poll returns at once.
    poll(waits, 2, timeout);
    std::uint64_t count = 0;
    // One read takes the whole count and resets it; the next one fails and ends the loop.
    while (read(m_wake, &count, sizeof count) > 0) {
    }
  }
  Close();
}

// Does one of two jobs per call: repair exposed areas, or compose and put a new frame. RunDisplay
// calls it while no puts are outstanding, and the reporting at the end relies on that.
void X11Presenter::PresentFrame() {
  // What the server lost is put again from the images; new changes follow in their frame.
  bool exposedOnly = false;
  for (Monitor& monitor : m_monitors) {
    for (const RECT& rect : monitor.exposed) {
      PutRect(monitor, rect);
      exposedOnly = true;
    }
    monitor.exposed.clear();
  }
  if (exposedOnly) return;
  std::vector<compat::display::ComposeTarget> targets;
  // Targets are added in the order of m_monitors, because the changed areas come back in
  // frame.rects under the same index.
  for (Monitor& monitor : m_monitors) {
    compat::display::ComposeTarget target;
    target.surface = monitor.view ? monitor.view : monitor.staging;
    target.origin = POINT{monitor.area.left, monitor.area.top};
    targets.push_back(target);
  }
  compat::display::ComposedFrame frame;
  compat::display::ComposeChanges(targets, m_firstFrame, frame);
  m_firstFrame = false;
  // Damage that arrives after composing raises DamageCount above this number and so leads to
  // another frame.
  m_composedNumber = frame.number;
  m_nextFrame = Clock::now() + m_frameInterval;
  std::size_t rects = 0;
  for (std::size_t i = 0; i < m_monitors.size(); ++i) {
    for (const RECT& rect : frame.rects[i]) {
      PutRect(m_monitors[i], rect);
      ++rects;
    }
  }
  // Nothing is outstanding if no area changed or the images went through the connection, so the
  // frame is reported now. Otherwise HandleEvent reports it with the last completion.
  if (m_outstanding == 0) {
    compat::display::NotePresented(frame.number, rects);
  } else {
    m_inflightNumber = frame.number;
    m_inflightRects = rects;
  }
}

// The rectangle is relative to the monitor's top-left corner, and the same coordinates serve for
// the staging surface, the image and the window. Empty rectangles are dropped, so they do not
// raise m_outstanding.
void X11Presenter::PutRect(Monitor& monitor, const RECT& rect) {
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  // Moves the channels to where the visual wants them, for the rectangle's pixels alone. With red
  // at shift 0 and blue at 16, 0x112233 becomes 0x332211.
  if (monitor.staging != nullptr) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      const std::uint32_t* from = monitor.staging->ReadRow(y);
      auto* to = reinterpret_cast<std::uint32_t*>(monitor.image->data + static_cast<std::ptrdiff_t>(y) *
                                                                            monitor.image->bytes_per_line);
      for (int x = rect.left; x < rect.right; ++x) {
        std::uint32_t p = from[x];
        to[x] = (((p >> 16) & 0xFF) << m_redShift) | (((p >> 8) & 0xFF) << m_greenShift) | ((p & 0xFF) << m_blueShift);
      }
    }
  }
  GC gc = DefaultGC(m_display, m_screen);
  if (monitor.shared) {
    // The final True asks for a completion event. Until it arrives the server may still be reading
    // the image, which is why the put is counted.
    XShmPutImage(m_display, monitor.window, gc, monitor.image, rect.left, rect.top, rect.left, rect.top,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), True);
    ++m_outstanding;
  } else {
    // The pixels are copied into the request, so the image can be changed again on return and
    // nothing needs counting.
    XPutImage(m_display, monitor.window, gc, monitor.image, rect.left, rect.top, rect.left, rect.top,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
}

void X11Presenter::HandleEvent(XEvent& event) {
  if (m_useShm && event.type == m_completionEvent) {
    // Three puts take three completions, and the third reports the frame. The rectangle count is
    // then cleared, so that later repairs of exposed areas do not report it again.
    if (m_outstanding > 0 && --m_outstanding == 0) {
      compat::display::NotePresented(m_inflightNumber, m_inflightRects);
      m_inflightRects = 0;
    }
    return;
  }
  // The input method sees every event first and may keep it.
  if (XFilterEvent(&event, None)) return;
  if (event.type == MappingNotify) {
    // The keyboard's layout changed: keys are looked up in the new one.
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  // Events for windows that are not the presenter's own are dropped here; the cases below rely on
  // monitor being set.
  Monitor* monitor = MonitorOf(event.xany.window);
  if (monitor == nullptr) return;
  // Window coordinates become screen coordinates: x = 10 on a monitor starting at 1920 is 1930.
  auto at = [&](int x, int y) { return POINT{monitor->area.left + x, monitor->area.top + y}; };
  switch (event.type) {
    case Expose:
      // Stored for the next PresentFrame and not drawn here, because earlier puts may still be
      // outstanding.
      monitor->exposed.push_back(RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                      event.xexpose.y + event.xexpose.height});
      break;
    case MotionNotify: {
      // Compressed: only the newest of a run of motions counts.
      XEvent next;
      // Looks at events already in memory, so it cannot block. It stops at the first event of
      // another kind or window, so a motion is not carried past the press that followed it.
      while (XEventsQueued(m_display, QueuedAlready) > 0) {
        XPeekEvent(m_display, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(m_display, &event);
      }
      InputEvent input;
      input.kind = InputEvent::Move;
      input.point = at(event.xmotion.x, event.xmotion.y);
      Queue(input);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      InputEvent input;
      input.point = at(event.xbutton.x, event.xbutton.y);
      unsigned button = event.xbutton.button;
      bool press = event.type == ButtonPress;
      // X reports the wheel as buttons 4 and 5, with a press and a release for each notch.
      // Counting the press alone gives one WHEEL_DELTA per notch.
      if (button == Button4 || button == Button5) {
        if (!press) break;
        input.kind = InputEvent::Wheel;
        input.code = button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
      } else if (button >= Button1 && button <= Button3) {
        input.kind = press ? InputEvent::Press : InputEvent::Release;
        // X numbers the middle button 2 and the right one 3.
        input.code = button == Button1 ? VK_LBUTTON : button == Button2 ? VK_MBUTTON : VK_RBUTTON;
      } else {
        break;
      }
      Queue(input);
      break;
    }
    case KeyPress:
    case KeyRelease: HandleKey(event, *monitor); break;
    case FocusIn:
      if (monitor->inputContext) XSetICFocus(monitor->inputContext);
      break;
    case FocusOut:
      if (monitor->inputContext) XUnsetICFocus(monitor->inputContext);
      // Keys held while the focus left would stay down for good.
      ReleaseAllKeys();
      break;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow) {
        AfxTrace("display: a request to close the window of monitor %ld was ignored; the program ends by its own "
                 "command\n",
                 static_cast<long>(monitor - m_monitors.data()) + 1);
      }
      break;
    default: break;
  }
}

// Queues a KeyUp for the keys that had a KeyDown; those recorded with 0 gave text alone. Once the
// map is empty, a real release that still arrives finds no entry and is ignored, so no key goes up
// twice.
void X11Presenter::ReleaseAllKeys() {
  for (const auto& [code, virtualKey] : m_keysDown) {
    if (virtualKey == 0) continue;
    InputEvent input;
    input.kind = InputEvent::KeyUp;
    input.code = virtualKey;
    Queue(input);
  }
  m_keysDown.clear();
}

void X11Presenter::HandleKey(XEvent& event, Monitor& monitor) {
  unsigned keycode = event.xkey.keycode;
  if (event.type == KeyRelease) {
    // Without detectable auto-repeat the server sends release and press at one time for a repeat.
    if (XEventsQueued(m_display, QueuedAfterReading) > 0) {
      XEvent next;
      XPeekEvent(m_display, &next);
      if (next.type == KeyPress && next.xkey.keycode == keycode && next.xkey.time == event.xkey.time) return;
    }
    auto found = m_keysDown.find(keycode);
    if (found == m_keysDown.end()) return;
    // Uses the virtual key stored at the press and not a new lookup. If Num Lock changes while
    // keypad 7 is held, the release still names VK_NUMPAD7 and not VK_HOME.
    int virtualKey = found->second;
    m_keysDown.erase(found);
    if (virtualKey != 0) {
      InputEvent input;
      input.kind = InputEvent::KeyUp;
      input.code = virtualKey;
      Queue(input);
    }
    return;
  }
  char buffer[64];
  std::string text;
  KeySym keysym = NoSymbol;
  if (monitor.inputContext != nullptr) {
    Status status = 0;
    int length = Xutf8LookupString(monitor.inputContext, &event.xkey, buffer, sizeof buffer, &keysym, &status);
    // The first call returned the number of bytes needed, and the second one fetches the text into
    // a buffer of that size.
    if (status == XBufferOverflow) {
      std::vector<char> bigger(static_cast<std::size_t>(length));
      length = Xutf8LookupString(monitor.inputContext, &event.xkey, bigger.data(), length, &keysym, &status);
      text.assign(bigger.data(), static_cast<std::size_t>(std::max(length, 0)));
    } else if (status == XLookupChars || status == XLookupBoth) {
      text.assign(buffer, static_cast<std::size_t>(std::max(length, 0)));
    }
    // The status tells which results are valid. Text committed by an input method comes without a
    // keysym, so it gets virtual key 0 and is queued as Text with no KeyDown.
    if (status != XLookupKeySym && status != XLookupBoth) keysym = NoSymbol;
  } else {
    int length = XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
    for (int i = 0; i < length; ++i) {
      // Latin-1 text without an input method: ASCII alone is the same in GBK.
      if (static_cast<unsigned char>(buffer[i]) < 0x80) text += buffer[i];
    }
  }
  std::string gbk = text.empty() ? std::string() : compat::x11::TypedTextToGbk(text);
  int virtualKey = keysym != NoSymbol ? compat::x11::VirtualKeyFromKeysym(keysym) : 0;
  // Control characters (Return, Tab, Ctrl+letter) come from TranslateMessage, as on the hardware:
  // a key that an accelerator takes then gives no character.
  if (virtualKey != 0 && std::all_of(gbk.begin(), gbk.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    gbk.clear();
  }
  // Alt with a key is a command to the window (its menu bar's mnemonic, a system key), never text:
  // typed on, Alt+F would open the File menu and choose its item with the mnemonic F at once.
  if ((event.xkey.state & Mod1Mask) != 0) gbk.clear();
  // Has to be read before the next line records the key, or every press would look like a repeat.
  bool repeat = m_keysDown.count(keycode) != 0;
  m_keysDown[keycode] = virtualKey;
  if (virtualKey != 0) {
    InputEvent input;
    input.kind = InputEvent::KeyDown;
    input.code = virtualKey;
    input.repeat = repeat;
    input.textFollows = !gbk.empty();
    Queue(input);
  }
  // Queued after the KeyDown, in the order that textFollows announced.
  if (!gbk.empty()) {
    InputEvent input;
    input.kind = InputEvent::Text;
    input.text = gbk;
    Queue(input);
  }
}

// Shows the program's current cursor in all the windows. A null cursor means the arrow until a
// cursor has been set for the first time, and a hidden pointer after that.
void X11Presenter::ApplyCursor() {
  HCURSOR current = GetCursor();
  Cursor cursor = 0;
  if (current != nullptr) m_cursorSet = true;
  if (current == nullptr && m_cursorSet) {
    if (m_blankCursor == 0) {
      // A single zero bit serves as shape and mask. A zero mask bit covers nothing, so the pointer
      // is invisible. It is made once and kept in m_blankCursor.
      char nothing = 0;
      Pixmap blank = XCreateBitmapFromData(m_display, m_monitors.front().window, &nothing, 1, 1);
      XColor black{};
      m_blankCursor = XCreatePixmapCursor(m_display, blank, blank, &black, &black, 0, 0);
      XFreePixmap(m_display, blank);
    }
    cursor = m_blankCursor;
  } else {
    std::string name = current ? compat::CursorName(current) : std::string("IDC_ARROW");
    std::string shape;
    for (const auto& known : kCursorShapes) {
      if (name == known[0]) shape = known[1];
    }
    auto found = m_cursors.find(name);
    if (found != m_cursors.end()) {
      cursor = found->second;
    } else {
      // System names go to the cursor font, others to ProgramCursor. The result is cached under
      // the program's name, even when it is the arrow standing in.
      cursor = shape.empty() ? ProgramCursor(name) : XCreateFontCursor(m_display, CursorFontShape(shape));
      if (cursor == 0) {
        AfxTrace("display: cursor %s cannot be shown; the arrow stands in\n", name.c_str());
        cursor = XCreateFontCursor(m_display, XC_left_ptr);
      }
      XFixesSetCursorName(m_display, cursor, name.c_str());
      m_cursors[name] = cursor;
    }
  }
  for (Monitor& monitor : m_monitors) XDefineCursor(m_display, monitor.window, cursor);
}

Cursor X11Presenter::ProgramCursor(const std::string& name) {
  std::string bytes;
  if (const compat::res::ImageResource* resource = compat::res::FindCursor(compat::res::ResName(name.c_str()))) {
    bytes = resource->bytes;
  } else if (!compat::ReadWholeFile(name, bytes)) {
    return 0;
  }
  compat::x11::TwoColourCursor image;
  if (!compat::x11::DecodeCursorFile(bytes, image)) return 0;
  // Bitmaps in X's order: rows padded to bytes, the leftmost pixel in the lowest bit.
  int rowBytes = (image.width + 7) / 8;
  std::vector<char> source(static_cast<std::size_t>(rowBytes) * image.height, 0);
  std::vector<char> mask(source.size(), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      std::size_t pixel = static_cast<std::size_t>(y) * image.width + x;
      // Pixel x = 9 is in byte 1 of its row, at bit 1, so its value is 2.
      std::size_t at = static_cast<std::size_t>(y) * rowBytes + x / 8;
      // In a cursor's bitmaps a set source bit takes the first colour, dark here, and a set mask
      // bit makes the pixel visible.
      if (image.dark[pixel]) source[at] = static_cast<char>(source[at] | (1 << (x % 8)));
      if (image.shown[pixel]) mask[at] = static_cast<char>(mask[at] | (1 << (x % 8)));
    }
  }
  Window root = RootWindow(m_display, m_screen);
  Pixmap sourceMap = XCreateBitmapFromData(m_display, root, source.data(), static_cast<unsigned>(image.width),
                                           static_cast<unsigned>(image.height));
  Pixmap maskMap = XCreateBitmapFromData(m_display, root, mask.data(), static_cast<unsigned>(image.width),
                                         static_cast<unsigned>(image.height));
  XColor dark{}, light{};
  light.red = light.green = light.blue = 0xFFFF;
  // The hot spot must lie inside the bitmap or the server refuses the cursor; DecodeCursorFile
  // limits it to the last column and row.
  Cursor cursor = XCreatePixmapCursor(m_display, sourceMap, maskMap, &dark, &light, static_cast<unsigned>(image.hotX),
                                      static_cast<unsigned>(image.hotY));
  // The server allows the bitmaps to be freed as soon as the cursor exists.
  XFreePixmap(m_display, sourceMap);
  XFreePixmap(m_display, maskMap);
  return cursor;
}

// Takes the pending request under the lock and talks to the server after releasing it, so a thread
// calling WarpPointer does not wait for the connection.
void X11Presenter::ApplyWarp() {
  POINT point{};
  {
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (!m_warpPending) return;
    m_warpPending = false;
    point = m_warp;
  }
  const Monitor* target = nullptr;
  for (const Monitor& monitor : m_monitors) {
    if (Contains(monitor.area, point)) target = &monitor;
  }
  if (target == nullptr) return;  // off every monitor: the real pointer cannot go there
  // The target is given relative to the monitor's window: 1930 on a monitor starting at 1920
  // becomes 10. With no source window the pointer moves from wherever it is.
  XWarpPointer(m_display, None, target->window, 0, 0, 0, 0, point.x - target->area.left, point.y - target->area.top);
}

}  // namespace

// Returns a running presenter, or null with the reason in error, which may itself be null. C
// linkage and default visibility export the function under its plain name.
extern "C" __attribute__((visibility("default"))) compat::display::Presenter* CompatCreatePresenter(std::string* error) {
  auto* presenter = new X11Presenter;
  std::string reason;
  if (!presenter->Open(reason)) {
    if (error) *error = reason;
    // The destructor closes the event descriptor alone, so Shutdown has to release the connection
    // first. Deleting is possible here because no thread was started.
    presenter->Shutdown();
    delete presenter;
    return nullptr;
  }
  presenter->StartThreads();
  return presenter;
}
