// The rules of the failed password checks (the rooms, the back-off, the lock-out), kept in the
// failure store of FailureStore.h under the store's lock.
#include "Jonquel/Failures.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "FailureStore.h"
#include "Jonquel/Settings.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "compat/profile.h"
#include "compat/sys/lock_file.h"
#include "compat/timeutil.h"

namespace jonquel {
namespace {

using Records = FailureRecords;

std::string StorePath() { return compat::ResolvePath(FailuresFilePath()); }

bool LockOutRanOut(const FailureRecord& r, long long nowMs) { return r.lockedUntilMs > 0 && r.lockedUntilMs <= nowMs; }

// Lock-outs that have run out go: the next failure would start the count again anyway.
void DropRanOut(Records& records, long long nowMs) {
  for (auto it = records.begin(); it != records.end();) {
    it = LockOutRanOut(it->second, nowMs) ? records.erase(it) : std::next(it);
  }
}

// A retry or lock-out time further ahead than its own length (the back-off of the record's
// failures, the policy's lock-out) was set by a clock that has been put back since: it is taken as
// that length from now, so that no wait outlasts its own length however the clock moves. True when
// a time was changed.
bool BoundWaits(Records& records, long long nowMs, const LoginPolicy& policy) {
  bool changed = false;
  const long long lockOutMs = policy.lockoutMinutes * 60000LL;
  for (auto& [name, r] : records) {
    const long long backOffMs = BackOffMs(r.failures);
    if (r.retryAtMs > nowMs + backOffMs) {
      r.retryAtMs = nowMs + backOffMs;
      changed = true;
    }
    if (r.lockedUntilMs > 0 && lockOutMs > 0 && r.lockedUntilMs > nowMs + lockOutMs) {
      r.lockedUntilMs = nowMs + lockOutMs;
      changed = true;
    }
  }
  return changed;
}

// When the record's last failure was: its retry time less the wait that failure gave.
long long LastFailureMs(const FailureRecord& r) { return r.retryAtMs - BackOffMs(r.failures); }

// The names of the accounts: their records are the accounts' room, every other one the room of
// names that are no account.
class AccountNames {
 public:
  explicit AccountNames(const Settings& settings) {
    for (const Account& a : settings.accounts) names_.insert(a.name);
  }
  bool Holds(const std::string& name) const { return names_.count(name) != 0; }
  std::size_t Count() const { return names_.size(); }

 private:
  std::set<std::string> names_;
};

// The name of oldest failure among those that are no account (accounts null: among all), or end.
Records::iterator OldestOther(Records& records, const AccountNames* accounts) {
  auto oldest = records.end();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (accounts != nullptr && accounts->Holds(it->first)) continue;
    if (oldest == records.end() || LastFailureMs(it->second) < LastFailureMs(oldest->second)) oldest = it;
  }
  return oldest;
}

// Makes room for one more name that is no account: of such names, those whose last failure is
// oldest go, locked out or not. The accounts' records are never touched.
void MakeRoomForAnotherName(Records& records, const AccountNames& accounts) {
  size_t others = 0;
  for (const auto& [name, r] : records) others += accounts.Holds(name) ? 0 : 1;
  for (; others >= kMaxFailureRecords; --others) records.erase(OldestOther(records, &accounts));
}

// Why accounts with no failure store are refused (GBK, as every text here).
std::string NoStoreText() {
  return "; accounts without a failure store are an installation not finished (kvuser makes it with the "
         "accounts, and any program starting once the disk has room)";
}

enum class Saved {
  kYes,
  kNotRecorded,  // the store there is cannot take the records (why)
  kRefused,      // there is no store of fixed size, and none can be made (why)
};

// Writes records into the store, in place where it has the room the accounts need. Else a store of
// that size is made first (the only step that needs disk space); where it cannot be made for want
// of room, the store there is keeps its size and the names that are no account whose failures are
// oldest give way in it. With no store of fixed size at all (none was ever made, or only one of the
// older form is there) and none that can be made, nothing can be counted: refused.
Saved Save(FailureStore& store, Records& records, std::size_t slotsWanted, const AccountNames* accounts,
           long long nowMs, std::string* why) {
  DropRanOut(records, nowMs);
  std::string failed;
  if (store.Room() < slotsWanted) {
    if (store.Remake(records, slotsWanted, &failed)) return Saved::kYes;
    if (store.Room() == 0) {
      if (why != nullptr) *why = DiskText(failed) + (store.Missing() ? NoStoreText() : "");
      return Saved::kRefused;
    }
  }
  while (records.size() > store.Room()) {
    auto oldest = OldestOther(records, accounts);
    if (oldest == records.end()) break;
    records.erase(oldest);
  }
  if (!store.Write(records, &failed)) {
    if (why != nullptr) *why = DiskText(failed);
    return Saved::kNotRecorded;
  }
  return Saved::kYes;
}

// The store's lock, held while it lives: every process changes the store one at a time. It is a
// file of this user's own in the store's folder, reached through the door; a link at its path is
// refused.
class StoreLock {
 public:
  explicit StoreLock(int waitMs = kFailureStoreWaitMs) : lock_(LockPath(), waitMs, compat::LockFileCheck::kOwnFile) {}
  bool Held() const { return lock_.Held(); }
  std::string Why() const { return DiskText(lock_.Why()); }

 private:
  static std::string LockPath() {
    compat::MakeDirectories(compat::KvPath("cfg\\rbac"));
    return compat::ResolvePath(compat::KvPath("cfg\\rbac\\failures.lock"));
  }
  compat::HeldLockFile lock_;
};

}  // namespace

