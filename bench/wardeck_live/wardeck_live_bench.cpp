// Displays of subscribed measured-value texts in a temporary KVROOT, all bound to one real-time
// database. BM_WriteToRedrawnText writes a batch of values through the Kestane client into a
// display of 5,000 texts and waits until the window has applied them and painted; its counters
// give Kestane's own write-to-post time for the same batch, and the ratio of the two.
// BM_WindowCpuPerTick changes the same few texts of displays of different sizes and counts the
// processor time the window's thread spends on each batch (news, appliers, redraw and paint),
// which should follow the number of changed texts, not the number the display holds. In the
// packed layout a laid-out text (28 by 16) overlaps the next row, so a display with more than one
// row redraws about twice the texts for the same changes, at another zoom; the spaced layout is
// shown at natural scale with rows clear of a redrawn row's margin, so that every size redraws the
// very same texts and only the display's size differs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "afxwin.h"
#include "compat/wnd/message_api.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "graph/YaoCeObj.h"
#include "view/WardeckView.h"

namespace {

constexpr char kPassword[] = "bench-pass";
// Points of the database; a display binds the first n of them.
constexpr int kMostTexts = 10000;
using Clock = std::chrono::steady_clock;

// Processor time of the calling thread, in seconds.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string Code(int i) { return "YC" + std::to_string(100000 + i); }

// Notes when Kestane posts, then posts as its default sink does.
class TimingSink : public RdbNewsSink {
 public:
  void PostNews(HWND window, UINT message, WPARAM id) override {
    lastPost.store(Clock::now().time_since_epoch().count());
    ::PostMessage(window, message, id, 0);
  }
  std::atomic<Clock::rep> lastPost{0};
};

// The windows' host: the bench's root, one subscription slot, its own subscription, quality
// backgrounds off (one unit per text, at the text's own index); every other question as without a
// program.
class BenchHost : public CDisplayHost {
 public:
  CString RootPath() override { return root.c_str(); }
  const char* IniPath() override { return ini.c_str(); }
  int AllocSubscriptionSlot() override { return 2; }
  void FreeSubscriptionSlot(int) override {}
  CRect MainArea() override { return CRect(0, 0, 1000, 800); }
  void SplashText(const char*) override {}
  const STRUCT_UISETTING& Ui() override { return ui; }
  int RefreshPeriod() override { return 1; }
  CRdbSubScibe* Subscription() override { return subscription; }

  std::string root;
  std::string ini;
  STRUCT_UISETTING ui;
  CRdbSubScibe* subscription = nullptr;
};

// The real-time database with kMostTexts analog points and the services the windows use, made
// once for the run.
class BenchDatabase {
 public:
  BenchDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "live-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("KVROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/cfg/rtdb");
    std::filesystem::create_directories(root_ + "/graph");
    for (const auto& entry : std::filesystem::directory_iterator(KESTANE_SCHEMA_DIR)) {
      if (entry.path().extension() == ".tbl") {
        std::filesystem::copy_file(entry.path(), root_ + "/cfg/rtdb/" + entry.path().filename().string());
      }
    }
    // The shipped "analog" holds 4,096 records: room for every point here.
    const std::string table = root_ + "/cfg/rtdb/analog.tbl";
    std::ifstream in(table);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("capacity 4096");
    if (at != std::string::npos) text.replace(at, 13, "capacity 16384");
    std::ofstream(table, std::ios::trunc) << text;
    std::string message;
    size_t rows = 0;
    rdb::SetAccount("sa", kPassword, "read,write", message);
    rdb::CreateDatabase(true, message);
    std::string analog = "PointCode,Value\r\n";
    for (int i = 0; i < kMostTexts; ++i) analog += Code(i) + ",0\r\n";
    rdb::LoadTable("analog", analog, rows, message);

