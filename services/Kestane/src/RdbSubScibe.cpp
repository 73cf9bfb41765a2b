#include "Kestane/RdbSubScibe.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Database.h"
#include "FieldRef.h"
#include "Kestane/DTOperE.h"
#include "ValueCodec.h"

namespace {

constexpr int kMaxUnits = 1000000;

struct Change {
  int unit;
  SREALDB_VAR value;
};

struct UnitState {
  bool unknown = false;  // table or column does not exist: never answered
  bool resolved = false;
  bool seen = false;
  std::uint32_t sequence = 0;  // the record's write sequence when last read
  kestane::FieldRef ref;
  SREALDB_VAR last;
};

struct Subscription {
  int period = 1;
  int ticksLeft = 0;
  HWND window = nullptr;
  int dataMode = 0;
  std::vector<SRDB_PARAINFO> units;
  std::vector<UnitState> states;
  std::vector<Change> pending;
  std::vector<int> pendingAt;  // per unit: its place in pending, or -1
  std::vector<Change> handedOver;
  bool posted = false;
  std::shared_ptr<kestane::Database> resolvedIn;  // held, so that its address stays its own
  // A scan looks only at the tables whose change count moved since the last one, and within them
  // only at the units whose record's write sequence moved: its cost follows what changed.
  std::vector<std::vector<int>> unitsByTable;  // resolved units, by stored table
  std::vector<std::uint32_t> tableChanges;     // change count of each stored table at the last scan
  std::vector<char> tableAgain;                // a read there did not succeed: looked at next tick
  std::vector<int> unresolved;                 // units whose record may still be added
  bool unresolvedAgain = false;                // a resolution was busy: tried next tick
  bool primed = false;
};

struct Post {
  HWND window;
  int id;
};

}  // namespace

struct CRdbSubScibe::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable wake;      // stop requests
  mutable std::condition_variable scanned;   // completed cycles
  std::map<int, Subscription> subscriptions;
  RdbNewsSink* sink = nullptr;
  std::thread worker;
  bool stopping = false;
  unsigned scans = 0;

  void Run();
  void Scan(Subscription& sub, const std::shared_ptr<kestane::Database>& shared, int id, std::vector<Post>& posts);
};

namespace {

// Reads the unit's field when its record was written since the last look (always when its table
// is written in place); queues a changed value. False when the record could not be read in time.
bool LookAt(Subscription& sub, kestane::Database& db, size_t u, bool inPlace, bool& queued) {
  UnitState& state = sub.states[u];
  const std::uint32_t sequence = db.Sequence(*state.ref.table, state.ref.slot);
  if (state.seen && sequence == state.sequence && !inPlace) return true;
  SREALDB_VAR value;
  if (db.ReadField(*state.ref.table, state.ref.slot, *state.ref.column, value) != RDB_OK) return false;
  state.sequence = sequence;
  if (state.seen && !CDTOperE::Vt_Compare(value, state.last)) return true;
  state.last = value;
  state.seen = true;
  int& at = sub.pendingAt[u];
  if (at >= 0) {
    sub.pending[static_cast<size_t>(at)].value = value;
  } else {
    at = static_cast<int>(sub.pending.size());
    sub.pending.push_back({static_cast<int>(u), value});
  }
  queued = true;
  return true;
}

}  // namespace

void CRdbSubScibe::Impl::Scan(Subscription& sub, const std::shared_ptr<kestane::Database>& shared, int id,
                              std::vector<Post>& posts) {
  kestane::Database& db = *shared;
  const std::vector<kestane::TableInfo>& tables = db.Tables();
  if (sub.resolvedIn != shared) {
    for (UnitState& state : sub.states) state = UnitState();
    sub.resolvedIn = shared;
    sub.unitsByTable.assign(tables.size(), {});
    sub.tableChanges.assign(tables.size(), 0);
    sub.tableAgain.assign(tables.size(), 0);
    sub.unresolved.resize(sub.units.size());
    for (size_t u = 0; u < sub.units.size(); ++u) sub.unresolved[u] = static_cast<int>(u);
    sub.unresolvedAgain = false;
    sub.primed = false;
  }
  // The change counts first: a write that ends after this is seen at the next tick.
  std::vector<std::uint32_t> changes(tables.size(), 0);
  bool moved = !sub.primed;
  for (const kestane::TableInfo& table : tables) {
    if (table.isView) continue;
    changes[table.index] = db.Changes(table);
    moved = moved || changes[table.index] != sub.tableChanges[table.index];
  }
  bool queued = false;
  // A missing record may be added later: an addition moves its table's change count.
  if (!sub.unresolved.empty() && (moved || sub.unresolvedAgain)) {
    sub.unresolvedAgain = false;
    std::vector<int> still;
    for (int u : sub.unresolved) {
      UnitState& state = sub.states[static_cast<size_t>(u)];
      const SRDB_PARAINFO& unit = sub.units[static_cast<size_t>(u)];
      int result = kestane::ResolveField(db, unit.TableName, unit.PointCode, unit.FieldName, state.ref, RDB_NAME_LEN);
      if (result == RDB_ERR_TABLE || result == RDB_ERR_COLUMN) {
        state.unknown = true;
        continue;
      }
      if (result != RDB_OK) {
        sub.unresolvedAgain = sub.unresolvedAgain || result == RDB_ERR_BUSY;
        still.push_back(u);
        continue;
      }
      state.resolved = true;
      sub.unitsByTable[state.ref.table->storageIndex].push_back(u);
      if (!LookAt(sub, db, static_cast<size_t>(u), true, queued)) sub.tableAgain[state.ref.table->storageIndex] = 1;
    }
    sub.unresolved.swap(still);
  }
  for (const kestane::TableInfo& table : tables) {
    const std::uint32_t t = table.index;
    if (table.isView || sub.unitsByTable[t].empty()) continue;
    const bool inPlace = db.WrittenInPlace(table);
    if (sub.primed && changes[t] == sub.tableChanges[t] && !sub.tableAgain[t] && !inPlace) continue;
    sub.tableAgain[t] = 0;
    for (int u : sub.unitsByTable[t]) {
      if (!LookAt(sub, db, static_cast<size_t>(u), inPlace, queued)) sub.tableAgain[t] = 1;  // next tick
    }
  }
  sub.tableChanges.swap(changes);
  sub.primed = true;
  if (queued && !sub.posted) {
    sub.posted = true;
    posts.push_back({sub.window, id});
  }
}

