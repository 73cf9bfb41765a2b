// The animated picture window on real windows, paced by a clock the test runs by hand.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TempRoot.h"
#include "gif_test_builder.h"
#include "graph/GifBaseWnd.h"
#include "WaitBound.h"

using gif_test::GifBuilder;

namespace {

// Also the longest a failing test can hang in AwaitWait or in the pumping loop; a passing test
// goes on as soon as the event has come.
constexpr unsigned kBoundMs = kPatientWaitMs;  // every wait on the other thread is bounded by this

// A clock that moves only when the test advances it, and that records each wait of the animation
// thread: where the step began and how long it waits.
class ManualClock : public AnimationClock {
 public:
  // One recorded WaitUntil call. The thread id lets a test count how many different threads have
  // ever waited on this clock.
  struct Wait {
    DWORD start;
    DWORD delay;
    std::thread::id thread;
  };

  DWORD Now() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
  }
  // Records the call before blocking, so AwaitWait can return while the caller still stands in
  // this wait and the clock has not moved. The wait ends once m_now - start reaches delay or a
  // stop is requested. Both times are unsigned, so the difference stays right even when the tick
  // count wraps round past zero.
  void WaitUntil(DWORD start, DWORD delay, const std::function<bool()>& stopRequested) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_waits.push_back({start, delay, std::this_thread::get_id()});
    m_changed.notify_all();
    // The stop request is a flag of the window: look at it in short slices.
    while (!stopRequested() && m_now - start < delay) m_changed.wait_for(lock, std::chrono::milliseconds(5));
  }
  // Adds up over calls: a wait of 70 ms begun at 1000 still holds after Advance(69), at 1069, and
  // ends after one more millisecond.
  void Advance(DWORD ms) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += ms;
    m_changed.notify_all();
  }
  // The n-th wait (from 1), once it has begun; fails the test when it does not come in time.
  Wait AwaitWait(size_t n) {
    // n must be at least 1, since 0 would satisfy the predicate and then index before the first
    // element. An n that has already been reached returns at once, so calling again for the same
    // wait is harmless.
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool came = m_changed.wait_for(lock, std::chrono::milliseconds(kBoundMs), [&] { return m_waits.size() >= n; });
    EXPECT_TRUE(came) << "wait " << n << " did not begin";
    return came ? m_waits[n - 1] : Wait{0, 0, {}};
  }
  size_t WaitCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_waits.size();
  }
  std::set<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<std::thread::id> threads;
    for (const Wait& w : m_waits) threads.insert(w.thread);
    return threads;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  // FrameDelaysPaceTheSteps expects the first step to begin at exactly this time.
  DWORD m_now = 1000;
  // Only ever grows, so the numbering runs on when a test opens a second window on the same clock.
  std::vector<Wait> m_waits;
};

// Pixel values in the tests index this table: 0 red, 1 green, 2 blue, 3 white. Four entries need
// two bits, which fits the default minCodeSize of 2 in Image.
const gif_test::Rgb kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Not one of kColours, so background showing through cannot pass for a picture pixel.
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);

// The other fields keep their defaults: not interlaced, and no local colours, so the pixels use
// the global table.
GifBuilder::Image Box(int left, int top, int width, int height) {
  GifBuilder::Image image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  return image;
}

class GifWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr));
  }
  void TearDown() override {
    // The picture window goes before its parent, while the clock it was given still exists.
    m_window.reset();
    // The check covers a SetUp that failed before the parent window was made.
    if (::IsWindow(m_parent.m_hWnd)) m_parent.DestroyWindow();
  }

  // Makes the window on a picture file written from gif, as the image object does.
  void Open(const GifBuilder& gif, bool play = true) {
    // The file has to be on disk before the window object is built on its path, because the size
    // passed to Create below is asked from that object.
    m_root.WriteFile("bmp/anim.gif", gif.Text());
    m_window = std::make_unique<CGifBaseWnd>((m_root.Path() + "\\bmp\\anim.gif").c_str());
    // Must come before anything can start the animation, or the first wait would not be recorded
    // here.
    m_window->SetClock(&m_clock);
    // Set before Create because painting can start an auto-playing window. With play false the
    // state has to stay idle until the test itself acts.
    m_window->SetAutoPlay(play ? 1 : 0);
    // A failed ASSERT leaves only Open; the calling test would go on after it.
    ASSERT_TRUE(m_window->Create(WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT | ACS_AUTOPLAY,
                                 CRect(10, 10, 10 + m_window->GetLogicalWidth(), 10 + m_window->GetLogicalHeight()),
                                 &m_parent, 0));
    m_window->SetBkColor(kGrey, 0);
    if (play) m_window->Play();
  }

  // The window's pixel after the window's thread has handled what the animation sent it.
  std::uint32_t Pixel(int x, int y) {
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    EXPECT_TRUE(compat::CaptureWindow(m_window->m_hWnd, shot));
    return compat::PixelToColorRef(shot.GetPixel(x, y));
  }

  // Lets the animation run through the wait that the n-th step began.
  void Step(size_t n) { m_clock.Advance(m_clock.AwaitWait(n).delay); }

  TempRoot m_root;
  ManualClock m_clock;
  CWnd m_parent;
  // Declared last and so destroyed first, while the parent, the clock and the folder above are
  // still alive.
  std::unique_ptr<CGifBaseWnd> m_window;
};

// Stops the thread and leaves the states as they are.
class FailingStartWnd : public CGifBaseWnd {
 public:
  using CGifBaseWnd::CGifBaseWnd;

 protected:
  // Reports failure without having started anything, which lets a test check what Play and Stop do
  // when there is no thread behind them.
  bool StartAnimationThread() override { return false; }
};

}  // namespace

// The file gives delays in hundredths of a second, so 7 becomes 70 ms. The two frames take turns:
// odd waits belong to the first, even ones to the second.
TEST_F(GifWindowTest, FrameDelaysPaceTheSteps) {
  GifBuilder gif(1, 1, kColours);
  gif.GraphicControl(1, false, 0, 7).ImageFromPixels(Box(0, 0, 1, 1), {0});
  gif.GraphicControl(1, false, 0, 0).ImageFromPixels(Box(0, 0, 1, 1), {1}).Trailer();
  Open(gif);
  const ManualClock::Wait first = m_clock.AwaitWait(1);
  EXPECT_EQ(first.start, 1000u);
  EXPECT_EQ(first.delay, 70u) << "delay 7: at least 70 ms from the start of the step";
  EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
  m_clock.Advance(69);
  EXPECT_EQ(m_clock.WaitCount(), 1u);
  m_clock.Advance(1);
  const ManualClock::Wait second = m_clock.AwaitWait(2);
  EXPECT_EQ(second.start, 1070u) << "the next step begins no sooner than 70 ms after";
  EXPECT_EQ(second.delay, 500u) << "delay 0: the default delay";
  EXPECT_EQ(Pixel(0, 0), RGB(0, 255, 0));
  // Wait 2 has already begun with 500 ms, so the new default first shows at wait 4, the next time
  // the frame without a delay comes round. Wait 3 keeps the 70 ms that its frame brings along.
  m_window->SetDelay(250);
  Step(2);
  EXPECT_EQ(m_clock.AwaitWait(3).delay, 70u);
  Step(3);
  EXPECT_EQ(m_clock.AwaitWait(4).delay, 250u);
}

// Blue covers both pixels, then red covers (0,0) with the disposal under test, then green covers
// (1,0) only. What (0,0) shows at the third frame therefore depends on how the red one was
// disposed of.
TEST_F(GifWindowTest, DisposalRestoresOrKeepsWhatTheFrameCovered) {
  struct Case {
    int disposal;
    COLORREF underFrame2;  // (0,0) once the third frame is on show
  };
  // Methods 0 and 1 leave the red pixel standing. Method 2 is expected to bring back the blue
  // underneath, just as 3 does, and not the grey background.
  const Case cases[] = {{0, RGB(255, 0, 0)}, {1, RGB(255, 0, 0)}, {2, RGB(0, 0, 255)}, {3, RGB(0, 0, 255)}};
  for (const Case& c : cases) {
    GifBuilder gif(2, 1, kColours);
    gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(0, 0, 2, 1), {2, 2});
    gif.GraphicControl(c.disposal, false, 0, 1).ImageFromPixels(Box(0, 0, 1, 1), {0});
    gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(1, 0, 1, 1), {1}).Trailer();
    // Counted before the new thread can begin its first wait (the previous window's thread has ended).
    const size_t base = m_clock.WaitCount();
    Open(gif);
    Step(base + 1);
    // Serves as a barrier: once the wait after the second frame has begun, that step has done its
    // drawing and the pixels can be read.
    m_clock.AwaitWait(base + 2);
    EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0)) << c.disposal;
    Step(base + 2);
    m_clock.AwaitWait(base + 3);
    EXPECT_EQ(Pixel(1, 0), RGB(0, 255, 0)) << c.disposal;
    EXPECT_EQ(Pixel(0, 0), c.underFrame2) << "disposal " << c.disposal;
    m_window.reset();
  }
}

