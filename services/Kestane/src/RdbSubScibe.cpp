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

void CRdbSubScibe::Impl::Scan(Subscription& sub, const std::shared_ptr<kestane::Database>& shared, int id,
                              std::vector<Post>& posts) {
  kestane::Database& db = *shared;
  if (sub.resolvedIn != shared) {
    for (UnitState& state : sub.states) state = UnitState();
    sub.resolvedIn = shared;
  }
  bool queued = false;
  for (size_t u = 0; u < sub.units.size(); ++u) {
    UnitState& state = sub.states[u];
    if (state.unknown) continue;
    if (!state.resolved) {
      const SRDB_PARAINFO& unit = sub.units[u];
      int result = kestane::ResolveField(db, unit.TableName, unit.PointCode, unit.FieldName, state.ref, RDB_NAME_LEN);
      if (result == RDB_ERR_TABLE || result == RDB_ERR_COLUMN) state.unknown = true;
      if (result != RDB_OK) continue;  // a missing record may still be added later
      state.resolved = true;
    }
    SREALDB_VAR value;
    if (db.ReadField(*state.ref.table, state.ref.slot, *state.ref.column, value) != RDB_OK) continue;  // next tick
    if (state.seen && !CDTOperE::Vt_Compare(value, state.last)) continue;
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
  }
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
    ++scans;
    RdbNewsSink* target = sink ? sink : RdbGetDefaultNewsSink();
    lock.unlock();
    scanned.notify_all();
    // Posted with no lock held: a sink may call straight back into GetNews.
    if (target != nullptr) {
      for (const Post& post : posts) target->PostNews(post.window, RDB_NEWS_MESSAGE, static_cast<WPARAM>(post.id));
    }
    lock.lock();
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
