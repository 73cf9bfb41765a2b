// A live display keeps drawing while the workstation is locked: a modal box waits for the
// operator, and the application's idle, which frees the temporary drawing wrappers, does not run
// under it. BM_LockPeriods alternates unlocked periods (rounds of drawing, each followed by the
// application's idle, as its message loop does) with locked ones (the same rounds under a modal
// loop) and reports the heap the process holds after each kind of period, against the heap after
// the first pair: flat means nothing piles up however long the workstation stays locked.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "afxwin.h"
#include "compat/gdi/gdi_objects.h"
#include "compat/wnd/modal.h"

namespace {

constexpr UINT kDrawRound = WM_APP + 1;
// A round draws what a refreshed display draws: pens, brushes and a font of its own each time,
// selected through the wrappers, as the display objects do.
constexpr int kObjectsPerRound = 40;

std::int64_t HeapInUse() { return static_cast<std::int64_t>(mallinfo2().uordblks); }

// The rest of a running program allocates beside the drawing (values, messages, log lines), so a
// new pen seldom lands where the last one was: the handles a display wraps keep changing, as they
// do in the runtime. Blocks of mixed sizes, a few replaced at random each round.
class HeapChurn {
 public:
  HeapChurn() : blocks_(2000) {
    for (auto& block : blocks_) block = Block();
  }
  void Round() {
    for (int i = 0; i < 50; ++i) {
      auto& block = blocks_[random_() % blocks_.size()];
      bytes_ -= block.size;
      block = Block();
    }
  }
  // What the blocks hold: the heap the drawing holds is the rest.
  std::int64_t Bytes() const { return bytes_; }

 private:
  struct Held {
    std::unique_ptr<char[]> data;
    std::int64_t size = 0;
  };
  Held Block() {
    const std::size_t size = 16 + random_() % 4096;
    Held block{std::make_unique<char[]>(size), static_cast<std::int64_t>(size)};
    block.data[0] = 1;
    bytes_ += block.size;
    return block;
  }
  std::minstd_rand random_{7};
  std::int64_t bytes_ = 0;
  std::vector<Held> blocks_;
};

HeapChurn* g_churn = nullptr;

LRESULT CALLBACK DisplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kDrawRound) return DefWindowProc(window, message, wParam, lParam);
  if (g_churn != nullptr) g_churn->Round();
  HDC raw = GetDC(window);
  CDC* dc = CDC::FromHandle(raw);
  for (int i = 0; i < kObjectsPerRound; ++i) {
    CPen pen(PS_SOLID, 1 + i % 3, RGB(i * 5, 200, 40));
    CBrush brush(RGB(20, i * 5, 90));
    CFont font;
    font.CreatePointFont(90 + i % 4 * 10, "宋体");
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CFont* oldFont = dc->SelectObject(&font);
    dc->Rectangle(i, i, i + 30, i + 20);
    dc->TextOut(i, i, "1.00");
    dc->SelectObject(oldFont);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  ReleaseDC(window, raw);
  return 0;
}

void DrawRounds(HWND display, int rounds, CWinApp& app, bool idleBetween) {
  for (int r = 0; r < rounds; ++r) {
    SendMessage(display, kDrawRound, 0, 0);
    if (idleBetween) app.OnIdle(0);
  }
}

void BM_LockPeriods(benchmark::State& state) {
  const int rounds = static_cast<int>(state.range(0));
  CWinApp app("modal_soak");
  HeapChurn churn;
  g_churn = &churn;
  WNDCLASS wc{};
  wc.lpfnWndProc = DisplayProc;
  wc.lpszClassName = "SoakDisplay";
  RegisterClass(&wc);
  HWND display =
      CreateWindow("SoakDisplay", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  std::int64_t firstUnlocked = -1, firstLocked = -1, lastUnlocked = 0, lastLocked = 0;
  std::int64_t periods = 0;
  double wrappers = 0;
  for (auto _ : state) {
    DrawRounds(display, rounds, app, true);
    lastUnlocked = HeapInUse() - churn.Bytes();
    // The lock box: the windows beneath draw a round each time the box runs idle.
    CWnd box;
    box.CreateEx(0, "#32770", "lock", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
    for (int r = 0; r < rounds; ++r) {
      compat::modal::QueueAction([display](HWND) { PostMessage(display, kDrawRound, 0, 0); });
    }
    compat::modal::QueueAnswer(IDOK);
    box.RunModalLoop();
    box.DestroyWindow();
    lastLocked = HeapInUse() - churn.Bytes();
    wrappers = static_cast<double>(compat::TempGdiObjectCount());
    if (firstUnlocked < 0) {
      firstUnlocked = lastUnlocked;
      firstLocked = lastLocked;
    }
    ++periods;
  }
  app.OnIdle(0);
  DestroyWindow(display);
  g_churn = nullptr;
  state.counters["periods"] = static_cast<double>(periods);
  state.counters["draws_per_period"] = rounds;
  // Heap growth from the first period to the last, in bytes per period.
  const double span = periods > 1 ? static_cast<double>(periods - 1) : 1.0;
  state.counters["unlocked_growth_B_per_period"] = static_cast<double>(lastUnlocked - firstUnlocked) / span;
  state.counters["locked_growth_B_per_period"] = static_cast<double>(lastLocked - firstLocked) / span;
  state.counters["locked_over_unlocked_B"] = static_cast<double>(lastLocked - lastUnlocked);
  // Temporary wrappers still kept when the last lock box closed.
  state.counters["wrappers_after_lock"] = wrappers;
}
// 600 rounds a period: a display refreshed every second through a ten-minute lock.
BENCHMARK(BM_LockPeriods)->Arg(600)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
