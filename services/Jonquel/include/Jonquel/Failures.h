// Failed password checks per user name, kept beside the accounts so that every process of the
// workstation sees them: each failure makes the next check of that name wait a little longer, and
// a run of failures locks the name out until a set time has passed or an administrator unlocks it
// (kvuser user unlock NAME). Names that are no account are held to the same back-off and lock-out,
// with the same answers, so that the answers tell nothing about which names exist.
//
// An attempt is counted as a failure before its password is checked, under the store's lock, and
// the count is cleared when the password proves right: attempts made at the same moment, by any
// processes, see each other and are held to the back-off and the lock-out as one after another.
// The lock is waited for a short while only: an attempt that cannot be counted (a process stopped
// while it held the lock, a store that is refused or cannot be read, or none that can be made,
// whatever the reason: accounts without a store are an installation not finished) is refused
// unchecked, with the holder or the reason named. Recording a failure needs no disk space (the
// store is of fixed size, made with the accounts and written in place: FailureStore.h in the
// sources), so a full disk keeps no operator out once the store is there: where a failure truly
// cannot be written (a write error), the password is checked all the same and the log says so.
//
// The records are kept in two rooms, told apart by the accounts of the settings in use: the
// accounts' room, with at most one record per account, from which nothing is dropped to make
// room; and the room of every other name, at most kMaxFailureRecords records, where a new name
// pushes out the name whose last failure is oldest. However many names are made up, they never
// take an account's record or keep an account from logging in; what they push out protects no
// account.
//
// KVROOT/cfg/rbac/failures holds the records of both rooms (mode 0600, two copies written in turn,
// so a write torn by a crash loses only itself; changed under the lock of
// KVROOT/cfg/rbac/failures.lock); a lock-out that has run out is dropped at the next change. It is
// made with room for every account and kMaxFailureRecords other names, when kvuser changes the
// accounts and when a program starts (PrepareFailureStore) or at the first failure, and made again
// bigger for accounts added since;
// where that cannot be made for want of disk space, the oldest names that are no account give
// way in the store there is. A store of the older form (one text line per name) is read, and
// replaced by one of fixed size at the next change. The store and its lock are this user's own files in a folder reached through the
// installation's door (compat/own_files.h): where another user could have put the folder, or the
// file, in place, they are not used and no attempt is counted, so none is checked. KVROOT/cfg/rbac/login.ini holds the settings:
//   [login]
//   lockout_failures=10   failures in a row that lock a name out (0: never locked out)
//   lockout_minutes=15    how long a lock-out lasts (0: until an administrator unlocks)
// Times are the wall clock of compat/timeutil.h in milliseconds. A wait found further ahead than its
// own length (the record's back-off, the policy's lock-out), as a clock put back leaves it, is taken
// as that length from the attempt that finds it. No password is kept or logged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Jonquel/Settings.h"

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
// The records of names that are no account, at most.
constexpr std::size_t kMaxFailureRecords = 1000;
// How long an attempt waits for the store's lock before it is refused unchecked.
constexpr int kFailureStoreWaitMs = 2000;

// The wall clock now, in milliseconds since 1970.
long long FailureClockMs();

std::string FailuresFilePath();
// The record of name now (an empty one when there is none or the store cannot be used).
FailureRecord ReadFailureRecord(std::string_view name);
// Makes the store, with room for the accounts of settings, when it is missing, too small or of the
// older form, so that it is there before any disk fills up: for kvuser's changes of the accounts
// and every program's start. True when the store is there with that room; false, with why (GBK),
// when another process holds the store's lock past waitMs (a program's start leaves the work to
// that one) or the store cannot be opened or made (said in the log too).
bool PrepareFailureStore(const Settings& settings, int waitMs = 0, std::string* why = nullptr);

enum class AttemptGate {
  kChecked,    // counted as a failure: check the password, and clear the count if it is right
  kTooSoon,    // the name waits after its last failure: refused unchecked, not counted
  kLockedOut,  // refused unchecked until the lock-out is lifted
  kNotCounted, // the store's lock is held past the wait, or the store or its lock is refused, cannot
               // be read, or there is no store of fixed size and none can be made (a full disk
               // too): refused unchecked (why)
};
struct Attempt {
  AttemptGate gate = AttemptGate::kChecked;
  FailureRecord record;       // as saved (kChecked) or as found
  bool lockedNow = false;     // this attempt is the failure that locks the name out
  bool recorded = true;       // false when the attempt is not in the store: kNotCounted, or
                              // kChecked with a failure that could not be written (why)
  std::string why;            // what holds the store's lock, or what was refused or failed
};
// Decides an attempt of name at nowMs under the store's lock, counting it before it is checked.
// Which room a record belongs to is decided by the accounts of settings.
Attempt BeginAttempt(std::string_view name, const Settings& settings, long long nowMs, const LoginPolicy& policy);
// Forgets the failures of name (a success, or the administrator's unlock). False, with why when
// given, when the store's lock is not had or the store cannot be read or written.
bool ClearFailures(std::string_view name, std::string* why = nullptr);

}  // namespace jonquel
