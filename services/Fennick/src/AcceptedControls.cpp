// The journal of accepted commands: one file per command in KVROOT/data/accepted_commands, a
// folder only this user may write, reached through the installation's door (trusted_folders.h).
// A record is written whole under a temporary name, synced and renamed into place, so a reader
// never sees half of one. Its name says whose it is: "PID.START.SEQ", START the process's start
// time, so that a process that got the id of a dead one is not taken for it.
//
// A record of a process that has ended is claimed before it is logged: renamed to
// "NAME@PID.START" of the claiming process, which only one process can do. A claim whose process
// ended in turn is claimed again, so a record is logged once, or at worst twice, never not at all.
//
// A point with a control pending has a claim "point.HEX" (HEX the point's code in hex) holding the
// "PID.START" of the process that accepted the control. Claims are looked at and made only under
// the flock of "claims.lock", so the check that none is held and the claim are one step for every
// process; a claim is written whole and renamed into place, so a look without the lock never sees
// half of one.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "AcceptedJournal.h"
#include "CarryOrder.h"
#include "Fennick/CommandLog.h"
#include "Fennick/ScdCsi.h"
#include "compat/escaped_text.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/sys/lock_file.h"
#include "compat/trusted_folders.h"

namespace fennick {

namespace {

constexpr char kFolderName[] = "accepted_commands";
constexpr size_t kMostRecordBytes = 16 * 1024;
constexpr char kClaimPrefix[] = "point.";
constexpr char kClaimLockName[] = "claims.lock";
// The lock is held for a few small file operations; a holder stopped for longer than this (a
// debugger, SIGSTOP) makes the control refused rather than hung.
constexpr int kClaimLockWaitMs = 5000;

thread_local std::string t_carrying;  // the record the thread carries out now

std::string OsPath(const char* relative) { return compat::ResolvePath(compat::KvPath(relative)); }

// The journal's folder, made when missing: a descriptor for the *at calls, or -1 with the reason.
int OpenJournal(bool make, std::string* why) {
  compat::FolderRefusal refusal;
  const std::string data = OsPath("data");
  int fd = compat::OpenTrustedFolder(data + "/" + kFolderName, &refusal);
  if (fd >= 0 || !make || errno != ENOENT) {
    if (fd < 0 && why != nullptr) *why = refusal.Text();
    return fd;
  }
  const int dataFd = compat::OpenTrustedFolder(data, &refusal);
  if (dataFd < 0) {
    if (why != nullptr) *why = refusal.Text();
    return -1;
  }
  const bool made = mkdirat(dataFd, kFolderName, 0700) == 0 || errno == EEXIST;
  const int error = errno;
  close(dataFd);
  if (!made) {
    if (why != nullptr) *why = "the folder " + data + "/" + kFolderName + " cannot be made: " + std::strerror(error);
    errno = error;
    return -1;
  }
  fd = compat::OpenTrustedFolder(data + "/" + kFolderName, &refusal);
  if (fd < 0 && why != nullptr) *why = refusal.Text();
  return fd;
}

// Words of the disk for a reason of the system (UTF-8 words of the door as they are).
std::string ReasonText(int error, const std::string& why) {
  if (error == ENOSPC || error == EDQUOT) return "磁盘已满";
  std::string gbkText;
  return gbk::FromUtf8(why, gbkText) ? gbkText : why;
}

std::string Field(const std::string& gbkText) {
  return compat::EscapeControlsAndBackslashes(gbk::ToUtf8Lossy(gbkText));
}

std::string FieldBack(const std::string& stored) {
  const std::string utf8 = compat::ReadBackEscapedText(stored);
  std::string gbkText;
  return gbk::FromUtf8(utf8, gbkText) ? gbkText : utf8;
}

std::string Serialize(const AcceptedControl& c) {
  return "type\t" + std::to_string(c.type) + "\ncommand\t" + Field(c.command) + "\nuser\t" + Field(c.user) +
         "\nobject\t" + Field(c.object) + "\nvalue\t" + Field(c.value) + "\nprogram\t" + Field(c.program) +
         "\npid\t" + std::to_string(c.pid) + "\n";
}

bool Parse(const std::string& text, AcceptedControl& c) {
  size_t at = 0;
  int seen = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    ++seen;
    if (key == "type") c.type = static_cast<std::uint16_t>(std::strtoul(value.c_str(), nullptr, 10));
    else if (key == "command") c.command = FieldBack(value);
    else if (key == "user") c.user = FieldBack(value);
    else if (key == "object") c.object = FieldBack(value);
    else if (key == "value") c.value = FieldBack(value);
    else if (key == "program") c.program = FieldBack(value);
    else if (key == "pid") c.pid = std::atoi(value.c_str());
    else --seen;
  }
  return seen == 7;
}

// Whose a name is: the process (id and start) of a record "PID.START.SEQ", or of a claim
// "...@PID.START"; false for a name of neither form.
bool OwnerOf(const std::string& name, int* pid, std::uint64_t* start) {
  unsigned long long s = 0, seq = 0;
  int p = 0, used = 0;
  if (std::sscanf(name.c_str(), "%d.%llu.%llu%n", &p, &s, &seq, &used) != 3 || p <= 0) return false;
  const size_t claim = name.find('@');
  if (claim != std::string::npos) {
    if (std::sscanf(name.c_str() + claim + 1, "%d.%llu%n", &p, &s, &used) != 2 || p <= 0) return false;
    used += static_cast<int>(claim) + 1;
  }
  if (static_cast<size_t>(used) != name.size()) return false;
  *pid = p;
  *start = s;
  return true;
}

std::string OwnTag() {
  return std::to_string(carry::OwnPid()) + "." + std::to_string(carry::OwnStartTime());
}

bool ReadRecord(int folderFd, const std::string& name, AcceptedControl& c) {
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= static_cast<off_t>(kMostRecordBytes)) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMostRecordBytes) text.append(buffer, n);
  }
  close(fd);
  return Parse(text, c);
}

