// One display with 5,000 subscribed measured-value texts in a temporary KVROOT. Each iteration
// writes a batch of values through the Kestane client and waits until the window has applied
// them and painted; the counters give Kestane's own write-to-post time for the same batch, and
// the ratio of the two.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "afxwin.h"
#include "compat/wnd/message_api.h"
#include "display/GWnd.h"
#include "display/LiveServices.h"
#include "graph/RectObj.h"
#include "graph/VGGraph.h"
#include "graph/YaoCeObj.h"
#include "view/ViewServices.h"
#include "view/WardeckView.h"

namespace {

constexpr char kPassword[] = "bench-pass";
constexpr int kTexts = 5000;
using Clock = std::chrono::steady_clock;

std::string Code(int i) { return "YC" + std::to_string(100000 + i); }

class BenchViewServices : public CViewServices {
 public:
  int AddView(CWardeckView*) override { return 0; }
  CString GetRootPath() override { return root.c_str(); }
  CString GetIniPath() override { return (root + "/cfg/Wardeckcfg.ini").c_str(); }
  CString GetUserRole() override { return ""; }
  int AllocSubscriptionSlot() override { return 2; }
  void FreeSubscriptionSlot(int) override {}
  const char* FindHotKeyDisplay(int) override { return nullptr; }
  int ShowWaitWindow() override { return 0; }
  int RecursiveDisplaySearch() override { return 0; }
  CRect GetMainArea() override { return CRect(0, 0, 1000, 800); }
  int GetMoveStep() override { return 0; }
  double GetZoomStep() override { return 0.1; }
  int PenWidthFollowsZoom() override { return 0; }
  int NoPicturesInPrint() override { return 0; }
  int NoLinesInPrint() override { return 0; }
  void ShowSplashText(const char*) override {}
  std::string root;
};

// Notes when Kestane posts, then posts as its default sink does.
class TimingSink : public RdbNewsSink {
 public:
  void PostNews(HWND window, UINT message, WPARAM id) override {
    lastPost.store(Clock::now().time_since_epoch().count());
    ::PostMessage(window, message, id, 0);
  }
  std::atomic<Clock::rep> lastPost{0};
};

// Quality backgrounds off: one unit per text, at the text's own index.
class BenchLiveServices : public CLiveServices {
 public:
  const STRUCT_UISETTING& Ui() override { return ui; }
  int RefreshPeriod() override { return 1; }
  STRUCT_UISETTING ui;
  CRdbSubScibe* Subscription() override { return subscription; }
  CRdbSubScibe* subscription = nullptr;
};

// The database, the window and its 5,000 texts, made once for the run.
class BenchDisplay {
 public:
  BenchDisplay() {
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
    // The shipped "analog" holds 4,096 records: room for the 5,000 points here.
    const std::string table = root_ + "/cfg/rtdb/analog.tbl";
    std::ifstream in(table);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("capacity 4096");
    if (at != std::string::npos) text.replace(at, 13, "capacity 8192");
    std::ofstream(table, std::ios::trunc) << text;
    std::string message;
    size_t rows = 0;
    rdb::SetAccount("sa", kPassword, "read,write", message);
    rdb::CreateDatabase(true, message);
    std::string analog = "PointCode,Value\r\n";
    for (int i = 0; i < kTexts; ++i) analog += Code(i) + ",0\r\n";
    rdb::LoadTable("analog", analog, rows, message);

    CVGGraph graph;
    graph.NewPic(99, nullptr);
    graph.AddLayer("base", LAYER_TYPE_FEATURE, 0, 0);
    graph.SetWorkLayer("base");
    for (int i = 0; i < kTexts; ++i) {
      const double x = (i % 100) * 10;
      const double y = (i / 100) * 10;
      auto* text = new CYaoCeObj(CFRect(x, y, x + 9, y + 9));
      text->SetYCCode(Code(i).c_str());
      graph.AddAObject(text);
    }
    graph.SetClientRect(CRect(0, 0, 1000, 800));
    const std::string path = root_ + "/graph/live.gsv";
    graph.SavePic(path.c_str());

    viewServices_.root = root_;
    CWardeckView::SetServices(&viewServices_);
    subscription_.SetNewsSink(&sink_);
    liveServices_.subscription = &subscription_;
    CLiveServices::Set(&liveServices_);
    host_.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 800, nullptr, nullptr);
    view_ = new CWardeckView;
    view_->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 800), &host_, 0xE900);
    wnd_ = view_->CreateDisplayWnd();
    if (wnd_) wnd_->LoadDisplay(path.c_str());
    access_.SetUserPwd("sa", kPassword);
    ready_ = wnd_ && wnd_->m_ObjTable.GetUnitCount() == kTexts && WaitApplied(kTexts - 1);
  }
  ~BenchDisplay() {
    subscription_.CancelSubScibe(CRdbSubScibe::kCancelAllId);
    if (host_.GetSafeHwnd()) host_.DestroyWindow();
    CLiveServices::Set(nullptr);
    CWardeckView::SetServices(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  bool Ready() const { return ready_; }
  int Units() const { return wnd_ ? wnd_->m_ObjTable.GetUnitCount() : -1; }

  // Writes value into the first count points in one batch; returns the write's start.
  Clock::time_point Write(int count, float value) {
    const Clock::time_point start = Clock::now();
    access_.UpdateInit();
    for (int i = 0; i < count; ++i) access_.UpdateData("analog", Code(i).c_str(), "Value", RDB_TYPE_FLOAT, &value);
    access_.UpdateExec(0);
    return start;
  }
  // Pumps the window's messages until the text of point `last` holds value and nothing is left to
  // paint; false when that does not happen within 30 seconds.
  bool WaitApplied(int last, float value = 0) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      compat::PumpPendingMessages();
      const auto* record = wnd_ ? static_cast<const STRUCT_LIVEVALUE*>(wnd_->m_ValueCache.GetUnit(last)) : nullptr;
      if (record && record->value.value.fVal == value && !record->changed) return true;
      subscription_.WaitForScans(subscription_.GetScanCount() + 1, 1000);
    }
    return false;
  }
  Clock::time_point LastPost() const { return Clock::time_point(Clock::duration(sink_.lastPost.load())); }

 private:
  std::string root_;
  BenchViewServices viewServices_;
  BenchLiveServices liveServices_;
  TimingSink sink_;
  CRdbSubScibe subscription_;
  CRdbCltAccess access_;
  CWnd host_;
  CWardeckView* view_ = nullptr;
  CGWnd* wnd_ = nullptr;
  bool ready_ = false;
};

BenchDisplay& Display() {
  static BenchDisplay display;
  return display;
}

void BM_WriteToRedrawnText(benchmark::State& state) {
  BenchDisplay& display = Display();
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
    const Clock::time_point start = display.Write(count, value);
    if (!display.WaitApplied(count - 1, value)) {
      state.SkipWithError("a written value was not applied within 30 seconds");
      break;
    }
    const Clock::time_point end = Clock::now();
    const double total = std::chrono::duration<double>(end - start).count();
    redrawn += total;
    posted += std::chrono::duration<double>(display.LastPost() - start).count();
    state.SetIterationTime(total);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["kestane_post_ms"] = posted / iterations * 1000;
  state.counters["redrawn_ms"] = redrawn / iterations * 1000;
  state.counters["ratio"] = posted > 0 ? redrawn / posted : 0;
}
BENCHMARK(BM_WriteToRedrawnText)->Arg(1)->Arg(49)->Arg(5000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
