// What the display tests share: an X server of their own, the screen read back through xwd, the
// user's input through xdotool, and windows that record what they receive.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TestProcess.h"
#include "afxwin.h"
#include "x_client.h"

namespace x11test {

// Xvfb on a free display number, listening on its local socket alone; stopped with the object,
// its socket and lock removed.
class XServer {
 public:
  explicit XServer(const std::string& screenSize);
  ~XServer() { Kill(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  bool Running() const { return !m_display.empty(); }
  const std::string& Display() const { return m_display; }  // ":N"
  void Kill();

 private:
  std::unique_ptr<TestProcess> m_process;
  std::string m_display;
};

// A program's screen shown on an X server of its own: Xvfb of screenSize, DISPLAY and the
// COMPAT_DISPLAY/COMPAT_MONITORS settings for it, and the presenter started. Start reports what
// failed; Stop (also on destruction) stops the presenter and the server and clears the settings.
class PresentingSession {
 public:
  PresentingSession() = default;
  ~PresentingSession() { Stop(); }
  PresentingSession(const PresentingSession&) = delete;
  PresentingSession& operator=(const PresentingSession&) = delete;
  bool Start(const std::string& screenSize, const std::string& monitors, std::string& error);
  void Stop();

 private:
  std::unique_ptr<XServer> m_server;
};

// The root window's pixels as 0x00RRGGBB, read with xwd.
struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
bool ReadRootWindow(Screenshot& shot, std::string& error);

// Runs xdotool with the arguments; true when it ended well.
bool Xdotool(const std::vector<std::string>& args);

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool controlDown;  // GetKeyState(VK_CONTROL) as the message was handled
};

// Every message a window of the recording classes gets.
class Recorder {
 public:
  static Recorder& Instance();
  void Add(const Received& received);
  std::vector<Received> Of(HWND window, UINT message);
  void Clear();
  // Runs for each message before DefWindowProc; a true result answers the message.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> handler;

 private:
  std::mutex m_mutex;
  std::vector<Received> m_received;
};

// A popup window of the recording class (CS_DBLCLKS when asked), shown, its client area filled
// with `fill` (COLORREF) when it paints.
HWND CreateRecorder(RECT rect, COLORREF fill, bool doubleClicks = false);

// Pumps the calling thread's messages until the condition holds (bounded).
bool PumpUntil(const std::function<bool()>& condition, unsigned timeoutMs = kPatientWaitMs);

// Starts presenting on the server with that monitor layout: DISPLAY and the settings are set for
// the process, and the first frame is waited for.
class PresentingTest : public ::testing::Test {
 protected:
  void StartPresenting(const std::string& screenSize, const std::string& monitors);
  void TearDown() override;
  // Waits for everything drawn so far to be on the display.
  bool WaitShown(unsigned timeoutMs = kPatientWaitMs);
  // Compares the server's root window with the composed screen, pixel by pixel.
  void ExpectScreenMatches();
  // Whether the server's root window shows the composed screen now.
  bool ScreenMatches();

  std::unique_ptr<XServer> m_server;
};

}  // namespace x11test