struct Entry {
  std::string name;
  int pid = 0;
  std::uint64_t start = 0;
  bool claimed = false;
  bool temporary = false;
};

// The journal's entries (records, claims, and records being written).
std::vector<Entry> ListEntries(int folderFd) {
  std::vector<Entry> entries;
  const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return entries;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return entries;
  }
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    Entry e;
    e.temporary = name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0;
    const std::string base = e.temporary ? name.substr(0, name.size() - 4) : name;
    if (!OwnerOf(base, &e.pid, &e.start)) continue;
    e.claimed = base.find('@') != std::string::npos;
    e.name = name;
    entries.push_back(e);
  }
  closedir(dir);
  return entries;
}

bool IsControl(const AcceptedControl& c) {
  // A sequence control names a text, not a point; the rest of SCD_DISCRETE and SCD_TAP are controls
  // and writes of one point.
  return (c.type == SCD_DISCRETE || c.type == SCD_TAP) && c.command != "序列控制";
}

std::string ProgramName() {
  const char* name = program_invocation_short_name;
  return name != nullptr && *name != '\0' ? name : "?";
}


std::string ClaimName(const std::string& pointCode) {
  static const char kHex[] = "0123456789abcdef";
  std::string name = kClaimPrefix;
  for (unsigned char c : pointCode) {
    name += kHex[c >> 4];
    name += kHex[c & 15];
  }
  return name;
}

// The process (id and start) that holds a claim; false when there is none or it cannot be read
// (a claim is renamed into place whole, so one that cannot be read was left by nobody alive).
bool ClaimOwner(int folderFd, const std::string& name, int* pid, std::uint64_t* start) {
  const int fd = openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  char text[64] = {};
  ssize_t n = -1;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) n = read(fd, text, sizeof text - 1);
  close(fd);
  unsigned long long s = 0;
  int p = 0;
  if (n <= 0 || std::sscanf(text, "%d.%llu", &p, &s) != 2 || p <= 0) return false;
  *pid = p;
  *start = s;
  return true;
}

bool IsOwn(int pid, std::uint64_t start) { return pid == carry::OwnPid() && start == carry::OwnStartTime(); }

