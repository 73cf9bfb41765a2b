/*
 * Starts a private Xvfb, points the process environment at it, starts compat's presenter and
 * compares what the X server really shows with the screen compat composed. Start-up goes from
 * server to environment to presenter, since the display settings must be in place before the
 * presenter reads them; shutting down stops the presenter while its server is still alive.
 * ReadRootWindow turns an xwd dump into the pixels that the two comparison methods hold against
 * CaptureScreen. Windows made by CreateRecorder pass their messages through RecordingProc into one
 * process-wide Recorder, which tests query and TearDown empties.
 */
#include "x11_test_support.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "RunProgram.h"
#include "compat/wnd/display.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/screen.h"

namespace x11test {

XServer::XServer(const std::string& screenSize) {
  // With -displayfd 1 the server picks a free display number itself and writes it to its standard
  // output; -noreset keeps it from resetting when its last client leaves. A screenSize of
  // "640x480" becomes "640x480x24".
  m_process = std::make_unique<TestProcess>(std::vector<std::string>{
      "/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screenSize + "x24"});
  std::string number;
  // Xvfb writes the number once it accepts connections, so reading the line is also the wait for
  // start-up. "7" gives ":7"; on any failure m_display stays empty and Running() is false.
  if (m_process->Started() && m_process->ReadLine(&number) && !number.empty()) m_display = ":" + number;
}

// A failure leaves the server object and the variables set so far in place until Stop runs.
bool PresentingSession::Start(const std::string& screenSize, const std::string& monitors, std::string& error) {
  m_server = std::make_unique<XServer>(screenSize);
  if (!m_server->Running()) {
    error = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", m_server->Display().c_str(), 1);
  setenv("COMPAT_DISPLAY", "x11", 1);
  setenv("COMPAT_MONITORS", monitors.c_str(), 1);
  compat::SetMonitorLayout({});
  return compat::display::Start(error);
}

void PresentingSession::Stop() {
  // Makes a second Stop, such as the destructor's after an explicit one, do nothing, so it cannot
  // clear variables set since then.
  if (!m_server) return;
  compat::PumpPendingMessages();
  compat::display::Stop();
  m_server->Kill();
  m_server.reset();
  unsetenv("COMPAT_DISPLAY");
  unsetenv("COMPAT_MONITORS");
  unsetenv("DISPLAY");
  compat::SetMonitorLayout({});
}

// May be called repeatedly, as the reset leaves m_process null. m_display is kept, so Running()
// tells that the server came up, not that it is still alive.
void XServer::Kill() {
  if (m_process && m_process->Started()) m_process->Stop();
  m_process.reset();
}

namespace {

// The fields of an xwd header are stored most significant byte first whatever the host: bytes 00
// 00 04 00 give 1024. The cast to unsigned char stops bytes from 0x80 up being sign-extended into
// the higher ones.
std::uint32_t BigEndian32(const std::string& data, std::size_t at) {
  auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + i])); };
  return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Counts the zero bits below the mask, so 0x00FF00 gives 8. The test for zero keeps an empty mask
// from looping forever.
unsigned ShiftOf(std::uint32_t mask) {
  unsigned shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

bool ReadRootWindow(Screenshot& shot, std::string& error) {
  ToolRun run = RunProgram("/usr/bin/xwd", {"-root", "-silent"});
  // The size test keeps the fixed header reads below inside the data; the furthest one, word 19,
  // ends at byte 80.
  if (run.exitCode != 0 || run.out.size() < 100) {
    error = "xwd failed";
    return false;
  }
  const std::string& d = run.out;
  std::uint32_t headerSize = BigEndian32(d, 0);
  std::uint32_t byteOrder = BigEndian32(d, 7 * 4);
  std::uint32_t bitsPerPixel = BigEndian32(d, 11 * 4);
  std::uint32_t bytesPerLine = BigEndian32(d, 12 * 4);
  std::uint32_t masks[3] = {BigEndian32(d, 14 * 4), BigEndian32(d, 15 * 4), BigEndian32(d, 16 * 4)};
  std::uint32_t colours = BigEndian32(d, 19 * 4);
  shot.width = static_cast<int>(BigEndian32(d, 4 * 4));
  shot.height = static_cast<int>(BigEndian32(d, 5 * 4));
  // The pixels follow the header and a colour table of 12 bytes an entry: a header of 160 bytes
  // with 256 colours puts them at 160 + 3072 = 3232.
  std::size_t start = headerSize + static_cast<std::size_t>(colours) * 12;
  // 24-bit pixels come packed in three bytes, rows still bytesPerLine apart.
  std::uint32_t pixelBytes = bitsPerPixel / 8;
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || (pixelBytes != 3 && pixelBytes != 4) ||
      start + static_cast<std::size_t>(bytesPerLine) * shot.height > d.size()) {
    error = "xwd gave an image this reader does not take";
    return false;
  }
  shot.pixels.assign(static_cast<std::size_t>(shot.width) * shot.height, 0);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      std::size_t at = start + static_cast<std::size_t>(y) * bytesPerLine + static_cast<std::size_t>(x) * pixelBytes;
      std::uint32_t raw = 0;
      for (std::uint32_t i = 0; i < pixelBytes; ++i) {
        std::uint32_t byte = static_cast<unsigned char>(d[at + i]);
        // Byte order 0 means least significant first: bytes 33 22 11 give 0x112233, and so do 11
        // 22 33 in the other order.
        raw |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (pixelBytes - 1 - i));
      }
      std::uint32_t rgb = 0;
      // Takes red, green and blue in turn, each moved down to bit 0 and appended, so the result is
      // 0x00RRGGBB wherever the server keeps its channels.
      for (int c = 0; c < 3; ++c) rgb = rgb << 8 | ((raw & masks[c]) >> ShiftOf(masks[c]));
      shot.pixels[static_cast<std::size_t>(y) * shot.width + x] = rgb;
    }
  }
  return true;
}