    displayHost_.root = root_;
    displayHost_.ini = root_ + "/cfg/Wardeckcfg.ini";
    subscription_.SetNewsSink(&sink_);
    displayHost_.subscription = &subscription_;
    SetDisplayHost(&displayHost_);
    access_.SetUserPwd("sa", kPassword);
  }
  ~BenchDatabase() {
    subscription_.CancelSubScibe(CRdbSubScibe::kCancelAllId);
    SetDisplayHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  const std::string& Root() const { return root_; }
  CRdbSubScibe& Subscription() { return subscription_; }

  // Writes value into the first count points in one batch; returns the write's start.
  Clock::time_point Write(int count, float value) {
    const Clock::time_point start = Clock::now();
    access_.UpdateInit();
    for (int i = 0; i < count; ++i) access_.UpdateData("analog", Code(i).c_str(), "Value", RDB_TYPE_FLOAT, &value);
    access_.UpdateExec(0);
    return start;
  }
  Clock::time_point LastPost() const { return Clock::time_point(Clock::duration(sink_.lastPost.load())); }

 private:
  std::string root_;
  BenchHost displayHost_;
  TimingSink sink_;
  CRdbSubScibe subscription_;
  CRdbCltAccess access_;
};

BenchDatabase& Database() {
  static BenchDatabase database;
  return database;
}

// How the texts of a display lie and are shown.
enum class Layout {
  kPacked,  // rows 10 world units apart, zoomed to fit the window
  kSpaced,  // rows 25 apart, at natural scale: a laid-out text is 16 high, so the next row lies
            // outside a redrawn row's margin
};

// A window on a display of `texts` measured-value texts, 100 to a row 10 world units apart, bound
// to the first points of the database.
class BenchDisplay {
 public:
  BenchDisplay(int texts, Layout layout) : texts_(texts), layout_(layout) {
    BenchDatabase& database = Database();
    CVGGraph graph;
    graph.NewPic(99, nullptr);
    graph.AddLayer("base", LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer("base");
    for (int i = 0; i < texts; ++i) {
      const double x = (i % 100) * 10;
      const double y = (i / 100) * (layout == Layout::kSpaced ? 25 : 10);
      auto* text = new CYaoCeObj(CFRect(x, y, x + 9, y + 9));
      text->SetYCCode(Code(i).c_str());
      graph.AddAObject(text);
    }
    graph.SetClientRect(CRect(0, 0, 1000, 800));
    // A display that cannot be zoomed opens at natural scale, whatever its size.
    if (layout == Layout::kSpaced) graph.SetMapZoomable(0);
    const std::string path = database.Root() + "/graph/live" + std::to_string(texts) +
                             (layout == Layout::kSpaced ? "s" : "") + ".gsv";
    graph.SavePic(path.c_str());
    // Every point starts at 0 again, whatever an earlier display wrote.
    database.Write(kMostTexts, 0);

    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr);
    view_ = new CWardeckView;
    view_->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 800), &host_, 0xE900);
    wnd_ = view_->CreateDisplayWnd();
    if (wnd_) wnd_->LoadDisplay(path.c_str());
    ready_ = wnd_ && wnd_->GetObjectTable().GetUnitCount() == texts && WaitApplied(texts - 1);
  }
  ~BenchDisplay() {
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
  }
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;

  bool Ready() const { return ready_; }
  int Texts() const { return texts_; }
  Layout Shape() const { return layout_; }
  int Units() const { return wnd_ ? wnd_->GetObjectTable().GetUnitCount() : -1; }
  const CGWnd* Window() const { return wnd_; }

  // Pumps the window's messages until the text of point `last` holds value and nothing is left to
  // paint; false when that does not happen within 30 seconds. The processor time this thread
  // spent handling the messages is added to cpuSeconds.
  bool WaitApplied(int last, float value = 0, double* cpuSeconds = nullptr) {
    CRdbSubScibe& subscription = Database().Subscription();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      const double before = ThreadCpuSeconds();
      compat::PumpPendingMessages();
      if (cpuSeconds) *cpuSeconds += ThreadCpuSeconds() - before;
      const auto* record = wnd_ ? static_cast<const STRUCT_LIVEVALUE*>(wnd_->GetValueCache().GetUnit(last)) : nullptr;
      if (record && record->value.value.fVal == value && !record->changed) return true;
      subscription.WaitForScans(subscription.GetScanCount() + 1, 1000);
    }
    return false;
  }

 private:
  int texts_;
  Layout layout_;
  CWnd host_;
  CWardeckView* view_ = nullptr;
  CGWnd* wnd_ = nullptr;
  bool ready_ = false;
};

// The display of that many texts; the one of another size or layout, if any, is closed first.
BenchDisplay& Display(int texts, Layout layout = Layout::kPacked) {
  // The database is made first, so that it outlives every window.
  Database();
  static std::unique_ptr<BenchDisplay> display;
  if (!display || display->Texts() != texts || display->Shape() != layout) {
    display.reset();
    display = std::make_unique<BenchDisplay>(texts, layout);
  }
  return *display;
}

void BM_WriteToRedrawnText(benchmark::State& state) {
  BenchDisplay& display = Display(5000);
  if (!display.Ready()) {
    state.SkipWithError(("the display's texts did not follow the database; units " + std::to_string(display.Units())).c_str());
    return;
  }
  const int count = static_cast<int>(state.range(0));
  float value = 0;
  double posted = 0;
  double redrawn = 0;
  for (auto _ : state) {
    value += 1;
    const Clock::time_point start = Database().Write(count, value);
    if (!display.WaitApplied(count - 1, value)) {
      state.SkipWithError("a written value was not applied within 30 seconds");
      break;
    }
    const Clock::time_point end = Clock::now();
    const double total = std::chrono::duration<double>(end - start).count();
    redrawn += total;
    posted += std::chrono::duration<double>(Database().LastPost() - start).count();
    state.SetIterationTime(total);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["kestane_post_ms"] = posted / iterations * 1000;
  state.counters["redrawn_ms"] = redrawn / iterations * 1000;
  state.counters["ratio"] = posted > 0 ? redrawn / posted : 0;
}
BENCHMARK(BM_WriteToRedrawnText)->Arg(1)->Arg(49)->Arg(5000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Arguments: texts on the display, texts changed per batch (49: the most the window still redraws
// by region), layout (0 packed, 1 spaced). The iteration time is the window thread's processor
// time for one batch.
void BM_WindowCpuPerTick(benchmark::State& state) {
  const int texts = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  BenchDisplay& display = Display(texts, static_cast<Layout>(state.range(2)));
  if (!display.Ready()) {
    state.SkipWithError(("the display's texts did not follow the database; units " + std::to_string(display.Units())).c_str());
    return;
  }
  float value = 0;
  double cpu = 0;
  const int redrawsBefore = display.Window()->GetFullRedrawCount();
  for (auto _ : state) {
    value += 1;
    Database().Write(count, value);
    double tick = 0;
    if (!display.WaitApplied(count - 1, value, &tick)) {
      state.SkipWithError("a written value was not applied within 30 seconds");
      break;
    }
    cpu += tick;
    state.SetIterationTime(tick);
  }
  state.counters["window_cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1000;
  // Every batch must have taken the region path, or the figures compare different work.
  state.counters["full_redraws"] = display.Window()->GetFullRedrawCount() - redrawsBefore;
}
BENCHMARK(BM_WindowCpuPerTick)
    ->ArgNames({"texts", "changed", "spaced"})
    ->Args({100, 49, 0})
    ->Args({10000, 49, 0})
    ->Args({100, 49, 1})
    ->Args({10000, 49, 1})
    ->Args({100, 1, 1})
    ->Args({10000, 1, 1})
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