TEST_F(GifWindowTest, TransparentPixelsLeaveTheCanvasVisible) {
  GifBuilder gif(2, 1, kColours);
  gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(0, 0, 2, 1), {2, 2});
  // Index 3 is declared transparent, so the second frame paints red at (0,0) and leaves the first
  // frame's blue at (1,0).
  gif.GraphicControl(1, true, 3, 1).ImageFromPixels(Box(0, 0, 2, 1), {0, 3}).Trailer();
  Open(gif);
  Step(1);
  m_clock.AwaitWait(2);
  EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(1, 0), RGB(0, 0, 255)) << "white is the transparent colour";
}

TEST_F(GifWindowTest, PauseFreezesAndResumeGoesOnWithTheNextFrame) {
  GifBuilder gif(1, 1, kColours);
  gif.GraphicControl(1, false, 0, 2).ImageFromPixels(Box(0, 0, 1, 1), {0});
  // This image has no graphic control of its own, yet wait 4 expects 20 ms for it, the delay given
  // ahead of the first image.
  gif.ImageFromPixels(Box(0, 0, 1, 1), {1}).Trailer();
  Open(gif);
  m_clock.AwaitWait(1);
  // The first wait is already running with its 20 ms, so the pause can only show from the second
  // wait on.
  m_window->SetRunFlag(0);
  Step(1);
  // While paused the thread keeps stepping with waits of 100 ms and changes no frame, which is how
  // it later notices that it may go on.
  EXPECT_EQ(m_clock.AwaitWait(2).delay, 100u) << "paused";
  Step(2);
  EXPECT_EQ(m_clock.AwaitWait(3).delay, 100u) << "still paused";
  EXPECT_EQ(Pixel(0, 0), RGB(255, 0, 0)) << "frozen on the first frame";
  m_window->SetRunFlag(1);
  Step(3);
  EXPECT_EQ(m_clock.AwaitWait(4).delay, 20u);
  EXPECT_EQ(Pixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateRunning);
}

TEST_F(GifWindowTest, StopAndPlayKeepOneThreadAtATime) {
  GifBuilder gif(1, 1, kColours);
  gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(0, 0, 1, 1), {0}).Trailer();
  Open(gif, false);
  m_window->Stop();  // never played: returns at once
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateIdle);

  m_window->Play();
  m_window->Play();
  // A picture with a single frame keeps stepping too, so three steps give a second thread time to
  // show up among the recorded ids.
  for (size_t n = 1; n <= 3; ++n) Step(n);
  m_clock.AwaitWait(4);
  EXPECT_EQ(m_clock.Threads().size(), 1u) << "a second Play starts no second thread";
  m_window->Stop();
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateStopped);
  // Stopping a window that is already stopped must return, and must not keep the next Play from
  // working.
  m_window->Stop();
  m_window->Play();
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateRunning);
  // Stop came while the first thread stood in wait 4, so a fifth wait has to come from the thread
  // that the last Play started.
  m_clock.AwaitWait(5);  // a new thread shows the first frame again
}

TEST_F(GifWindowTest, AFailedThreadStartLeavesNothingToWaitFor) {
  GifBuilder gif(1, 1, kColours);
  gif.ImageFromPixels(Box(0, 0, 1, 1), {0}).Trailer();
  m_root.WriteFile("bmp/anim.gif", gif.Text());
  // Built by hand because Open makes a plain CGifBaseWnd, which would start a real thread.
  FailingStartWnd window((m_root.Path() + "\\bmp\\anim.gif").c_str());
  ASSERT_TRUE(window.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), &m_parent, 0));
  window.Play();
  EXPECT_NE(window.GetThreadState(), CGifBaseWnd::StateRunning);
  window.Stop();  // returns: no thread was ever waited for
  window.DestroyWindow();
}