bool Xdotool(const std::vector<std::string>& args) { return RunProgram("/usr/bin/xdotool", args).exitCode == 0; }

Recorder& Recorder::Instance() {
  // Never deleted, so a window procedure that runs while the process exits still finds a live
  // recorder.
  static Recorder* recorder = new Recorder;
  return *recorder;
}

void Recorder::Add(const Received& received) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received.push_back(received);
}

// Returns copies in order of arrival, which stay valid while further messages are recorded.
std::vector<Received> Recorder::Of(HWND window, UINT message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Received> found;
  for (const Received& r : m_received) {
    if (r.window == window && r.message == message) found.push_back(r);
  }
  return found;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received.clear();
}

namespace {

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& recorder = Recorder::Instance();
  // Recorded before the handler runs, so messages the handler answers are kept too. The high bit
  // of GetKeyState means the key is down; the low bit is only its toggle state.
  recorder.Add(Received{window, message, wParam, lParam, (GetKeyState(VK_CONTROL) & 0x8000) != 0});
  LRESULT result = 0;
  if (recorder.handler && recorder.handler(window, message, wParam, lParam, result)) return result;
  switch (message) {
    // Claims the background is erased, which leaves the fill in WM_PAINT as the only drawing.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtr(window, GWL_USERDATA)));
      RECT client;
      GetClientRect(window, &client);
      FillRect(dc, &client, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

const char* RecorderClass(bool doubleClicks) {
  // Double clicks are a class style, not a window style, hence two classes, each registered once
  // on first use.
  static const char* names[2] = {"X11Recorder", "X11RecorderDbl"};
  static bool registered[2] = {false, false};
  int which = doubleClicks ? 1 : 0;
  if (!registered[which]) {
    WNDCLASS info{};
    info.style = doubleClicks ? CS_DBLCLKS : 0;
    info.lpfnWndProc = &RecordingProc;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.lpszClassName = names[which];
    RegisterClass(&info);
    registered[which] = true;
  }
  return names[which];
}

}  // namespace

HWND CreateRecorder(RECT rect, COLORREF fill, bool doubleClicks) {
  // Created without WS_VISIBLE so that the fill colour is stored before the first paint;
  // UpdateWindow then paints before the function returns.
  HWND window = CreateWindowEx(0, RecorderClass(doubleClicks), "", WS_POPUP, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtr(window, GWL_USERDATA, static_cast<LONG_PTR>(fill));
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

bool PumpUntil(const std::function<bool()>& condition, unsigned timeoutMs) {
  return compat::PumpMessagesUntil(condition, timeoutMs);
}

// A failed ASSERT leaves only this function, so a caller that must not go on has to check for the
// fatal failure itself.
void PresentingTest::StartPresenting(const std::string& screenSize, const std::string& monitors) {
  m_server = std::make_unique<XServer>(screenSize);
  ASSERT_TRUE(m_server->Running()) << "Xvfb did not start";
  setenv("DISPLAY", m_server->Display().c_str(), 1);
  setenv("COMPAT_DISPLAY", "x11", 1);
  setenv("COMPAT_MONITORS", monitors.c_str(), 1);
  compat::SetMonitorLayout({});
  std::string error;
  ASSERT_TRUE(compat::display::Start(error)) << error;
  ASSERT_TRUE(compat::display::IsPresenting());
  ASSERT_TRUE(WaitShown()) << "the first frame did not reach the X server";
}

void PresentingTest::TearDown() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  // Destroyed after the enumeration has ended, so the window list does not change while it is
  // being walked.
  for (HWND window : windows) DestroyWindow(window);
  compat::PumpPendingMessages();
  compat::display::Stop();
  // TearDown also runs when StartPresenting failed early, so there may be no server.
  if (m_server) m_server->Kill();
  // The recorder outlives the test, and a handler may refer to the test's own variables. It is
  // cleared after the windows are gone because destroying them still sends messages through it.
  Recorder::Instance().handler = nullptr;
  Recorder::Instance().Clear();
  compat::input::Reset();
  compat::UseSteadyMessageClock();
  ClipCursor(nullptr);
  unsetenv("COMPAT_DISPLAY");
  unsetenv("COMPAT_MONITORS");
  unsetenv("DISPLAY");
  compat::SetMonitorLayout({});
}

bool PresentingTest::WaitShown(unsigned timeoutMs) {
  // Pending paints are handled first so that they are part of the damage count waited for;
  // anything drawn later is not.
  compat::PumpPendingMessages();
  return compat::display::WaitPresented(compat::display::DamageCount(), timeoutMs);
}

// Takes a single look without waiting, which suits a polled condition. A failed read or a size
// mismatch also counts as no match.
bool PresentingTest::ScreenMatches() {
  Screenshot shot;
  std::string error;
  if (!ReadRootWindow(shot, error)) return false;
  compat::PixelSurface composed(0, 0);
  compat::CaptureScreen(composed);
  if (shot.width != composed.Width() || shot.height != composed.Height()) return false;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != composed.GetPixel(x, y)) return false;
    }
  }
  return true;
}

void PresentingTest::ExpectScreenMatches() {
  Screenshot shot;
  std::string error;
  ASSERT_TRUE(ReadRootWindow(shot, error)) << error;
  compat::PixelSurface composed(0, 0);
  compat::CaptureScreen(composed);
  ASSERT_EQ(shot.width, composed.Width());
  ASSERT_EQ(shot.height, composed.Height());
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) == composed.GetPixel(x, y)) continue;
      // True for the first differing pixel alone; the scan goes on so that the message can give
      // the total.
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << ": X shows " << std::hex
                          << (firstX >= 0 ? shot.At(firstX, firstY) : 0) << ", composed "
                          << (firstX >= 0 ? composed.GetPixel(firstX, firstY) : 0);
}

}  // namespace x11test
