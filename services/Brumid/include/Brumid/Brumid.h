// Brumid: the splash and progress window, and the about box. The window belongs to the thread
// that calls Create (the user-interface thread for a splash, a worker thread for a progress
// window); ShowText and Close may come from any thread and reach the window through messages.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "afxwin.h"

class CBrumid {
 public:
  CBrumid();
  // Closes a window still open.
  ~CBrumid();
  CBrumid(const CBrumid&) = delete;
  CBrumid& operator=(const CBrumid&) = delete;

  // Opens the window centred on the primary screen, above the others; FALSE when it cannot be made.
  BOOL Create();
  // Replaces the shown text and repaints at once.
  void ShowText(const char* text);
  // Removes the window; mainWindow, when given, is activated afterwards.
  void Close(CWnd* mainWindow);
  // The about box: the program's name and version (the running program and this build when null)
  // and a notice line; modal, its answer from compat's modal queue when headless. Returns IDOK.
  int About(int flags, const char* program, const char* version, const char* notice);

  HWND GetSafeHwnd() const { return window_; }
  std::string GetText() const;

  // The version text of this build, e.g. "1.0 (2026-12-13)".
  static std::string BuildVersion();
  // The running program's name without folder or extension.
  static std::string ProgramName();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window);

  std::atomic<HWND> window_{nullptr};
  mutable std::mutex textLock_;
  std::string text_;
};
