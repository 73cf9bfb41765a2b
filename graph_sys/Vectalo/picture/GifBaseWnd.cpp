// The animated picture window: creation, loading, the thread's start and stop, and painting.
#include "graph/GifBaseWnd.h"
#include "picture/GifWindowMessages.h"

#include <algorithm>
#include <system_error>

#include "compat/diag.h"
#include "compat/gbk.h"

namespace {

// The animation control's class, made on first use when nothing else has registered it.
bool EnsureWindowClass() {
  WNDCLASS existing{};
  if (GetClassInfo(nullptr, GIF_WINDOW_CLASS, &existing)) return true;
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = ::DefWindowProc;
  windowClass.lpszClassName = GIF_WINDOW_CLASS;
  // Another thread may have registered it meanwhile.
  return RegisterClass(&windowClass) != 0 || GetClassInfo(nullptr, GIF_WINDOW_CLASS, &existing);
}

}  // namespace

IMPLEMENT_DYNAMIC(CGifBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CGifBaseWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_WM_NCHITTEST()
  ON_MESSAGE(vectalo::WM_GIF_FRAME_COMPOSED, OnFrameComposed)
END_MESSAGE_MAP()

CGifBaseWnd::CGifBaseWnd() = default;

// No window exists yet, so Load only reads the file here; sizing the window has to wait.
CGifBaseWnd::CGifBaseWnd(const char* path) { Load(path); }

// The thread uses the canvas and the reader, so it must have ended before either is released.
CGifBaseWnd::~CGifBaseWnd() {
  Stop();
  DeleteCanvas();
  m_reader.Unload();
}

BOOL CGifBaseWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!EnsureWindowClass()) return FALSE;
  return CWnd::Create(GIF_WINDOW_CLASS, nullptr, style, rect, parent, id);
}

void CGifBaseWnd::DeleteCanvas() {
  std::lock_guard<std::mutex> lock(m_canvasLock);
  if (m_canvas != nullptr) DeleteObject(m_canvas);
  m_canvas = nullptr;
}

// Returns a bitmap filled with the colour, or null when no GIF is loaded. The caller owns it and
// stores it in m_canvas under m_canvasLock.
HBITMAP CGifBaseWnd::NewCanvas(COLORREF colour) const {
  const int width = m_reader.ScreenWidth();
  const int height = m_reader.ScreenHeight();
  if (width <= 0 || height <= 0) return nullptr;
  HBITMAP canvas = CreateBitmap(width, height, 1, 32, nullptr);
  if (canvas == nullptr) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return canvas;
}

// The thread reads m_reader without a lock of the reader's own, so it is stopped before the data
// changes. If loading fails, the window is left without a canvas.
BOOL CGifBaseWnd::LoadGif(const char* path) {
  Stop();
  DeleteCanvas();
  return m_reader.LoadGif(path);
}

void CGifBaseWnd::Load(const char* path) {
  // The name is recorded even when the file then fails to load.
  gbk::CopyToField(m_fileName, sizeof m_fileName, path);
  if (!LoadGif(path)) return;
  // Lets the next paint count as the first one again, which starts the new animation.
  if (m_autoPlay) m_drawn = 0;
  if (m_autoSize && ::IsWindow(m_hWnd)) SetAutoSize(1);
}