// The lock under which claims are looked at and made, in the journal's folder.
std::string ClaimLockPath() { return OsPath("data") + "/" + kFolderName + "/" + kClaimLockName; }

// Drops the claims of processes that have ended, and claims left half written; under the lock.
void DropClaimsOfEndedProcesses(int folderFd) {
  const compat::HeldLockFile lock(ClaimLockPath(), kClaimLockWaitMs, compat::LockFileCheck::kOwnFile);
  if (!lock.Held()) return;
  const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return;
  }
  std::vector<std::string> stale;
  while (dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (name.rfind(kClaimPrefix, 0) != 0) continue;
    int pid = 0;
    std::uint64_t start = 0;
    // A claim is written under the lock held here: one still being written is a dead writer's.
    const bool temporary = name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0;
    if (temporary || !ClaimOwner(folderFd, name, &pid, &start) || !carry::ProcessRuns(pid, start))
      stale.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) unlinkat(folderFd, name.c_str(), 0);
}

}  // namespace

namespace journal {

std::string Record(const AcceptedControl& command, std::string* why) {
  static std::atomic<std::uint64_t> sequence{0};
  std::string failure;
  const int folderFd = OpenJournal(true, &failure);
  if (folderFd < 0) {
    if (why != nullptr) *why = ReasonText(errno, failure);
    return std::string();
  }
  AcceptedControl mine = command;
  mine.pid = carry::OwnPid();
  mine.program = ProgramName();
  const std::string name = OwnTag() + "." + std::to_string(++sequence);
  const std::string temporary = name + ".new";
  const std::string bytes = Serialize(mine);
  int error = 0;
  const int fd = openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
  } else {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<size_t>(n);
    }
    if (error == 0 && fsync(fd) != 0) error = errno;
    close(fd);
    if (error == 0 && renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) error = errno;
    if (error != 0) unlinkat(folderFd, temporary.c_str(), 0);
  }
  if (error == 0) {
    // The record's name too outlives a power cut: the folder is synced (through a descriptor that
    // can be, the door's is only a path).
    const int syncFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (syncFd >= 0) {
      fsync(syncFd);
      close(syncFd);
    }
  }
  close(folderFd);
  if (error != 0) {
    if (why != nullptr) *why = ReasonText(error, std::strerror(error));
    return std::string();
  }
  return name;
}

void Forget(const std::string& name) {
  if (name.empty()) return;
  const int folderFd = OpenJournal(false, nullptr);
  if (folderFd < 0) return;
  unlinkat(folderFd, name.c_str(), 0);
  close(folderFd);
}

Carrying::Carrying(const std::string& name) { t_carrying = name; }
Carrying::~Carrying() { t_carrying.clear(); }

PointClaim ClaimPoint(const std::string& pointCode, std::string* why) {
  std::string failure;
  const int folderFd = OpenJournal(true, &failure);
  if (folderFd < 0) {
    if (why != nullptr) *why = ReasonText(errno, failure);
    return PointClaim::kFailed;
  }
  const compat::HeldLockFile lock(ClaimLockPath(), kClaimLockWaitMs, compat::LockFileCheck::kOwnFile);
  if (!lock.Held()) {
    close(folderFd);
    if (why != nullptr) *why = ReasonText(errno, lock.Why());
    return PointClaim::kFailed;
  }
  const std::string name = ClaimName(pointCode);
  int pid = 0;
  std::uint64_t start = 0;
  // This process's own claim is one it failed to drop: its marks say whether the point is pending.
  const bool held = ClaimOwner(folderFd, name, &pid, &start) && !IsOwn(pid, start) && carry::ProcessRuns(pid, start);
  // A control recorded by a process that made no claim counts as well.
  if (held || FindPendingControl(pointCode, nullptr)) {
    close(folderFd);
    return PointClaim::kHeld;
  }
  const std::string temporary = name + ".new";
  const std::string bytes = OwnTag() + "\n";
  int error = 0;
  const int fd = openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = errno;
  } else {
    errno = 0;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) error = errno != 0 ? errno : ENOSPC;
    close(fd);
    if (error == 0 && renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) error = errno;
    if (error != 0) unlinkat(folderFd, temporary.c_str(), 0);
  }
  close(folderFd);
  if (error != 0) {
    if (why != nullptr) *why = ReasonText(error, std::strerror(error));
    return PointClaim::kFailed;
  }
  return PointClaim::kTaken;
}

