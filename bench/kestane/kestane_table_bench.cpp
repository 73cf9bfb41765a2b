// The real-time database's heavy paths against floors measured in the same run:
// - loading N rows of a table from CSV against parsing the same rows into a hash map
//   ("ratio" = load time / parse time), at 5,000, 50,000 and 500,000 rows;
// - one field write straight through the database against an uncontended process-shared mutex
//   lock and unlock around a copy of the record ("ratio");
// - the subscription scan's processor time per 100 ms tick while nothing changes, with 5,000 and
//   50,000 subscribed units ("cpu_us_per_tick").
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "Database.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "compat/gbk.h"

namespace {

// Written into the table definition as its capacity, and equal to the largest row count of
// BM_LoadTable. A larger argument there needs a larger value here.
constexpr int kBulkCapacity = 500000;

// Yields eight characters for the row counts used here, B1000000 to B1499999, well inside the
// 24-byte key column.
std::string BulkCode(int i) { return "B" + std::to_string(1000000 + i); }

// Makes rows whose values vary but can be worked out from the index: row 1000 reads
// "B1001000,23.5,6", from 1000 % 977 = 23 and 1000 % 7 = 6.
std::string BulkCsv(int rows) {
  std::string csv = "PointCode,Value,Status\r\n";
  for (int i = 0; i < rows; ++i) csv += BulkCode(i) + "," + std::to_string(i % 977) + ".5," + std::to_string(i % 7) + "\r\n";
  return csv;
}

// A KVROOT of its own with one large table, made current while the object lives.
class BulkRoot {
 public:
  // Remembers the KVROOT that was set before and points the variable at a new directory, so a
  // benchmark here works on its own database. The destructor puts the old value back.
  BulkRoot() {
    const char* previous = std::getenv("KVROOT");
    if (previous != nullptr) previous_ = previous;
    std::string pattern = (std::filesystem::temp_directory_path() / "kestane-bulk-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("KVROOT", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/cfg/rtdb");
    // The columns fill bytes 0 to 31 of a 40-byte record: the key takes 24, then value and status
    // take 4 each. The stream is a temporary, so the file is closed, and its text written out, at
    // the end of this statement.
    std::ofstream(root_ + "/cfg/rtdb/bulk.tbl") << "table bulk\nrecord 40\ncapacity " << kBulkCapacity
                                                << "\nkey PointCode\ncolumn PointCode text 0 24\n"
                                                   "column Value float 24\ncolumn Status long 28\n";
    std::string message;
    rdb::SetAccount("sa", "bench-pass", "read,write", message);
  }
  ~BulkRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    // A variable that was set but empty is treated like one that was not set, and is removed.
    if (previous_.empty()) {
      unsetenv("KVROOT");
    } else {
      setenv("KVROOT", previous_.c_str(), 1);
    }
  }
  // Separate from the constructor so that BM_LoadTable can create the database anew before each
  // timed load, outside the measured time.
  bool Fresh() {
    std::string message;
    return rdb::CreateDatabase(true, message) == RDB_OK;
  }

 private:
  std::string root_;
  std::string previous_;
};

struct ParsedRow {
  char code[24];
  float value;
  int status;
};

