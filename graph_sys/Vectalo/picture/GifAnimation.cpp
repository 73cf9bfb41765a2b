// The animation thread of an animated picture window: frames composed on the canvas with their
// disposal and transparency, each handed to the window's thread, and paced by the frame delays.
#include "graph/GifBaseWnd.h"
#include "picture/GifWindowMessages.h"

namespace {

constexpr DWORD kPauseMs = 100;

bool RestoresArea(int disposal) { return disposal == GIF_DISPOSAL_BACKGROUND || disposal == GIF_DISPOSAL_PREVIOUS; }

// A copy of the part of the canvas (selected in canvasDc) that rect covers.
HBITMAP SaveArea(HDC canvasDc, const CRect& rect) {
  HBITMAP area = CreateBitmap(rect.Width(), rect.Height(), 1, 32, nullptr);
  if (area == nullptr) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, area);
  BitBlt(dc, 0, 0, rect.Width(), rect.Height(), canvasDc, rect.left, rect.top, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  return area;
}

void PutBitmap(HDC canvasDc, HBITMAP bitmap, const CRect& rect, bool transparent, COLORREF transparentColour) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Every pixel of the transparent colour leaves the canvas as it was, whatever its index.
  if (transparent) {
    TransparentBlt(canvasDc, rect.left, rect.top, rect.Width(), rect.Height(), dc, 0, 0, rect.Width(), rect.Height(),
                   transparentColour);
  } else {
    BitBlt(canvasDc, rect.left, rect.top, rect.Width(), rect.Height(), dc, 0, 0, SRCCOPY);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

// A colour bitmap of the frame. No window DC is needed for its format, and none is taken off the
// thread that owns the window.
HBITMAP FrameBitmap(const GifFrame& frame) {
  return CreateDIBitmap(nullptr, &frame.info.header, CBM_INIT, frame.pixels.data(), frame.Info(), DIB_RGB_COLORS);
}

// What the previous frame covered, kept when its disposal asks for it to be given back.
struct CoveredArea {
  HBITMAP saved = nullptr;
  CRect rect;
  int disposal = GIF_DISPOSAL_KEEP;  // the first frame has nothing to give back
};

// One step on the canvas (selected in canvasDc): gives back what the previous frame covered when
// its disposal says so, then puts the next frame on, keeping what it covers when needed.
void ComposeNextFrame(HDC canvasDc, CGifFrameReader& reader, CoveredArea& covered) {
  if (RestoresArea(covered.disposal) && covered.saved != nullptr) PutBitmap(canvasDc, covered.saved, covered.rect, false, 0);
  if (covered.saved != nullptr) DeleteObject(covered.saved);
  covered.saved = nullptr;
  covered.disposal = GIF_DISPOSAL_NONE;

  reader.SetDisposal(GIF_DISPOSAL_NONE);
  GifFrame frame;
  if (!reader.NextFrame(frame)) return;
  const CRect rect = reader.FrameRect();
  covered.disposal = reader.Disposal();
  if (RestoresArea(covered.disposal)) {
    covered.saved = SaveArea(canvasDc, rect);
    covered.rect = rect;
  }
  HBITMAP bitmap = FrameBitmap(frame);
  if (bitmap != nullptr) {
    PutBitmap(canvasDc, bitmap, rect, frame.transparent, frame.transparentColour);
    DeleteObject(bitmap);
  }
}

}  // namespace

HBITMAP CGifBaseWnd::NextFrame() {
  GifFrame frame;
  return m_reader.NextFrame(frame) ? FrameBitmap(frame) : nullptr;
}

HBITMAP CGifBaseWnd::GetFirstFrame() {
  m_reader.Rewind();
  return NextFrame();
}

DWORD CGifBaseWnd::ThreadProc(CGifBaseWnd* window) {
  if (window != nullptr) window->Animate();
  return 0;
}

void CGifBaseWnd::FinishThread() { m_threadState.store(StateStopped); }

void CGifBaseWnd::Animate() {
  {
    std::lock_guard<std::mutex> lock(m_canvasLock);
    if (m_canvas != nullptr) DeleteObject(m_canvas);
    m_canvas = NewCanvas(m_bkColour.load());
  }
  HDC canvasDc = CreateCompatibleDC(nullptr);
  CoveredArea covered;
  AnimationClock& clock = *m_clock;
  const auto stopRequested = [this] { return m_threadState.load() == StateStopRequested; };

  while (!stopRequested()) {
    if (m_runFlag.load() != 1) {
      clock.WaitUntil(clock.Now(), kPauseMs, stopRequested);
      continue;
    }
    const DWORD stepStart = clock.Now();
    if (!::IsWindow(m_animatedWindow)) break;  // the window has gone: this thread ends by itself

    bool composed = false;
    {
      std::lock_guard<std::mutex> lock(m_canvasLock);
      if (m_canvas != nullptr) {
        HGDIOBJ old = SelectObject(canvasDc, m_canvas);
        ComposeNextFrame(canvasDc, m_reader, covered);
        SelectObject(canvasDc, old);
        composed = true;
      }
    }
    // The window's own thread copies the canvas to the window.
    if (composed) ::PostMessage(m_animatedWindow, vectalo::WM_GIF_FRAME_COMPOSED, 0, 0);

    const int frameDelay = m_reader.Delay();
    const DWORD delay = frameDelay > 0 ? static_cast<DWORD>(frameDelay) * 10 : static_cast<DWORD>(m_defaultDelay.load());
    clock.WaitUntil(stepStart, delay, stopRequested);
  }

  if (covered.saved != nullptr) DeleteObject(covered.saved);
  DeleteDC(canvasDc);
  FinishThread();
}
