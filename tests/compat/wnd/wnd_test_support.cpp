// The recording window class and the fixture shared by the window tests.
#include "wnd_test_support.h"

namespace wndtest {

// Records what test windows receive and puts the shared input, modal and clock state back between
// tests. A message to a window of either registered class reaches RecordingProc, which stores it
// in the one process-wide Recorder, then lets a handler set for that message answer it, and
// otherwise passes it to DefWindowProc. One mutex guards both the message list and the handlers,
// because windows on different threads share them. The fixture clears the Recorder before and
// after a test.
Recorder& Recorder::Instance() {
  static Recorder recorder;
  return recorder;
}

void Recorder::Add(const Received& received) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received.push_back(received);
}

std::vector<Received> Recorder::Take() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Received> taken;
  // The swap hands over the whole list without copying and leaves m_received empty, so the next
  // Take returns only what arrived since.
  taken.swap(m_received);
  return taken;
}

std::vector<UINT> Recorder::MessagesOf(HWND window, const std::vector<UINT>& interesting) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<UINT> messages;
  for (const Received& received : m_received) {
    // A null window matches messages of any window.
    if (window != nullptr && received.window != window) continue;
    for (UINT wanted : interesting) {
      if (received.message == wanted) messages.push_back(received.message);
    }
  }
  return messages;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received.clear();
  m_handlers.clear();
}

void Recorder::SetHandler(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_handlers[message] = std::move(handler);
}

bool Recorder::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The handler is copied under the lock but called after its release: it may send messages that
  // come back through RecordingProc, and locking this non-recursive mutex twice on one thread is
  // undefined.
  std::function<LRESULT(HWND, WPARAM, LPARAM)> handler;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_handlers.find(message);
    if (found == m_handlers.end()) return false;
    handler = found->second;
  }
  result = handler(window, wParam, lParam);
  return true;
}

namespace {

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder::Instance().Add(Received{window, message, wParam, lParam});
  LRESULT result = 0;
  if (Recorder::Instance().Handle(window, message, wParam, lParam, result)) return result;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

const char* RecorderClass(bool doubleClicks) {
  // The initialiser runs once; its outcome is kept, so a failed registration fails the expectation
  // on every call.
  static const bool registered = [] {
    WNDCLASS plain{};
    plain.lpfnWndProc = RecordingProc;
    plain.lpszClassName = "Recorder";
    plain.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    WNDCLASS clicks = plain;
    clicks.style = CS_DBLCLKS;
    clicks.lpszClassName = "RecorderDblClks";
    return RegisterClass(&plain) != 0 && RegisterClass(&clicks) != 0;
  }();
  EXPECT_TRUE(registered);
  return doubleClicks ? "RecorderDblClks" : "Recorder";
}

HWND CreateRecorder(DWORD style, RECT rect, HWND parent, UINT id, bool doubleClicks) {
  return CreateWindowEx(0, RecorderClass(doubleClicks), "", style, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                        nullptr);
}

void WindowTest::SetUp() {
  Recorder::Instance().Clear();
  compat::input::Reset();
  compat::modal::ClearAnswers();
  compat::modal::ClearShownMessageBoxes();
  compat::UseManualMessageClock();
}

void WindowTest::TearDown() {
  // Whatever a test left behind goes, so the next one starts from an empty screen.
  std::vector<HWND> left;
  // The windows are collected first, because destroying them inside the callback would change the
  // list being enumerated.
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&left));
  for (HWND window : left) DestroyWindow(window);
  compat::PumpPendingMessages();
  // A main window that went away asked the loop to end; the next test starts without that.
  MSG quit{};
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  ReleaseCapture();
  // Cleared after the destruction and pumping above, which themselves record messages.
  Recorder::Instance().Clear();
  compat::modal::ClearAnswers();
  compat::input::Reset();
}

}  // namespace wndtest