void CGifBaseWnd::SetAutoSize(int autoSize) {
  m_autoSize = autoSize;
  if (autoSize == 1 && ::IsWindow(m_hWnd) && m_reader.HasData()) {
    SetWindowPos(nullptr, 0, 0, m_reader.ScreenWidth(), m_reader.ScreenHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool CGifBaseWnd::StartAnimationThread() {
  try {
    m_thread = std::thread(&CGifBaseWnd::ThreadProc, this);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// Does nothing without a window or data, or when already running. An old thread has to be joined
// because assigning to a joinable std::thread would end the program.
void CGifBaseWnd::Play() {
  if (!::IsWindow(m_hWnd) || !m_reader.HasData() || m_threadState.load() == StateRunning) return;
  // A thread that ended by itself (its window had gone) is collected first.
  if (m_thread.joinable()) m_thread.join();
  m_reader.Rewind();
  // The thread works with this copy of the handle, not with m_hWnd.
  m_animatedWindow = m_hWnd;
  // Set before the thread starts: stored afterwards, it could overwrite the StateStopped of a
  // thread that had already finished.
  m_threadState.store(StateRunning);
  if (!StartAnimationThread()) {
    // No thread runs: nobody would ever answer a stop request.
    m_threadState.store(StateStopped);
    TRACE("CGifBaseWnd::Play:动画线程不能启动!\n");
  }
}

// Must not be called with m_canvasLock held, since the thread takes that lock for each frame and
// the join would then never return.
void CGifBaseWnd::Stop() {
  int running = StateRunning;
  // Only a running state becomes a stop request; a thread that has already finished keeps
  // StateStopped.
  m_threadState.compare_exchange_strong(running, StateStopRequested);
  // The thread answers within one wait slice or one frame, and never waits for this thread.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

// With redraw 1 the canvas is replaced by an empty one in the new colour, so the frames composed
// so far vanish and the next ones build on the fresh background. Otherwise the colour is only
// stored.
void CGifBaseWnd::SetBkColor(COLORREF colour, int redraw) {
  m_bkColour.store(colour);
  if (redraw != 1 || !::IsWindow(m_hWnd)) return;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  {
    std::lock_guard<std::mutex> lock(m_canvasLock);
    HBITMAP fresh = NewCanvas(colour);
    // The old canvas is kept if no new one can be made.
    if (fresh != nullptr) {
      if (m_canvas != nullptr) DeleteObject(m_canvas);
      m_canvas = fresh;
    }
    CopyCanvasTo(dc, client);
  }
  ::ReleaseDC(m_hWnd, dc);
}

// The caller holds m_canvasLock: the canvas could otherwise be replaced during the copy, and a
// bitmap can be selected into only one DC at a time. The mutex is not recursive, so it must not be
// locked again in here.
void CGifBaseWnd::CopyCanvasTo(HDC dc, const RECT& client) {
  HBRUSH brush = CreateSolidBrush(m_bkColour.load());
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  if (m_canvas == nullptr) return;
  // The picture is cut, not scaled: a 120 by 150 GIF in a 200 by 100 client area copies 120 by 100
  // pixels.
  const int width = std::min(static_cast<int>(client.right - client.left), m_reader.ScreenWidth());
  const int height = std::min(static_cast<int>(client.bottom - client.top), m_reader.ScreenHeight());
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, m_canvas);
  BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

void CGifBaseWnd::Draw(CDC* dc) {
  if (dc == nullptr || !::IsWindow(m_hWnd)) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Autoplay starts from the first paint after a load, when the window is sure to exist.
  const bool firstPaint = !m_drawn && m_autoPlay;
  if (firstPaint) {
    m_drawn = 1;
    // Called before the lock is taken, because Play may join the old thread, which needs the same
    // lock.
    Play();
  }
  std::lock_guard<std::mutex> lock(m_canvasLock);
  // A frame the thread composed before this paint stays on show.
  if (m_canvas != nullptr) {
    CopyCanvasTo(dc->m_hDC, client);
  } else if (firstPaint) {
    // The new thread may not have made its canvas yet, so the background is shown until its first
    // frame message arrives.
    dc->FillSolidRect(&client, m_bkColour.load());
  }
}

void CGifBaseWnd::OnPaint() {
  PAINTSTRUCT paint{};
  HDC hdc = ::BeginPaint(m_hWnd, &paint);
  if (hdc == nullptr) return;
  CDC dc;
  dc.Attach(hdc);
  Draw(&dc);
  // Without this the CDC's destructor would delete a DC that EndPaint has to release.
  dc.Detach();
  ::EndPaint(m_hWnd, &paint);
}

void CGifBaseWnd::OnClose() {
  // The thread ends before the base class closes the window it posts to.
  Stop();
  CWnd::OnClose();
}

// Mouse input passes through to the window beneath in the same thread.
LRESULT CGifBaseWnd::OnNcHitTest(CPoint) { return HTTRANSPARENT; }

// Copies whatever the canvas holds now, so a message handled late shows the newest frame rather
// than the one that posted it.
LRESULT CGifBaseWnd::OnFrameComposed(WPARAM, LPARAM) {
  // The window's own thread puts the composed frame on the window.
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return 0;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  {
    std::lock_guard<std::mutex> lock(m_canvasLock);
    CopyCanvasTo(dc, client);
  }
  ::ReleaseDC(m_hWnd, dc);
  return 0;
}
