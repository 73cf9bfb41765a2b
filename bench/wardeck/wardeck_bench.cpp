// Script-style reads through the writer's cache against a client read of the same field, and
// 1,000 queued writes flushed as one batch against 1,000 one-field batches. Compare the pairs: the
// cache answers without touching the database; one batch saves the per-batch cost, but each
// field's own check in the database stays, so BM_OneBatchOf1000 shows the best a flush can do.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Wardeck/RdbWriter.h"
#include "compat/gbk.h"

namespace {

constexpr int kWrites = 1000;

class BenchRoot {
 public:
  BenchRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wardeck-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("KVROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/cfg");
    std::filesystem::create_directories(root_ + "/data");
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/cfg/rtdb", root_ + "/cfg/rtdb",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(WARDECK_SAMPLE_DIR) + "/data/rtdb", root_ + "/data/rtdb",
                          std::filesystem::copy_options::recursive);
    std::string message;
    rdb::CreateDatabase(true, message);
    rdb::GetClientPassword("sa", password_);
  }
  ~BenchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const std::string& Password() const { return password_; }

 private:
  std::string root_;
  std::string password_;
};

BenchRoot& Root() {
  static BenchRoot root;
  return root;
}

void BM_CachedRead(benchmark::State& state) {
  Root();
  CRdbWriter writer;
  writer.ReadValue("analog", "YC0001", "Value");
  for (auto _ : state) benchmark::DoNotOptimize(writer.ReadValue("analog", "YC0001", "Value"));
}
BENCHMARK(BM_CachedRead);

void BM_ClientRead(benchmark::State& state) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", Root().Password().c_str());
  SRDB_PARAINFO unit{};
  gbk::CopyToField(unit.TableName, sizeof unit.TableName, "analog");
  gbk::CopyToField(unit.PointCode, sizeof unit.PointCode, "YC0001");
  gbk::CopyToField(unit.FieldName, sizeof unit.FieldName, "Value");
  for (auto _ : state) {
    float value = 0;
    access.SendGetDataPara(1, &unit, 0);
    access.GetFloatVal(0, &value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_ClientRead);

// 1,000 writes queued and flushed by one cycle of the worker, timed from the flush taking the
// queue to the end of that cycle (the idle wait before the cycle is not the writer's cost).
void BM_QueuedWritesOneBatch(benchmark::State& state) {
  Root();
  CRdbWriter writer;
  CRdbWriter* self = &writer;
  std::atomic<long long> flushStart{0};
  std::atomic<unsigned> flushCycle{0};
  writer.SetFlushObserver([&](size_t) {
    flushCycle = self->CycleCount();  // cycles completed before this one
    flushStart = std::chrono::steady_clock::now().time_since_epoch().count();
  });
  for (auto _ : state) {
    flushStart = 0;
    for (int i = 0; i < kWrites; ++i) writer.QueueWrite("analog", "YC0001", "Value", static_cast<float>(i));
    while (flushStart == 0) writer.WaitForCycles(writer.CycleCount(), 1000);
    writer.WaitForCycles(flushCycle, 10000);
    auto end = std::chrono::steady_clock::now().time_since_epoch().count();
    state.SetIterationTime(static_cast<double>(end - flushStart) * 1e-9);
  }
}
BENCHMARK(BM_QueuedWritesOneBatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 1,000 writes as a direct client batch each, for the ratio.
void BM_OneFieldBatches(benchmark::State& state) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", Root().Password().c_str());
  for (auto _ : state) {
    for (int i = 0; i < kWrites; ++i) {
      float value = static_cast<float>(i);
      access.UpdateInit();
      access.UpdateData("analog", "YC0001", "Value", RDB_TYPE_FLOAT, &value);
      access.UpdateExec(0);
    }
  }
}
BENCHMARK(BM_OneFieldBatches)->Unit(benchmark::kMillisecond)->Iterations(5);

// The batch the writer sends, timed alone: 1,000 fields in one UpdateInit ... UpdateExec.
void BM_OneBatchOf1000(benchmark::State& state) {
  CRdbCltAccess access;
  access.SetUserPwd("sa", Root().Password().c_str());
  for (auto _ : state) {
    access.UpdateInit();
    for (int i = 0; i < kWrites; ++i) {
      float value = static_cast<float>(i);
      access.UpdateData("analog", "YC0001", "Value", RDB_TYPE_FLOAT, &value);
    }
    access.UpdateExec(0);
  }
}
BENCHMARK(BM_OneBatchOf1000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