void ReleasePoint(const std::string& pointCode) {
  const int folderFd = OpenJournal(false, nullptr);
  if (folderFd < 0) return;
  // Nobody takes the claim of a live process, so the one found is still this process's own.
  const std::string name = ClaimName(pointCode);
  int pid = 0;
  std::uint64_t start = 0;
  if (ClaimOwner(folderFd, name, &pid, &start) && IsOwn(pid, start)) unlinkat(folderFd, name.c_str(), 0);
  close(folderFd);
}

bool PointClaimed(const std::string& pointCode) {
  const int folderFd = OpenJournal(false, nullptr);
  if (folderFd < 0) return false;
  int pid = 0;
  std::uint64_t start = 0;
  const bool claimed = ClaimOwner(folderFd, ClaimName(pointCode), &pid, &start) && carry::ProcessRuns(pid, start);
  close(folderFd);
  return claimed;
}



}  // namespace journal

std::vector<AcceptedControl> PendingCommands() {
  std::vector<AcceptedControl> pending;
  const int folderFd = OpenJournal(false, nullptr);
  if (folderFd < 0) return pending;
  for (const Entry& e : ListEntries(folderFd)) {
    if (e.temporary || e.claimed || e.name == t_carrying || !carry::ProcessRuns(e.pid, e.start)) continue;
    AcceptedControl c;
    if (ReadRecord(folderFd, e.name, c)) pending.push_back(c);
  }
  close(folderFd);
  return pending;
}

bool FindPendingControl(const std::string& pointCode, AcceptedControl* control) {
  for (const AcceptedControl& c : PendingCommands()) {
    if (c.object != pointCode || !IsControl(c)) continue;
    if (control != nullptr) *control = c;
    return true;
  }
  return false;
}

int LogCommandsOfEndedProcesses() {
  const int folderFd = OpenJournal(false, nullptr);
  if (folderFd < 0) return 0;
  DropClaimsOfEndedProcesses(folderFd);
  int logged = 0;
  // Whether each process of the journal runs, looked at once per process: under load the journal
  // holds many records of a few processes, and it is read each time a program takes the turn.
  std::map<std::pair<int, std::uint64_t>, bool> runs;
  const auto processRuns = [&](const Entry& e) {
    const auto key = std::make_pair(e.pid, e.start);
    auto found = runs.find(key);
    if (found == runs.end()) found = runs.emplace(key, carry::ProcessRuns(e.pid, e.start)).first;
    return found->second;
  };
  for (const Entry& e : ListEntries(folderFd)) {
    if (processRuns(e)) continue;
    if (e.temporary) {
      // Its writer died before it was answered: the command was never accepted.
      unlinkat(folderFd, e.name.c_str(), 0);
      continue;
    }
    const std::string base = e.name.substr(0, e.name.find('@'));
    const std::string claim = base + "@" + OwnTag();
    if (renameat(folderFd, e.name.c_str(), folderFd, claim.c_str()) != 0) continue;  // another came first
    AcceptedControl c;
    if (!ReadRecord(folderFd, claim, c)) {
      unlinkat(folderFd, claim.c_str(), 0);
      continue;
    }
    const std::string outcome = "失败: 未执行，接受该命令的程序" + c.program + "（进程" + std::to_string(c.pid) +
                                "）在执行前已结束";
    if (WriteCommandLog({"", c.user, c.command, c.object, c.value, outcome})) {
      unlinkat(folderFd, claim.c_str(), 0);
      ++logged;
    } else {
      // Kept for a program (this one too) that can write the line.
      renameat(folderFd, claim.c_str(), folderFd, base.c_str());
    }
  }
  close(folderFd);
  return logged;
}

}  // namespace fennick
