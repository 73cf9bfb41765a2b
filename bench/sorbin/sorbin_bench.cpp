// Sorbin's cost over SQLite: one keyed point lookup with one bound code through CKV_DBOption and
// through a prepared sqlite3 statement in the same run (the ratio is reported as a counter), and
// one data-source batch of 2,000 codes. The databases are the sample model with 5,000 extra points.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "SampleModelRoot.h"
#include "Sorbin.h"
#include "Sorbin/Admin.h"

namespace {

constexpr int kExtraPoints = 5000;
const char* const kLookup = "select F4009_POINTDESC from KVMODEL.TB4009_DIGPOINT where F4009_POINTCODE = ?";

// Starting at 100000 keeps the codes equally long: the extra points run from YXB100000 to
// YXB104999.
std::string Code(int i) { return "YXB" + std::to_string(100000 + i); }

class BenchDatabase {
 public:
  BenchDatabase() : root_("sorbin_bench") {
    const std::string points = root_.Path() + "/points.csv";
    std::ofstream csv(points);
    csv << "F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE\n";
    for (int i = 0; i < kExtraPoints; ++i) csv << Code(i) << ",point " << i << ",DEV0001\n";
    // Closing flushes the rows to disk before the loader opens the file by its path.
    csv.close();
    ok_ = root_.Open([&](std::string& message) { return sorbin::LoadCsv("KVMODEL.TB4009_DIGPOINT", points, message); });
  }
  bool Ok() const { return ok_; }
  std::string ModelFile() const { return root_.Path() + "/data/KVMODEL.db"; }

 private:
  SampleModelRoot root_;
  bool ok_ = false;
};

// Built on first use and shared by the benchmarks, so the load of 5,000 points is paid once,
// outside their timed loops.
BenchDatabase& Database() {
  static BenchDatabase database;
  return database;
}

// A new option object is made for each lookup, so its set-up and tear-down count towards Sorbin's
// cost. The index wraps at the number of extra points: 5003 looks up YXB100003.
bool LookupSorbin(int i) {
  CKV_DBOption option;
  std::string code = Code(i % kExtraPoints);
  if (option.BeginSelectRcdSet(kLookup, KVDB_MODEL_SELECTOR, CKV_DBParams().AddText(code)) != 1) return false;
  return option.GetRcdCount() == 1 && option.GetStringVal(0, 0) != nullptr;
}

// Holds one connection and one statement prepared up front, so a lookup costs only the bind, step,
// column read and reset. The model file is opened directly as the main database, hence the table
// name without the KVMODEL prefix.
class DirectLookup {
 public:
  explicit DirectLookup(const std::string& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db_, "select F4009_POINTDESC from TB4009_DIGPOINT where F4009_POINTCODE = ?", -1, &st_, nullptr);
  }
  ~DirectLookup() {
    // The statement has to go first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(st_);
    sqlite3_close(db_);
  }
  bool Lookup(int i) {
    std::string code = Code(i % kExtraPoints);
    sqlite3_bind_text(st_, 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    // The column is read before the reset, which ends the row and invalidates its text pointer.
    bool found = sqlite3_step(st_) == SQLITE_ROW && sqlite3_column_text(st_, 0) != nullptr;
    // Without the reset, the next bind on this stepped statement would be rejected as misuse.
    sqlite3_reset(st_);
    return found;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* st_ = nullptr;
};

void BM_KeyedLookupSorbin(benchmark::State& state) {
  if (!Database().Ok()) return state.SkipWithError("no database");
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(LookupSorbin(i++));
}
BENCHMARK(BM_KeyedLookupSorbin);

void BM_KeyedLookupSqliteDirect(benchmark::State& state) {
  if (!Database().Ok()) return state.SkipWithError("no database");
  DirectLookup direct(Database().ModelFile());
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(direct.Lookup(i++));
}
BENCHMARK(BM_KeyedLookupSqliteDirect);

// Both in one loop, so that the ratio compares like with like.
void BM_KeyedLookupRatio(benchmark::State& state) {
  if (!Database().Ok()) return state.SkipWithError("no database");
  DirectLookup direct(Database().ModelFile());
  using Clock = std::chrono::steady_clock;
  Clock::duration viaSorbin{}, viaSqlite{};
  int i = 0;
  for (auto _ : state) {
    // Each side runs the same 100 codes between two clock readings, which spreads the cost of
    // reading the clock. An iteration's reported time therefore covers 200 lookups, and 50
    // iterations go once through the 5,000 codes.
    auto t0 = Clock::now();
    for (int k = 0; k < 100; ++k) benchmark::DoNotOptimize(LookupSorbin(i + k));
    auto t1 = Clock::now();
    for (int k = 0; k < 100; ++k) benchmark::DoNotOptimize(direct.Lookup(i + k));
    auto t2 = Clock::now();
    viaSorbin += t1 - t0;
    viaSqlite += t2 - t1;
    i += 100;
  }
  // The floor of one tick keeps the division defined when no time was measured.
  state.counters["sorbin_over_sqlite"] =
      static_cast<double>(viaSorbin.count()) / static_cast<double>(std::max<Clock::rep>(1, viaSqlite.count()));
}
BENCHMARK(BM_KeyedLookupRatio)->Unit(benchmark::kMillisecond);

void BM_DataSourceBatch2000(benchmark::State& state) {
  if (!Database().Ok()) return state.SkipWithError("no database");
  std::vector<std::string> codes;
  // Odd positions give existing points, from YXB100002 (i = 1) to YXB103998 (i = 1999), all
  // distinct. Even ones give YC codes, which must match nothing for the expected 1000 rows to come
  // back.
  for (int i = 0; i < 2000; ++i) codes.push_back(i % 2 ? Code(i * 2) : "YC" + std::to_string(i));
  for (auto _ : state) {
    CKV_DBOption option;
    // The single placeholder stands for the whole list of 2,000 codes bound by AddTextList.
    option.BeginSelectRcdSet("select t.f4009_pointcode from kvmodel.tb4009_digpoint t where t.f4009_pointcode in (?)",
                             KVDB_MODEL_SELECTOR, CKV_DBParams().AddTextList(codes));
    if (option.GetRcdCount() != 1000) return state.SkipWithError("wrong batch result");
  }
}
BENCHMARK(BM_DataSourceBatch2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
