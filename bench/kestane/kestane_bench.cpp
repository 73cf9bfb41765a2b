// Throughput of the real-time database client and latency of subscription news, on a database
// in a temporary KVROOT made from the project's table definitions.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/gbk.h"

namespace {

// Used both to create the account and to log in, so the two always agree.
constexpr char kPassword[] = "bench-pass";
// Together with the digital points this makes the 5,000 units of the latency benchmark. It must
// not fall below 1,000, because the batch benchmarks use the first 1,000 codes.
constexpr int kAnalogPoints = 4000;
constexpr int kDigitalPoints = 1000;

// Starting at 100000 keeps the codes the same length: point 17 is YC100017.
std::string AnalogCode(int i) { return "YC" + std::to_string(100000 + i); }
std::string DigitalCode(int i) { return "YX" + std::to_string(100000 + i); }

// Names one value by table, point and column, the form that both reads and subscriptions take
// here.
SRDB_PARAINFO Unit(const char* table, const std::string& code, const char* field) {
  SRDB_PARAINFO unit;
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, table);
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, code);
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, field);
  return unit;
}

// The temporary database, made once for the whole run.
class BenchDatabase {
 public:
  // The order matters: KVROOT and the table definitions have to be in place before the account and
  // the database are made, and the tables must exist before rows are loaded into them.
  BenchDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestane-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    root_ = mkdtemp(pattern.data());
    setenv("KVROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/cfg/rtdb");
    for (const auto& entry : std::filesystem::directory_iterator(KESTANE_SCHEMA_DIR)) {
      if (entry.path().extension() == ".tbl") {
        std::filesystem::copy_file(entry.path(), root_ + "/cfg/rtdb/" + entry.path().filename().string());
      }
    }
    std::string message;
    size_t rows = 0;
    rdb::SetAccount("sa", kPassword, "read,write", message);
    rdb::CreateDatabase(true, message);
    // The header line names the columns that follow, and each point then gets a line such as
    // "YC100000,0", so the values start at zero.
    std::string analog = "PointCode,Value\r\n";
    for (int i = 0; i < kAnalogPoints; ++i) analog += AnalogCode(i) + ",0\r\n";
    rdb::LoadTable("analog", analog, rows, message);
    std::string digital = "PointCode,Value\r\n";
    for (int i = 0; i < kDigitalPoints; ++i) digital += DigitalCode(i) + ",0\r\n";
    rdb::LoadTable("digital", digital, rows, message);
  }
  ~BenchDatabase() {
    // With an error code the removal doesn't throw, which in a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::string root_;
};

// Built by the first benchmark that asks for it. The benchmarks call this before their timed
// loops, so the set-up cost stays out of their results.
BenchDatabase& Database() {
  static BenchDatabase db;
  return db;
}

