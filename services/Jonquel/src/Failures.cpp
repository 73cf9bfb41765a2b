// The store of failed password checks: one line per name, read and rewritten whole under a file lock.
#include "Jonquel/Failures.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "Jonquel/Settings.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "compat/private_file.h"
#include "compat/profile.h"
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

Records Load() {
  std::string bytes;
  if (!compat::FileExists(FailuresFilePath()) || !compat::ReadWholeFile(FailuresFilePath(), bytes)) return Records();
  return Parse(bytes);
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

// Makes room for one more name: the record whose last failure is oldest goes, but only one that
// is not locked out and whose failures are older than the memory (Failures.h). Which names are
// accounts plays no part, so the store tells nothing about them. False when every record still
// counts: then the store stays as it is.
bool MakeRoom(Records& records, long long nowMs, const LoginPolicy& policy) {
  const long long since = nowMs - FailureMemoryMs(policy);
  while (records.size() >= kMaxFailureRecords) {
    auto oldest = records.end();
    for (auto it = records.begin(); it != records.end(); ++it) {
      if (it->second.lockedUntilMs != 0 || LastFailureMs(it->second) > since) continue;
      if (oldest == records.end() || LastFailureMs(it->second) < LastFailureMs(oldest->second)) oldest = it;
    }
    if (oldest == records.end()) return false;
    records.erase(oldest);
  }
  return true;
}

bool Save(Records& records, long long nowMs) {
  DropRanOut(records, nowMs);
  return compat::WritePrivateFileAtomically(FailuresFilePath(), Text(records));
}

// The store's lock, held while it lives: every process changes the store one at a time.
class StoreLock {
 public:
  StoreLock() {
    compat::MakeDirectories(compat::KvPath("cfg\\rbac"));
    std::string path = compat::ResolvePath(compat::KvPath("cfg\\rbac\\failures.lock"));
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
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

long long FailureMemoryMs(const LoginPolicy& policy) {
  return (policy.lockoutMinutes > 0 ? policy.lockoutMinutes : LoginPolicy().lockoutMinutes) * 60000LL;
}

long long FailureClockMs() {
  compat::WallTime now = compat::WallClockNow();
  return static_cast<long long>(now.seconds) * 1000 + now.milliseconds;
}

std::string FailuresFilePath() { return compat::KvPath("cfg\\rbac\\failures"); }

FailureRecord ReadFailureRecord(std::string_view name) {
  Records records = Load();
  auto it = records.find(std::string(name));
  return it == records.end() ? FailureRecord() : it->second;
}

Attempt BeginAttempt(std::string_view name, long long nowMs, const LoginPolicy& policy) {
  StoreLock lock;
  Records records = Load();
  Attempt attempt;
  DropRanOut(records, nowMs);
  if (records.count(std::string(name)) == 0 && !MakeRoom(records, nowMs, policy)) {
    attempt.gate = AttemptGate::kStoreFull;
    return attempt;
  }
  FailureRecord& r = records[std::string(name)];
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
  attempt.recorded = lock.Held() && Save(records, nowMs);
  if (!attempt.recorded) TRACE("rbac: the failed log-ins cannot be recorded in %s\n", FailuresFilePath().c_str());
  return attempt;
}

bool ClearFailures(std::string_view name) {
  StoreLock lock;
  Records records = Load();
  if (records.erase(std::string(name)) == 0) return true;
  return lock.Held() && Save(records, FailureClockMs());
}

}  // namespace jonquel
