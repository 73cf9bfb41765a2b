// A child window that plays an animated GIF picture: a thread of its own composes the frames on an
// off-screen canvas of the picture's logical screen (with each frame's disposal and transparency)
// and hands every finished frame to the window's own thread, which copies the canvas to the
// window. The animation repeats without end while it runs and can be paused and resumed. The
// window takes no mouse input: clicks reach the view beneath it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "afxwin.h"
#include "graph/AnimationClock.h"
#include "graph/GifFrameReader.h"

// Styles of the system's animation control.
#ifndef ACS_CENTER
#define ACS_CENTER 0x0001
#define ACS_TRANSPARENT 0x0002
#define ACS_AUTOPLAY 0x0004
#endif

// The window class the animated picture windows are made on.
#define GIF_WINDOW_CLASS "SysAnimate32"

class AFX_EXT_CLASS CGifBaseWnd : public CWnd {
  DECLARE_DYNAMIC(CGifBaseWnd)

 public:
  enum ThreadState { StateIdle = 0, StateRunning = 1, StateStopRequested = 2, StateStopped = 3 };

  CGifBaseWnd();
  // Loads the GIF file at path (a full GBK system path).
  explicit CGifBaseWnd(const char* path);
  ~CGifBaseWnd() override;

  // Creates the window on the class GIF_WINDOW_CLASS, with no text.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Remembers the path as the file name and loads the picture; with auto-play the next paint
  // starts it, with auto-size the window takes the picture's size.
  void Load(const char* path);
  // Stops the animation and loads the file; FALSE, with no data, when it is not a readable GIF.
  BOOL LoadGif(const char* path);

  // Starts the animation thread when the window exists, a picture is loaded and no thread runs.
  void Play();
  // Asks the animation thread to stop and waits until it has; returns at once when none runs.
  void Stop();
  ThreadState GetThreadState() const { return static_cast<ThreadState>(m_threadState.load()); }

  // 1: frames advance; any other value pauses the running animation.
  void SetRunFlag(int run) { m_runFlag.store(run); }
  int GetRunFlag() const { return m_runFlag.load(); }

  // Colour behind the picture; with redraw 1 the window and the canvas are filled with it at once.
  void SetBkColor(COLORREF colour, int redraw);
  COLORREF GetBkColor() const { return m_bkColour.load(); }
  const char* GetFileName() const { return m_fileName; }
  void SetAutoPlay(int autoPlay) { m_autoPlay = autoPlay; }
  int GetAutoPlay() const { return m_autoPlay; }
  void SetAutoSize(int autoSize);
  int GetAutoSize() const { return m_autoSize; }
  // Milliseconds a frame shows when its own delay is 0 (500 unless set).
  void SetDelay(int milliseconds) { m_defaultDelay.store(milliseconds); }
  int GetDelay() const { return m_defaultDelay.load(); }
  // The clock that paces the frames (the steady clock unless set); set it before Play.
  void SetClock(AnimationClock* clock) { m_clock = clock != nullptr ? clock : &AnimationClock::Steady(); }

  // The picture's logical screen.
  int GetLogicalWidth() const { return m_reader.ScreenWidth(); }
  int GetLogicalHeight() const { return m_reader.ScreenHeight(); }

  // Reads blocks up to the next frame and returns it as a bitmap the caller deletes, or none.
  HBITMAP NextFrame();
  // Rewinds to the first frame and returns it as NextFrame does.
  HBITMAP GetFirstFrame();

  // Paints the window: the first paint with auto-play starts the animation, later ones copy the
  // canvas over the background colour.
  void Draw(CDC* dc);

  static DWORD ThreadProc(CGifBaseWnd* window);

 protected:
  // Starts the thread that runs Animate; false when no thread could be started.
  virtual bool StartAnimationThread();
  void Animate();

  afx_msg void OnPaint();
  afx_msg void OnClose();
  // The picture is part of the display beneath it: the mouse passes through to the view, which
  // selects, moves, opens and right-clicks the picture object as any other.
  afx_msg LRESULT OnNcHitTest(CPoint point);
  // A frame is on the canvas: show it (posted by the animation thread).
  afx_msg LRESULT OnFrameComposed(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void DeleteCanvas();
  // A colour bitmap of the logical screen's size filled with colour; none on failure.
  HBITMAP NewCanvas(COLORREF colour) const;
  // Copies the canvas into dc over the client rectangle's background; the caller holds m_canvasLock.
  void CopyCanvasTo(HDC dc, const RECT& client);
  void FinishThread();

  CGifFrameReader m_reader;
  int m_autoPlay = 1;
  int m_autoSize = 1;
  int m_drawn = 0;
  std::atomic<COLORREF> m_bkColour{RGB(255, 255, 255)};
  std::atomic<int> m_defaultDelay{500};
  std::atomic<int> m_runFlag{1};
  std::atomic<int> m_threadState{StateIdle};
  char m_fileName[MAX_PATH] = {};
  AnimationClock* m_clock = &AnimationClock::Steady();

  // The canvas is shared by the two threads; whoever works on it holds the lock.
  std::mutex m_canvasLock;
  HBITMAP m_canvas = nullptr;

  std::thread m_thread;
  // The window the thread animates, fixed before it starts (m_hWnd changes on the owner's thread).
  HWND m_animatedWindow = nullptr;
};