void BM_ReadOneField(benchmark::State& state) {
  Database();
  CRdbCltAccess access;
  access.SetUserPwd("sa", kPassword);
  SRDB_PARAINFO unit = Unit("analog", AnalogCode(17), "Value");
  float value = 0;
  for (auto _ : state) {
    access.SendGetDataPara(1, &unit, 0);
    access.GetFloatVal(0, value);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadOneField);

void BM_ReadBatchOf1000(benchmark::State& state) {
  Database();
  CRdbCltAccess access;
  access.SetUserPwd("sa", kPassword);
  std::vector<SRDB_PARAINFO> units;
  for (int i = 0; i < 1000; ++i) units.push_back(Unit("analog", AnalogCode(i), "Value"));
  for (auto _ : state) {
    // One call carries the 1,000 units; the item count below is multiplied to match, so the rate
    // can be compared with single reads.
    int answered = access.SendGetDataPara(1000, units.data(), 0);
    benchmark::DoNotOptimize(answered);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadBatchOf1000);

void BM_WriteOneField(benchmark::State& state) {
  Database();
  CRdbCltAccess access;
  access.SetUserPwd("sa", kPassword);
  std::string code = AnalogCode(18);
  float value = 0;
  for (auto _ : state) {
    value += 1;
    access.UpdateInit();
    // The value travels as an untyped pointer, so the type code must match the variable behind it:
    // float here, int for the digital points further down.
    access.UpdateData("analog", code.c_str(), "Value", RDB_TYPE_FLOAT, &value);
    access.UpdateExec(0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteOneField);

void BM_WriteBatchOf1000(benchmark::State& state) {
  Database();
  CRdbCltAccess access;
  access.SetUserPwd("sa", kPassword);
  std::vector<std::string> codes;
  for (int i = 0; i < 1000; ++i) codes.push_back(AnalogCode(i));
  float value = 0;
  for (auto _ : state) {
    value += 1;
    access.UpdateInit();
    // Queues 1,000 updates between one UpdateInit and one UpdateExec, where BM_WriteOneField makes
    // the full round for a single value.
    for (const std::string& code : codes) access.UpdateData("analog", code.c_str(), "Value", RDB_TYPE_FLOAT, &value);
    access.UpdateExec(0);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WriteBatchOf1000);

// Notes the time of each post.
class TimingSink : public RdbNewsSink {
 public:
  // Counts under the lock and wakes the waiter, as the post may come from another thread than the
  // one running the benchmark.
  void PostNews(HWND, UINT, WPARAM) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++posts_;
    posted_.notify_all();
  }
  // Waits on the count and not on the wake-up itself, so a post that arrives before the wait
  // begins is not missed. There is no timeout: it returns only after a further post.
  void WaitForPostsBeyond(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait(lock, [&] { return posts_ > count; });
  }
  int Posts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return posts_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  int posts_ = 0;
};

// From a write to the posted message, with 5,000 units subscribed at the shortest period (one
// tick). The write lands at a random point of the tick, so the mean is about half a tick plus
// the time of one scan.
void BM_SubscriptionLatency5000Units(benchmark::State& state) {
  Database();
  std::vector<SRDB_PARAINFO> units;
  for (int i = 0; i < kAnalogPoints; ++i) units.push_back(Unit("analog", AnalogCode(i), "Value"));
  for (int i = 0; i < kDigitalPoints; ++i) units.push_back(Unit("digital", DigitalCode(i), "Value"));
  // Declared before the subscription and therefore destroyed after it, so the subscription never
  // outlives the sink it was given.
  TimingSink sink;
  CRdbSubScibe subscription;
  subscription.SetNewsSink(&sink);
  subscription.SetSubScibePara(1, static_cast<int>(units.size()), units.data(), 1, nullptr, 0);
  // Lets the first report of the new subscription pass and fetches it, so that the loop starts
  // with the initial news out of the way.
  sink.WaitForPostsBeyond(0);
  subscription.GetNews(1);

  CRdbCltAccess access;
  access.SetUserPwd("sa", kPassword);
  std::string code = DigitalCode(kDigitalPoints - 1);  // the last unit scanned
  int value = 0;
  unsigned phase = 12345;
  for (auto _ : state) {
    // Writes fall at spread points of the watch tick, as they do in a running system; without
    // this the loop locks onto the tick and always waits a whole one.
    phase = phase * 1103515245u + 12345u;
    // Uses the upper bits because the low ones of this generator repeat quickly; the lowest just
    // alternates between 0 and 1. The remainder gives a pause from 0 to one millisecond less than
    // a tick.
    std::this_thread::sleep_for(std::chrono::milliseconds((phase >> 16) % CRdbSubScibe::kTickMilliseconds));
    // Read before the write, so that a very quick post still counts. If the count was 3 and the
    // post has already made it 4, the wait returns at once.
    int before = sink.Posts();
    auto start = std::chrono::steady_clock::now();
    // The wait below relies on a real change, so the value moves on each time, beginning with 1
    // over the loaded 0.
    ++value;
    access.UpdateInit();
    access.UpdateData("digital", code.c_str(), "Value", RDB_TYPE_INT, &value);
    access.UpdateExec(0);
    sink.WaitForPostsBeyond(before);
    auto end = std::chrono::steady_clock::now();
    // Reports only the stretch from write to post; the random pause before it and fetching the
    // news after it are left out.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    subscription.GetNews(1);
  }
  subscription.CancelSubScibe(CRdbSubScibe::kCancelAllId);
}
// The count is fixed because an iteration is mostly waiting, and the library would otherwise
// choose the number itself.
BENCHMARK(BM_SubscriptionLatency5000Units)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
