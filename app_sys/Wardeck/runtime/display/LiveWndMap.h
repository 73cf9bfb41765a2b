// The process's registry of live display windows: window pointer to a mark, 1 while the window is
// live. Written on the user-interface thread when a display is loaded or a window is destroyed,
// read from script threads; every access holds the registry's lock, and a lookup never enters a
// pointer it does not know.
#pragma once

#include <mutex>

#include "compat/maps.h"

class CGWnd;
class DisplayOwner;

class CLiveWndMap {
 public:
  CLiveWndMap() = default;
  CLiveWndMap(const CLiveWndMap&) = delete;
  CLiveWndMap& operator=(const CLiveWndMap&) = delete;

  void SetMark(const CGWnd* wnd, WORD mark);
  // Drops the entry of a window that is deleted.
  void Forget(const CGWnd* wnd);
  // 1 while the window's mark is 1; a window never entered is not live.
  bool IsLive(const CGWnd* wnd) const;
  // The mark of a window, 0 when it was never entered.
  WORD GetMark(const CGWnd* wnd) const;
  INT_PTR GetCount() const;
  // The newest live window of the view showing that display (any case), or null.
  CGWnd* FindLive(const DisplayOwner* view, const char* displayName) const;
  // Runs fn(window) under the lock when the window is live; false when it is not. Keeps a window
  // from leaving the registry while a script thread reads it.
  // Runs fn under the lock: for changes that script threads must not see half made.
  template <typename Fn>
  void WithLock(Fn&& fn) const {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    fn();
  }
  template <typename Fn>
  bool WithLive(const CGWnd* wnd, Fn&& fn) const {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    WORD mark = 0;
    if (!m_Marks.Lookup(const_cast<CGWnd*>(wnd), mark) || mark != 1) return false;
    fn();
    return true;
  }

 private:
  mutable std::recursive_mutex m_Lock;
  CMapPtrToWord m_Marks{10};
};

extern CLiveWndMap g_LiveWndMap;
