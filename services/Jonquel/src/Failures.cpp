// The store of failed password checks: one line per name, read and rewritten whole under a file lock.
#include "Jonquel/Failures.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

#include "Jonquel/Settings.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/own_files.h"
#include "compat/profile.h"
#include "compat/sys/lock_file.h"
#include "compat/timeutil.h"
#include "compat/whole_number.h"

namespace jonquel {
namespace {

constexpr char kHeader[] =
    "; Failed password checks per user name: name, failures in a row, retry time, locked-out-until time\n"
    "; (milliseconds since 1970; -1: until unlocked). Kept by the log-in; kvuser user unlock NAME clears one.\n";

using Records = std::map<std::string, FailureRecord>;

// A damaged line is skipped: the rest of the store still counts.
Records Parse(const std::string& bytes) {
  Records records;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    std::string fields[4];
    size_t start = 0;
    int count = 0;
    for (; count < 4 && start <= line.size(); ++count) {
      size_t tab = line.find('\t', start);
      if (tab == std::string::npos) tab = line.size();
      fields[count] = line.substr(start, tab - start);
      start = tab + 1;
    }
    long long failures = 0, retry = 0, locked = 0;
    if (count != 4 || start <= line.size() || !IsValidName(fields[0], kMaxUserName) ||
        !compat::ParseWholeNumber(fields[1], failures, 0, 1000000) || !compat::ParseWholeNumber(fields[2], retry) ||
        !compat::ParseWholeNumber(fields[3], locked, kLockedForever)) {
      continue;
    }
    records[fields[0]] = FailureRecord{static_cast<int>(failures), retry, locked};
  }
  return records;
}

std::string Text(const Records& records) {
  std::string text = kHeader;
  for (const auto& [name, r] : records) {
    text += name + "\t" + std::to_string(r.failures) + "\t" + std::to_string(r.retryAtMs) + "\t" +
            std::to_string(r.lockedUntilMs) + "\n";
  }
  return text;
}

std::string StorePath() { return compat::ResolvePath(FailuresFilePath()); }

// The most the store may hold: every account and kMaxFailureRecords other names, many times over.
constexpr size_t kMostStoreBytes = 8 * 1024 * 1024;

// The records as stored: none while the store is missing. False with why when it is there but
// cannot be used (refused, unreadable): nothing can then be counted.
bool Load(Records& records, std::string* why) {
  std::string bytes, refused;
  records.clear();
  if (compat::ReadOwnFile(StorePath(), &bytes, kMostStoreBytes, &refused)) {
    records = Parse(bytes);
    return true;
  }
  if (errno == ENOENT) return true;
  if (why != nullptr) *why = DiskText(refused);
  return false;
}

bool LockOutRanOut(const FailureRecord& r, long long nowMs) { return r.lockedUntilMs > 0 && r.lockedUntilMs <= nowMs; }

// Lock-outs that have run out go: the next failure would start the count again anyway.
void DropRanOut(Records& records, long long nowMs) {
  for (auto it = records.begin(); it != records.end();) {
    it = LockOutRanOut(it->second, nowMs) ? records.erase(it) : std::next(it);
  }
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

 private:
  std::set<std::string> names_;
};

// Makes room for one more name that is no account: of such names, those whose last failure is
// oldest go, locked out or not. The accounts' records are never touched.
void MakeRoomForAnotherName(Records& records, const AccountNames& accounts) {
  size_t others = 0;
  for (const auto& [name, r] : records) others += accounts.Holds(name) ? 0 : 1;
  while (others >= kMaxFailureRecords) {
    auto oldest = records.end();
    for (auto it = records.begin(); it != records.end(); ++it) {
      if (accounts.Holds(it->first)) continue;
      if (oldest == records.end() || LastFailureMs(it->second) < LastFailureMs(oldest->second)) oldest = it;
    }
    records.erase(oldest);
    --others;
  }
}

bool Save(Records& records, long long nowMs, std::string* why) {
  DropRanOut(records, nowMs);
  std::string refused;
  if (compat::ReplaceOwnFile(StorePath(), Text(records), &refused)) return true;
  if (why != nullptr) *why = DiskText(refused);
  return false;
}

// The store's lock, held while it lives: every process changes the store one at a time. It is a
// file of this user's own in the store's folder, reached through the door; a link at its path is
// refused.
class StoreLock {
 public:
  StoreLock() : lock_(LockPath(), kFailureStoreWaitMs, compat::LockFileCheck::kOwnFile) {}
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
  Records records;
  Load(records, nullptr);
  auto it = records.find(std::string(name));
  return it == records.end() ? FailureRecord() : it->second;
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
  Records records;
  std::string why;
  if (!Load(records, &why)) return notCounted(why);
  DropRanOut(records, nowMs);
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
    return attempt;
  }
  ++r.failures;
  r.retryAtMs = nowMs + BackOffMs(r.failures);
  if (policy.lockoutFailures > 0 && r.failures >= policy.lockoutFailures) {
    r.lockedUntilMs = policy.lockoutMinutes > 0 ? nowMs + policy.lockoutMinutes * 60000LL : kLockedForever;
    attempt.lockedNow = true;
  }
  attempt.record = r;
  if (!Save(records, nowMs, &why)) return notCounted(why);
  return attempt;
}

bool ClearFailures(std::string_view name, std::string* why) {
  StoreLock lock;
  if (!lock.Held()) {
    if (why != nullptr) *why = lock.Why();
    return false;
  }
  Records records;
  if (!Load(records, why)) return false;
  if (records.erase(std::string(name)) == 0) return true;
  return Save(records, FailureClockMs(), why);
}

}  // namespace jonquel