void CRdbSubScibe::Impl::Run() {
  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  std::unique_lock<std::mutex> lock(mutex);
  while (!stopping) {
    next += std::chrono::milliseconds(kTickMilliseconds);
    if (wake.wait_until(lock, next, [this] { return stopping; })) break;
    if (next < Clock::now() - std::chrono::milliseconds(kTickMilliseconds)) next = Clock::now();  // fell behind

    std::vector<Post> posts;
    int result = RDB_OK;
    std::shared_ptr<kestane::Database> db = kestane::Database::Shared(false, result);
    if (db) {
      for (auto& entry : subscriptions) {
        Subscription& sub = entry.second;
        if (--sub.ticksLeft > 0) continue;
        sub.ticksLeft = sub.period;
        Scan(sub, db, entry.first, posts);
      }
    }
    RdbNewsSink* target = sink ? sink : RdbGetDefaultNewsSink();
    lock.unlock();
    // Posted with no lock held: a sink may call straight back into GetNews.
    if (target != nullptr) {
      for (const Post& post : posts) target->PostNews(post.window, RDB_NEWS_MESSAGE, static_cast<WPARAM>(post.id));
    }
    lock.lock();
    // Counted once its messages are out: a caller of WaitForScans sees what the cycle posted.
    ++scans;
    scanned.notify_all();
  }
}

CRdbSubScibe::CRdbSubScibe() : impl_(new Impl()) {}

CRdbSubScibe::~CRdbSubScibe() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  if (impl_->worker.joinable()) impl_->worker.join();
}

void CRdbSubScibe::SetNewsSink(RdbNewsSink* sink) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->sink = sink;
}

int CRdbSubScibe::SetSubScibePara(int period, int count, const SRDB_PARAINFO* units, int id, HWND window,
                                  int dataMode) {
  if (count <= 0 || count > kMaxUnits || units == nullptr) return RDB_ERR_PARAM;
  Subscription sub;
  sub.period = period < 1 ? 1 : period;
  sub.ticksLeft = 1;  // the first scan comes with the next tick
  sub.window = window;
  sub.dataMode = dataMode;
  sub.units.assign(units, units + count);
  sub.states.resize(static_cast<size_t>(count));
  sub.pendingAt.assign(static_cast<size_t>(count), -1);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->subscriptions[id] = std::move(sub);
  if (!impl_->worker.joinable()) impl_->worker = std::thread([this] { impl_->Run(); });
  return RDB_OK;
}

int CRdbSubScibe::GetNews(int id) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->subscriptions.find(id);
  if (it == impl_->subscriptions.end()) return 0;
  Subscription& sub = it->second;
  sub.handedOver.swap(sub.pending);
  sub.pending.clear();
  std::fill(sub.pendingAt.begin(), sub.pendingAt.end(), -1);
  sub.posted = false;
  return static_cast<int>(sub.handedOver.size());
}

int CRdbSubScibe::GetVal(int id, int n, SREALDB_VAR* value) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->subscriptions.find(id);
  if (it == impl_->subscriptions.end() || n < 0 || value == nullptr) return -1;
  const Subscription& sub = it->second;
  if (static_cast<size_t>(n) >= sub.handedOver.size()) return -1;
  *value = sub.handedOver[static_cast<size_t>(n)].value;
  return sub.handedOver[static_cast<size_t>(n)].unit;
}

int CRdbSubScibe::GetFloatVal(int id, int n, float* value) {
  SREALDB_VAR tagged;
  int unit = GetVal(id, n, &tagged);
  if (unit < 0 || value == nullptr) return -1;
  SREALDB_VAR asFloat;
  *value = kestane::ConvertValue(tagged, RDB_TYPE_FLOAT, 0, asFloat) == RDB_OK ? asFloat.value.fVal : 0.0f;
  return unit;
}

int CRdbSubScibe::CancelSubScibe(int id) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (id == kCancelAllId) {
    impl_->subscriptions.clear();
  } else {
    impl_->subscriptions.erase(id);
  }
  return RDB_OK;
}

unsigned CRdbSubScibe::GetScanCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->scans;
}

bool CRdbSubScibe::WaitForScans(unsigned after, int timeoutMilliseconds) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  return impl_->scanned.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                                 [&] { return impl_->scans > after; });
}
