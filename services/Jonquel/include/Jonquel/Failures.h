// Failed password checks per user name, kept beside the accounts so that every process of the
// workstation sees them: each failure makes the next check of that name wait a little longer, and
// a run of failures locks the name out until a set time has passed or an administrator unlocks it
// (kvuser user unlock NAME). Unknown names are kept the same way as accounts, so that the answers
// tell nothing about which names exist.
//
// KVROOT/cfg/rbac/failures holds the records (mode 0600, saved atomically, changed under the lock
// of KVROOT/cfg/rbac/failures.lock); KVROOT/cfg/rbac/login.ini holds the settings:
//   [login]
//   lockout_failures=10   failures in a row that lock a name out (0: never locked out)
//   lockout_minutes=15    how long a lock-out lasts (0: until an administrator unlocks)
// Times are the wall clock of compat/timeutil.h in milliseconds. No password is kept or logged.
#pragma once

#include <string>
#include <string_view>

namespace jonquel {

struct LoginPolicy {
  int lockoutFailures = 10;
  int lockoutMinutes = 15;
};
LoginPolicy ReadLoginPolicy();

// The wait after `failures` failures in a row: none for the first two (a typing slip), then one
// second, doubled with each further failure, at most 30 seconds.
long long BackOffMs(int failures);

struct FailureRecord {
  int failures = 0;            // in a row, since the last success or unlock
  long long retryAtMs = 0;     // no check before this moment
  long long lockedUntilMs = 0; // 0: not locked out; kLockedForever: until unlocked
};
constexpr long long kLockedForever = -1;

std::string FailuresFilePath();
// The record of name now (an empty one when there is none or the store cannot be read).
FailureRecord ReadFailureRecord(std::string_view name);
// Counts one failure of name at nowMs, under the store's lock; returns the record as saved.
FailureRecord RecordFailure(std::string_view name, long long nowMs, const LoginPolicy& policy);
// Forgets the failures of name (a success, or the administrator's unlock). False when the store
// cannot be written.
bool ClearFailures(std::string_view name);

}  // namespace jonquel
