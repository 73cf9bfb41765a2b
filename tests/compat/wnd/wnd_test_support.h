// Helpers of the window tests: a window class whose procedure records what it receives, and a
// fixture that leaves no window, timer, answer or pressed key behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "afxwin.h"

namespace wndtest {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message a window of the "Recorder" class gets, in order, from any thread.
class Recorder {
 public:
  static Recorder& Instance();
  void Add(const Received& received);
  std::vector<Received> Take();
  std::vector<UINT> MessagesOf(HWND window, const std::vector<UINT>& interesting);
  void Clear();
  // An answer for a message instead of DefWindowProc's.
  void SetHandler(UINT message, std::function<LRESULT(HWND, WPARAM, LPARAM)> handler);
  bool Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

 private:
  std::mutex m_mutex;
  std::vector<Received> m_received;
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> m_handlers;
};

// Registers (once) the recording class; with CS_DBLCLKS when asked.
const char* RecorderClass(bool doubleClicks = false);
HWND CreateRecorder(DWORD style, RECT rect, HWND parent = nullptr, UINT id = 0, bool doubleClicks = false);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace wndtest