TEST_F(GifWindowTest, ClosingOrLosingTheWindowEndsTheThread) {
  GifBuilder gif(1, 1, kColours);
  gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(0, 0, 1, 1), {0}).Trailer();
  Open(gif);
  m_clock.AwaitWait(1);
  // SendMessage returns only after the window has handled the message, so the state can be checked
  // right away.
  m_window->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateStopped) << "stopped before the window went";
  EXPECT_FALSE(::IsWindow(m_window->m_hWnd));

  Open(gif);
  const size_t waits = m_clock.WaitCount();
  m_clock.AwaitWait(waits);
  ::DestroyWindow(m_window->m_hWnd);
  // The frame's delay of 1 is 10 ms, so this ends the wait and lets the thread reach its next
  // step.
  m_clock.Advance(10);
  // Polled, unlike after WM_CLOSE, because here the thread finds out by itself some time after the
  // window has gone.
  EXPECT_TRUE(compat::PumpMessagesUntil([&] { return m_window->GetThreadState() == CGifBaseWnd::StateStopped; }, kBoundMs))
      << "the thread notices at its next step";
}

TEST_F(GifWindowTest, LoadingSizesTheWindowAndABadFileDoesNotPlay) {
  GifBuilder gif(6, 4, kColours);
  // 24 pixels fill the 6 by 4 frame, all of them green.
  gif.ImageFromPixels(Box(0, 0, 6, 4), gif_test::Bytes(24, 1)).Trailer();
  // Starts on a 1 by 1 picture without any image, so the 6 by 4 client area found later can only
  // come from Load.
  Open(GifBuilder(1, 1, kColours).Trailer(), false);
  m_root.WriteFile("bmp/big.gif", gif.Text());
  m_window->Load((m_root.Path() + "\\bmp\\big.gif").c_str());
  CRect client;
  m_window->GetClientRect(&client);
  EXPECT_EQ(client.Width(), 6);
  EXPECT_EQ(client.Height(), 4);
  EXPECT_EQ(std::string(m_window->GetFileName()), m_root.Path() + "\\bmp\\big.gif");
  HBITMAP first = m_window->GetFirstFrame();
  ASSERT_NE(first, nullptr);
  BITMAP shape{};
  ASSERT_NE(GetObject(first, sizeof shape, &shape), 0);
  EXPECT_EQ(shape.bmWidth, 6);
  EXPECT_EQ(shape.bmHeight, 4);
  // The bitmap is the caller's to delete.
  DeleteObject(first);

  // A bare signature without a screen size cannot be read. The good picture loaded before must not
  // live on: Play leaves the window idle and there is no first frame.
  m_root.WriteFile("bmp/bad.gif", "GIF89a");
  m_window->Load((m_root.Path() + "\\bmp\\bad.gif").c_str());
  m_window->Play();
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateIdle);
  EXPECT_EQ(m_window->GetFirstFrame(), nullptr);
}

TEST_F(GifWindowTest, TheFirstPaintStartsAnAutoPlayingWindow) {
  GifBuilder gif(1, 1, kColours);
  gif.GraphicControl(1, false, 0, 1).ImageFromPixels(Box(0, 0, 1, 1), {2}).Trailer();
  Open(gif, false);
  m_window->SetAutoPlay(1);
  // UpdateWindow sends a paint message only when some area is invalid, and then handles it before
  // returning, so the running state can be checked at once.
  m_window->Invalidate();
  m_window->UpdateWindow();
  EXPECT_EQ(m_window->GetThreadState(), CGifBaseWnd::StateRunning);
  m_clock.AwaitWait(1);
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 255));
  // The clock has not moved since wait 1 began, so the thread is still held there and cannot draw
  // the blue frame over the new colour.
  m_window->SetBkColor(RGB(0, 0, 0), 1);
  EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0)) << "redraw 1 fills window and canvas with the new colour";
}
