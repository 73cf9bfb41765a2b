// Updates per second through the X presenter on a private Xvfb: a 1920x1080 window refilled each
// frame, counted when the server has completed the put, and a 200x200 damaged area; against a raw
// loop that fills and puts a shared-memory image of the same size with XSync, in the same run. The
// frame cap is off (COMPAT_FRAME_RATE=0). After the run the full-screen rate over the raw loop's is
// printed; the goal is at least one half.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "afxwin.h"
#include "compat/wnd/display.h"
#include "raw_put.h"

extern char** environ;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// Xvfb on a free display number, for the whole run.
class Server {
 public:
  Server() {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const char* args[] = {"/usr/bin/Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1920x1080x24", nullptr};
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, const_cast<char**>(args), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string number;
    pollfd wait{out[0], POLLIN, 0};
    char c = 0;
    while (m_pid > 0 && poll(&wait, 1, 20000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') number += c;
    close(out[0]);
    if (!number.empty()) m_display = ":" + number;
  }
  ~Server() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
  }
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
};

Server* g_server = nullptr;
HWND g_window = nullptr;

void Fill(const RECT& area, COLORREF colour) {
  HDC dc = GetDC(g_window);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  ReleaseDC(g_window, dc);
}

void PresentLoop(benchmark::State& state, const RECT& area) {
  unsigned frame = 0;
  for (auto _ : state) {
    Fill(area, (++frame & 1) ? RGB(200, 40, 40) : RGB(40, 40, 200));
    if (!compat::display::WaitPresented(compat::display::DamageCount(), 10000)) {
      state.SkipWithError("the presenter did not present");
      break;
    }
  }
  state.counters["updates/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PresenterFullScreen(benchmark::State& state) {
  PresentLoop(state, RECT{0, 0, kWidth, kHeight});
}
BENCHMARK(BM_PresenterFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PresenterDamaged200(benchmark::State& state) {
  PresentLoop(state, RECT{600, 400, 800, 600});
}
BENCHMARK(BM_PresenterDamaged200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawShmPutFullScreen(benchmark::State& state) {
  x11bench::RawPutter raw(g_server->Display(), kWidth, kHeight);
  if (!raw.Ready()) {
    state.SkipWithError("no shared-memory image");
    return;
  }
  unsigned frame = 0;
  for (auto _ : state) raw.PutWhole((++frame & 1) ? 0xC82828u : 0x2828C8u);
  state.counters["updates/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawShmPutFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's real time per iteration, to compare the two full-screen paths at the end.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0) perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  Server server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  g_server = &server;
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("COMPAT_DISPLAY", "x11", 1);
  setenv("COMPAT_MONITORS", "1920x1080+0+0", 1);
  setenv("COMPAT_FRAME_RATE", "0", 1);
  std::string error;
  if (!compat::display::Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  WNDCLASS info{};
  info.lpfnWndProc = DefWindowProc;
  info.lpszClassName = "BenchSurface";
  RegisterClass(&info);
  g_window = CreateWindowEx(0, "BenchSurface", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            nullptr, nullptr);
  compat::PumpPendingMessages();
  compat::display::WaitPresented(compat::display::DamageCount(), 10000);

  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto full = reporter.perIteration.find("BM_PresenterFullScreen/real_time");
  auto raw = reporter.perIteration.find("BM_RawShmPutFullScreen/real_time");
  int code = 0;
  if (full != reporter.perIteration.end() && raw != reporter.perIteration.end() && full->second > 0) {
    double ratio = raw->second / full->second;
    std::printf("full-screen updates through the presenter: %.2f of the raw loop's rate (goal: at least 0.50)\n", ratio);
    code = ratio >= 0.5 ? 0 : 2;
  }
  DestroyWindow(g_window);
  compat::display::Stop();
  benchmark::Shutdown();
  return code;
}