// The floor of a load: the same rows split and converted into a hash map by key.
size_t ParseIntoMap(const std::string& csv) {
  std::unordered_map<std::string, ParsedRow> rows;
  // Skips the header line. In the loop a last line without a newline is still taken, and a
  // carriage return is cut off before the fields are split.
  size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    size_t end = csv.find('\n', at);
    if (end == std::string::npos) end = csv.size();
    std::string line = csv.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t a = line.find(',');
    size_t b = line.find(',', a + 1);
    ParsedRow row{};
    std::string key = line.substr(0, a);
    // Copies at most 23 bytes into a zeroed array, so the code always ends in a zero byte, even
    // when the key is too long.
    std::memcpy(row.code, key.data(), std::min<size_t>(key.size(), sizeof row.code - 1));
    // No substring is needed for the numbers: strtof stops at the next comma, so "23.5,6" gives
    // 23.5.
    row.value = std::strtof(line.c_str() + a + 1, nullptr);
    row.status = std::atoi(line.c_str() + b + 1);
    // The key is moved only after its bytes were copied above. If a code occurs twice the first
    // row stays, and the returned count is that of distinct codes.
    rows.emplace(std::move(key), row);
    at = end + 1;
  }
  return rows.size();
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the load and its floor one after the other in the same iteration, so both see much the
// same state of the machine. Creating the database comes before the clock starts.
void BM_LoadTable(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BulkRoot root;
  const std::string csv = BulkCsv(rows);
  double load = 0, parse = 0;
  for (auto _ : state) {
    if (!root.Fresh()) {
      state.SkipWithError("cannot create the database");
      return;
    }
    std::string message;
    size_t loaded = 0;
    auto start = std::chrono::steady_clock::now();
    int result = rdb::LoadTable("bulk", csv, loaded, message);
    const double once = Seconds(start);
    load += once;
    // Compares the row count as well as the result, so that a partial load can't pass for a fast
    // one.
    if (result != RDB_OK || loaded != static_cast<size_t>(rows)) {
      state.SkipWithError(("load failed: " + message).c_str());
      return;
    }
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ParseIntoMap(csv));
    parse += Seconds(start);
    // Only the load is reported as the benchmark's time; the parse enters through the ratio alone.
    state.SetIterationTime(once);
  }
  // Divides the sums over the iterations, not the single ratios: loads of 0.30 and 0.34 s against
  // two parses of 0.20 s give 0.64 / 0.40 = 1.6.
  state.counters["ratio"] = parse > 0 ? load / parse : 0;
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadTable)->Arg(5000)->Arg(50000)->Arg(500000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// A process-shared mutex in shared memory, as writers of one record in several processes would use.
struct SharedMutex {
  SharedMutex() {
    // One shared anonymous page holds both the mutex, at its start, and the record copy, at byte
    // 256, clear of the mutex.
    memory = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    mutex = static_cast<pthread_mutex_t*>(memory);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A mutex is private to its process by default; this attribute selects the kind whose cost is
    // to be measured.
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    record = static_cast<unsigned char*>(memory) + 256;
  }
  ~SharedMutex() {
    pthread_mutex_destroy(mutex);
    munmap(memory, 4096);
  }
  void* memory;
  pthread_mutex_t* mutex;
  unsigned char* record;
};

void BM_WriteFieldDirect(benchmark::State& state) {
  BulkRoot root;
  std::string message;
  size_t loaded = 0;
  if (!root.Fresh() || rdb::LoadTable("bulk", BulkCsv(1000), loaded, message) != RDB_OK) {
    state.SkipWithError("cannot make the database");
    return;
  }
  int result = 0;
  std::shared_ptr<kestane::Database> db = kestane::Database::Shared(true, result);
  const kestane::TableInfo* table = db ? db->FindTable("bulk") : nullptr;
  // A missing database gives a null table, and a missing table gives -1, so the single check below
  // covers these cases and an unknown code. Row 500 is among the 1,000 loaded above.
  const long slot = table ? db->FindRecord(*table, BulkCode(500)) : -1;
  if (slot < 0) {
    state.SkipWithError("no record");
    return;
  }
  const kestane::ColumnInfo& column = table->columns[static_cast<size_t>(table->FindColumn("Value"))];
  SREALDB_VAR value{};
  value.type = RDB_TYPE_FLOAT;
  // Reading the clock once around 10,000 writes keeps its own cost from showing in a time of
  // nanoseconds.
  constexpr int kBatch = 10000;
  SharedMutex floor;
  unsigned char record[40] = {};
  double write = 0, locked = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
      value.value.fVal = static_cast<float>(i);
      benchmark::DoNotOptimize(db->WriteField(*table, static_cast<std::uint32_t>(slot), column, value));
    }
    const double once = Seconds(start);
    write += once;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) {
      // Changes one byte at the offset of the Value column, so successive copies differ; the cast
      // wraps round after 255.
      record[24] = static_cast<unsigned char>(i);
      pthread_mutex_lock(floor.mutex);
      std::memcpy(floor.record, record, sizeof record);
      pthread_mutex_unlock(floor.mutex);
      // Makes the compiler treat memory as used, so the copies can't be dropped as having no
      // effect.
      benchmark::ClobberMemory();
    }
    locked += Seconds(start);
    // Divided by the batch to give the time of one write: 2 ms for 10,000 writes is reported as
    // 200 ns. The ratio needs no such step, as both sums cover the same number of operations.
    state.SetIterationTime(once / kBatch);
  }
  state.counters["ratio"] = locked > 0 ? write / locked : 0;
}
BENCHMARK(BM_WriteFieldDirect)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(50);

class QuietSink : public RdbNewsSink {
 public:
  // Does nothing with a post, so that handling news adds next to nothing to the processor time.
  void PostNews(HWND, UINT, WPARAM) override {}
};

// This clock adds up the processor time of the whole process, so it includes a scanning thread,
// while time spent sleeping doesn't count.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the scanning thread while nothing is written.
void BM_IdleChangeScan(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  BulkRoot root;
  std::string message;
  size_t loaded = 0;
  if (!root.Fresh() || rdb::LoadTable("bulk", BulkCsv(units), loaded, message) != RDB_OK) {
    state.SkipWithError("cannot make the database");
    return;
  }
  std::vector<SRDB_PARAINFO> list(static_cast<size_t>(units));
  for (int i = 0; i < units; ++i) {
    gbk::CopyToField(list[i].TableName, sizeof list[i].TableName, "bulk");
    gbk::CopyToField(list[i].PointCode, sizeof list[i].PointCode, BulkCode(i));
    gbk::CopyToField(list[i].FieldName, sizeof list[i].FieldName, "Value");
  }
  QuietSink sink;
  CRdbSubScibe subscription;
  subscription.SetNewsSink(&sink);
  subscription.SetSubScibePara(1, units, list.data(), 1, nullptr, 0);
  constexpr int kTicks = 10;
  // The first scans resolve the units and report every value once.
  subscription.WaitForScans(subscription.GetScanCount() + 1, 5000);
  subscription.WaitForScans(subscription.GetScanCount() + 1, 5000);
  double cpu = 0;
  for (auto _ : state) {
    // Counts from wherever the scans have got to: starting at 12, the loop ends once the count
    // reaches 22.
    const unsigned first = subscription.GetScanCount();
    const double start = ProcessCpuSeconds();
    while (subscription.GetScanCount() < first + kTicks) subscription.WaitForScans(subscription.GetScanCount(), 5000);
    const double once = ProcessCpuSeconds() - start;
    cpu += once;
    // The time reported is processor time for the ten ticks together, not the time that passed.
    state.SetIterationTime(once);
  }
  // Ends the subscription while the sink and the unit list still exist.
  subscription.CancelSubScibe(CRdbSubScibe::kCancelAllId);
  // Turns seconds into microseconds and spreads them over the ticks: 0.002 s in one iteration of
  // ten ticks gives 200.
  state.counters["cpu_us_per_tick"] = cpu * 1e6 / (static_cast<double>(state.iterations()) * kTicks);
}
// Unit counts must stay within kBulkCapacity, since each unit is a row of the table.
BENCHMARK(BM_IdleChangeScan)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