LoginPolicy ReadLoginPolicy() {
  LoginPolicy policy;
  std::string file = compat::KvPath("cfg\\rbac\\login.ini");
  int failures = static_cast<int>(GetPrivateProfileInt("login", "lockout_failures", policy.lockoutFailures, file.c_str()));
  int minutes = static_cast<int>(GetPrivateProfileInt("login", "lockout_minutes", policy.lockoutMinutes, file.c_str()));
  policy.lockoutFailures = std::clamp(failures, 0, 1000);
  policy.lockoutMinutes = std::clamp(minutes, 0, 100000);
  return policy;
}

long long BackOffMs(int failures) {
  if (failures < 3) return 0;
  int doublings = std::min(failures - 3, 5);
  return std::min(1000LL << doublings, 30000LL);
}

long long FailureClockMs() {
  compat::WallTime now = compat::WallClockNow();
  return static_cast<long long>(now.seconds) * 1000 + now.milliseconds;
}

std::string FailuresFilePath() { return compat::KvPath("cfg\\rbac\\failures"); }

FailureRecord ReadFailureRecord(std::string_view name) {
  StoreLock lock;
  FailureStore store(StorePath());
  if (!lock.Held() || !store.Open(false, nullptr)) return FailureRecord();
  auto it = store.Records().find(std::string(name));
  return it == store.Records().end() ? FailureRecord() : it->second;
}

bool PrepareFailureStore(const Settings& settings, int waitMs, std::string* why) {
  const std::size_t slots = FailureSlotsFor(settings.accounts.size());
  {
    FailureStore store(StorePath());
    if (store.Open(false, nullptr) && store.Room() >= slots) return true;
  }
  StoreLock lock(waitMs);
  std::string failed;
  if (!lock.Held()) {
    if (why != nullptr) *why = lock.Why();
    return false;
  }
  FailureStore store(StorePath());
  if (!store.Open(true, &failed)) {
    if (why != nullptr) *why = DiskText(failed);
    return false;
  }
  if (store.Room() >= slots) return true;
  Records records = store.Records();
  DropRanOut(records, FailureClockMs());
  if (store.Remake(records, slots, &failed)) return true;
  const std::string reason = DiskText(failed) + (store.Missing() ? NoStoreText() : "");
  TRACE("rbac: the failure store cannot be made: %s\n", reason.c_str());
  if (why != nullptr) *why = reason;
  return false;
}

Attempt BeginAttempt(std::string_view name, const Settings& settings, long long nowMs, const LoginPolicy& policy) {
  Attempt attempt;
  // Checked uncounted, the attempt would escape the back-off and the lock-out.
  auto notCounted = [&](const std::string& why) {
    attempt.gate = AttemptGate::kNotCounted;
    attempt.recorded = false;
    attempt.why = why;
    return attempt;
  };
  StoreLock lock;
  if (!lock.Held()) return notCounted(lock.Why());
  FailureStore store(StorePath());
  std::string why;
  if (!store.Open(true, &why)) return notCounted(DiskText(why));
  if (store.Damaged()) {
    TRACE("rbac: the failure store %s was damaged: the failures it held are lost\n", StorePath().c_str());
  }
  Records records = store.Records();
  DropRanOut(records, nowMs);
  const bool bounded = BoundWaits(records, nowMs, policy);
  const std::string key(name);
  const AccountNames accounts(settings);
  if (records.count(key) == 0 && !accounts.Holds(key)) MakeRoomForAnotherName(records, accounts);
  FailureRecord& r = records[key];
  if (LockOutRanOut(r, nowMs)) r = FailureRecord();
  if (r.lockedUntilMs != 0) {
    attempt.gate = AttemptGate::kLockedOut;
  } else if (r.retryAtMs > nowMs) {
    attempt.gate = AttemptGate::kTooSoon;
  }
  if (attempt.gate != AttemptGate::kChecked) {
    attempt.record = r;
    // A wait bounded now is kept so: it runs from now, not again from each later attempt.
    if (bounded) Save(store, records, FailureSlotsFor(accounts.Count()), &accounts, nowMs, nullptr);
    return attempt;
  }
  ++r.failures;
  r.retryAtMs = nowMs + BackOffMs(r.failures);
  if (policy.lockoutFailures > 0 && r.failures >= policy.lockoutFailures) {
    r.lockedUntilMs = policy.lockoutMinutes > 0 ? nowMs + policy.lockoutMinutes * 60000LL : kLockedForever;
    attempt.lockedNow = true;
  }
  attempt.record = r;
  switch (Save(store, records, FailureSlotsFor(accounts.Count()), &accounts, nowMs, &why)) {
    case Saved::kYes:
      break;
    case Saved::kNotRecorded:
      // Checked all the same: a full disk must not keep the operators out. The caller says so.
      attempt.recorded = false;
      attempt.why = why;
      break;
    case Saved::kRefused:
      return notCounted(why);
  }
  return attempt;
}

bool ClearFailures(std::string_view name, std::string* why) {
  StoreLock lock;
  if (!lock.Held()) {
    if (why != nullptr) *why = lock.Why();
    return false;
  }
  FailureStore store(StorePath());
  std::string failed;
  if (!store.Open(true, &failed)) {
    if (why != nullptr) *why = DiskText(failed);
    return false;
  }
  Records records = store.Records();
  if (records.erase(std::string(name)) == 0) return true;
  // Fewer records than before: the store there is holds them, whatever its size.
  const std::size_t slots = store.Room() > 0 ? store.Room() : FailureSlotsFor(records.size());
  return Save(store, records, slots, nullptr, FailureClockMs(), why) == Saved::kYes;
}

}  // namespace jonquel
